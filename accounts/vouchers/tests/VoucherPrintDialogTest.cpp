// The voucher print dialog of the journal screen in the program's main window: a journal printed
// to PDF and read back, a range of journals sent to the printer counted on those journals only,
// file outputs counting nothing, the company-details choice kept per user, browser access
// starting with the printer, and a type without templates.
#include "accounts/core/SpreadsheetExchange.h"
#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/FinRptVoucherLayouts.h"
#include "accounts/finrpt/dmFinRpt.h"
#include "accounts/vouchers/Jv.h"
#include "accounts/vouchers/VchPrnDlg.h"
#include "app/shared/Globals.h"
#include "app/shared/RegistrySettings.h"
#include "app/shared/UserRights.h"
#include "app/shared/ReportFolders.h"
#include "platform/db/Query.h"
#include "platform/report/PrinterOutput.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::db::ClientDataSet;

// saveJournal debits this account and credits the next one with the same amount, so its journals
// balance.
const QString Expense = QStringLiteral("52010001");
const QString Cash = QStringLiteral("12020001");

// Gives a test its own signed-in session and a temporary reports folder, and replaces the two ways
// out of the program with recorders: written gets the paths of finished files, printed gets what
// would go to the printer. Both lists grow through a test, so later steps check sizes and indexes
// that include the earlier output.
class VoucherPrintDialogTest : public ::testing::Test
{
protected:
    // A failed ASSERT here ends SetUp, and GoogleTest then skips the test body but still runs
    // TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString();
        // The journal's template as an installation carries it: the built-in layout under its name.
        previousReports = gvACReportsPath;
        // Points the program at the temporary folder, so the template written below is the one
        // found there.
        gvACReportsPath = reports.path();
        QFile file(reports.filePath("Journal.rtm"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(BuiltInVoucherLayoutRtm(QStringLiteral("TypeA")));
        file.close();
        // Takes the place of opening the finished file; returning true reports that the opening
        // worked.
        dmFinRpt().openWrittenFile = [this](const QString& path) {
            written << path;
            return true;
        };
        // Keeps the text of the page at index 0 and whether the printer's own dialog was asked
        // for, so no printer is needed.
        report::printerSink() = [this](const report::RenderedDocument& document, bool dialog) {
            printed.push_back({document.pageTexts(0).join(' '), dialog});
        };
    }
    // Both recorders capture the fixture, so they are cleared before it is destroyed; the hooks
    // and the globals outlive a single test. The web mode is reset because one test turns it on.
    void TearDown() override
    {
        report::printerSink() = nullptr;
        dmFinRpt().openWrittenFile = nullptr;
        gvACReportsPath = previousReports;
        gvWebMode = false;
    }
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }
    // Returns the messages shown while the click was handled; an empty list means the action went
    // through silently.
    QStringList click(QPushButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    // The cast gives null when another kind of screen comes up, so callers check the result before
    // using it. Messages at opening fail the test without stopping it.
    TJvForm* open()
    {
        const testkit::ProgramSession::Opened opened = session.openForm("AC", 1005, QStringLiteral("Journal"));
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        return qobject_cast<TJvForm*>(opened.screen);
    }
    // An ASSERT in here leaves this helper but not the calling test, which carries on to its own
    // checks. Called with 10.01, it enters 10.01 as debit and 10.01 as credit.
    void saveJournal(TJvForm* screen, double amount)
    {
        ASSERT_TRUE(click(screen->btnNew).isEmpty());
        for (const auto& [account, side] : {std::pair{Expense, "D"}, std::pair{Cash, "C"}}) {
            // The Add button leaves a new line ready for its fields, so there is no Append here;
            // Post stores the line before the next Add.
            ASSERT_TRUE(click(screen->cxbtnAdd).isEmpty());
            ClientDataSet& lines = dmAccounts().cdsTranDetTrans;
            lines.FieldByName("AC_CODE").SetValue(account);
            lines.FieldByName("DR_CR").SetValue(QLatin1String(side));
            lines.FieldByName("FC_AMOUNT").SetValue(amount);
            lines.Post();
        }
        const QStringList shown = click(screen->btnSave);
        ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    }
    // The screen's Print with the dialog handled by work; the messages shown besides the dialog.
    QStringList print(TJvForm* screen, const std::function<void(TVchPrnDlgForm&)>& work)
    {
        // The handler has to be in place before the click, because the click does not return until
        // the modal dialog is closed. A dialog of another class makes the reference cast throw
        // instead of reaching work.
        session.answers().handleModal([&work](QDialog& dialog) { work(dynamic_cast<TVchPrnDlgForm&>(dialog)); });
        QStringList shown = click(screen->btnPrint);
        // The dialog itself is reported first, under its title. It is taken off the list so that
        // callers see just the further messages.
        EXPECT_EQ(shown.value(0), "Print") << "the dialog";
        shown.removeFirst();
        return shown;
    }
    // Puts the counts of the journals (TRAN_CODE 5) into one string in voucher order, such as "5:1
    // 6:1 7:2". A NULL count appears as "-", which keeps it apart from a stored 0.
    QString printCounts()
    {
        QStringList counts;
        for (QSqlQuery q = platform::db::execute(session.database(),
                                                 "SELECT VOUCHER_NO, PRINTCOUNT FROM TRANHEAD WHERE TRAN_CODE = 5 "
                                                 "ORDER BY VOUCHER_NO");
             q.next();)
            counts << q.value(0).toString() + ":" + (q.value(1).isNull() ? QStringLiteral("-") : q.value(1).toString());
        return counts.join(' ');
    }

    testkit::ProgramSession session;
    QTemporaryDir reports;
    QString previousReports;
    QStringList written;
    // One document as the printer hook received it; dialog tells whether the printer's own dialog
    // was requested.
    struct Printed
    {
        QString text;
        bool dialog;
    };
    std::vector<Printed> printed;
};

// The steps build on one another: the print counts start at 0, the range brings vouchers 5 to 7 to
// 1, and the single print brings voucher 7 to 2.
TEST_F(VoucherPrintDialogTest, AJournalPrintsToPdfAndARangeToThePrinterCountsThoseVouchersOnly)
{
    TJvForm* screen = open();
    ASSERT_NE(screen, nullptr);
    // A different amount for each journal lets the printed text show which voucher it came from:
    // 50.05 is voucher 5 and 70.07 is voucher 7.
    for (double amount : {10.01, 20.02, 30.03, 40.04, 50.05, 60.06, 70.07})
        saveJournal(screen, amount);
    // The journal saved last stays on the screen, which is why the dialog below starts its range
    // at 7.
    ASSERT_EQ(screen->ShownVoucherNo(), 7);

    QStringList shown = print(screen, [](TVchPrnDlgForm& dialog) {
        EXPECT_EQ(dialog.cxlkpcbRptTemplate->currentText(), "Journal");
        EXPECT_EQ(dialog.OutputChoice(), "Screen");
        // isHidden asks about the group's own state, whether or not its parent is on the screen.
        EXPECT_TRUE(dialog.cxGBMultiple->isHidden()) << "the range is for the printer";
        EXPECT_EQ(dialog.cxSpFrom->value(), 7);
        dialog.chooseOutput("PDF");
        dialog.cxbtnPrint->click();
    });
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(QFileInfo(written[0]).suffix().toLower(), "pdf");
    // The final "-" sends the extracted text to standard output, and -layout keeps the columns in
    // place.
    const QString text =
        testkit::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), written[0], QStringLiteral("-")}).out;
    EXPECT_TRUE(text.contains("70.07")) << text.toStdString();
    EXPECT_TRUE(text.contains("Voucher No :")) << text.toStdString();

    // Excel output passes through the same hook as the PDF, so the list of written files goes from
    // one to two.
    shown = print(screen, [](TVchPrnDlgForm& dialog) {
        dialog.chooseOutput("Excel");
        dialog.cxbtnPrint->click();
    });
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    EXPECT_EQ(written.size(), 2);
    EXPECT_EQ(printCounts(), "1:0 2:0 3:0 4:0 5:0 6:0 7:0") << "files count no print";

    // Vouchers 5 to 7 to the printer: no printer's dialog for a range, one count each.
    shown = print(screen, [](TVchPrnDlgForm& dialog) {
        dialog.chooseOutput("Printer");
        EXPECT_FALSE(dialog.cxGBMultiple->isHidden());
        dialog.cxSpFrom->setValue(5);
        dialog.cxSpTo->setValue(7);
        dialog.cxbtnPrint->click();
    });
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    // The range arrives as three separate documents, lowest voucher first.
    ASSERT_EQ(printed.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(printed[i].dialog);
        // The expected amounts are 50.05, 60.06 and 70.07 for i = 0, 1 and 2; formatting to two
        // decimals removes the rounding noise of the sum.
        EXPECT_TRUE(printed[i].text.contains(QString::number(50.05 + 10.01 * double(i), 'f', 2))) << i;
    }
    EXPECT_EQ(printCounts(), "1:0 2:0 3:0 4:0 5:1 6:1 7:1");

    // One voucher to the printer asks with the printer's dialog and counts again.
    shown = print(screen, [](TVchPrnDlgForm& dialog) {
        // The range fields are left alone, so they stand on the shown voucher, 7, and no other
        // count moves.
        dialog.chooseOutput("Printer");
        dialog.cxbtnPrint->click();
    });
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    ASSERT_EQ(printed.size(), 4u);
    EXPECT_TRUE(printed[3].dialog);
    EXPECT_EQ(printCounts(), "1:0 2:0 3:0 4:0 5:1 6:1 7:2");

    // Print Direct: the printer at once, with the company's details, and the screen again after.
    shown = click(screen->btnPrintDirect);
    // A plain click is used for this button, so a print dialog would appear in this list as an
    // unexpected message.
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    ASSERT_EQ(printed.size(), 5u);
    EXPECT_FALSE(printed[4].dialog);
    // The direct print must not leave its own output choice behind in the shared data module,
    // where the next print would find it.
    EXPECT_EQ(dmFinRpt().SendOutput(), "Screen");
    EXPECT_TRUE(dmFinRpt().PrintCompDet());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// The tick box is followed through both changes: blank setting, unticked; first click, "Y";
// reopened, ticked; second click, "N".
TEST_F(VoucherPrintDialogTest, TheCompanyDetailsChoiceIsKeptAndBrowserAccessStartsWithThePrinter)
{
    TJvForm* screen = open();
    ASSERT_NE(screen, nullptr);
    saveJournal(screen, 12.34);
    // A blank stored value makes the first check independent of any choice kept earlier.
    RegWriteString(QStringLiteral("VchPrnDlg"), QString());
    print(screen, [](TVchPrnDlgForm& dialog) {
        EXPECT_FALSE(dialog.cxchkPrintComp->isChecked());
        dialog.cxchkPrintComp->click();
        dialog.cxbtnClose->click();
    });
    // The choice is stored although the dialog was closed without printing.
    EXPECT_EQ(RegReadString(QStringLiteral("VchPrnDlg"), QString()), "Y");
    gvWebMode = true;
    // Starts as false, so the later check also fails if the handler never runs.
    bool ticked = false;
    print(screen, [&ticked](TVchPrnDlgForm& dialog) {
        ticked = dialog.cxchkPrintComp->isChecked();
        // In web mode the printer is already chosen when the dialog opens, so the range group
        // shows without a call to chooseOutput.
        EXPECT_EQ(dialog.OutputChoice(), "Printer");
        EXPECT_FALSE(dialog.cxGBMultiple->isHidden());
        dialog.cxchkPrintComp->click();
        dialog.cxbtnClose->click();
    });
    EXPECT_TRUE(ticked);
    EXPECT_EQ(RegReadString(QStringLiteral("VchPrnDlg"), QString()), "N");
    EXPECT_TRUE(printed.empty()) << "Close prints nothing";
    EXPECT_EQ(printCounts(), "1:0");

    // A type without templates offers none; the template list is left unfiltered.
    ASSERT_EQ(value("SELECT COUNT(*) FROM RPTTEMPLATES WHERE PKGCODE = 'AC' AND TRAN_CODE = 20").toInt(), 0);
    // A combo box never has a count of -1, so a dialog that did not open cannot pass for one with
    // no templates.
    int offered = -1;
    // The print helper does not fit here, as the dialog is opened by a direct call and not by the
    // screen's button.
    session.answers().handleModal([&offered](QDialog& dialog) {
        offered = dynamic_cast<TVchPrnDlgForm&>(dialog).cxlkpcbRptTemplate->count();
        dialog.reject();
    });
    session.runAsUserAction([] { ShowAcVoucherPrintDialog(20, 1, QStringLiteral("A")); });
    EXPECT_EQ(offered, 0);
    // The template list is shared, so a filter left on it would hide rows from whatever uses it
    // next.
    EXPECT_FALSE(dmFinRpt().cdsAcRptTemplateL.Filtered());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// Runs the same screen twice: first as a user without the print right, where both buttons must
// stop before any dialog, then as the session's user, where a preview must leave the print count
// at 0.
TEST_F(VoucherPrintDialogTest, PreviewIsRefusedWithoutThePrintRightAndTheScreenCountsNoPrint)
{
    TJvForm* screen = open();
    ASSERT_NE(screen, nullptr);
    saveJournal(screen, 10.01);
    // A user of a group whose row for the journal form grants all but printing; choosing the open
    // journal from the menu again loads the form's rights.
    const QString signedInUser = gvUserID;
    // Signed back in as the session's user however the test ends.
    const auto signBack = qScopeGuard([signedInUser] {
        gvUserID = signedInUser;
        // With the package code cleared, the next open() loads the rights of the current user in
        // place of those already held.
        gvRightsPkgCode.clear();
    });
    // CLERK gets its rights through the group CLERKS, whose row has 0 for CANPRINT and 1 for the
    // other four.
    platform::db::execute(session.database(), "INSERT INTO GROUPDET (PKGCODE, GROUPID, USERID) VALUES ('AC', 'CLERKS', 'CLERK')");
    platform::db::execute(session.database(),
                          "INSERT INTO RIGHTS (PKGCODE, GROUPID, FORMNO, CANADD, CANEDIT, CANDELETE, CANPRINT, CANVIEW) "
                          "VALUES ('AC', 'CLERKS', 1005, 1, 1, 1, 0, 1)");
    gvUserID = QStringLiteral("CLERK");
    gvRightsPkgCode.clear();
    // Opening the journal again must return the same screen, not a second one, while the rights
    // are reloaded.
    ASSERT_EQ(open(), screen);
    ASSERT_FALSE(gvCanPrint);
    // The view right is present, so the refusal below can come from the missing print right alone.
    ASSERT_TRUE(gvCanView);
    bool dialogShown = false;
    // Should the dialog open after all, this notes it and closes it, so the test fails instead of
    // hanging.
    session.answers().handleModal([&dialogShown](QDialog& dialog) {
        dialogShown = true;
        dialog.reject();
    });
    for (QPushButton* button : {screen->btnPrint, screen->btnPrintDirect})
        EXPECT_EQ(click(button), QStringList{"Print Preview Access Denied"});
    EXPECT_FALSE(dialogShown);
    EXPECT_TRUE(printed.empty());
    // The user is restored here already because the preview below needs the print right; the guard
    // repeats it at the end without effect.
    gvUserID = signedInUser;
    gvRightsPkgCode.clear();
    ASSERT_EQ(open(), screen);
    ASSERT_TRUE(gvCanPrint);

    const QStringList shown = print(screen, [](TVchPrnDlgForm& dialog) {
        dialog.chooseOutput("Screen");
        dialog.cxbtnPrint->click();
    });
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    EXPECT_TRUE(printed.empty());
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(printCounts(), "1:0") << "a preview is no print";
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// Builds one balanced journal in three ways: a typed debit of 25.25, its duplicate, and an
// imported credit of 50.50, since 2 x 25.25 = 50.50.
TEST_F(VoucherPrintDialogTest, AJournalTypedDuplicatedAndImportedIsSavedAndPrinted)
{
    TJvForm* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    ASSERT_TRUE(click(screen->cxbtnAdd).isEmpty());
    ClientDataSet& lines = dmAccounts().cdsTranDetTrans;
    lines.FieldByName("AC_CODE").SetValue(Expense);
    lines.FieldByName("DR_CR").SetValue(QStringLiteral("D"));
    lines.FieldByName("FC_AMOUNT").SetValue(25.25);
    lines.FieldByName("NARRATION").SetValue(QStringLiteral("Handling"));
    // The typed line has not been posted when Duplicate is triggered, so the action has to work on
    // a line still being edited.
    EXPECT_TRUE(session.runAsUserAction([screen] { screen->DuplicateSelectedLine1->trigger(); }).isEmpty());

    // The credit comes from a sheet: heading, then 50.50 on the cash account.
    ClientDataSet sheet;
    // Every column is text, the amount included, so "50.50" goes into the workbook as a string.
    for (const char* heading : {"Account", "Name", "Narration", "Dept", "Job", "Amount"})
        sheet.AddField(QLatin1String(heading), platform::db::FieldType::String, 20);
    sheet.CreateDataSet();
    // Name, Dept and Job stay empty in this row; the import has to manage with account, narration
    // and amount.
    sheet.Append();
    sheet.FieldByName("Account").SetValue(Cash);
    sheet.FieldByName("Narration").SetValue(QStringLiteral("Paid"));
    sheet.FieldByName("Amount").SetValue(QStringLiteral("50.50"));
    sheet.Post();
    const QString path = reports.filePath("credit.xlsx");
    writeExchangeWorkbook(sheet, path);
    const WorkbookChooser previous = workbookChooser();
    // Answers the file question without a dialog. It refers to the local path, so the previous
    // chooser has to be back before the test ends.
    workbookChooser() = [&path](const QString&, const QString&, bool) { return path; };
    EXPECT_TRUE(session.runAsUserAction([screen] { screen->DirectImport1->trigger(); }).isEmpty());
    workbookChooser() = previous;
    QStringList shown = click(screen->btnSave);
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    // Three lines are two debits and one credit; a lost duplicate or a heading imported as a line
    // would change the number.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANDET WHERE TRAN_CODE = 5").toInt(), 3);
    EXPECT_DOUBLE_EQ(value("SELECT SUM(AMOUNT) FROM TRANDET WHERE TRAN_CODE = 5 AND DR_CR = 'C'").toDouble(), 50.5);

    shown = print(screen, [](TVchPrnDlgForm& dialog) {
        dialog.chooseOutput("PDF");
        dialog.cxbtnPrint->click();
    });
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    ASSERT_EQ(written.size(), 1);
    const QString text =
        testkit::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), written[0], QStringLiteral("-")}).out;
    // 25.25 must appear exactly twice, once per debit line; the journal's total is 50.50 and does
    // not add to the count.
    EXPECT_EQ(text.count("25.25"), 2) << text.toStdString();
    EXPECT_TRUE(text.contains("50.50")) << text.toStdString();
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

} // namespace
