// The line tools of the cash and bank voucher screen with lines in the program's main window: lines
// with their cheques exported and imported back, a sheet with a refused row importing nothing, a
// duplicated line taking a new line's side, and Enter in the empty account box searching.
#include "ReceiptPaymentFixture.h"

#include "accounts/core/SpreadsheetExchange.h"
#include "accounts/core/XLImportExport.h"
#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/Receipt.h"
#include "app/base/SearchEx.h"
#include "platform/db/Query.h"
#include "platform/ui/DbEdits.h"
#include "platform/xlsx/Workbook.h"
#include "testkit/LedgerCheck.h"

#include <QAction>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

using platform::db::ClientDataSet;
using platform::db::FieldType;

// Runs the payment screen in its lines form: SetUp switches DET_VCH of type 4 to 'N', so form 1004
// opens as TReceiptForm instead of the TReceiptPaymentForm the base fixture is set up for. The
// tests stand in for the file dialog by putting their own function into workbookChooser(), which
// lives outside the fixture and so has to be put back after each test.
class ReceiptLineToolsTest : public ReceiptPaymentFixture
{
protected:
    void SetUp() override
    {
        // The base part comes first: it checks the sign-in and adds the customer and supplier rows
        // the tests post to. The base constructor has passed the session DET_VCH = 'Y' for types 3
        // and 4, and the update below turns that round for type 4 only.
        ReceiptPaymentFixture::SetUp();
        // Payments of this company open the screen with lines.
        exec("UPDATE TRANCTRL SET DET_VCH = 'N', DET_CHQ = 'Y' WHERE TRAN_CODE = 4");
        previousChooser = workbookChooser();
    }
    // Runs after a failed ASSERT as well, so a chooser that refers to a finished test's local path
    // never outlives that test.
    void TearDown() override { workbookChooser() = previousChooser; }
    // Gives null when the form that opens is not a TReceiptForm, which is why each test asserts on
    // the result before using it.
    TReceiptForm* openPayment()
    {
        const testkit::ProgramSession::Opened opened = session.openForm("AC", 1004, QStringLiteral("Payment"));
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        return qobject_cast<TReceiptForm*>(opened.screen);
    }
    // Adds a line as a user would: the Add button first, then the fields and the post in one
    // action. The messages of both steps are joined, so an empty list means that neither the
    // button nor the post complained.
    QStringList addLine(TReceiptForm* screen, const QString& account, double amount, const QVariantMap& more = {})
    {
        QStringList shown = click(screen->cxbtnAdd);
        shown += act([&] {
            set(line(), "AC_CODE", account);
            set(line(), "FC_AMOUNT", amount);
            // The extra fields go in after the account and amount, in key order because
            // QVariantMap is sorted: CHEQUE_DATE, CHEQUE_NO, DR_CR. A DR_CR given here therefore
            // replaces the side the new line started with.
            for (auto it = more.begin(); it != more.end(); ++it)
                set(line(), it.key().toLatin1().constData(), it.value());
            line().Post();
        });
        return shown;
    }
    // Import through the exchange window from the workbook at path; the messages besides the window.
    QStringList importFrom(TReceiptForm* screen, const QString& path)
    {
        // The path is captured by value because the chooser stays installed after this function
        // returns.
        workbookChooser() = [path](const QString&, const QString&, bool) { return path; };
        // The handler has to be in place before Import1 is triggered, as the exchange window is
        // modal and the trigger does not return until it closes.
        session.answers().handleModal([](QDialog& dialog) {
            auto& form = static_cast<TXLImportExportForm&>(dialog);
            form.btnOpen->click();
            form.btnImport->click();
        });
        // The window's own title is reported as the first message. It is checked and taken off, so
        // an empty result means the import had nothing to say.
        QStringList shown = session.runAsUserAction([screen] { screen->Import1->trigger(); });
        EXPECT_EQ(shown.value(0), "Import from Excel") << shown.join('|').toStdString();
        shown.removeFirst();
        return shown;
    }
    // Reads the lines of the voucher now in the header back from TRANDET, so it shows what was
    // saved and not what the screen holds. One line looks like "52010001 D 100201 2023-03-15
    // 10.010", with '-' for a missing cheque number or date.
    QString lineText()
    {
        QStringList rows;
        // The cast to three decimals fixes the text of the amount, so 10.01 reads 10.010 and the
        // comparison does not hang on how a double is printed.
        for (QSqlQuery q = platform::db::execute(
                 session.database(),
                 "SELECT TRIM(AC_CODE) || ' ' || DR_CR || ' ' || COALESCE(TRIM(CHEQUE_NO), '-') || ' ' || "
                 "COALESCE(CAST(CAST(CHEQUE_DATE AS DATE) AS VARCHAR(10)), '-') || ' ' || CAST(FC_AMOUNT AS NUMERIC(18, 3)) "
                 "FROM TRANDET WHERE TRAN_CODE = 4 AND TRAN_NO = ? ORDER BY SERIAL_NO",
                 {header().FieldByName("TRAN_NO").AsInteger()});
             q.next();)
            rows << q.value(0).toString();
        return rows.join(" | ");
    }

    // Holds the workbooks of one test and is deleted with the fixture.
    QTemporaryDir folder;
    WorkbookChooser previousChooser;
};

// Voucher 1 is saved and exported. Voucher 2 is then started, gets the bad sheet first and the
// exported one second, and is saved. Using the same open voucher for both imports shows that a
// refusal leaves it empty and still usable.
TEST_F(ReceiptLineToolsTest, ChequeLinesGoOutAndComeBackAndASheetWithARefusedRowBringsNothing)
{
    TReceiptForm* screen = openPayment();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    ASSERT_TRUE(act([&] { screen->ChooseHeaderAccount(Bank); }).isEmpty());
    const QDateTime chequeDate(QDate(2023, 3, 15), QTime(0, 0));
    // The amounts need two and three decimals, and only the first line has a cheque date, so the
    // export has both a filled and an empty date cell to show.
    ASSERT_TRUE(addLine(screen, Expense, 10.01, {{"CHEQUE_NO", "100201"}, {"CHEQUE_DATE", chequeDate}}).isEmpty());
    ASSERT_TRUE(addLine(screen, Supplier, 10.005, {{"CHEQUE_NO", "100202"}}).isEmpty());
    ASSERT_TRUE(click(screen->btnSave).isEmpty());

    const QString exported = folder.filePath("payment.xlsx");
    workbookChooser() = [&exported](const QString&, const QString&, bool) { return exported; };
    // Save writes the workbook to the chosen path; Close then ends the modal window so that the
    // trigger can return.
    session.answers().handleModal([](QDialog& dialog) {
        auto& form = static_cast<TXLImportExportForm&>(dialog);
        form.btnSave->click();
        form.btnClose->click();
    });
    session.runAsUserAction([screen] { screen->Export1->trigger(); });
    const xlsx::Workbook book = xlsx::readWorkbook(exported);
    ASSERT_FALSE(book.sheets.empty());
    const xlsx::Sheet& sheet = book.sheets.front();
    QStringList names;
    // Row 0 of the sheet holds the column names, so the first voucher line is row 1. By the
    // expected order below, column 5 is CHEQUE_NO and column 6 is CHEQUE_DATE.
    for (int c = 0; c < sheet.columnCount(); ++c)
        names << sheet.value(0, c).toString();
    EXPECT_EQ(names, QStringList({"AC_CODE", "ACNAME", "NARRATION", "DEPTCODE", "JOB_NO", "CHEQUE_NO", "CHEQUE_DATE",
                                  "TAX_CODE", "FC_AMOUNT", "DR_CR"}));
    EXPECT_EQ(sheet.value(1, 5).toString(), "100201");
    EXPECT_EQ(sheet.value(1, 6).toDate(), chequeDate.date()) << "a date cell";
    EXPECT_TRUE(sheet.value(2, 6).isNull()) << "a line without a cheque date leaves its cell empty";

    // A sheet of the journal's columns: the unknown account is left out, the header's own
    // account is refused and names its row, and nothing of the sheet comes in.
    ClientDataSet bad;
    for (const auto& [name, type] : {std::pair{"AC_CODE", FieldType::String}, std::pair{"FC_AMOUNT", FieldType::Float},
                                     std::pair{"DR_CR", FieldType::String}})
        bad.AddField(QLatin1String(name), type, type == FieldType::String ? 10 : 0);
    bad.CreateDataSet();
    // With the column names in sheet row 1, these become row 2 (a good account), row 3 (the
    // unknown one) and row 4 (Cash). The good row comes first so that the test can tell a sheet
    // refused whole from one imported up to its bad row.
    for (const auto& [account, amount] : {std::pair{Expense, 5.0}, std::pair{QStringLiteral("99999999"), 6.0},
                                          std::pair{Cash, 7.0}}) {
        bad.Append();
        bad.FieldByName("AC_CODE").SetValue(account);
        bad.FieldByName("FC_AMOUNT").SetValue(amount);
        bad.FieldByName("DR_CR").SetValue(QStringLiteral("D"));
        bad.Post();
    }
    const QString badPath = folder.filePath("bad.xlsx");
    writeExchangeWorkbook(bad, badPath);
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    // Cash in the header is what makes row 4 of the bad sheet clash; the exported lines use
    // Expense and Supplier and so do not.
    ASSERT_TRUE(act([&] { screen->ChooseHeaderAccount(Cash); }).isEmpty());
    ASSERT_TRUE(screen->Import1->isEnabled());
    QStringList shown = importFrom(screen, badPath);
    ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
    EXPECT_TRUE(shown[0].contains("Row 4: Cannot select the same account selected in the header")) << shown[0].toStdString();
    EXPECT_FALSE(shown[0].contains("Row 2")) << shown[0].toStdString();
    EXPECT_FALSE(shown[0].contains("Row 3")) << shown[0].toStdString();
    EXPECT_EQ(line().RecordCount(), 0) << "nothing of a sheet with a refused row";

    shown = importFrom(screen, exported);
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    // The refused sheet used up no voucher number: the exported payment was 1 and this one is 2.
    EXPECT_EQ(screen->ShownVoucherNo(), 2);
    EXPECT_EQ(lineText(), Expense + " D 100201 2023-03-15 10.010 | " + Supplier + " D 100202 - 10.005");
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));

    // Import waits for a voucher being entered.
    EXPECT_FALSE(screen->Import1->isEnabled());
}

// The first half leaves the header account empty until both boxes have been tried, then fills it
// and tries Enter again. The second half adds a credit line, duplicates it and reads the side of
// the copy from the saved voucher.
TEST_F(ReceiptLineToolsTest, ADuplicatedLineTakesANewLinesSideAndEnterInTheEmptyAccountBoxSearches)
{
    TReceiptForm* screen = openPayment();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    ASSERT_TRUE(header().FieldByName("AC_CODE").AsString().isEmpty());

    // Enter in the empty account box, and in the name box, opens the account search.
    for (QLineEdit* box : std::initializer_list<QLineEdit*>{screen->cxdbbeAcCode, screen->cxdbeAcName}) {
        QString opened;
        // Rejecting the search chooses no account, so the header is still empty when the second
        // box gets its turn.
        session.answers().handleModal([&opened](QDialog& dialog) {
            opened = QLatin1String(dialog.metaObject()->className());
            dialog.reject();
        });
        session.runAsUserAction([box] {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_EQ(opened, "TSearchExForm") << box->objectName().toStdString();
    }
    ASSERT_TRUE(act([&] { screen->ChooseHeaderAccount(Bank); }).isEmpty());
    // No dialog is expected from here on. The handler records a failure if one opens, and still
    // rejects it so that the test does not hang in a modal window.
    session.answers().handleModal([](QDialog& dialog) {
        ADD_FAILURE() << "a box holding an account searched";
        dialog.reject();
    });
    session.runAsUserAction([screen] { QTest::keyClick(screen->cxdbbeAcCode, Qt::Key_Return); });
    EXPECT_EQ(header().FieldByName("AC_CODE").AsString(), Bank);

    // A refund taken on the payment's credit side: its copy is a payment line again.
    const QDateTime chequeDate(QDate(2023, 4, 2), QTime(0, 0));
    ASSERT_TRUE(addLine(screen, Expense, 10.01, {{"CHEQUE_NO", "7781"}, {"CHEQUE_DATE", chequeDate}, {"DR_CR", "C"}})
                    .isEmpty());
    // Learns the side a new line starts with by adding one and cancelling it, which leaves no
    // extra line in the voucher.
    const QString newSide = [&] {
        click(screen->cxbtnAdd);
        const QString side = line().FieldByName("DR_CR").AsString();
        line().Cancel();
        return side;
    }();
    ASSERT_EQ(newSide, "D");
    // Goes back to the credit line, since the cancelled add may have left another position and the
    // menu action works on the selected line.
    ASSERT_TRUE(line().Locate("SERIAL_NO", 1));
    const QStringList duplicated = session.runAsUserAction([screen] { screen->DuplicateSelectedLine1->trigger(); });
    ASSERT_TRUE(duplicated.isEmpty()) << duplicated.join('|').toStdString();
    // The copy is the current line after the action, so this edit changes the copy and leaves the
    // original at 10.01. Different amounts keep the two sides from netting to zero.
    ASSERT_TRUE(act([&] {
                    line().Edit();
                    set(line(), "FC_AMOUNT", 20.02);
                    line().Post();
                }).isEmpty());
    const QStringList shown = click(screen->btnSave);
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    EXPECT_EQ(lineText(), Expense + " C 7781 2023-04-02 10.010 | " + Expense + " D 7781 2023-04-02 20.020");
    // The header carries the debits less the credits: 20.02 - 10.01 = 10.01. A copy that had kept
    // side C would not give this.
    EXPECT_NEAR(value("SELECT FC_AMOUNT FROM TRANHEAD WHERE TRAN_CODE = 4").toDouble(), 10.01, 1e-9);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

} // namespace
