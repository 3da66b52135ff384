// The accounting analysis pivots in the whole program: vouchers saved by the voucher save, each
// screen opened from its form number, loaded, its grand totals against the ledger, printed to PDF
// and exported, read back.
#include "AnalysisScreenTools.h"
#include "ProgramVouchers.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/statements/AccountsAnalysisPivot.h"
#include "accounts/statements/DeptAnalysisPivot.h"
#include "accounts/statements/JobAnalysisPivot.h"
#include "accounts/statements/JobCostAnalysis.h"
#include "accounts/statements/ProfitLossAnalysis.h"
#include "accounts/statements/ProfitLossData.h"
#include "accounts/vouchers/SalesInv.h"
#include "accounts/statements/SalesDataAnalysis.h"
#include "accounts/statements/SalesmanAnalysisPivot.h"
#include "app/MainForm.h"
#include "app/base/PivotDrillPanel.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/UserRights.h"
#include "platform/db/Query.h"
#include "platform/money/Rounding.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/PivotChart.h"
#include "platform/ui/PivotGrid.h"
#include "platform/ui/PivotModel.h"
#include "platform/ui/PivotPrintDialogs.h"
#include "platform/xlsx/Workbook.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using analysistools::chooseExport;
using analysistools::open;
using analysistools::printed;
using platform::db::selectValue;
using testkit::ProgramSession;

// Both codes are header accounts handed to the voucher save. The sales and the job cost checks
// below find the customer again under the name GULF TRADERS.
const QString kCustomer = QStringLiteral("12010001");
const QString kSupplier = QStringLiteral("21010001");

// The year is fixed at 2023, the working year the screens open with. Without a time the voucher
// falls on midnight; only the year-end invoice passes one, to test the upper end of the date
// range.
QDateTime day(int month, int d, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(2023, month, d), QTime(hour, minute));
}

// The rows written here must exist before saveVouchers runs, because its vouchers refer to
// salesman S01 and to jobs J-001 and J-002 by code. The session gets them through the moreRows
// callback, which captures nothing and so may outlive this function.
testkit::ProgramOptions companyWithJobs()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        using platform::db::execute;
        programvouchers::writeParties(db);
        execute(db, QStringLiteral("INSERT INTO SALESMAN (SALESMAN_CODE, SALESMAN_NAME) VALUES ('S01', 'JOHN')"));
        execute(db, QStringLiteral("INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, JOB_DATE, JOB_DESCRIPTION, STATUS) "
                                   "VALUES ('SI', 'J-001', '2023-03-01', 'SEA JOB ONE', 'O')"));
        execute(db, QStringLiteral("INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, JOB_DATE, JOB_DESCRIPTION, STATUS) "
                                   "VALUES ('AI', 'J-002', '2023-04-01', 'AIR JOB TWO', 'O')"));
    };
    return options;
}

// Two invoices of job J-001 on two dates and one of J-002, a purchase for J-001, an expense
// without job, an invoice on the year's last afternoon, and an invoice cancelled after saving.
void saveVouchers()
{
    using programvouchers::save;
    // The arguments are the voucher type, the party on the header, the date, the lines and an
    // optional salesman. Amounts with a third decimal, such as 100.005, make a total that rounds
    // differently from the ledger show up.
    save(1, kCustomer, day(3, 10), {{"41010001", "C", 100.005, "SI", "J-001"}}, QStringLiteral("S01"));
    // This invoice has no salesman, so JOHN's total differs from the total of all invoices. Its
    // two lines belong to different departments and jobs, which makes a screen that takes either
    // from the first line alone fail.
    save(1, kCustomer, day(4, 15), {{"41010001", "C", 50.01, "SI", "J-001"}, {"41010002", "C", 20, "AI", "J-002"}});
    save(2, kSupplier, day(3, 20), {{"51010001", "D", 60.015, "SI", "J-001"}});
    save(2, kSupplier, day(5, 2), {{"52010001", "D", 10.01, "ADM"}});
    save(1, kCustomer, day(12, 31, 15, 30), {{"41010001", "C", 7.125, "SI"}}, QStringLiteral("S01"));
    // The save returns the voucher number, which the cancel needs together with the type. The
    // amount of 999 is larger than all the other sales together, so the voucher cannot slip into a
    // total unnoticed.
    programvouchers::cancel(1, save(1, kCustomer, day(5, 5), {{"41010001", "C", 999, "AI", "J-002"}}, QStringLiteral("S01")));
}

double sqlSum(const QSqlDatabase& db, const QString& sql)
{
    return selectValue(db, sql).toDouble();
}

QVariant grand(ui::PivotGrid* pivot, const char* field)
{
    return pivot->table().summary({}, {}, QLatin1String(field));
}

} // namespace

TEST(AccountingAnalysisPivots, TotalsMatchTheLedgerAndEachScreenPrintsAndExports)
{
    // The session must be signed in before the vouchers are saved, and the vouchers must be saved
    // before a screen loads. A fatal failure inside saveVouchers only leaves that function, so
    // ASSERT_NO_FATAL_FAILURE is needed to end the test as well.
    ProgramSession program(companyWithJobs());
    ASSERT_TRUE(program.signedIn());
    ASSERT_NO_FATAL_FAILURE(saveVouchers());
    const QSqlDatabase db = program.database();
    QTemporaryDir dir;
    // Sums the ledger under the given level-1 groups, climbing from the account's level-3 parent
    // to level 2 and on to level 1. The argument is pasted into an IN list, so it must bring its
    // own quotes. Debits are positive: for '4' and '5' the sum is -177.14 + 70.025 = -107.115, and
    // callers negate it to get the profit.
    const auto pl = [&](const char* nature) {
        return sqlSum(db, QStringLiteral("SELECT SUM(L.NET_AMOUNT) FROM VI_LEDGER L JOIN ACLEVEL3 G3 ON G3.L3_CODE = L.PARENT_CODE "
                                         "JOIN ACLEVEL2 G2 ON G2.L2_CODE = G3.PARENT_CODE WHERE G2.PARENT_CODE IN (%1)")
                              .arg(QLatin1String(nature)));
    };
    // Sales are credits, which the ledger holds as negative amounts, hence the minus sign. The
    // four invoices left give 100.005 + 50.01 + 20 + 7.125 = 177.14.
    const double sales = -sqlSum(db, "SELECT SUM(NET_AMOUNT) FROM VI_LEDGER WHERE PARENT_CODE = '4101'");
    // The lower bound shows that every invoice arrived, since without the smallest one the sum
    // would be 170.015 only if that line were lost and far less if another were. With the
    // cancelled invoice it would be 1176.14 and break the upper bound.
    ASSERT_GT(sales, 170);
    EXPECT_LT(sales, 999) << "the cancelled invoice is not in the ledger";

    // Accounts analysis: a credit-nature group counts its credits positive; at level 1 the
    // expense group through its level-2 and level-3 groups.
    auto* accounts = open<TAccountsAnalysisPivotForm>(program, "AC", 601, "Account wise Analysis");
    // The checks on the screen pointer are fatal because the following lines dereference it.
    ASSERT_NE(accounts, nullptr);
    EXPECT_EQ(accounts->cxDtFrom->date(), QDate(2023, 1, 1));
    EXPECT_EQ(accounts->cxDtTo->date(), QDate(2023, 12, 31));
    // findText() gives -1 for a name that is not in the list, which clears the selection. The load
    // would then answer with its request for a group, and the check for an empty message list
    // below would fail.
    accounts->cmbGroup->setCurrentIndex(accounts->cmbGroup->findText("SALES"));
    // runAsUserAction returns what was shown to the user during the action, messages as well as
    // dialog titles. An empty list means that the load ran through without asking or complaining.
    EXPECT_TRUE(program.runAsUserAction([accounts] { accounts->cxBtnExecute->click(); }).isEmpty());
    // The tolerance only absorbs floating-point noise from adding in a different order. A
    // difference of one thousandth, the smallest step in the test amounts, still fails.
    EXPECT_NEAR(grand(accounts->cxDBPivotGrid1, "AMOUNT").toDouble(), sales, 1e-9);
    EXPECT_EQ(accounts->cxBtnExpand->text(), "Expand") << "collapsed after loading";
    // The level is switched before the group is looked up, so that EXPENDITURE is sought in the
    // list as it stands for level 1.
    accounts->rbLevel1->setChecked(true);
    accounts->cmbGroup->setCurrentIndex(accounts->cmbGroup->findText("EXPENDITURE"));
    EXPECT_TRUE(program.runAsUserAction([accounts] { accounts->cxBtnExecute->click(); }).isEmpty());
    // The expected sum is not negated here: an expense group counts its debits positive, while the
    // sales above counted credits. It comes to 60.015 + 10.01 = 70.025, so the lower bound of 70
    // on the next line needs both vouchers.
    EXPECT_NEAR(grand(accounts->cxDBPivotGrid1, "AMOUNT").toDouble(), pl("'5'"), 1e-9);
    EXPECT_GT(pl("'5'"), 70) << "purchases and the expense";
    // The helper returns the text of the printed PDF and leaves the file in the directory as
    // print.pdf, where the page size can be read afterwards.
    const QString accountsPdf = printed(program, *accounts, dir);
    EXPECT_TRUE(accountsPdf.contains("ACCOUNTS ANALYSIS")) << accountsPdf.toStdString();
    EXPECT_TRUE(accountsPdf.contains("COST OF SALES"));
    // The chart page prints its chart.
    accounts->cxPageControl1->setCurrentIndex(1);
    // All vouchers lie in one year and the pivot is collapsed after loading, so the chart has a
    // single category, the year, and not one for each month.
    EXPECT_EQ(accounts->ChartOfPage(1)->data().categories, QStringList{"2023"});
    EXPECT_TRUE(printed(program, *accounts, dir).contains("ACCOUNTS ANALYSIS"));
    accounts->cxPageControl1->setCurrentIndex(0);
    // Without a group the load asks for one.
    accounts->cmbGroup->setCurrentIndex(-1);
    // With no group selected the load stops at the message. Comparing the whole list also proves
    // that nothing else was shown.
    EXPECT_EQ(program.runAsUserAction([accounts] { accounts->cxBtnExecute->click(); }),
              QStringList{"Please select an account group"});

    // Department: income less expense of every profit-and-loss line.
    auto* dept = open<TDeptAnalysisPivotForm>(program, "AC", 602, "Department wise Analysis");
    ASSERT_NE(dept, nullptr);
    EXPECT_TRUE(program.runAsUserAction([dept] { dept->cxBtnExecute->click(); }).isEmpty());
    // Income and expense are separate data fields here, both shown positive, so the profit is
    // their difference: 177.14 - 70.025 = 107.115.
    EXPECT_NEAR(grand(dept->cxDBPivotGrid1, "INCOME").toDouble() - grand(dept->cxDBPivotGrid1, "EXPENSE").toDouble(),
                -pl("'4', '5'"), 1e-9);
    // The first row level is the department's name. Only the purchase of 60.015 is an expense of
    // SI; the expense of 10.01 was posted to ADM and must not appear in this row.
    EXPECT_NEAR(dept->cxDBPivotGrid1->table().summary({"SEA IMPORT"}, {}, "EXPENSE").toDouble(),
                sqlSum(db, "SELECT SUM(NET_AMOUNT) FROM VI_LEDGER WHERE AC_CODE = '51010001'"), 1e-9);
    EXPECT_TRUE(printed(program, *dept, dir).contains("DEPARTMENT WISE ANALYSIS"));

    // Salesman: the sales headers; the invoice of the last afternoon counts, the cancelled not.
    auto* salesman = open<TSalesmanAnalysisPivotForm>(program, "AC", 603, "Salesman wise Analysis");
    ASSERT_NE(salesman, nullptr);
    EXPECT_EQ(salesman->cxBtnExecute->text(), "Generate");
    EXPECT_TRUE(program.runAsUserAction([salesman] { salesman->cxBtnExecute->click(); }).isEmpty());
    // The expected value comes from the voucher headers and not from the ledger lines, using the
    // database's own function for discount, rate and rounding. The header of an invoice debits the
    // customer, so the sum is positive without a change of sign.
    const double headers = sqlSum(db, "SELECT SUM(LEDGER_AMOUNT(DR_CR, FC_AMOUNT, DISC_FC_AMOUNT, CONV_RATE, BASE_DECIMALS())) "
                                      "FROM TRANHEAD WHERE TRAN_STATUS = 'A' AND TRAN_CODE IN (0, 1, 11, 21)");
    EXPECT_NEAR(grand(salesman->cxDBPivotGrid1, "AMOUNT").toDouble(), headers, 1e-9);
    // JOHN has the invoices of March and December, 100.005 + 7.125 = 107.13. The one of 15 April
    // was saved without a salesman and the one of May was cancelled.
    const double john = sqlSum(db, "SELECT SUM(NET_AMOUNT) FROM VI_LEDGER WHERE TRAN_CODE = 1 AND AC_CODE = '12010001' "
                                   "AND SALESMAN_NAME = 'JOHN'");
    // The December invoice was saved at 15:30. A range that ended at midnight at the start of 31
    // December would leave it out, and this cell would be empty.
    EXPECT_NEAR(salesman->cxDBPivotGrid1->table().summary({"JOHN"}, {"December"}, "AMOUNT").toDouble(),
                sqlSum(db, "SELECT SUM(NET_AMOUNT) FROM VI_LEDGER WHERE TRAN_CODE = 1 AND AC_CODE = '12010001' "
                           "AND VOUCHER_DATE = '2023-12-31'"), 1e-9)
        << "the last day counts whole";
    EXPECT_NEAR(salesman->cxDBPivotGrid1->table().summary({"JOHN"}, {}, "AMOUNT").toDouble(), john, 1e-9);
    EXPECT_TRUE(printed(program, *salesman, dir).contains("SALESMAN WISE ANALYSIS"));

    // Job: both sides, credits positive; then credits alone.
    auto* job = open<TJobAnalysisPivotForm>(program, "AC", 604, "Job wise Analysis");
    ASSERT_NE(job, nullptr);
    EXPECT_TRUE(job->rbBoth->isChecked());
    EXPECT_TRUE(program.runAsUserAction([job] { job->cxBtnExecute->click(); }).isEmpty());
    // The minus sign makes credits positive. With both sides the lines of the two jobs give
    // 100.005 + 50.01 + 20 - 60.015 = 110; the December invoice has no job and stays out.
    const QString jobLines = QStringLiteral("SELECT SUM(-NET_AMOUNT) FROM VI_LEDGER WHERE JOB_NO IN ('J-001', 'J-002')");
    EXPECT_NEAR(grand(job->cxDBPivotGrid1, "AMOUNT").toDouble(), sqlSum(db, jobLines), 1e-9);
    // Only the side changes, and the load is run again to apply it. The purchase drops out, which
    // leaves 170.015.
    job->rbCredits->setChecked(true);
    EXPECT_TRUE(program.runAsUserAction([job] { job->cxBtnExecute->click(); }).isEmpty());
    EXPECT_NEAR(grand(job->cxDBPivotGrid1, "AMOUNT").toDouble(), sqlSum(db, jobLines + " AND DR_CR = 'C'"), 1e-9);
    // The three lines are the two of J-001 and the one of J-002. The cancelled invoice was also a
    // credit on J-002 and would make a fourth.
    EXPECT_EQ(job->cdsJobAnalysis.RecordCount(), 3) << "three credit lines, none negative";
    EXPECT_TRUE(printed(program, *job, dir).contains("JOB WISE ANALYSIS"));

    // Sales data: the profit of every profit-and-loss line; the drill-down of a cell.
    auto* salesData = open<TSalesDataAnalysisForm>(program, "AC", 606, "Sales Data Analysis");
    ASSERT_NE(salesData, nullptr);
    EXPECT_TRUE(program.runAsUserAction([salesData] { salesData->cxBtnExecute->click(); }).isEmpty());
    EXPECT_EQ(salesData->cxBtnExpand->text(), "Collapse");
    EXPECT_NEAR(grand(salesData->cxDBPivotGrid1, "AMOUNT").toDouble(), -pl("'4', '5'"), 1e-9);
    ui::PivotGrid* pivot = salesData->cxDBPivotGrid1;
    // The grand total sits in the last row and the last column of the cells as laid out, so its
    // index is taken from their counts after the load.
    const ui::PivotCells& cells = pivot->cells();
    const QModelIndex grandCell = pivot->model()->index(cells.rowCount() - 1, cells.columnCount() - 1);
    // A real double click first makes the cell current and then sends the signal. The test does
    // both steps itself, in that order, because emitting the signal alone leaves the current cell
    // where it was.
    pivot->view()->setCurrentIndex(grandCell);
    emit pivot->view()->doubleClicked(grandCell);
    EXPECT_TRUE(salesData->cbShowChart->isChecked());
    EXPECT_EQ(salesData->pnlChart->views->currentWidget(), salesData->pnlChart->tsDrillDown);
    // Every loaded line contributes to the grand total, so its drill-down must have as many
    // records as the data set behind the pivot.
    EXPECT_EQ(salesData->pnlChart->cdsDrillDown->RecordCount(), salesData->fdqSalesAnalysis.RecordCount());
    const QString rows = dir.filePath("Transactions.xlsx");
    // The answer to the file dialog has to be set before the action that opens it, since the
    // dialog holds up that action until it is closed. The number picks the file type: 0 goes with
    // the workbook, 2 with the HTML page.
    chooseExport(program, rows, 0);
    // The export is the first action of the grid's view; triggering it directly avoids opening the
    // context menu.
    EXPECT_EQ(program.runAsUserAction([salesData] { salesData->pnlChart->grdDrillDown->view()->actions().front()->trigger(); }),
              QStringList{"Save As"});
    EXPECT_EQ(xlsx::readWorkbook(rows).sheets.at(0).rowCount(), salesData->fdqSalesAnalysis.RecordCount() + 1)
        << "the captions and every line behind the grand total";
    // The summary is checked with its tab in front, as a user would see it.
    salesData->pnlChart->views->setCurrentWidget(salesData->pnlChart->tsSummary);
    EXPECT_GT(salesData->pnlChart->cdsSummary->RecordCount(), 0);

    EXPECT_TRUE(printed(program, *salesData, dir).contains("SALES DATA ANALYSIS"));

    // Export: the chosen type decides the format; cancelling writes nothing.
    const QString xlsx = dir.filePath("Sales Data Analysis.xlsx");
    // The dialog's answer is used up by one export, so each of the three exports below sets its
    // own.
    chooseExport(program, xlsx, 0);
    EXPECT_EQ(program.runAsUserAction([salesData] { salesData->cxBtnExport->click(); }), QStringList{"Save As"});
    // The variable and the namespace share the name xlsx. Before "::" only namespaces and types
    // are looked up, so the call still finds the function while its argument is the file name.
    const xlsx::Sheet sheet = xlsx::readWorkbook(xlsx).sheets.at(0);
    // Rows and columns count from 0, so this is the first cell of the second row, where the
    // caption of the row field stands.
    EXPECT_EQ(sheet.value(1, 0).toString(), "Account Group");
    // The bottom right cell is the grand total. Reading it back as a number, 107.115, shows that
    // the export wrote a value that can be calculated with.
    EXPECT_NEAR(sheet.value(sheet.rowCount() - 1, sheet.columnCount() - 1).toDouble(), -pl("'4', '5'"), 1e-9);
    const QString html = dir.filePath("analysis.html");
    chooseExport(program, html, 2);
    EXPECT_EQ(program.runAsUserAction([salesData] { salesData->cxBtnExport->click(); }), QStringList{"Save As"});
    EXPECT_TRUE(QFileInfo::exists(html));
    // An empty path stands for cancelling the dialog. The dialog's title is then all the user
    // sees, with no error after it.
    chooseExport(program, {}, 0);
    EXPECT_EQ(program.runAsUserAction([salesData] { salesData->cxBtnExport->click(); }), QStringList{"Save As"});
    EXPECT_TRUE(testkit::ledgerIsConsistent(db));
}

// "Designer" and "Page Setup" of the department analysis: the title and last-page footer given,
// on A3 portrait, for the pivot and the chart alike; a cancelled page setup changes nothing. Each
// print refreshes the preview tab an earlier print of the screen left open.
// The salesman analysis offers neither.
TEST(AccountingAnalysisPivots, TheDepartmentAnalysisPrintsAsDesignedOnThePageSetUp)
{
    ProgramSession program(companyWithJobs());
    ASSERT_TRUE(program.signedIn());
    ASSERT_NO_FATAL_FAILURE(saveVouchers());
    QTemporaryDir dir;
    auto* salesman = open<TSalesmanAnalysisPivotForm>(program, "AC", 603, "Salesman wise Analysis");
    ASSERT_NE(salesman, nullptr);
    // isVisibleTo() asks whether the button would show if the form did. isVisible() would also be
    // false merely because another tab is in front, and would prove nothing.
    EXPECT_FALSE(salesman->cxBtnDesigner->isVisibleTo(salesman));
    auto* dept = open<TDeptAnalysisPivotForm>(program, "AC", 602, "Department wise Analysis");
    ASSERT_NE(dept, nullptr);
    ASSERT_TRUE(dept->cxBtnDesigner->isVisibleTo(dept) && dept->cxBtnPageSetup->isVisibleTo(dept));
    EXPECT_TRUE(program.runAsUserAction([dept] { dept->cxBtnExecute->click(); }).isEmpty());

    // The handler is registered before the click because the modal dialog blocks the click until
    // it closes. The handler must therefore end with accept() or reject().
    program.answers().handleModal([](QDialog& dialog) {
        // The cast to a reference throws if some other dialog opens, so the handler never works on
        // the wrong one.
        auto& setup = dynamic_cast<ui::PageSetupDialog&>(dialog);
        EXPECT_EQ(setup.cmbPaper->currentText(), "A4");
        EXPECT_EQ(setup.cmbOrientation->currentText(), "Landscape");
        // The paper is changed before the dialog is rejected; otherwise the check of the page size
        // could not tell a discarded change from no change.
        setup.cmbPaper->setCurrentText("A3");
        setup.reject();
    });
    program.runAsUserAction([dept] { dept->cxBtnPageSetup->click(); });
    printed(program, *dept, dir);
    // The size is in points, width first: A4 is 595 x 842, so landscape reads 842 x 595.
    EXPECT_TRUE(testkit::pdfInfo(dir.filePath("print.pdf"), "Page size").startsWith("842 x 595")) << "still A4 landscape";

    program.answers().handleModal([](QDialog& dialog) {
        auto& setup = dynamic_cast<ui::PageSetupDialog&>(dialog);
        // A3 portrait is 842 x 1191 points. Its width equals that of A4 landscape, so only the
        // full pair of numbers in the check below tells the two apart.
        setup.cmbPaper->setCurrentText("A3");
        setup.cmbOrientation->setCurrentText("Portrait");
        setup.spnLeft->setValue(25);
        setup.accept();
    });
    program.runAsUserAction([dept] { dept->cxBtnPageSetup->click(); });
    program.answers().handleModal([](QDialog& dialog) {
        auto& designer = dynamic_cast<ui::PivotDesignDialog&>(dialog);
        // The designer starts with the title the screen prints by default, which the test then
        // replaces.
        EXPECT_EQ(designer.edtTitle->text(), "DEPARTMENT WISE ANALYSIS");
        designer.edtTitle->setText("INCOME BY DEPARTMENT");
        designer.edtFooter->setText("Checked by accounts");
        designer.accept();
    });
    program.runAsUserAction([dept] { dept->cxBtnDesigner->click(); });
    const QString text = printed(program, *dept, dir);
    EXPECT_TRUE(text.contains("INCOME BY DEPARTMENT")) << text.toStdString();
    EXPECT_TRUE(text.contains("Checked by accounts")) << text.toStdString();
    // The new title must take the place of the old one and not be printed beside it.
    EXPECT_FALSE(text.contains("DEPARTMENT WISE ANALYSIS"));
    EXPECT_TRUE(testkit::pdfInfo(dir.filePath("print.pdf"), "Page size").startsWith("842 x 1191"))
        << testkit::pdfInfo(dir.filePath("print.pdf"), "Page size").toStdString();

    // From here the print takes the chart. The page setup is shared by both pages, while the
    // designed title belongs to the pivot.
    dept->cxPageControl1->setCurrentIndex(1);
    const QString chartText = printed(program, *dept, dir);
    EXPECT_TRUE(chartText.contains("DEPARTMENT WISE ANALYSIS")) << "the chart page keeps its own title";
    // The search is case-sensitive. "Income" is the pivot's caption and would be in the text if
    // the pivot were printed; a chart drawn as a picture leaves no such text.
    EXPECT_FALSE(chartText.contains("Income")) << "a picture, not the pivot's preview again";
    EXPECT_TRUE(testkit::pdfInfo(dir.filePath("print.pdf"), "Page size").startsWith("842 x 1191"))
        << testkit::pdfInfo(dir.filePath("print.pdf"), "Page size").toStdString() << " the chart too";
    EXPECT_TRUE(testkit::ledgerIsConsistent(program.database()));
}

// The purchase of J-001 stands against two income rows of the same job. Adding the cost up row by
// row would give 2 x 60.015 = 120.03, so the pivot has to count it once for the job at every total
// level.
TEST(AccountingAnalysisPivots, TheJobCostAnalysisCountsAJobsCostOnce)
{
    ProgramSession program(companyWithJobs());
    ASSERT_TRUE(program.signedIn());
    ASSERT_NO_FATAL_FAILURE(saveVouchers());
    const QSqlDatabase db = program.database();
    QTemporaryDir dir;
    auto* screen = open<TJobCostAnalysisForm>(program, "AC", 605, "Job Cost Analysis");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->cxDtTo->date(), QDate(2023, 12, 31)) << "the year has ended";
    EXPECT_TRUE(program.runAsUserAction([screen] { screen->cxBtnExecute->click(); }).isEmpty());
    // J-001 earns on two dates; J-002 on one; the purchase of J-001 is its only cost.
    ASSERT_EQ(screen->mtJobCost.RecordCount(), 3);
    // The three records are J-001 in March and April and J-002 in April; the purchase adds no
    // record of its own. The cost is 60.015 and the income of J-001 is 100.005 + 50.01 = 150.015.
    const double cost = sqlSum(db, "SELECT SUM(NET_AMOUNT) FROM VI_LEDGER WHERE TRAN_CODE = 2 AND JOB_NO = 'J-001'");
    const double income = sqlSum(db, "SELECT SUM(-NET_AMOUNT) FROM VI_LEDGER WHERE TRAN_CODE = 1 AND JOB_NO = 'J-001'");
    const ui::PivotTable& t = screen->cxDBPivotGrid1->table();
    // The row path runs from the customer through the department to the job. A shorter path in the
    // cases below addresses the subtotal at that level.
    const QStringList j1{"GULF TRADERS", "SI", "J-001"};
    // The percentage must be worked out from the totals of the cell and not added up from its
    // rows: for J-001 it is (150.015 - 60.015) / 150.015 x 100, about 59.994. J-002 has no cost,
    // so its percentage is 100.
    const struct {
        QStringList row;
        const char* field;
        QVariant expected;
    } cases[] = {
        {j1, "Cost", cost},                                   // once, not once per income row
        {j1, "profit", income - cost},
        {j1, "profitperc", (income - cost) / income * 100},
        {{}, "Cost", cost},
        {{"GULF TRADERS", "AI", "J-002"}, "profitperc", 100.0},
        {{"GULF TRADERS", "AI"}, "Cost", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(t.summary(c.row, {}, QLatin1String(c.field)).toDouble(), c.expected.toDouble(), 1e-9)
            << c.row.join('/').toStdString() << " " << c.field;
    // Only invoices with a job count here, 150.015 + 20 = 170.015. The December invoice has none
    // and is left out on both sides.
    EXPECT_NEAR(t.summary({}, {}, "Income").toDouble(),
                sqlSum(db, "SELECT SUM(-NET_AMOUNT) FROM VI_LEDGER WHERE TRAN_CODE = 1 AND JOB_NO <> ''"), 1e-9);

    // Printed without the caption's heading; the chart page prints nothing.
    const QString pdf = printed(program, *screen, dir);
    EXPECT_TRUE(pdf.contains("J-001")) << pdf.toStdString();
    EXPECT_FALSE(pdf.contains("ANALYSIS"));
    screen->cxPageControl1->setCurrentIndex(1);
    // A print opens a preview tab. The count taken before the click must therefore be unchanged
    // after it.
    const int tabs = program.main().cxPgMain->count();
    EXPECT_TRUE(program.runAsUserAction([screen] { screen->cxBtnPrint->click(); }).isEmpty());
    EXPECT_EQ(program.main().cxPgMain->count(), tabs);
    screen->cxPageControl1->setCurrentIndex(0);

    // The layout goes to the user's A_JCA.ini when the screen closes and comes back, the data
    // group the chart draws with it.
    screen->cxDBPivotGrid1->table().moveField("DeptCode", ui::PivotArea::Filter);
    // Both changes differ from the layout the screen opened with, so finding them again later
    // proves that they were stored and read.
    screen->ChartGroups(1)->setCurrentIndex(screen->ChartGroups(1)->findText("Account"));
    EXPECT_TRUE(program.runAsUserAction([screen] { screen->cxBtnClose->click(); }).isEmpty());
    // A closed form is destroyed only when its deferred delete event is handled, which normally
    // waits for the event loop. Sending it here makes sure that the next open builds a new form.
    // The old pointer is invalid from this line on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* again = open<TJobCostAnalysisForm>(program, "AC", 605, "Job Cost Analysis");
    ASSERT_NE(again, nullptr);
    // With DeptCode moved to the filter area, the customer and the job remain as row fields, in
    // this order.
    EXPECT_EQ(again->cxDBPivotGrid1->table().fieldNamesIn(ui::PivotArea::Row), QStringList({"Ac_Name", "Job_No"}));
    EXPECT_EQ(again->ChartGroups(1)->currentText(), "Account");
    EXPECT_TRUE(QFileInfo::exists(gvUserFolder + "/A_JCA.ini"));
    EXPECT_TRUE(testkit::ledgerIsConsistent(db));
}

TEST(AccountingAnalysisPivots, TheProfitAndLossAnalysisShowsTheStatementsProfitAndOpensItsVouchers)
{
    ProgramSession program(companyWithJobs());
    ASSERT_TRUE(program.signedIn());
    ASSERT_NO_FATAL_FAILURE(saveVouchers());
    // A sale and a purchase of 10.01 USD at 3.6725: each counts at its rounded ledger amount.
    const programvouchers::Foreign usd{QStringLiteral("USD"), 3.6725};
    // The arguments after the lines are an empty salesman and the currency. Sale and purchase are
    // equal in amount, so together they leave the profit of the year unchanged.
    programvouchers::save(1, kCustomer, day(6, 12), {{"41010002", "C", 10.01, "AI"}}, {}, usd);
    programvouchers::save(2, kSupplier, day(6, 13), {{"51010001", "D", 10.01, "AI"}}, {}, usd);
    const QSqlDatabase db = program.database();
    // The product is 36.761725, and the ledger holds it rounded to the decimals of the base
    // currency. The lines are looked up by this value further down, so an unrounded amount would
    // not be found.
    const double usdLine = RoundN(dmAccounts().AC_BaseCurrencyDecimals(), 10.01 * 3.6725);
    // A schedule without lines, for an empty pivot.
    platform::db::execute(db, QStringLiteral("INSERT INTO FINSCH (FINSCHKEY, FINSCHDESC, PL_BS) VALUES (7, 'EMPTY', 'P')"));
    // The empty schedule is already in the table when the screen opens, so that the screen's list
    // includes it.
    QTemporaryDir dir;
    auto* screen = open<TProfitLossAnalysisForm>(program, "AC", 607, "Profit and Loss Analysis");
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->cmbSchedule->currentText(), "Profit & Loss");
    EXPECT_TRUE(program.runAsUserAction([screen] { screen->cxBtnExecute->click(); }).isEmpty());
    EXPECT_EQ(screen->cxBtnExpand->text(), "Collapse");
    // The chart panel starts hidden; only then does its appearance after the double click below
    // mean anything.
    EXPECT_FALSE(screen->cbShowChart->isChecked());

    // The grand total is the statement's profit for the same range and schedule.
    const ProfitLoss statement = BuildProfitLoss(db, {.finSchKey = 6, .finYrCode = gvFinYrCode, .yearStart = QDate(2023, 1, 1),
                                                      .from = screen->cxDtFrom->date(), .to = screen->cxDtTo->date(),
                                                      .allDepartments = true, .deptCode = {}, .show = ProfitLossShow::Period});
    // The statement's lines are debit positive, so a profit comes out negative and is compared
    // with its sign changed.
    Money loss;
    for (const StatementLine& line : statement.lines)
        loss += line.curbal;
    ui::PivotGrid* pivot = screen->cxDBPivotGrid1;
    EXPECT_NEAR(grand(pivot, "AMOUNT").toDouble(), -loss.toDouble(), 1e-9);
    // The same total is taken from the ledger as well, so an error shared by the statement and the
    // pivot would still be noticed. It is 107.115, as before the two USD vouchers.
    EXPECT_NEAR(grand(pivot, "AMOUNT").toDouble(), -sqlSum(db, "SELECT SUM(L.NET_AMOUNT) FROM VI_LEDGER L JOIN ACLEVEL3 G3 "
                                                               "ON G3.L3_CODE = L.PARENT_CODE JOIN ACLEVEL2 G2 ON "
                                                               "G2.L2_CODE = G3.PARENT_CODE WHERE G2.PARENT_CODE IN ('4', '5')"),
                1e-9);
    const ui::PivotCells& cells = pivot->cells();
    EXPECT_EQ(cells.at(cells.rowCount() - 1, 0).text, "Profit / Loss");
    platform::db::ClientDataSet& rows = screen->fdqProfitAnalysis;
    // Locate moves the data set to the record it finds, and the next line reads from there. The
    // check is fatal because after a failed search that line would read some other record.
    ASSERT_TRUE(rows.Locate(QStringLiteral("AMOUNT"), 100.005));
    EXPECT_EQ(rows.FieldByName("MonthName").AsString(), "03 - Mar");
    ASSERT_TRUE(rows.Locate(QStringLiteral("AMOUNT"), usdLine)) << "the USD sale";
    EXPECT_EQ(rows.FieldByName("MonthName").AsString(), "06 - Jun");
    EXPECT_TRUE(rows.Locate(QStringLiteral("AMOUNT"), -usdLine)) << "the USD purchase";
    // An empty cell and a sum of zero both read as 0, so isValid() is checked first to show that
    // June really has lines.
    const QVariant june = pivot->table().summary({}, {"June"}, "AMOUNT");
    ASSERT_TRUE(june.isValid()) << "June has a column";
    EXPECT_NEAR(june.toDouble(), 0, 1e-9) << "the sale and the purchase cancel out";

    // The drill-down of the grand total holds every line; the first invoice opens on its screen.
    const QModelIndex grandCell = pivot->model()->index(cells.rowCount() - 1, cells.columnCount() - 1);
    // The cell is made current before the signal is sent, as a real double click would do.
    pivot->view()->setCurrentIndex(grandCell);
    emit pivot->view()->doubleClicked(grandCell);
    EXPECT_TRUE(screen->cbShowChart->isChecked());
    ASSERT_EQ(screen->pnlChart->cdsDrillDown->RecordCount(), screen->fdqProfitAnalysis.RecordCount());
    platform::db::ClientDataSet& drill = *screen->pnlChart->cdsDrillDown;
    // The earliest invoice number dated after 1 April is the invoice of 15 April; the one before
    // it is the invoice of 10 March. The test needs two existing invoices, one to open and one to
    // be refused.
    const int second = selectValue(db, "SELECT MIN(VOUCHER_NO) FROM TRANHEAD WHERE TRAN_CODE = 1 AND VOUCHER_DATE > '2023-04-01'").toInt();
    // The voucher number alone is not enough, as each type may use the same one. Several fields
    // are separated by semicolons and matched against the list in the same order.
    ASSERT_TRUE(drill.Locate(QStringLiteral("TRAN_CODE;VOUCHER_NO"), QVariantList{1, second}));
    // The action works on the record the drill-down stands on, so the same pointer is triggered
    // again after each move of the cursor.
    QAction* openVoucher = screen->pnlChart->grdDrillDown->view()->actions().at(1);
    ASSERT_EQ(openVoucher->text(), "Open Voucher");
    EXPECT_TRUE(program.runAsUserAction([openVoucher] { openVoucher->trigger(); }).isEmpty());
    // The search is limited to the page in front, so it fails if the invoice was opened behind the
    // analysis.
    auto* invoice = program.main().CurrentPage()->findChild<TSalesInvForm*>();
    ASSERT_NE(invoice, nullptr) << "the voucher's own screen is in front";
    // The header data set is shared by the voucher screens. It shows which voucher was really
    // loaded, not merely which screen was opened.
    EXPECT_EQ(dmAccounts().cdsTranHdrTrans.FieldByName("VOUCHER_NO").AsInteger(), second);
    EXPECT_EQ(dmAccounts().cdsTranHdrTrans.FieldByName("TRAN_CODE").AsInteger(), 1);
    // Its tab, still open, does not pass for another voucher.
    const int screens = program.main().OpenScreenCount();
    ASSERT_TRUE(drill.Locate(QStringLiteral("TRAN_CODE;VOUCHER_NO"), QVariantList{1, second - 1}));
    const QString typeName = selectValue(db, "SELECT TRAN_NAME_AC FROM TRANCTRL WHERE TRAN_CODE = 1").toString().trimmed();
    // The type's name appears twice because the screen to be closed and the one to be opened are
    // of the same type.
    EXPECT_EQ(program.runAsUserAction([openVoucher] { openVoucher->trigger(); }),
              QStringList{"Please close " + typeName + " before opening " + typeName});
    EXPECT_EQ(program.main().OpenScreenCount(), screens);
    EXPECT_EQ(dmAccounts().cdsTranHdrTrans.FieldByName("VOUCHER_NO").AsInteger(), second) << "its entry is kept";

    // A line of another year does not open.
    drill.Edit();
    // The cursor is still on the invoice refused just before; only its year is changed.
    drill.FieldByName("FIN_YR_CODE").SetValue(gvFinYrCode + 1);
    drill.Post();
    // The invoice's tab is still open, yet the only message is about the year. The year is thus
    // checked before the open tab.
    EXPECT_EQ(program.runAsUserAction([openVoucher] { openVoucher->trigger(); }),
              QStringList{"This transaction is not in current financial year!"});
    EXPECT_EQ(program.main().OpenScreenCount(), screens);

    // The invoice was left in front, so the analysis is opened again from its form number before
    // it is printed.
    screen = open<TProfitLossAnalysisForm>(program, "AC", 607, "Profit and Loss Analysis");
    ASSERT_NE(screen, nullptr);
    const QString pdf = printed(program, *screen, dir);
    EXPECT_TRUE(pdf.contains("and Loss Analysis")) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(" / Loss")) << "the grand total's caption (its \"fi\" prints as a ligature)";
    EXPECT_TRUE(pdf.contains("GULF TRADERS") || pdf.contains("Sales"));

    // The empty schedule is the last entry of the list. Loading it must end quietly with no
    // records, without a message.
    screen->cmbSchedule->setCurrentIndex(screen->cmbSchedule->count() - 1);
    EXPECT_TRUE(program.runAsUserAction([screen] { screen->cxBtnExecute->click(); }).isEmpty());
    EXPECT_EQ(screen->fdqProfitAnalysis.RecordCount(), 0);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db));
}
