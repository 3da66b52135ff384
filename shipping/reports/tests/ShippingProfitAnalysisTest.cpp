// The shipping profit and income analysis in the whole program: opened from its form number, a
// table of counted and left-out lines against their ledger amounts, its printout and export
// read back.
#include "AnalysisScreenTools.h"
#include "ProgramVouchers.h"

#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/PivotGrid.h"
#include "shipping/reports/S_Analysis.h"
#include "shipping/reports/S_JobProfit.h"
#include "testkit/LedgerCheck.h"
#include "testkit/ProgramSession.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using analysistools::chooseExport;
using analysistools::open;
using analysistools::printed;
using platform::db::execute;
using platform::db::selectValue;
using programvouchers::save;
using testkit::ProgramSession;

const QDateTime kMarch(QDate(2023, 3, 10), QTime(9, 30));

testkit::ProgramOptions company()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        programvouchers::writeParties(db);
        // A second series of sea imports under another description: the job still counts once.
        execute(db, QStringLiteral("INSERT INTO S_JOBNO (FIN_YR_CODE, JOB_TYPE, JOB_NO, JOB_DESC, DEPTCODE) "
                                   "VALUES (2, 'SI', 0, 'Sea Import LCL', 'SI')"));
        // A sea job with two houses and an air job that drew the same key from its own counter.
        execute(db, QStringLiteral("INSERT INTO SALESMAN (SALESMAN_CODE, SALESMAN_NAME) VALUES ('S01', 'AHMED')"));
        execute(db, QStringLiteral("INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE, SMANCODE) "
                                   "VALUES (9201, 'SI-1', 'SI', '2023-03-01', 'O', 'SI', 'S01')"));
        execute(db, QStringLiteral("INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO) VALUES (9201, 1, 'H1')"));
        execute(db, QStringLiteral("INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO) VALUES (9201, 2, 'H2')"));
        execute(db, QStringLiteral("INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE) "
                                   "VALUES (9201, 'AI-1', 'AI', '2023-03-02', 'O', 'AI')"));
        // A job dated before the range, invoiced inside it.
        execute(db, QStringLiteral("INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE) "
                                   "VALUES (9202, 'SI-0', 'SI', '2022-12-20', 'O', 'SI')"));
    };
    return options;
}

// The shipping invoice of a posted voucher (or of none: tranNo 0).
void invoice(const QSqlDatabase& db, int key, int code, int tranNo, const char* party, const char* type, int jobKey,
             const char* job, double amount, double rate, const char* status = "A")
{
    execute(db, QStringLiteral("INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, TRAN_NO, AC_CODE, JOB_TYPE, "
                               "JOB_KEY, JOB_NO, AMOUNT, EXCH_RATE, TRAN_STATUS) VALUES (?, ?, '2023-03-10', ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?)"),
            {key, key, code, tranNo ? QVariant(tranNo) : QVariant(), QLatin1String(party), QLatin1String(type), jobKey,
             QLatin1String(job), amount, rate, QLatin1String(status)});
}

// A posted voucher's job lines in the ledger (of one side, or both), credits positive.
double credited(const QSqlDatabase& db, int code, int tranNo, const char* side = "")
{
    return -selectValue(db, QStringLiteral("SELECT SUM(NET_AMOUNT) FROM VI_LEDGER WHERE TRAN_CODE = ? AND TRAN_NO = ? "
                                           "AND JOB_NO > '' AND (CAST(? AS VARCHAR(1)) = '' OR DR_CR = CAST(? AS VARCHAR(1)))"),
                        {code, tranNo, QLatin1String(side), QLatin1String(side)}).toDouble();
}

double sumWhere(platform::db::ClientDataSet& rows, const QString& field, const QString& value, const QString& amount)
{
    double sum = 0;
    for (rows.First(); !rows.Eof(); rows.Next())
        if (rows.FieldByName(field).AsString() == value)
            sum += rows.FieldByName(amount).AsFloat();
    return sum;
}

} // namespace

TEST(ShippingProfitAnalysis, CountsEachJobLineOnceAndMatchesInvoicesToTheirOwnJob)
{
    ProgramSession program(company());
    ASSERT_TRUE(program.signedIn());
    const QSqlDatabase db = program.database();
    QTemporaryDir dir;

    // Two departments on one invoice (a sea job's line and an air job's); a second party's invoice of the same job; a cash memo and a
    // credit note without a shipping invoice of their own; a purchase; a journal; and what is
    // left out: a cancelled invoice.
    const int twoDepts = save(1, "12010001", kMarch, {{"41010001", "C", 100.005, "SI", "SI-1"}, {"41010002", "C", 10.01, "AI", "AI-1"}});
    const int otherParty = save(1, "21010001", kMarch, {{"41010001", "C", 20.5, "SI", "SI-1"}});
    const int cashMemo = save(21, "12010001", kMarch, {{"41010001", "C", 7.25, "SI", "SI-1"}});
    const int creditNote = save(11, "12010001", kMarch, {{"41010001", "D", 5.5, "SI", "SI-1"}});
    const int purchase = save(2, "21010001", QDateTime(QDate(2023, 4, 12), QTime()), {{"51010001", "D", 60.015, "SI", "SI-1"}});
    const int journal = save(5, "", kMarch, {{"41010001", "C", 3.335, "SI", "SI-1"}, {"51010001", "D", 3.335, "SI", "SI-1"}});
    const int cancelled = save(1, "12010001", kMarch, {{"41010001", "C", 999, "SI", "SI-1"}});
    programvouchers::cancel(1, cancelled);

    invoice(db, 9301, 1, twoDepts, "12010001", "SI", 9201, "SI-1", 110.01, 1);
    invoice(db, 9302, 1, otherParty, "21010001", "SI", 9201, "SI-1", 20.5, 1);
    invoice(db, 9303, 11, 0, "12010001", "SI", 9201, "SI-1", 10.01, 3.6725);  // 36.762 in the base currency's three decimals
    invoice(db, 9304, 1, 0, "12010001", "AI", 9201, "AI-1", 50, 1);
    invoice(db, 9305, 1, 0, "12010001", "AI", 9201, "AI-1", 70, 1, "C");
    invoice(db, 9306, 1, 0, "12010001", "SI", 9202, "SI-0", 80, 1);

    auto* screen = open<TS_AnalysisForm>(program, "SP", 601, "Analysis");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->cxDtFrom->date(), QDate(2023, 1, 1));
    EXPECT_EQ(screen->cxDtTo->date(), QDate(2023, 12, 31));
    EXPECT_TRUE(screen->whatsThis().contains("Cash memos count as income"));
    EXPECT_TRUE(program.runAsUserAction([screen] { screen->cxBtnExecute->click(); }).isEmpty());

    const double gulf = credited(db, 1, twoDepts) + credited(db, 21, cashMemo) + credited(db, 11, creditNote);
    const double ocean = credited(db, 1, otherParty);
    const double journalIncome = credited(db, 5, journal, "C");
    const double expense = -credited(db, 2, purchase) - credited(db, 5, journal, "D");
    ASSERT_GT(journalIncome, 3.3);
    ASSERT_NEAR(credited(db, 11, creditNote), -5.5, 1e-9);
    const ui::PivotTable& t = screen->cxDBPivotGrid2->table();
    struct Case { const char* what; QStringList row; const char* field; double expected; };
    for (const Case& c : std::vector<Case>{
             {"income once, under each voucher's own party", {}, "INV_AMOUNT", gulf + ocean + journalIncome},
             {"the first invoice's party takes the cash memo, credit note and journal", {"GULF TRADERS"}, "INV_AMOUNT", gulf + journalIncome},
             {"the second party's invoice", {"OCEAN LINES"}, "INV_AMOUNT", ocean},
             {"purchases and journal debits are expense", {}, "EXP_AMOUNT", expense},
             {"profit", {}, "profit", gulf + ocean + journalIncome - expense},
             {"percentage of the income", {}, "profitperc", (gulf + ocean + journalIncome - expense) / (gulf + ocean + journalIncome) * 100},
             {"no expense under the second party", {"OCEAN LINES"}, "EXP_AMOUNT", 0}}) {
        EXPECT_NEAR(t.summary(c.row, {}, c.field).toDouble(), c.expected, 1e-6) << c.what;
    }
    EXPECT_NEAR(sumWhere(screen->fdqProfitAnalysis, "DEPTNAME", "AIR IMPORT", "INV_AMOUNT"), 10.01, 1e-9)
        << "a line counts under its own department";
    EXPECT_NEAR(sumWhere(screen->fdqProfitAnalysis, "JOB_DESC", "Sea Import", "INV_AMOUNT"), gulf + ocean + journalIncome - 10.01, 1e-6)
        << "under one description of its job type";
    EXPECT_NEAR(sumWhere(screen->fdqProfitAnalysis, "SALESMAN_NAME", "AHMED", "INV_AMOUNT"), gulf + ocean + journalIncome - 10.01, 1e-6)
        << "under the salesman of the job's header";
    // The purchase's month has expense and no income: no percentage.
    EXPECT_TRUE(t.summary({"GULF TRADERS"}, {"2023", "April"}, "profitperc").isNull());
    EXPECT_FALSE(t.summary({"GULF TRADERS"}, {"2023", "March"}, "profitperc").isNull());

    // The PDF's font draws "fi" as one glyph.
    const QString profitPdf = printed(program, *screen, dir).replace(QChar(0xFB01), QStringLiteral("fi"));
    EXPECT_TRUE(profitPdf.contains("Profit Analysis")) << profitPdf.toStdString();
    EXPECT_TRUE(profitPdf.contains("OCEAN LINES"));
    // The profit graph page prints nothing and exports the profit pivot.
    screen->cxPageControl1->setCurrentIndex(1);
    EXPECT_TRUE(printed(program, *screen, dir).isEmpty());
    const QString text = dir.filePath("Analysis.txt");
    chooseExport(program, text, 1);
    EXPECT_EQ(program.runAsUserAction([screen] { screen->cxBtnExport->click(); }), QStringList{"Save As"});
    QFile written(text);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(written.readAll()).contains("OCEAN LINES"));

    // Income: generated from its graph page; the jobs dated in the range, their active invoices
    // matched on key and type, converted, credit notes subtracting.
    screen->cxPageControl1->setCurrentIndex(3);
    EXPECT_TRUE(program.runAsUserAction([screen] { screen->cxBtnExecute->click(); }).isEmpty());
    EXPECT_EQ(screen->cxBtnExpand->text(), "Collapse");
    EXPECT_NEAR(screen->cdsAnalysis.Lookup("JOB_NO", {"SI-1"}, "AMOUNT").toDouble(), 110.01 + 20.5 - 36.762, 1e-9);
    EXPECT_NEAR(screen->cdsAnalysis.Lookup("JOB_NO", {"AI-1"}, "AMOUNT").toDouble(), 50, 1e-9);
    EXPECT_TRUE(screen->cdsAnalysis.Lookup("JOB_NO", {"SI-0"}, "AMOUNT").isNull());
    EXPECT_EQ(screen->cdsAnalysis.Lookup("JOB_NO", {"AI-1"}, "Month").toString(), "2023-03 (Mar)");
    EXPECT_NEAR(screen->cxDBPivotGrid1->table().summary({"Sea Import"}, {}, "AMOUNT").toDouble(), 110.01 + 20.5 - 36.762, 1e-9);
    screen->cxPageControl1->setCurrentIndex(2);
    const QString pdf = printed(program, *screen, dir);
    EXPECT_TRUE(pdf.contains("Income Analysis")) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains("Air Import"));
    EXPECT_TRUE(testkit::ledgerIsConsistent(db));
}

// The income analysis and the job profit report read the same invoices from two sides (the
// shipping invoices converted by their rates, and their posted ledger lines): over one range they
// give the same income, to the last decimal of awkward amounts.
TEST(ShippingProfitAnalysis, IncomeAnalysisTotalIsTheJobProfitReportsIncome)
{
    ProgramSession program(company());
    ASSERT_TRUE(program.signedIn());
    const QSqlDatabase db = program.database();

    // 10.01 dollars at 3.6725 posts 36.762; an invoice of 10.005; a credit note; a cash memo.
    const int dollars = save(1, "12010001", kMarch, {{"41010001", "C", 36.762, "AI", "AI-1"}});
    const int awkward = save(1, "12010001", kMarch, {{"41010001", "C", 10.005, "SI", "SI-1"}});
    const int credit = save(11, "12010001", kMarch, {{"41010001", "D", 5.5, "SI", "SI-1"}});
    const int cash = save(21, "21010001", kMarch, {{"41010001", "C", 7.25, "SI", "SI-1"}});
    invoice(db, 9401, 1, dollars, "12010001", "AI", 9201, "AI-1", 10.01, 3.6725);
    invoice(db, 9402, 1, awkward, "12010001", "SI", 9201, "SI-1", 10.005, 1);
    invoice(db, 9403, 11, credit, "12010001", "SI", 9201, "SI-1", 5.5, 1);
    invoice(db, 9404, 21, cash, "21010001", "SI", 9201, "SI-1", 7.25, 1);

    auto* analysis = open<TS_AnalysisForm>(program, "SP", 601, "Analysis");
    ASSERT_NE(analysis, nullptr);
    analysis->cxPageControl1->setCurrentIndex(2);
    EXPECT_TRUE(program.runAsUserAction([analysis] { analysis->cxBtnExecute->click(); }).isEmpty());
    const double income = analysis->cxDBPivotGrid1->table().summary({}, {}, "AMOUNT").toDouble();
    EXPECT_NEAR(income, 36.762 + 10.005 - 5.5 + 7.25, 1e-9);

    const testkit::ProgramSession::Opened opened = program.openForm("SP", 313);
    auto* profit = qobject_cast<TS_JobProfitForm*>(opened.screen);
    ASSERT_NE(profit, nullptr);
    profit->cxFromDate->setValue(analysis->cxDtFrom->date());
    profit->cxToDate->setValue(analysis->cxDtTo->date());
    for (auto& report : profit->rptJobProfit)
        report->device = report::devices::Pdf;
    EXPECT_TRUE(program.runAsUserAction([profit] { profit->cxbtnExecute->click(); }).isEmpty());
    double reported = 0;
    for (profit->fdqJobProfit.First(); !profit->fdqJobProfit.Eof(); profit->fdqJobProfit.Next())
        reported += profit->fdqJobProfit.FieldByName("INV_AMOUNT").AsFloat();
    EXPECT_NEAR(reported, income, 1e-9);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db));
}

// The group each chart page draws is kept with the pivots' layouts and drawn again at the next
// opening.
TEST(ShippingProfitAnalysis, ChartPagesKeepTheGroupTheyDraw)
{
    ProgramSession program(company());
    ASSERT_TRUE(program.signedIn());
    auto* screen = open<TS_AnalysisForm>(program, "SP", 601, "Analysis");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->ChartGroups(1)->currentText(), "Description");
    screen->ChartGroups(1)->setCurrentIndex(2);
    screen->ChartGroups(3)->setCurrentIndex(3);
    // A closed screen is freed, its layouts stored, when the next one opens.
    screen->cxBtnClose->click();

    screen = open<TS_AnalysisForm>(program, "SP", 601, "Analysis");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->ChartGroups(1)->currentText(), "Customer");
    EXPECT_EQ(screen->ChartGroups(3)->currentText(), "Month");
}
