// The ledger screen in the whole program: opened from its form number, its tree and account list
// limited by the ledger filter of the user's group, and the portrait, landscape and summary
// ledgers of vouchers with awkward amounts saved by the voucher save, printed to PDF and read
// back as text; and, over random vouchers, every layout closing each account at its balance.
#include "LedgerProgram.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/dmFinRpt.h"
#include "accounts/ledgers/Ledger.h"
#include "accounts/ledgers/LedgerRuns.h"
#include "app/MainForm.h"
#include "app/base/PdfScreen.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "testkit/LedgerCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTreeView>

#include <random>

using namespace ledgertest;
using platform::db::ClientDataSet;
using platform::db::execute;
using platform::db::selectValue;

namespace {

// Adds the steps the tests repeat on the ledger screen: opening it, ticking accounts, running a
// report type, and copying rows out of the data sets that a run fills. Each test starts on its own
// scratch company from LedgerProgram.
class LedgerScreen : public LedgerProgram
{
protected:
    // Form 309 is the number the RIGHTS row of the filter test grants too. A failed cast is only
    // recorded here, because ASSERT_ macros need a void function; callers must check for null
    // themselves before using the screen.
    TLedgerForm* openLedger()
    {
        auto* screen = open<TLedgerForm>(309);
        EXPECT_NE(screen, nullptr);
        return screen;
    }
    // Reads by view row, so the codes come in list order and a narrowing by the tree shows up as
    // fewer rows.
    static QStringList listed(TLedgerForm& screen)
    {
        QStringList codes;
        for (int row = 0; row < screen.cdsAcList.ViewCount(); ++row)
            codes << screen.cdsAcList.ValueAt(row, screen.cdsAcList.FieldByName("AC_CODE")).toString();
        return codes;
    }
    // Collects the code held under Qt::UserRole by each node, a parent before its children. The
    // walk starts below the invisible root, so the "Accounts" node contributes an entry as well.
    static QStringList treeCodes(const QStandardItemModel& model)
    {
        QStringList codes;
        // A std::function rather than auto, since the lambda has to call itself by name.
        std::function<void(const QStandardItem*)> walk = [&](const QStandardItem* item) {
            for (int row = 0; row < item->rowCount(); ++row) {
                codes << item->child(row)->data(Qt::UserRole).toString();
                walk(item->child(row));
            }
        };
        walk(model.invisibleRootItem());
        return codes;
    }
    // Ticks the accounts in the grid.
    static void choose(TLedgerForm& screen, const QStringList& codes)
    {
        // The old ticks are dropped first, so each call replaces the choice rather than adding to
        // it. A code that the list does not hold is passed over without an error.
        ui::DataGrid& grid = *screen.cxgrdLedgerAcDBTableView;
        grid.clearSelection();
        for (int row = 0; row < screen.cdsAcList.ViewCount(); ++row)
            if (codes.contains(screen.cdsAcList.ValueAt(row, screen.cdsAcList.FieldByName("AC_CODE")).toString()))
                grid.setRowChecked(row, true);
    }
    // Rows of a set of one account, as (field) values in order.
    static std::vector<QVariantMap> rowsOf(ClientDataSet& set, const QString& codeField, const QString& code)
    {
        // Works on copies, so the rows stay as they were when a later run refills the set; take
        // them again after each run. Codes are compared as text, which lets a numeric column be
        // matched with "3". Keys keep the field name's exact case, and a name spelled differently
        // reads as an invalid value, that is 0 or empty.
        std::vector<QVariantMap> rows;
        for (int row = 0; row < set.ViewCount(); ++row) {
            if (set.ValueAt(row, set.FieldByName(codeField)).toString() != code)
                continue;
            QVariantMap values;
            for (int f = 0; f < set.FieldCount(); ++f)
                values.insert(set.Fields(f).FieldName(), set.ValueAt(row, set.Fields(f)));
            rows.push_back(values);
        }
        return rows;
    }
    // Runs the report as a user would. The type indexes the radio buttons: 0 portrait, 1 landscape
    // format 1, 2 landscape format 2, 3 summary. Any message shown fails the test, and the button
    // must be usable again afterwards.
    void run(TLedgerForm& screen, int type)
    {
        // A preview or viewer opened by an earlier step may be in front, so the ledger's tab is
        // brought back before its controls are used.
        program.main().cxPgMain->setCurrentIndex(program.main().cxPgMain->indexOf(&screen));
        screen.rgOrientation[size_t(type)]->setChecked(true);
        const QStringList shown = act([&screen] { screen.cxbtnExecute->click(); });
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        EXPECT_TRUE(screen.cxbtnExecute->isEnabled());
    }
};

TEST_F(LedgerScreen, TheTreeAndTheListShowWhatTheUserGroupMaySee)
{
    // A balance-sheet account sums every year up to the open one, a profit-and-loss account the
    // open year alone; a zero balance shows 0 on both sides, no balance rows nothing.
    const QSqlDatabase db = program.database();
    execute(db, "INSERT INTO ACBALANCE (FIN_YR_CODE, AC_CODE, OP_AMOUNT, CUR_AMOUNT) VALUES (0, '12010001', 0, 5)");
    execute(db, "INSERT INTO ACBALANCE (FIN_YR_CODE, AC_CODE, OP_AMOUNT, CUR_AMOUNT) VALUES (1, '12010001', 2, 10.005)");
    execute(db, "INSERT INTO ACBALANCE (FIN_YR_CODE, AC_CODE, OP_AMOUNT, CUR_AMOUNT) VALUES (0, '41010001', 0, -70)");
    execute(db, "INSERT INTO ACBALANCE (FIN_YR_CODE, AC_CODE, OP_AMOUNT, CUR_AMOUNT) VALUES (1, '41010001', 0, -36.762)");
    execute(db, "INSERT INTO ACBALANCE (FIN_YR_CODE, AC_CODE, OP_AMOUNT, CUR_AMOUNT) VALUES (1, '52010001', 0, 0)");

    TLedgerForm* screen = openLedger();
    ASSERT_NE(screen, nullptr);
    // isVisibleTo asks whether the button itself is hidden, whatever the state of the windows
    // around the screen.
    EXPECT_FALSE(screen->btnClose->isVisibleTo(screen));
    // The join leaves out accounts whose parent is no level-3 group. The count is kept as the
    // measure of an unrestricted list for the rest of the test.
    const int accounts = selectValue(db, "SELECT COUNT(*) FROM ACMASTER M JOIN ACLEVEL3 L ON L.L3_CODE = M.PARENT_CODE").toInt();
    EXPECT_EQ(listed(*screen).size(), accounts) << "the administrator sees every account";
    ASSERT_EQ(screen->treeModel->rowCount(), 1);
    EXPECT_EQ(screen->treeModel->item(0)->text(), "Accounts");
    EXPECT_EQ(screen->treeModel->item(0)->rowCount(), selectValue(db, "SELECT COUNT(*) FROM ACLEVE1").toInt());

    ClientDataSet& list = screen->cdsAcList;
    // Moves the list's cursor to the account and reads from that record, so the value belongs to
    // the code only when Locate succeeds; the expectation records a miss.
    auto balance = [&list](const char* code, const char* side) {
        EXPECT_TRUE(list.Locate("AC_CODE", QString::fromLatin1(code))) << code;
        return list.FieldByName(QLatin1String(side)).Value();
    };
    // Year 0 gives 0 + 5 and year 1 gives 2 + 10.005, together 17.005. A positive sum stands under
    // DEBIT and leaves CREDIT null.
    EXPECT_DOUBLE_EQ(balance("12010001", "DEBIT").toDouble(), 17.005);
    EXPECT_TRUE(balance("12010001", "CREDIT").isNull());
    // The -70 of year 0 stays out, and the negative -36.762 of year 1 turns into a positive
    // credit.
    EXPECT_DOUBLE_EQ(balance("41010001", "CREDIT").toDouble(), 36.762) << "the open year only";
    EXPECT_DOUBLE_EQ(balance("52010001", "DEBIT").toDouble(), 0);
    EXPECT_DOUBLE_EQ(balance("52010001", "CREDIT").toDouble(), 0);
    EXPECT_TRUE(balance("12030001", "DEBIT").isNull());
    EXPECT_TRUE(balance("12030001", "CREDIT").isNull());
    EXPECT_EQ(list.Locate("AC_CODE", Customer) ? list.FieldByName("type").AsString() : QString(), "Receivable");

    // A level-2 node narrows the list to the level-3 codes that begin with its code; the root
    // shows everything again.
    const QModelIndex root = screen->treeModel->index(0, 0);
    // The path leads from the root to its first level-1 node, then to that node's first level-2
    // node.
    const QModelIndex assets = screen->treeModel->index(0, 0, root);
    const QModelIndex current = screen->treeModel->index(0, 0, assets);
    // Codes grow by level, as in 4, 41, 4101 and 41010001, which is why a prefix test on the
    // parent code is enough to tell that an account lies below the node.
    const QString l2 = current.data(Qt::UserRole).toString();
    screen->cxDBTreeAcGroupClick(current);
    for (const QString& code : listed(*screen))
        EXPECT_TRUE(selectValue(db, "SELECT PARENT_CODE FROM ACMASTER WHERE AC_CODE = ?", {code}).toString().startsWith(l2));
    EXPECT_LT(listed(*screen).size(), accounts);
    screen->cxDBTreeAcGroupClick(root);
    EXPECT_EQ(listed(*screen).size(), accounts);

    // Periods: "Upto" runs from the year's first day, without it the period's own range.
    screen->cxCbUpto->setChecked(true);
    // The index counts from 0, so 2 is the third period, March: 1 January to 31 March with "Upto",
    // 1 to 31 March without.
    screen->cxLkpPeriod->setCurrentIndex(2);
    screen->cxLkpPeriodPropertiesChange();
    EXPECT_EQ(screen->cxdeFrmDate->date(), QDate(2023, 1, 1));
    EXPECT_EQ(screen->cxdeToDate->date(), QDate(2023, 3, 31));
    // Unticking the box must work the From date out again by itself; the change handler is not
    // called by hand this time.
    screen->cxCbUpto->setChecked(false);
    EXPECT_EQ(screen->cxdeFrmDate->date(), QDate(2023, 3, 1));
    // A To date after the year is refused; a From date before it is taken.
    screen->cxdeToDate->setDate({2024, 1, 1});
    // 1 January 2024 is the first day past the year. The validation is called directly, inside act
    // so that its message is caught.
    EXPECT_EQ(act([screen] { screen->cxdeToDatePropertiesValidate(); }),
              QStringList{"Invalid Date!  Please select the date within active financial year"});
    // The refused date gives way to the one that stood there before.
    EXPECT_EQ(screen->cxdeToDate->date(), QDate(2023, 3, 31));
    screen->cxdeFrmDate->setDate({2022, 6, 1});
    EXPECT_EQ(screen->cxdeFrmDate->date(), QDate(2022, 6, 1));
    // The report type shows its own choices.
    screen->rgOrientation[1]->setChecked(true);
    EXPECT_TRUE(screen->cbFCAmount->isVisibleTo(screen));
    // Button 3 is the summary, which offers no foreign amounts and no choice of a job.
    screen->rgOrientation[3]->setChecked(true);
    EXPECT_FALSE(screen->cbFCAmount->isVisibleTo(screen));
    EXPECT_FALSE(screen->cxRgJobAll[1]->isEnabled());
    screen->cxrgbPrintOption[2]->setChecked(true);
    EXPECT_EQ(screen->cxbtnExecute->text(), "Generate");
    screen->cxrgbPrintOption[0]->setChecked(true);

    // "Print List" previews the grid; "Export List" writes the accounts ticked.
    EXPECT_TRUE(act([screen] { screen->cxBtnPrintList->click(); }).isEmpty());
    const QString printedList = previewText("list");
    EXPECT_TRUE(printedList.contains("Ledger List")) << printedList.toStdString();
    EXPECT_TRUE(printedList.contains("GULF TRADERS"));
    // previewText reads the tab in front, which is now the preview; the ledger has to return to
    // the front before accounts are ticked and exported.
    program.main().cxPgMain->setCurrentIndex(program.main().cxPgMain->indexOf(screen));
    choose(*screen, {Customer, Sales});
    // Typed without a suffix, so that the ".txt" expected below has to come from the chosen name
    // filter.
    const QString typed = dir.filePath("accounts");
    // The answer is registered before the click, because the click does not return until the modal
    // dialog is closed. The cast relies on the file dialog being the dialog that opens.
    program.answers().handleModal([typed](QDialog& dialog) {
        auto& chooser = static_cast<QFileDialog&>(dialog);
        chooser.selectNameFilter("Text File (*.txt)");
        chooser.selectFile(typed);
        // QFileDialog declares accept protected, while QDialog has it public. The call is virtual,
        // so the file dialog's own version still runs.
        static_cast<QDialog&>(chooser).accept();
    });
    act([screen] { screen->btnExport->click(); });
    EXPECT_EQ(QFileInfo(screen->exportedFile).fileName(), "accounts.txt");
    QFile text(screen->exportedFile);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QString exported = QString::fromUtf8(text.readAll());
    EXPECT_TRUE(exported.contains("GULF TRADERS"));
    EXPECT_TRUE(exported.contains("FREIGHT") || exported.contains(selectValue(db, "SELECT AC_NAME FROM ACMASTER WHERE AC_CODE = '41010001'").toString()));
    EXPECT_FALSE(exported.contains("BANK ACCOUNT")) << "only the accounts ticked";
    // Each group is checked on a newly opened screen, so the old tab is closed before the user's
    // group changes.
    closeScreen(screen);

    // A group with filter rows sees only their level-3 groups, whatever their package; its
    // level-1 and level-2 nodes stay.
    execute(db, "INSERT INTO GROUPMAS (PKGCODE, GROUPID, GROUPNAME) VALUES ('AC', 'CLERKS', 'CLERKS')");
    execute(db, "INSERT INTO RIGHTS (PKGCODE, GROUPID, FORMNO, CANADD, CANEDIT, CANDELETE, CANPRINT, CANVIEW) "
                "VALUES ('AC', 'CLERKS', 309, 0, 0, 0, 1, 1)");
    // The session's own user is moved to the new group, so the next opening of the screen is
    // filtered as CLERKS.
    execute(db, "UPDATE GROUPDET SET GROUPID = 'CLERKS' WHERE USERID = 'ADMIN' AND PKGCODE = 'AC'");
    execute(db, "INSERT INTO LEDGERFILTER (PKGCODE, GROUPID, L3_CODE) VALUES ('AC', 'CLERKS', '1201')");
    // Stored under another package than the ledger's; the count below includes 1203 and so proves
    // that the package does not matter.
    execute(db, "INSERT INTO LEDGERFILTER (PKGCODE, GROUPID, L3_CODE) VALUES ('IV', 'CLERKS', '1203')");
    // This row must have no effect: it stays in the table until the end, where the administrators'
    // group still sees the full list.
    execute(db, "INSERT INTO LEDGERFILTER (PKGCODE, GROUPID, L3_CODE) VALUES ('AC', 'ADMINISTRATOR', '1201')");
    screen = openLedger();
    ASSERT_NE(screen, nullptr);
    const QStringList restricted = listed(*screen);
    EXPECT_EQ(restricted.size(),
              selectValue(db, "SELECT COUNT(*) FROM ACMASTER WHERE PARENT_CODE IN ('1201', '1203')").toInt());
    EXPECT_TRUE(restricted.contains(Customer));
    EXPECT_TRUE(restricted.contains(Bank));
    EXPECT_FALSE(restricted.contains(Sales));
    const QStringList nodes = treeCodes(*screen->treeModel);
    EXPECT_TRUE(nodes.contains("1201"));
    EXPECT_TRUE(nodes.contains("1203"));
    // Of the branch 4, 41, 4101 only the level-3 node disappears; its parents stay even though
    // nothing is left to choose below 41.
    EXPECT_FALSE(nodes.contains("4101"));
    EXPECT_TRUE(nodes.contains("41")) << "level-2 nodes stay";
    EXPECT_TRUE(nodes.contains("4")) << "level-1 nodes stay";
    closeScreen(screen);

    // Without filter rows of its own a group sees everything; so does the administrators' group.
    execute(db, "DELETE FROM LEDGERFILTER WHERE GROUPID = 'CLERKS'");
    screen = openLedger();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(listed(*screen).size(), accounts);
    closeScreen(screen);
    execute(db, "UPDATE GROUPDET SET GROUPID = 'ADMINISTRATOR' WHERE USERID = 'ADMIN' AND PKGCODE = 'AC'");
    screen = openLedger();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(listed(*screen).size(), accounts);
}

// Four vouchers with amounts that are hard to round are taken through each report type, and the
// same balances are expected from the data sets and from the printed text. The steps build on each
// other: ticked options, the period and changed vouchers stay in force until a later step alters
// them.
TEST_F(LedgerScreen, LedgersOfAwkwardVouchersAgreeInEveryLayout)
{
    // Dated before the March period, so it appears as the customer's opening balance and not as a
    // line.
    save({.code = 1, .account = Customer, .date = {2023, 2, 10}, .lines = {{Sales, "C", 10.005, "VAT"}}, .refDocNo = "INV-7"});
    // Each line is 10.01 x 3.6725 = 36.761725, rounded to 36.762, and three of these make 110.286.
    // The invoice as a whole is 30.03 x 3.6725 = 110.285175, rounded to 110.285, so an
    // implementation that adds up rounded lines is off by 0.001.
    const int usd = save({.code = 1, .account = Customer, .date = {2023, 3, 10},
                          .lines = {{Sales, "C", 10.01}, {Sales, "C", 10.01}, {Sales, "C", 10.01}}, .rate = 3.6725});
    // 250 less 10% leaves 225 for the customer and 25 for the sales discount account. The
    // reference is deliberately the same text as the job.
    save({.code = 1, .account = Customer, .date = {2023, 3, 12}, .lines = {{Sales, "C", 250, "", "J0001"}},
          .discountPercent = 10, .refDocNo = "J0001"});
    const int receipt =
        save({.code = 3, .account = Bank, .date = {2023, 3, 15}, .lines = {{Customer, "C", 100, "", "J0001"}}});
    // The Voucher structure has no cheque fields, so the cheque is written to the saved lines
    // directly.
    execute(program.database(), "UPDATE TRANDET SET CHEQUE_NO = '000777', CHEQUE_DATE = '2023-03-15', BANK = 'NBB' "
                                "WHERE TRAN_CODE = 3 AND TRAN_NO = ?",
            {receipt});
    // The amount and its 10% tax are rounded separately before they are added, which can differ
    // from rounding their sum.
    const double firstInvoice = rounded(10.005) + rounded(10.005 * 0.10);
    const double usdInvoice = rounded(30.03 * 3.6725);

    TLedgerForm* screen = openLedger();
    ASSERT_NE(screen, nullptr);
    screen->cxdeFrmDate->setDate({2023, 3, 1});
    screen->cxdeToDate->setDate({2023, 3, 31});

    // Nothing chosen.
    screen->cxgrdLedgerAcDBTableView->clearSelection();
    EXPECT_EQ(act([screen] { screen->cxbtnExecute->click(); }), QStringList{"No Account Selected!"});
    screen->rgOrientation[1]->setChecked(true);
    // Landscape has a message of its own that differs from the portrait one in its capitals, and
    // the comparison is exact.
    EXPECT_EQ(act([screen] { screen->cxbtnExecute->click(); }), QStringList{"No account selected!"});

    // Portrait, saved: the bank opens at its balance-only credit of 40, the receipt of 100 brings
    // it to 60, and the closing 60 stands under "Credit".
    choose(*screen, {Bank, Customer, Sales});
    // Stays ticked for the runs that follow, so that each writes a file whose path is in
    // savedReport and no preview tab takes the front.
    screen->cxCbSaveReport->setChecked(true);
    run(*screen, 0);
    // A reference to the set that each portrait run refills; the vectors taken from it with rowsOf
    // are snapshots.
    ClientDataSet& rows = dmFinRpt().cdsLedgMas;
    auto bank = rowsOf(rows, "Ac_Code", Bank);
    // One row each for the opening, the receipt and the closing. The closing stands on the side
    // that levels the columns: debit 100 against credit 40 + 60.
    ASSERT_EQ(bank.size(), 3u);
    EXPECT_EQ(bank[0]["Narration"].toString(), "Opening Balance");
    EXPECT_DOUBLE_EQ(bank[0]["Credit"].toDouble(), 40);
    EXPECT_DOUBLE_EQ(bank[1]["Debit"].toDouble(), 100);
    EXPECT_DOUBLE_EQ(bank[1]["Balance"].toDouble(), 60);
    EXPECT_EQ(bank[1]["Cheque_No"].toString(), "000777") << "the cheque of the voucher's first line";
    // The narration carries trailing blanks in the set and is compared with them.
    EXPECT_EQ(bank[2]["Narration"].toString(), "Closing Balance           ");
    EXPECT_DOUBLE_EQ(bank[2]["Credit"].toDouble(), 60);
    EXPECT_DOUBLE_EQ(bank[2]["Debit"].toDouble(), 0);
    auto customer = rowsOf(rows, "Ac_Code", Customer);
    // The opening, the USD invoice, the job's invoice, the receipt and the closing.
    ASSERT_EQ(customer.size(), 5u);
    EXPECT_DOUBLE_EQ(customer[0]["Debit"].toDouble(), firstInvoice);
    EXPECT_DOUBLE_EQ(customer[1]["Debit"].toDouble(), usdInvoice);
    EXPECT_DOUBLE_EQ(customer[2]["Debit"].toDouble(), 225) << "net of the discount";
    EXPECT_DOUBLE_EQ(customer[3]["Credit"].toDouble(), 100);
    // The year-end balance can stand for the end of March here because no voucher of this test is
    // dated later.
    EXPECT_DOUBLE_EQ(customer[4]["Balance"].toDouble(), yearEndBalance(Customer));
    EXPECT_DOUBLE_EQ(customer[4]["Credit"].toDouble(), yearEndBalance(Customer));
    // A line whose reference is its job shows no reference.
    for (const QVariantMap& line : rowsOf(rows, "Ac_Code", Sales)) {
        if (line["Job_No"].toString() == Job) {
            EXPECT_TRUE(line["Ref_Doc_No"].toString().isEmpty());
        }
    }
    ClientDataSet& totals = dmFinRpt().cdsLedgSumm;
    // The totals follow the current account of the ledger rows through a master link, so a search
    // over all accounts needs the link removed. It is restored below, since later portrait runs
    // use the same sets.
    totals.SetMasterSource(nullptr, {});
    ASSERT_TRUE(totals.Locate("Ac_Code", Customer));
    // The period's debits alone, 110.285 + 225 = 335.285; the February invoice belongs to the
    // opening and is not counted.
    EXPECT_DOUBLE_EQ(totals.FieldByName("CurrDr").AsFloat(), usdInvoice + 225);
    EXPECT_DOUBLE_EQ(totals.FieldByName("CurrCr").AsFloat(), 100);
    totals.SetMasterSource(&rows, "Ac_Code");
    ASSERT_TRUE(QFileInfo(screen->runs().savedReport).isFile());
    EXPECT_TRUE(QFileInfo(screen->runs().savedReport).completeBaseName().startsWith("Ledger "));
    const QString portrait = pdfText(screen->runs().savedReport);
    for (const char* shown : {"Opening Balance", "Closing Balance", "GULF TRADERS", "BANK ACCOUNT", "Current Period Debit:",
                              "01/03/2023 - 31/03/2023", "Chq#: 000777"})
        EXPECT_TRUE(portrait.contains(QLatin1String(shown))) << shown << "\n" << portrait.toStdString();
    EXPECT_TRUE(portrait.contains(QLocale(QLocale::English).toString(usdInvoice, 'f', 3))) << portrait.toStdString();

    // The sales discount account lists the one discount line in the period.
    choose(*screen, {SalesDiscount});
    run(*screen, 0);
    auto discount = rowsOf(rows, "Ac_Code", SalesDiscount);
    // Opening, the discount of 250 x 10% = 25, and closing.
    ASSERT_EQ(discount.size(), 3u);
    EXPECT_DOUBLE_EQ(discount[1]["Debit"].toDouble(), 25);

    // Landscape format 1: the same balances, the opening and the totals of each account.
    choose(*screen, {Bank, Customer});
    run(*screen, 1);
    TLedgerRuns& runs = screen->runs();
    auto bankLines = rowsOf(runs.fdqLedgMas, "AC_CODE", Bank);
    // Unlike the portrait set, this one has no opening or closing rows: the receipt is the bank's
    // single row, and the opening is kept in fdqLedgOpb.
    ASSERT_EQ(bankLines.size(), 1u);
    EXPECT_DOUBLE_EQ(bankLines[0]["BALANCE"].toDouble(), 60);
    runs.fdqLedgOpb.SetMasterSource(nullptr, {});
    ASSERT_TRUE(runs.fdqLedgOpb.Locate("AC_CODE", Bank));
    // Signed with debit as positive, so a credit opening of 40 reads -40 here and prints as
    // "40.000 Cr".
    EXPECT_DOUBLE_EQ(runs.fdqLedgOpb.FieldByName("AAMOUNT").AsFloat(), -40) << "the balance-only opening counts";
    EXPECT_DOUBLE_EQ(runs.fdqLedgOpb.FieldByName("TOTALDEBIT").AsFloat(), 100);
    // The totals take in the opening: the bank has no credit in March, so the 40 is the opening
    // alone. In the same way the customer's total debit below includes the February invoice.
    EXPECT_DOUBLE_EQ(runs.fdqLedgOpb.FieldByName("TOTALCREDIT").AsFloat(), 40);
    ASSERT_TRUE(runs.fdqLedgOpb.Locate("AC_CODE", Customer));
    EXPECT_DOUBLE_EQ(runs.fdqLedgOpb.FieldByName("TOTALDEBIT").AsFloat(), firstInvoice + usdInvoice + 225);
    runs.fdqLedgOpb.SetMasterSource(&runs.fdqLedgMas, "AC_CODE");
    auto customerLines = rowsOf(runs.fdqLedgMas, "AC_CODE", Customer);
    ASSERT_EQ(customerLines.size(), 3u);
    // The running balance starts from the opening, although the opening is not a row of this set.
    EXPECT_DOUBLE_EQ(customerLines[0]["BALANCE"].toDouble(), firstInvoice + usdInvoice);
    EXPECT_DOUBLE_EQ(customerLines[2]["BALANCE"].toDouble(), yearEndBalance(Customer));
    const QString landscape = pdfText(runs.savedReport);
    for (const char* shown : {"Current Debit:", "Current Credit:", "Opening Balance", "Ref. #", "Balance", "40.000 Cr"})
        EXPECT_TRUE(landscape.contains(QLatin1String(shown))) << shown << "\n" << landscape.toStdString();
    // Format 2 shows the cheque; the voucher lines open with "Expanded".
    screen->cxCbExpanded->setChecked(true);
    run(*screen, 2);
    const QString format2 = pdfText(runs.savedReport);
    EXPECT_TRUE(format2.contains("Chq.No.")) << format2.toStdString();
    EXPECT_TRUE(format2.contains("000777"));
    EXPECT_TRUE(format2.contains("SALES")) << "the voucher lines are open";
    // The cheque of the receipt's first line, the same whether it comes from the voucher lines read
    // whole or, with a department restricting those lines, is looked up for the period line.
    for (const char* dept : {"", "OPS"}) {
        // Names the department in a failure message, as both passes run the same checks.
        SCOPED_TRACE(dept);
        LedgerRequest request;
        request.accounts = {{Customer, "GULF TRADERS"}};
        request.from = {2023, 3, 1};
        request.to = {2023, 3, 31};
        request.type = LedgerReportType::LandscapeFormat2;
        request.deptCode = QLatin1String(dept);
        // The request goes straight to the builder, past the screen's controls, so that a
        // department can be set and the sets read without printing.
        ASSERT_TRUE(runs.BuildLedgerLandscape(request));
        const auto lines = rowsOf(runs.fdqLedgMas, "AC_CODE", Customer);
        const auto paid = std::find_if(lines.begin(), lines.end(), [](const QVariantMap& l) { return l["TRAN_CODE"] == 3; });
        ASSERT_NE(paid, lines.end());
        EXPECT_EQ((*paid)["CHEQUE_NO"].toString(), "000777");
        EXPECT_EQ((*paid)["CHEQUE_DATE"].toDateTime().date(), QDate(2023, 3, 15));
        EXPECT_EQ((*paid)["AC_NAME"].toString(), "GULF TRADERS");
    }
    // The voucher lines: the header row and the lines of each voucher with a period line, the
    // receipt reached through its line on the customer alone; with a job only that job's lines.
    {
        LedgerRequest request;
        request.accounts = {{Customer, "GULF TRADERS"}};
        request.from = {2023, 3, 1};
        request.to = {2023, 3, 31};
        request.type = LedgerReportType::LandscapeFormat2;
        ASSERT_TRUE(runs.BuildLedgerLandscape(request));
        auto receiptRows = rowsOf(runs.fdqLedgDet, "TRAN_CODE", "3");
        ASSERT_EQ(receiptRows.size(), 2u);
        // Sorted by line so that the checks do not depend on the order of the set. Row 0 is the
        // voucher's header side, here the bank's debit, and the numbered rows are its lines.
        std::sort(receiptRows.begin(), receiptRows.end(),
                  [](const QVariantMap& a, const QVariantMap& b) { return a["LINE_ROW"].toInt() < b["LINE_ROW"].toInt(); });
        EXPECT_EQ(receiptRows[0]["LINE_ROW"].toInt(), 0);
        EXPECT_EQ(receiptRows[0]["AC_CODE"].toString(), Bank);
        EXPECT_DOUBLE_EQ(receiptRows[0]["DEBIT"].toDouble(), 100);
        EXPECT_EQ(receiptRows[1]["LINE_ROW"].toInt(), 1);
        EXPECT_EQ(receiptRows[1]["AC_CODE"].toString(), Customer);
        EXPECT_DOUBLE_EQ(receiptRows[1]["CREDIT"].toDouble(), 100);
        const auto invoiceRows = rowsOf(runs.fdqLedgDet, "TRAN_CODE", "1");
        // Two header rows for the two March invoices, and below four sales lines: three of the USD
        // invoice and one of the job's. The February invoice has no period line and must not
        // appear.
        EXPECT_EQ(std::count_if(invoiceRows.begin(), invoiceRows.end(),
                                [](const QVariantMap& r) { return r["LINE_ROW"].toInt() == 0; }),
                  2);
        EXPECT_EQ(std::count_if(invoiceRows.begin(), invoiceRows.end(),
                                [](const QVariantMap& r) { return r["AC_CODE"].toString() == Sales; }),
                  4);
        request.jobNo = "J0001";
        ASSERT_TRUE(runs.BuildLedgerLandscape(request));
        // The receipt has the job on its customer line and is left with that line, without its
        // header row. The job's invoice has it on the sales line, not on the customer, so it adds
        // nothing.
        ASSERT_EQ(runs.fdqLedgDet.RecordCount(), 1);
        const auto jobRows = rowsOf(runs.fdqLedgDet, "AC_CODE", Customer);
        ASSERT_EQ(jobRows.size(), 1u);
        EXPECT_EQ(jobRows[0]["JOB_NO"].toString(), "J0001");
        EXPECT_EQ(jobRows[0]["TRAN_CODE"].toInt(), 3);
    }

    // Foreign amounts leave revaluation rows out; base amounts keep them.
    execute(program.database(), "UPDATE TRANHEAD SET DOC_CR_REF = 'RVL' WHERE TRAN_CODE = 1 AND TRAN_NO = ?", {usd});
    screen->cbFCAmount->setChecked(true);
    run(*screen, 1);
    customerLines = rowsOf(runs.fdqLedgMas, "AC_CODE", Customer);
    // The job's invoice and the receipt remain; with base amounts the USD invoice comes back as
    // the third line.
    ASSERT_EQ(customerLines.size(), 2u);
    EXPECT_DOUBLE_EQ(customerLines[0]["DEBIT"].toDouble(), 225) << "the foreign amount net of its discount";
    screen->cbFCAmount->setChecked(false);
    run(*screen, 1);
    EXPECT_EQ(rowsOf(runs.fdqLedgMas, "AC_CODE", Customer).size(), 3u);

    // "Hide Zero Values" leaves lines of no or a negative amount out of the portrait ledger only.
    execute(program.database(),
            "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, DUE_DATE, AC_CODE, "
            "CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE) "
            "VALUES (5, 900, 1, 900, '2023-03-20', '2023-03-20', '0', 'BHD', 1, 0, 0, 0, 0, 'D', 'A', 'N')");
    // The voucher stays balanced, -5 against -5 and 0 against 0, while the expense account gets
    // one negative and one zero line, the two cases that the option hides.
    const struct {
        int serial;
        const char* account;
        const char* side;
        double amount;
    } journalLines[] = {{1, "52010001", "D", -5}, {2, "41010001", "C", -5}, {3, "52010001", "D", 0}, {4, "41010001", "C", 0}};
    for (const auto& l : journalLines)
        execute(program.database(),
                "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
                "DISC_AMOUNT, TRAN_TYPE_ID) VALUES (5, 900, ?, ?, ?, ?, ?, 0, 0, 0)",
                {l.serial, l.account, l.side, l.amount, l.amount});
    choose(*screen, {Expense});
    screen->cxCbExpanded->setChecked(false);
    run(*screen, 0);
    EXPECT_EQ(rowsOf(rows, "Ac_Code", Expense).size(), 2u) << "opening and closing only";
    screen->cbHideZero->setChecked(false);
    run(*screen, 0);
    auto expense = rowsOf(rows, "Ac_Code", Expense);
    // Opening, the -5, the 0 and closing. The same account gave two rows while the lines were
    // hidden.
    ASSERT_EQ(expense.size(), 4u);
    EXPECT_DOUBLE_EQ(expense[3]["Balance"].toDouble(), -5);
    screen->cbHideZero->setChecked(true);
    run(*screen, 1);
    // The option is ticked again, yet both lines are present; they are the two period lines, as
    // this set has no opening or closing row.
    EXPECT_EQ(rowsOf(runs.fdqLedgMas, "AC_CODE", Expense).size(), 2u);
    choose(*screen, {Bank, Customer});

    // Summary: opening, current and closing of each account by the same rule.
    run(*screen, 3);
    ASSERT_TRUE(runs.fdqLedgerSummary.Locate("AC_CODE", Bank));
    // Opening -40 plus current 100 gives the closing 60, the same figures as in the portrait and
    // landscape runs.
    EXPECT_DOUBLE_EQ(runs.fdqLedgerSummary.FieldByName("OP_BAL").AsFloat(), -40);
    EXPECT_DOUBLE_EQ(runs.fdqLedgerSummary.FieldByName("cur_bal").AsFloat(), 100);
    EXPECT_DOUBLE_EQ(runs.fdqLedgerSummary.FieldByName("BALANCE").AsFloat(), 60);
    ASSERT_TRUE(runs.fdqLedgerSummary.Locate("AC_CODE", Customer));
    EXPECT_DOUBLE_EQ(runs.fdqLedgerSummary.FieldByName("BALANCE").AsFloat(), yearEndBalance(Customer));
    const QString summary = pdfText(runs.savedReport);
    // The opening is dated the day before the From date: 1 March gives 28 February.
    for (const char* shown : {"LEDGER SUMMARY", "(as on 28/02/2023)", "(01/03/2023 - 31/03/2023)", "(as on 31/03/2023)",
                              "Opening", "Closing", "60.000"})
        EXPECT_TRUE(summary.contains(QLatin1String(shown))) << shown << "\n" << summary.toStdString();

    // Without "Save Report" the ledger opens in the preview.
    screen->cxCbSaveReport->setChecked(false);
    run(*screen, 1);
    EXPECT_TRUE(previewText("preview").contains("Current Debit:"));

    // "Open Saved Report" lists the saved ledgers.
    program.main().cxPgMain->setCurrentIndex(program.main().cxPgMain->indexOf(screen));
    EXPECT_TRUE(act([screen] { screen->btnOpenReport->click(); }).isEmpty());
    EXPECT_NE(qobject_cast<TPDFViewerForm*>(program.main().page(program.main().cxPgMain->currentIndex())->screen.data()),
              nullptr);
    // Checks the whole ledger once more after vouchers were also written and altered by SQL.
    EXPECT_TRUE(testkit::ledgerIsConsistent(program.database()));
}

// The cheque shown against a voucher is its first line's: line 1, or the lowest line of a voucher
// whose line 1 is gone.
TEST_F(LedgerScreen, TheChequeShownIsThatOfTheVouchersFirstLine)
{
    const Voucher receipt{.code = 3, .account = Bank, .date = {2023, 4, 3},
                          .lines = {{Customer, "C", 60.005}, {Customer, "C", 40.01}}};
    const int whole = save(receipt);
    const int renumbered = save(receipt);
    // Gives a single line its own cheque number, so that the number shown tells which line it was
    // taken from.
    auto cheque = [this](int tranNo, int serial, const char* number) {
        execute(program.database(), "UPDATE TRANDET SET CHEQUE_NO = ?, CHEQUE_DATE = '2023-04-03', BANK = 'NBB' "
                                    "WHERE TRAN_CODE = 3 AND TRAN_NO = ? AND SERIAL_NO = ?",
                {QString::fromLatin1(number), tranNo, serial});
    };
    cheque(whole, 1, "000101");
    cheque(whole, 2, "000102");
    execute(program.database(), "UPDATE TRANDET SET SERIAL_NO = SERIAL_NO + 4 WHERE TRAN_CODE = 3 AND TRAN_NO = ?",
            {renumbered});
    cheque(renumbered, 5, "000205");
    cheque(renumbered, 6, "000206");

    TLedgerForm* screen = openLedger();
    ASSERT_NE(screen, nullptr);
    screen->cxdeFrmDate->setDate({2023, 4, 1});
    screen->cxdeToDate->setDate({2023, 4, 30});
    choose(*screen, {Bank});
    run(*screen, 0);
    QStringList shown;
    for (const QVariantMap& row : rowsOf(dmFinRpt().cdsLedgMas, "Ac_Code", Bank))
        if (row["Tran_No"].toInt() != 0) {
            shown << row["Cheque_No"].toString();
            EXPECT_EQ(row["Cheque_Date"].toDate(), QDate(2023, 4, 3));
            EXPECT_EQ(row["Bank"].toString(), "NBB");
        }
    EXPECT_EQ(shown, (QStringList{"000101", "000205"}));
    EXPECT_TRUE(testkit::ledgerIsConsistent(program.database()));
}

// Saves 14 random vouchers and compares the three independent results, portrait, landscape and
// summary, with the stored balance of each account over the full year.
TEST_F(LedgerScreen, EveryLayoutClosesEachAccountAtItsYearEndBalance)
{
    // The seed is fixed, so a failure repeats with the same standard library. The draws share one
    // sequence: adding or removing a pick changes all vouchers after it.
    std::mt19937 random(8101);
    auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    // Several of these end in a half of the last decimal or pass it, and the factors, the rate and
    // the division by 3 below add further digits to round.
    const double amounts[] = {10.005, 10.01, 0.015, 99.995, 1234.567, 3.3335};
    for (int i = 0; i < 14; ++i) {
        // At most 360 days after 1 January, which is 27 December, so no voucher leaves the year.
        const QDate date = QDate(2023, 1, 1).addDays(pick(0, 360));
        const double amount = amounts[pick(0, 5)] * pick(1, 4);
        const double rate = pick(0, 2) == 0 ? 3.6725 : 1;
        switch (pick(0, 2)) {
        case 0:
            // Values inside braces are evaluated from left to right, so the draws for tax and
            // discount come in a fixed order.
            save({.code = 1, .account = Customer, .date = date,
                  .lines = {{Sales, "C", amount, pick(0, 1) ? "VAT" : ""}, {Sales, "C", amount / 3}},
                  .discountPercent = pick(0, 1) ? 10.0 : 0.0, .rate = rate});
            break;
        case 1:
            save({.code = 3, .account = Bank, .date = date, .lines = {{Customer, "C", amount}}, .rate = rate});
            break;
        default:
            save({.code = 4, .account = Bank, .date = date, .lines = {{Expense, "D", amount, pick(0, 1) ? "EVAT" : ""}},
                  .rate = rate});
        }
    }
    TLedgerForm* screen = openLedger();
    ASSERT_NE(screen, nullptr);
    LedgerRequest request;
    // Takes the accounts that have a balance row for the open year, so accounts touched by
    // discount or tax are included without being named here.
    for (QSqlQuery q = platform::db::execute(program.database(),
                                             "SELECT DISTINCT B.AC_CODE, M.AC_NAME FROM ACBALANCE B "
                                             "JOIN ACMASTER M ON M.AC_CODE = B.AC_CODE WHERE B.FIN_YR_CODE = 1");
         q.next();)
        request.accounts.push_back({q.value(0).toString(), q.value(1).toString()});
    // Added by hand so that the account is covered whether or not the vouchers gave it a balance.
    request.accounts.push_back({Retained, "RETAINED EARNINGS"});
    request.from = {2023, 1, 1};
    request.to = {2023, 12, 31};
    // Zero and negative lines must stay in, because the portrait ledger leaves them out otherwise.
    request.hideZero = false;
    request.saveReport = true;
    // Guards against a query that finds almost nothing, with which the loop below would pass
    // without testing much.
    ASSERT_GT(request.accounts.size(), 5u);

    TLedgerRuns& runs = screen->runs();
    request.type = LedgerReportType::Portrait;
    // Each of the three runs leaves its result in sets of its own, so all of them can be read
    // together after the last run.
    runs.Run(request);
    request.type = LedgerReportType::LandscapeFormat1;
    runs.Run(request);
    request.type = LedgerReportType::Summary;
    runs.Run(request);
    // Removes the link to the current account so that Locate can reach all of them. Nothing is
    // printed after this, so it is not restored.
    runs.fdqLedgOpb.SetMasterSource(nullptr, {});
    for (const LedgerAccount& account : request.accounts) {
        SCOPED_TRACE(account.code.toStdString());
        // The request covers the whole year, so the last balance of each report must equal the
        // stored one. The tolerance of 1e-9 allows for sums of doubles but not for a lost
        // thousandth.
        const double expected = yearEndBalance(account.code);
        const auto portrait = rowsOf(dmFinRpt().cdsLedgMas, "Ac_Code", account.code);
        ASSERT_FALSE(portrait.empty());
        EXPECT_NEAR(portrait.back()["Balance"].toDouble(), expected, 1e-9);
        const auto lines = rowsOf(runs.fdqLedgMas, "AC_CODE", account.code);
        ASSERT_TRUE(runs.fdqLedgOpb.Locate("AC_CODE", account.code));
        // An account without movements has no landscape lines; its opening is then also its
        // closing balance.
        EXPECT_NEAR(lines.empty() ? runs.fdqLedgOpb.FieldByName("AAMOUNT").AsFloat() : lines.back()["BALANCE"].toDouble(),
                    expected, 1e-9);
        if (runs.fdqLedgerSummary.Locate("AC_CODE", account.code)) {
            EXPECT_NEAR(runs.fdqLedgerSummary.FieldByName("BALANCE").AsFloat(), expected, 1e-9);
        } else {
            // The summary may leave an account out, but only one whose balance is exactly zero.
            EXPECT_EQ(expected, 0);
        }
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(program.database()));
}

} // namespace
