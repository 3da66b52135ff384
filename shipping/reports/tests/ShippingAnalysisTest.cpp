// The shipping sales and charges analyses in the whole program: opened from their form numbers,
// loaded, their grand totals against the ledger and the stored invoice lines, printed to PDF and
// exported, read back.
#include "AnalysisScreenTools.h"
#include "ProgramVouchers.h"

#include "app/MainForm.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/UserRights.h"
#include "platform/db/Query.h"
#include "platform/ui/PivotChart.h"
#include "platform/ui/PivotGrid.h"
#include "platform/xlsx/Workbook.h"
#include "shipping/reports/S_ChargesAnalysisPivot.h"
#include "shipping/reports/S_CostAnalysis.h"
#include "shipping/reports/S_SalesAnalysis.h"
#include "testkit/LedgerCheck.h"
#include "testkit/ProgramSession.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using analysistools::chooseExport;
using analysistools::open;
using analysistools::printed;
using platform::db::selectValue;
using testkit::ProgramSession;

// The rows feed two of the three analyses: the invoice headers and lines are what the charges
// analysis is checked on, and the sea and air jobs with their buy charges are what the cost
// analysis is checked on. The sales analysis is checked against the ledger, so its figures come
// from the vouchers the test saves itself. The amounts differ from line to line, so that a line
// wrongly counted or left out shifts a total or a row count.
testkit::ProgramOptions company()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        using platform::db::execute;
        programvouchers::writeParties(db);
        execute(db, QStringLiteral("INSERT INTO S_CHARGE (CHARGEKEY, CHARGENAME) VALUES (901, 'OCEAN FREIGHT X')"));
        // The vouchers saved in the test name these two jobs; the second one gives the sales pivot
        // its separate AI column.
        execute(db, QStringLiteral("INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, JOB_DATE, STATUS) VALUES ('SI', 'SI-1', '2023-03-01', 'O')"));
        execute(db, QStringLiteral("INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, JOB_DATE, STATUS) VALUES ('AI', 'AI-1', '2023-03-01', 'O')"));
        // An invoice with a charged line and an uncharged one, and a cancelled credit note.
        execute(db, QStringLiteral("INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, AC_CODE, SALESAC_CODE, "
                                   "JOB_TYPE, JOB_NO, TRAN_STATUS) VALUES (9001, 11, '2023-03-10 10:15', 1, '12010001', "
                                   "'41010001', 'SI', 'SI-1', 'A')"));
        // Dated in April while the invoice is in March, so the April column of the charges pivot
        // holds this credit note alone: 20.5 + 3 = 23.5.
        execute(db, QStringLiteral("INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, AC_CODE, SALESAC_CODE, "
                                   "JOB_TYPE, JOB_NO, TRAN_STATUS) VALUES (9002, 3, '2023-04-02', 11, '12010001', "
                                   "'41010001', 'SI', 'SI-1', 'C')"));
        execute(db, QStringLiteral("INSERT INTO S_INVDET (INV_KEY, SL_KEY, CHARGEKEY, TOTAL) VALUES (9001, 1, 901, 100.005)"));
        // Without a charge the line has no charge name to stand under, and the test expects its
        // 10.01 under the name of the header's sales account, 41010001.
        execute(db, QStringLiteral("INSERT INTO S_INVDET (INV_KEY, SL_KEY, CHARGEKEY, TOTAL) VALUES (9001, 2, NULL, 10.01)"));
        execute(db, QStringLiteral("INSERT INTO S_INVDET (INV_KEY, SL_KEY, CHARGEKEY, TOTAL) VALUES (9002, 1, 901, 20.5)"));
        execute(db, QStringLiteral("INSERT INTO S_INVDET (INV_KEY, SL_KEY, CHARGEKEY, TOTAL) VALUES (9002, 2, 901, 3)"));
        // Buy charges: a sea job's two (one of them nothing), a cancelled sea job's, an air job's.
        execute(db, QStringLiteral("INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE) "
                                   "VALUES (9101, 'SI-9', 'SI', '2023-05-04', 'O', 'SI')"));
        // Status U marks the cancelled job. Its charge of 77 below would raise the cost total from
        // 52.505 to 129.505 if it were counted.
        execute(db, QStringLiteral("INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE) "
                                   "VALUES (9102, 'SI-10', 'SI', '2023-05-05', 'U', 'SI')"));
        execute(db, QStringLiteral("INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE) "
                                   "VALUES (9103, 'AI-9', 'AI', '2023-06-01', 'O', 'AI')"));
        // INVOICE_TO on the house gives the cost analysis its customer, and CR_AC_CODE on the
        // charge gives it the creditor; the test looks both up for the air job.
        execute(db, QStringLiteral("INSERT INTO S_SEADET (JOB_KEY, SLNO, INVOICE_TO) VALUES (9101, 1, '12010001')"));
        execute(db, QStringLiteral("INSERT INTO S_SEADET (JOB_KEY, SLNO, INVOICE_TO) VALUES (9102, 1, '12010001')"));
        execute(db, QStringLiteral("INSERT INTO S_AIRDET (JOB_KEY, SLNO, INVOICE_TO) VALUES (9103, 1, '12010001')"));
        execute(db, QStringLiteral("INSERT INTO S_SEACHARGES (JOB_KEY, SLNO, SEACHARGE_KEY, CHARGEKEY, BUYAMOUNT, CR_AC_CODE) "
                                   "VALUES (9101, 1, 1, 901, 40.005, '21010001')"));
        // A zero charge cannot show in a sum, so it is the record count of 2 in the test that
        // proves it is left out.
        execute(db, QStringLiteral("INSERT INTO S_SEACHARGES (JOB_KEY, SLNO, SEACHARGE_KEY, CHARGEKEY, BUYAMOUNT, CR_AC_CODE) "
                                   "VALUES (9101, 1, 2, 901, 0, '21010001')"));
        execute(db, QStringLiteral("INSERT INTO S_SEACHARGES (JOB_KEY, SLNO, SEACHARGE_KEY, CHARGEKEY, BUYAMOUNT, CR_AC_CODE) "
                                   "VALUES (9102, 1, 1, 901, 77, '21010001')"));
        execute(db, QStringLiteral("INSERT INTO S_AIRCHARGES (JOB_KEY, SLNO, AIRCHARGE_KEY, CHARGEKEY, BUYAMOUNT, CR_AC_CODE) "
                                   "VALUES (9103, 1, 1, 901, 12.5, '21010001')"));
    };
    return options;
}

} // namespace

// One session serves the three analyses in turn, and the vouchers are saved before the first of
// them is executed. Each part opens its screen, executes it with the dates it starts with,
// compares pivot cells with stored amounts, then prints; the sales and charges parts also export
// and read the file back.
TEST(ShippingAnalyses, SalesChargesAndCostTotalsMatchWhatIsStoredAndPrintAndExport)
{
    ProgramSession program(company());
    ASSERT_TRUE(program.signedIn());
    const QSqlDatabase db = program.database();
    QTemporaryDir dir;
    programvouchers::save(1, "12010001", QDateTime(QDate(2023, 3, 10), QTime()),
                          {{"41010001", "C", 100.005, "SI", "SI-1"}, {"41010002", "C", 10.01, "AI", "AI-1"}});
    // A purchase debits an account starting with 5, so it falls outside the income query below and
    // must not reach the sales pivot either.
    programvouchers::save(2, "21010001", QDateTime(QDate(2023, 3, 12), QTime()), {{"51010001", "D", 60.015, "SI", "SI-1"}});

    // Sales analysis: the income accounts' lines, credits positive, under the invoice's party;
    // the purchase's cost is not income.
    auto* sales = open<TS_SalesAnalysisForm>(program, "SP", 603, "Sales Analysis");
    ASSERT_NE(sales, nullptr);
    // The starting range is checked because the test executes without setting dates: the March
    // vouchers are found only if it covers them.
    EXPECT_EQ(sales->cxDtFrom->date(), QDate(2023, 1, 1));
    EXPECT_EQ(sales->cxDtTo->date(), QDate(2023, 12, 31));
    EXPECT_TRUE(program.runAsUserAction([sales] { sales->cxBtnExecute->click(); }).isEmpty());
    // NET_AMOUNT is negative for credits, so the sum is negated to compare with a pivot that shows
    // income as positive.
    const double income = -selectValue(db, QStringLiteral("SELECT SUM(NET_AMOUNT) FROM VI_LEDGER WHERE PARENT_CODE LIKE '4%'")).toDouble();
    // Guards the comparisons that follow: with nothing posted, an empty pivot and an empty ledger
    // would agree at 0. The two credits give 100.005 + 10.01 = 110.015.
    ASSERT_GT(income, 110);
    const ui::PivotTable& t = sales->cxDBPivotGrid1->table();
    // Empty row and column paths ask for the grand total; a path narrows it, first to the party
    // and then to the party's AI column.
    EXPECT_NEAR(t.summary({}, {}, "AMOUNT").toDouble(), income, 1e-9);
    EXPECT_NEAR(t.summary({"GULF TRADERS"}, {}, "AMOUNT").toDouble(), income, 1e-9);
    EXPECT_NEAR(t.summary({"GULF TRADERS"}, {"AI"}, "AMOUNT").toDouble(), 10.01, 1e-9);
    // One record for each of the invoice's two income lines; a third would mean the purchase or
    // the party's own side had come in.
    EXPECT_EQ(sales->fdqSalesAnalysis.RecordCount(), 2);
    EXPECT_TRUE(printed(program, *sales, dir).contains("ANALYSIS"));
    sales->cxPageControl1->setCurrentIndex(1);
    // Both income lines carry the invoice's date, so the chart has a single month to draw.
    EXPECT_EQ(sales->ChartOfPage(1)->data().categories, QStringList{"2023 March"});
    sales->cxPageControl1->setCurrentIndex(0);
    const QString text = dir.filePath("Analysis.txt");
    // The answer to the Save As dialog is prepared before the click that raises it. The last
    // argument is 1 with the text file here and 0 with the workbook below.
    chooseExport(program, text, 1);
    EXPECT_EQ(program.runAsUserAction([sales] { sales->cxBtnExport->click(); }), QStringList{"Save As"});
    QFile written(text);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(written.readAll()).contains("GULF TRADERS"));

    // Charges analysis: every stored line, the cancelled credit note's too; a line without a
    // charge under its sales account.
    auto* charges = open<TS_ChargesAnalysisPivotForm>(program, "SP", 602, "Charges Analysis");
    ASSERT_NE(charges, nullptr);
    EXPECT_TRUE(program.runAsUserAction([charges] { charges->cxBtnExecute->click(); }).isEmpty());
    const ui::PivotTable& c = charges->cxDBPivotGrid1->table();
    EXPECT_NEAR(c.summary({}, {}, "TOTAL").toDouble(), 100.005 + 10.01 + 20.5 + 3, 1e-9);
    // The column path goes from year to month, so this cell is April 2023 alone.
    EXPECT_NEAR(c.summary({"OCEAN FREIGHT X"}, {"2023", "April"}, "TOTAL").toDouble(), 23.5, 1e-9);
    // The account's name is read from the database, so the check does not depend on how the chart
    // of accounts words it.
    const QString salesAccount = selectValue(db, QStringLiteral("SELECT AC_NAME FROM ACMASTER WHERE AC_CODE = '41010001'")).toString();
    EXPECT_NEAR(c.summary({salesAccount}, {}, "TOTAL").toDouble(), 10.01, 1e-9);
    const QString pdf = printed(program, *charges, dir);
    EXPECT_TRUE(pdf.contains("Charges Analysis")) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains("OCEAN FREIGHT X"));
    const QString workbook = dir.filePath("Charges Analysis.xlsx");
    chooseExport(program, workbook, 0);
    EXPECT_EQ(program.runAsUserAction([charges] { charges->cxBtnExport->click(); }), QStringList{"Save As"});
    const xlsx::Sheet sheet = xlsx::readWorkbook(workbook).sheets.at(0);
    // The last cell of the last row is where the row and column totals meet, the same 133.515 the
    // pivot gave.
    EXPECT_NEAR(sheet.value(sheet.rowCount() - 1, sheet.columnCount() - 1).toDouble(), 133.515, 1e-9);

    // Cost analysis: buy charges above zero of jobs not cancelled.
    auto* cost = open<TS_CostAnalysisForm>(program, "SP", 604, "Cost Analysis");
    ASSERT_NE(cost, nullptr);
    EXPECT_TRUE(program.runAsUserAction([cost] { cost->cxBtnExecute->click(); }).isEmpty());
    // Two of the four stored charges remain, 40.005 of SI-9 and 12.5 of AI-9, which together make
    // the 52.505 below.
    EXPECT_EQ(cost->fdqCostAnalysis.RecordCount(), 2);
    const ui::PivotTable& b = cost->cxDBPivotGrid1->table();
    EXPECT_NEAR(b.summary({}, {}, "BUYAMOUNT").toDouble(), 52.505, 1e-9);
    // Here the row path goes from the charge to the job, so the air job's 12.5 under the same
    // charge is excluded.
    EXPECT_NEAR(b.summary({"OCEAN FREIGHT X", "SI-9"}, {}, "BUYAMOUNT").toDouble(), 40.005, 1e-9);
    EXPECT_EQ(cost->fdqCostAnalysis.Lookup("JOB_NO", {"AI-9"}, "CUSTOMER").toString(), "GULF TRADERS");
    EXPECT_EQ(cost->fdqCostAnalysis.Lookup("JOB_NO", {"AI-9"}, "CREDITOR").toString(), "OCEAN LINES");
    EXPECT_TRUE(printed(program, *cost, dir).contains("Cost Analysis"));
    // Called here because this test has no fixture whose TearDown would check the ledger.
    EXPECT_TRUE(testkit::ledgerIsConsistent(db));
}
