// The payroll screen in the program's main window, opened as form 20200201 of the payroll menu:
// a month generated (the salary journal, its employees and payslip lines, with three-decimal
// amounts, a mid-period joiner, a loan instalment and a positive "Deduction"), generated again,
// posted through the posting dialog with one employee paid from another account, its salary
// sheet printed to PDF and read back, its salary ledger and exports; then cleared, and the buttons
// of each state.
#include "PayrollScreen.h"

#include "app/MainForm.h"
#include "app/base/Exceptions.h"
#include "app/base/PrintPreviewForm.h"
#include "payroll/E_PostPayroll.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/PivotGrid.h"
#include "platform/xlsx/Workbook.h"
#include "testkit/LedgerCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

using namespace payrolltest;
using platform::db::ClientDataSet;

// Has pdftotext write to standard output, keeping the page layout so that columns stay apart, and
// waits at most 30 seconds. If the program cannot be started the text is empty, and the checks for
// expected words fail.
QString pdfText(const QString& pdf)
{
    QProcess run;
    run.start("pdftotext", {"-layout", pdf, "-"});
    run.waitForFinished(30000);
    return QString::fromUtf8(run.readAllStandardOutput());
}

// Signs in and opens the payroll screen afresh for each test, so no test relies on a month
// generated or posted by another.
class PayrollProcessScreenTest : public ::testing::Test, public PayrollScreen
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join('|').toStdString();
        screen = open();
        ASSERT_NE(screen, nullptr);
    }
    // Gives 0 when the period has no header or no journal number, which is why the tests compare
    // the first number with 0 before using it.
    int salaryJournalNo() { return value("select GENJV_VOUCHER_NO from E_PAYHDR where FIN_YR_CODE = 1 and PERIOD = 1").toInt(); }
    // Posts through the dialog: the employee given is paid from another account; the rest as
    // they are, or unselected when listed in `skip`.
    QStringList post(const QString& otherAccountOf, const QString& otherAccount, const QStringList& skip = {})
    {
        // The handler is set before the click because the dialog is modal and the click does not
        // return until it closes. It can capture by reference, as the dialog runs within this
        // call.
        session.answers().handleModal([&](QDialog& dialog) {
            auto* form = qobject_cast<TE_PostPayrollForm*>(&dialog);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->windowTitle(), "Post Payroll");
            EXPECT_EQ(form->cxdePostingDate->date(), QDate(2023, 1, 31));
            EXPECT_EQ(form->cxdePostingDate->minimumDate(), QDate(2023, 1, 1));
            // The screen's own dataset, which the dialog's grid shows; the changes made below are
            // therefore what the posting works with.
            ClientDataSet& rows = screen->Run().cdsPayDet;
            ui::DataGrid& grid = *form->cxGrid;
            const int last = grid.shownRowCount() - 1;
            const auto cell = [&grid](int row, const char* field) {
                return grid.shownModel()->data(grid.shownIndex(row, grid.columnOf(field))).toString();
            };
            EXPECT_EQ(cell(last, "pac_code"), "CASH ON HAND") << "the account's name, not its code";
            // Holds only while all three employees are still to be posted, when 1205D001 comes
            // last: 800.1234 - 33.3333 gives 766.790, less the instalment of 100 leaves 666.790. A
            // later posting has fewer rows and skips this.
            if (rows.RecordCount() == 3) {
                EXPECT_EQ(cell(last, "netpay"), "666.790");
            }
            for (rows.First(); !rows.Eof(); rows.Next()) {
                const QString code = rows.FieldByName("AC_CODE").AsString();
                EXPECT_EQ(rows.FieldByName("pselect").AsInteger(), 1) << "every row is selected at first";
                rows.Edit();
                // With no account given the text is empty and matches no employee, so every row
                // keeps its payment account.
                if (code == otherAccountOf)
                    rows.FieldByName("pac_code").SetValue(otherAccount);
                if (skip.contains(code))
                    rows.FieldByName("pselect").SetValue(0);
                rows.Post();
            }
            // Answers the confirmation that the Post button raises, so it has to be queued before
            // that click.
            session.answers().answer(ui::MsgButton::Yes);
            form->cxBtnPost->click();
        });
        return session.runAsUserAction([this] { screen->cxBtnPostPayroll->click(); });
    }

    TE_PayrollProcessForm* screen = nullptr;
};

// Follows one month through its whole life on one screen: generate, generate again, print, post.
// Each stage checks the stored rows as well as the buttons, and later stages depend on the rows
// left by the earlier ones.
TEST_F(PayrollProcessScreenTest, AMonthIsGeneratedPostedAndPrinted)
{
    EXPECT_EQ(screen->lblHeading->text(), "Salary Process");
    EXPECT_EQ(screen->cxLkpPeriod->currentText(), "January 2023");
    EXPECT_TRUE(screen->cxBtnGenerate->isEnabled());
    EXPECT_FALSE(screen->cxBtnClearPayroll->isEnabled());
    EXPECT_FALSE(screen->cxBtnPostPayroll->isEnabled());

    const QStringList asked = clickYes(screen->cxBtnGenerate);
    EXPECT_EQ(asked.join('|'), "Generate Payroll for January 2023?");
    // Kept for comparison after the second generation, which has to reuse this number.
    const int journal = salaryJournalNo();
    ASSERT_GT(journal, 0);
    EXPECT_EQ(journalLines(journal), JanuaryJournal);
    EXPECT_EQ(value("select NARRATION || '/' || VOUCHER_DATE || '/' || CURRENCY_CODE || '/' || AC_CODE from TRANHEAD "
                    "where TRAN_CODE = 19 and VOUCHER_NO = ?",
                    {journal})
                  .toString(),
              "Salary Generation for January 2023/2023-01-31 00:00:00.0000/BHD/0");
    EXPECT_EQ(count("select count(*) from TRANSLOG where TRAN_CODE = 19 and TRAN_TYPE = 'Insert'"), 1);
    // The 5.5 of 1205B001 stays positive though it is listed under Deductions, and the leave
    // deduction, stored as 33.3333, appears negative. These seven lines and the two loan
    // instalments, of 1205D001 and 1205E001, make up the nine rows of the salary list checked
    // further down.
    EXPECT_EQ(payslipLines(),
              "1:1205A001/1/1234.5670/Payments | 2:1205A001/2/10.0050/Payments | 3:1205A001/4/-12.3456/Deductions | "
              "4:1205B001/1/10.0050/Payments | 5:1205B001/4/5.5000/Deductions | 6:1205D001/1/800.1234/Payments | "
              "7:1205D001/3/-33.3333/Deductions");
    EXPECT_EQ(value("select list(AC_CODE, ',') from (select AC_CODE from E_PAYDET where ISPOSTED = 0 order by AC_CODE)")
                  .toString(),
              "1205A001,1205B001,1205D001")
        << "the joiner of the second day and the inactive employee are not paid";
    EXPECT_TRUE(screen->cxBtnClearPayroll->isEnabled());
    EXPECT_TRUE(screen->cxBtnPostPayroll->isEnabled());
    // The salary list holds the inactive employee's loan instalment too; its components come in
    // their display order, payments before deductions.
    EXPECT_EQ(screen->Run().cdsPayslip.RecordCount(), 9);
    // The headings stand in two rows, the group above the component, and the loop starts after the
    // columns that hold the row headers. HRA precedes BS because the test company gives it display
    // order 0.
    const ui::PivotCells& cells = screen->cxPivotSalary->cells();
    QStringList headings;
    for (int c = cells.headerColumns; c < cells.columnCount(); ++c)
        headings << cells.shownText(0, c) + ":" + cells.shownText(1, c);
    EXPECT_EQ(headings.join('|').toStdString(),
              "Payments:HRA|Payments:BS|Payments Total:Payments Total|Deductions:LD|Deductions:IN|Deductions:LOAN|"
              "Deductions Total:Deductions Total|Net Amount:Net Amount");

    // Generating again rebuilds the same journal under the same number.
    EXPECT_EQ(clickYes(screen->cxBtnGenerate).join('|').toStdString(), "Generate Payroll for January 2023?");
    EXPECT_EQ(salaryJournalNo(), journal);
    EXPECT_EQ(journalLines(journal), JanuaryJournal);
    EXPECT_EQ(count("select count(*) from TRANHEAD where TRAN_CODE = 19"), 1);
    // Checks two things in one number: lines numbered from 1 and seven of them give 1 * 100 + 7 =
    // 107. Had the numbering run on from the first generation, it would give 807.
    EXPECT_EQ(count("select min(SLNO) * 100 + count(*) from E_PAYSLIP"), 107);
    // The second generation is logged as a change to the existing voucher; the first was logged as
    // an insert.
    EXPECT_EQ(count("select count(*) from TRANSLOG where TRAN_CODE = 19 and TRAN_TYPE = 'Edit'"), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));

    // The salary sheet as the user prints it.
    QTemporaryDir dir;
    // Lies in the temporary directory, which is removed with its contents when the test ends.
    const QString pdf = dir.filePath("sheet.pdf");
    EXPECT_EQ(session.runAsUserAction([this] { screen->cxBtnSalarySheet->click(); }).join('|').toStdString(), "");
    auto* preview = session.main().findChild<TdxPrintPreviewForm*>();
    ASSERT_NE(preview, nullptr) << "the preview opens in a tab of the main window";
    preview->exportPdf(pdf);
    // The preview is not used after this; the text is read from the exported file.
    session.runAsUserAction([preview] { preview->btnClose->click(); });
    const QString printed = pdfText(pdf);
    // EMAD is on the sheet through his loan instalment although he is not paid, 1232.226 is the
    // net pay of ALI, and -100.000 is the instalment of DANA.
    for (const char* shown : {"Payroll for the month of January 2023", "ALI", "BADER", "DANA", "EMAD", "Net Amount",
                              "1234.567", "1232.226", "-100.000", "Prepared by", "Approved by"})
        EXPECT_TRUE(printed.contains(shown)) << shown << "\n" << printed.toStdString();
    // Has neither a payslip line nor a loan, so nothing brings this employee onto the sheet.
    EXPECT_FALSE(printed.contains("CHARLES"));

    // DANA is paid from another account; his loan instalment stays on his account.
    const QStringList shown = post("1205D001", "12030002");
    // The first entry is the dialog itself and the second its confirmation; a third would be an
    // error or an unexpected question.
    EXPECT_EQ(shown.value(0), "Post Payroll");
    EXPECT_TRUE(shown.value(1).startsWith("Are you sure you want to Post\n\rSelected Employees Payroll?\n\rPosting date: "))
        << shown.join('|').toStdString();
    EXPECT_EQ(shown.size(), 2) << shown.join('|').toStdString();
    // The generated journal and the posting share TRAN_CODE 19; the reference P tells the posting
    // apart.
    const int posting = value("select VOUCHER_NO from TRANHEAD where TRAN_CODE = 19 and REF_DOC_NO = 'P'").toInt();
    // The common account is credited with 1232.226 + 15.505 = 1247.731 for the two employees left
    // on it. 1205D001 is debited with 766.790 - 100 = 666.790 only.
    EXPECT_EQ(journalLines(posting),
              "12020001//C/1247.731 | 12030002//C/666.790 | 1205A001//D/1232.226 | 1205B001//D/15.505 | "
              "1205D001//D/666.790");
    EXPECT_EQ(value("select NARRATION from TRANHEAD where TRAN_CODE = 19 and VOUCHER_NO = ?", {posting}).toString(),
              "Salary Posting for January 2023");
    EXPECT_EQ(count("select ISCLOSED from E_PAYHDR where FIN_YR_CODE = 1 and PERIOD = 1"), 1);
    EXPECT_EQ(count("select count(*) from E_PAYDET where ISPOSTED = 1"), 3);
    EXPECT_EQ(value("select PAC_CODE from E_EMPMAS where AC_CODE = '1205D001'").toString(), "12020001")
        << "the employee keeps his payment account";
    // The generation credited 766.790 and the posting debited 666.790. The 100 left is a credit,
    // which the balance holds as negative.
    EXPECT_DOUBLE_EQ(value("select sum(CUR_AMOUNT) from ACBALANCE where AC_CODE = '1205D001'").toDouble(), -100)
        << "the instalment is retained on the employee's account";
    // With everyone posted there is nothing left to post, and a closed month can be neither
    // generated again nor cleared.
    EXPECT_FALSE(screen->cxBtnGenerate->isEnabled());
    EXPECT_FALSE(screen->cxBtnClearPayroll->isEnabled());
    EXPECT_FALSE(screen->cxBtnPostPayroll->isEnabled());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// Posts two of the three employees, then the third, and expects a voucher of its own for each
// posting.
TEST_F(PayrollProcessScreenTest, PartOfTheEmployeesPostedLeavesTheRestForALaterPosting)
{
    clickYes(screen->cxBtnGenerate);
    post({}, {}, {"1205B001"});
    EXPECT_EQ(count("select count(*) from E_PAYDET where ISPOSTED = 0"), 1);
    EXPECT_FALSE(screen->cxBtnGenerate->isEnabled()) << "the first posting closes the month for generation";
    EXPECT_TRUE(screen->cxBtnPostPayroll->isEnabled());
    // Only 1205B001 is still offered, so posting every row of the dialog pays just that employee.
    post({}, {});
    EXPECT_EQ(count("select count(*) from TRANHEAD where TRAN_CODE = 19 and REF_DOC_NO = 'P'"), 2);
    // The highest number belongs to the latest posting, and it holds nothing of the employees
    // already paid.
    EXPECT_EQ(journalLines(value("select max(VOUCHER_NO) from TRANHEAD where TRAN_CODE = 19").toInt()),
              "12020001//C/15.505 | 1205B001//D/15.505");
    EXPECT_FALSE(screen->cxBtnPostPayroll->isEnabled());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// Clearing empties the journal, the pay details and the payslips but leaves the voucher header and
// its number in place, and the next generation fills that same voucher again.
TEST_F(PayrollProcessScreenTest, ClearingKeepsTheJournalHeaderForTheNextGeneration)
{
    clickYes(screen->cxBtnGenerate);
    const int journal = salaryJournalNo();
    EXPECT_EQ(clickYes(screen->cxBtnClearPayroll).join('|'), "Clear Payroll of January 2023?");
    EXPECT_EQ(journalLines(journal), "");
    EXPECT_EQ(count("select count(*) from TRANHEAD where TRAN_CODE = 19 and VOUCHER_NO = ?", {journal}), 1);
    // Neither count can be negative, so a sum of 0 means that both tables are empty.
    EXPECT_EQ(count("select count(*) from E_PAYDET") + count("select count(*) from E_PAYSLIP"), 0);
    EXPECT_EQ(salaryJournalNo(), journal);
    EXPECT_TRUE(screen->cxBtnGenerate->isEnabled());
    // Clear stays available after clearing, unlike on a month that has never been generated, where
    // it is disabled.
    EXPECT_TRUE(screen->cxBtnClearPayroll->isEnabled());
    EXPECT_FALSE(screen->cxBtnPostPayroll->isEnabled());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));

    clickYes(screen->cxBtnGenerate);
    EXPECT_EQ(salaryJournalNo(), journal);
    EXPECT_EQ(journalLines(journal), JanuaryJournal);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(PayrollProcessScreenTest, LoanDetailsAndPostingDatesOutsideTheMonthAndYear)
{
    clickYes(screen->cxBtnGenerate);
    session.runAsUserAction([this] { screen->cbShowLoan->click(); });
    ClientDataSet& lines = screen->Run().cdsPayslip;
    QStringList loans;
    // Employees without a loan have a null balance and are passed over. One with a loan can have
    // several lines, such as 1205D001 with basic pay, leave and instalment, hence the duplicates
    // removed afterwards.
    for (lines.First(); !lines.Eof(); lines.Next())
        if (!lines.FieldByName("loan_balance").IsNull())
            loans << lines.FieldByName("AC_CODE").AsString().trimmed() + "/" +
                         QString::number(lines.FieldByName("loan_amount").AsFloat()) + "/" +
                         QString::number(lines.FieldByName("loan_balance").AsFloat());
    loans.removeDuplicates();
    EXPECT_EQ(loans.join('|'), "1205D001/1000/1000|1205E001/1000/1000") << "no month is posted yet";
    EXPECT_TRUE(screen->cxPivotSalary->table().fieldNamesIn(ui::PivotArea::Row).contains("loan_balance"));

    TPayrollRun& run = screen->Run();
    // Prepares the rows for posting, as the run is called here without the dialog. The dialog's
    // own minimum date of 1 January would not let the first of the refused dates be entered.
    run.PreparePosting();
    const struct
    {
        // Each date is one day outside its limit: the day before the period begins and the day
        // after the financial year ends.
        QDate date;
        const char* refusal;
    } refused[] = {{QDate(2022, 12, 31), "Cannot post payroll in the previous month"},
                   {QDate(2024, 1, 1), "Cannot post payroll in the next financial year"}};
    for (const auto& c : refused) {
        try {
            run.Post(c.date, "Test");
            // Reached only when the posting was accepted. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << c.refusal;
        } catch (const InitError& error) {
            EXPECT_EQ(error.message().toStdString(), c.refusal);
        }
    }
    // The one voucher is the generated journal, so the refused postings left none behind, and the
    // month is still open.
    EXPECT_EQ(count("select count(*) from TRANHEAD where TRAN_CODE = 19"), 1);
    EXPECT_EQ(count("select ISCLOSED from E_PAYHDR"), 0);
}

// Covers the second tab of the screen, whose ledger has an export button of its own; the salary
// list's export is disabled there.
TEST_F(PayrollProcessScreenTest, TheSalaryLedgerListsByDepartmentAndExportsAWorkbookUnderAnyName)
{
    clickYes(screen->cxBtnGenerate);
    session.runAsUserAction([this] { screen->cxPageControl1->setCurrentIndex(1); });
    EXPECT_FALSE(screen->btnExport->isEnabled());
    EXPECT_FALSE(screen->cbShowEmpId->isVisible());
    // DANA has no department and is not listed.
    EXPECT_EQ(screen->Run().cdsSalaryLedger.RecordCount(), 5);
    QTemporaryDir dir;
    const QString file = dir.filePath("ledger.txt");
    // Set before the export click, as the file chooser opens inside it. The chosen name ends in
    // .txt so that the content can be told from what the name suggests.
    session.answers().handleModal([&](QDialog& dialog) {
        auto* chooser = qobject_cast<QFileDialog*>(&dialog);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->nameFilters().join(";"),
                  "Excel File (*.xlsx);Text File (*.txt);HTML File (*.htm);XML File (*.xml)");
        chooser->selectFile(file);
        dialog.accept();
    });
    session.runAsUserAction([this] { screen->btnLedgerExport->click(); });
    ASSERT_TRUE(QFileInfo::exists(file));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // An xlsx workbook is a zip archive, and those begin with the letters PK; a plain text export
    // would not.
    EXPECT_EQ(written.read(2), "PK") << "a workbook whatever the name says";
}

} // namespace
