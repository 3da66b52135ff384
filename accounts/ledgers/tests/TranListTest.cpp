// The transaction list in the whole program: opened from its form number, the voucher types of a
// group's rights, the date choices, the checks before a run, and the lists printed and read back.
#include "LedgerProgram.h"

#include "accounts/finrpt/dmFinRpt.h"
#include "accounts/ledgers/TranListPrnDlg.h"
#include "app/MainForm.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "testkit/LedgerCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

using namespace ledgertest;
using platform::db::execute;

namespace {

// Fixture for the list's tests. It adds to LedgerProgram the steps the tests repeat: opening the
// screen with a known date choice, choosing a voucher type, and running a list to read back its
// text.
class TranList : public LedgerProgram
{
protected:
    // Gives null when the screen did not open, so the caller has to check before using it. Today
    // is clicked first because Upto keeps the to date it finds and moves only the from date; the
    // range then runs from the year's first day to today.
    TTranListPrnDlgForm* openList()
    {
        auto* screen = open<TTranListPrnDlgForm>(310, QStringLiteral("Transaction List"));
        if (screen)
            screen->cxcbToday->click(), screen->cxCbUpto->click();  // from the year's first day
        return screen;
    }
    // Returns void because ASSERT_TRUE needs it. A failed assertion leaves only this helper, and
    // the calling test goes on.
    static void chooseType(TTranListPrnDlgForm& screen, int code)
    {
        ASSERT_TRUE(screen.qryTranCtrl.Locate("TRAN_CODE", code)) << code;
    }
    // Runs the list and returns the text previewed under the given name. Any message during the
    // run fails the test, as does an Execute button left disabled. The form's page is made current
    // again so that the next choices are made on it.
    QString printed(TTranListPrnDlgForm& screen, const QString& name)
    {
        const QStringList shown = act([&screen] { screen.cxbtnExecute->click(); });
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        EXPECT_TRUE(screen.cxbtnExecute->isEnabled());
        const QString text = previewText(name);
        program.main().cxPgMain->setCurrentIndex(program.main().cxPgMain->indexOf(&screen));
        return text;
    }
};

TEST_F(TranList, VoucherTypesFollowTheGroupsPrintRights)
{
    const QSqlDatabase db = program.database();
    // Both rights allow viewing, but only the one ending in 3 allows printing, so the expected
    // list is type 3 alone.
    execute(db, "INSERT INTO RIGHTS (PKGCODE, GROUPID, FORMNO, CANVIEW, CANPRINT) VALUES ('AC', 'CLERKS', 20000003, 1, 1)");
    execute(db, "INSERT INTO RIGHTS (PKGCODE, GROUPID, FORMNO, CANVIEW, CANPRINT) VALUES ('AC', 'CLERKS', 20000001, 1, 0)");
    auto codes = [&db](const QString& group) {
        const tran_list::Statement s = tran_list::VoucherTypes(group);
        QList<int> listed;
        for (QSqlQuery q = ExecuteWithParams(db, s.sql, s.params); q.next();)
            listed << q.value("TRAN_CODE").toInt();
        return listed;
    };
    EXPECT_EQ(codes("CLERKS"), QList<int>{3});
    // No rights rows are added here for this group, yet types 1 and 3 must be listed. Types 8 and
    // 9 must stay out even for it.
    const QList<int> all = codes("ADMINISTRATOR");
    EXPECT_TRUE(all.contains(1) && all.contains(3));
    EXPECT_FALSE(all.contains(8) || all.contains(9));
}

TEST_F(TranList, DateChoicesExcludeEachOther)
{
    auto* screen = open<TTranListPrnDlgForm>(310, QStringLiteral("Transaction List"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->windowTitle(), "Transaction List");
    EXPECT_TRUE(screen->cxbtnExecute->isEnabled());
    // The index counts from 0 and the year starts in January, so 2 is March: 01/03/2023 to
    // 31/03/2023.
    screen->cxLkpPeriod->setCurrentIndex(2);
    EXPECT_EQ(screen->cxdeTfrmDate->date(), QDate(2023, 3, 1));
    EXPECT_EQ(screen->cxdeTToDate->date(), QDate(2023, 3, 31));
    // Upto moves the from date back to 01/01/2023 and leaves the to date at the period's end.
    screen->cxCbUpto->click();
    EXPECT_FALSE(screen->cxCbFor->isChecked());
    EXPECT_EQ(screen->cxdeTfrmDate->date(), QDate(2023, 1, 1));
    EXPECT_EQ(screen->cxdeTToDate->date(), QDate(2023, 3, 31));
    screen->cxcbToday->click();
    EXPECT_FALSE(screen->cxCbUpto->isChecked());
    EXPECT_EQ(screen->cxdeTfrmDate->date(), QDate::currentDate());
    EXPECT_EQ(screen->cxdeTToDate->date(), QDate::currentDate());

    screen->cxrgVch[1]->setChecked(true);
    // A second number left blank and one of 0 both count as not given, and each gives this one
    // message.
    for (const char* to : {"", "0"}) {
        screen->cxcalcTfrmVch->setText("1");
        screen->cxcalcTToVch->setText(to);
        EXPECT_EQ(act([screen] { screen->cxbtnExecute->click(); }),
                  QStringList{"Select both voucher numbers to continue."});
    }
    EXPECT_TRUE(screen->cxbtnExecute->isEnabled());
}

TEST_F(TranList, ListsKeepToTheYearAndAgreeWithTheirSummary)
{
    // One voucher for each calculation: a taxed line, a line in foreign currency, and a receipt of
    // two lines.
    save({.code = 1, .account = Customer, .date = {2023, 2, 10}, .lines = {{Sales, "C", 10.005, "VAT"}}, .refDocNo = "INV-7"});
    save({.code = 1, .account = Customer, .date = {2023, 3, 10}, .lines = {{Sales, "C", 10.01}}, .rate = 3.6725});
    save({.code = 3, .account = Bank, .date = {2023, 3, 15}, .lines = {{Customer, "C", 40}, {Customer, "C", 2.5}}});
    auto* screen = openList();
    ASSERT_NE(screen, nullptr);
    // Replaces today's date, so that the saved vouchers fall in the range and the printed heading
    // is the same on whatever day the test runs.
    screen->cxdeTToDate->setDate({2023, 12, 31});
    TdmFinRpt& finRpt = dmFinRpt();

    // An invoice list: one row per invoice, with the customer.
    chooseType(*screen, 1);
    // Stays checked for the rest of the test, so the later runs ask for the account summary too.
    screen->cxcbDetAcSummary->setChecked(true);
    QString text = printed(*screen, "invoices");
    EXPECT_EQ(finRpt.cdsTransListVI.RecordCount(), 2);
    EXPECT_TRUE(text.contains("GULF TRADERS")) << text.toStdString();
    EXPECT_TRUE(text.contains("From 01/01/2023 to 31/12/2023"));
    // The account summary is the ledger's: the customer's debits are the listed invoices' total.
    double listed = 0;
    for (finRpt.cdsTransListVI.First(); !finRpt.cdsTransListVI.Eof(); finRpt.cdsTransListVI.Next())
        listed += finRpt.cdsTransListVI.FieldByName("NETDRCRAMT").AsFloat();
    ASSERT_TRUE(finRpt.cdsAcTransSumm.Locate("AC_CODE", Customer));
    // Both figures should come from the same ledger amounts, hence the very small tolerance.
    EXPECT_NEAR(finRpt.cdsAcTransSumm.FieldByName("DRAMT").AsFloat(), listed, 1e-9);
    // Worked out apart from the program: 10.005 with 10% tax is 11.0055, and 10.01 at 3.6725 is
    // 36.761725. The tolerance lets the rounded sum differ by 0.01.
    EXPECT_NEAR(listed, rounded(10.005 * 1.1) + rounded(10.01 * 3.6725), 0.011);

    // A receipt list: one row per line, with the line's account; by account name.
    chooseType(*screen, 3);
    screen->cxrgSortBy[3]->setChecked(true);
    text = printed(*screen, "receipts");
    // One receipt was saved, so the two rows are its lines of 40 and 2.50.
    EXPECT_EQ(finRpt.cdsTransListVI.RecordCount(), 2);
    EXPECT_EQ(finRpt.cdsTransListVI.FieldByName("AC_CODE").AsString(), Customer);
    // The pattern cannot cross a line break, so the name and the amount must be printed on the
    // same line.
    EXPECT_TRUE(text.contains(QRegularExpression("GULF TRADERS[^\\n]*2\\.50"))) << text.toStdString();

    // Vouchers of another year are never listed, the summary keeps to the year too.
    execute(program.database(), "UPDATE TRANHEAD SET FIN_YR_CODE = 2 WHERE TRAN_CODE = 3");
    // The receipt's date of 15/03/2023 is still inside the range, so only its year code can keep
    // it out.
    EXPECT_EQ(act([screen] { screen->cxbtnExecute->click(); }), QStringList{"Sorry !!! No Records Found."});
    EXPECT_TRUE(finRpt.cdsAcTransSumm.IsEmpty());
    // Put back before the ledger is checked as a whole at the end.
    execute(program.database(), "UPDATE TRANHEAD SET FIN_YR_CODE = 1 WHERE TRAN_CODE = 3");

    // The detail list of the invoices lists each voucher with its lines.
    chooseType(*screen, 1);
    screen->cxrgRptType[1]->setChecked(true);
    text = printed(*screen, "detail");
    EXPECT_TRUE(text.contains("INV-7") || text.contains("SALES")) << text.toStdString();
    EXPECT_GE(finRpt.cdsTransDetailsL.RecordCount(), 2);

    // Cancelled only: none here.
    screen->cxcbShowCanc->setChecked(true);
    EXPECT_EQ(act([screen] { screen->cxbtnExecute->click(); }), QStringList{"Sorry !!! No Records Found."});
    EXPECT_TRUE(testkit::ledgerIsConsistent(program.database()));
}

} // namespace
