// The job ledger and the job summary in the whole program: opened from their form numbers over
// vouchers saved by the voucher save (a taxed two-line invoice, a USD invoice at 3.6725, a
// purchase, a line of an unknown job, a cancelled invoice), their rows against the ledger, and
// printed to PDF and read back.
#include "ProgramVouchers.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/statements/JobLedger.h"
#include "accounts/statements/JobSummary.h"
#include "app/MainForm.h"
#include "app/base/PreviewRBForm.h"
#include "platform/db/Query.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/ReportPreview.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace {

using platform::db::execute;
using platform::db::selectValue;
using programvouchers::save;
using testkit::ProgramSession;

const QString kCustomer = QStringLiteral("12010001");
const QString kSupplier = QStringLiteral("21010001");

QDateTime day(int year, int month, int d)
{
    return QDateTime(QDate(year, month, d), QTime(10, 0));
}

testkit::ProgramOptions companyWithJobs()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        programvouchers::writeParties(db);
        execute(db, QStringLiteral("INSERT INTO SALESMAN (SALESMAN_CODE, SALESMAN_NAME) VALUES ('S01', 'JOHN')"));
        execute(db, QStringLiteral("INSERT INTO SALESMAN (SALESMAN_CODE, SALESMAN_NAME) VALUES ('S02', 'MARY')"));
        execute(db, QStringLiteral("INSERT INTO TAX (TAX_CODE, TAX_NAME, TAX_PERC, PAC_CODE, RAC_CODE, IS_DEFAULT) "
                                   "VALUES ('VAT5', 'VAT 5', 5, '12070003', '21040001', 'N')"));
        const struct {
            const char *dept, *job, *date, *description, *status, *salesman;
        } jobs[] = {{"SI", "J-001", "2023-03-01", "SEA JOB ONE", "O", "S01"},
                    {"AI", "J-002", "2023-04-01", "AIR JOB TWO", "O", "S02"},
                    {"SI", "J-003", "2023-05-01", "SEA JOB THREE", "O", "S01"},
                    {"SI", "J-OLD", "2022-12-15", "LAST YEARS JOB", "O", "S01"},
                    {"AI", "J-004", "2023-06-01", "CLOSED AIR JOB", "C", "S02"},
                    {"AI", "J-005", "2023-06-02", "CANCELLED AIR JOB", "X", "S02"}};
        for (const auto& j : jobs)
            execute(db, QStringLiteral("INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, JOB_DATE, JOB_DESCRIPTION, STATUS, "
                                       "SALESMAN_CODE) VALUES (?, ?, ?, ?, ?, ?)"),
                    {j.dept, j.job, j.date, j.description, j.status, j.salesman});
    };
    return options;
}

class JobReportsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.signedIn()) << program.messages().join('\n').toStdString();
        // Two lines of 100.00 at 5 %: the header's tax is 10.00.
        taxedInvoice = save(1, kCustomer, day(2023, 3, 10),
                            {{"41010001", "C", 100, "SI", "J-001", "VAT5"}, {"41010001", "C", 100, "SI", "J-001", "VAT5"}});
        save(1, kCustomer, day(2023, 4, 15), {{"41010002", "C", 10.01, "AI", "J-002", "VAT5"}}, {},
             {QStringLiteral("USD"), 3.6725});
        save(2, kSupplier, day(2023, 3, 20), {{"51010001", "D", 60.015, "SI", "J-001"}});
        save(2, kSupplier, day(2023, 5, 2), {{"51010001", "D", 10.005, "SI", "J-003"}});
        save(2, kSupplier, day(2023, 5, 3), {{"51010001", "D", 5.5, "SI", "J-OLD"}});
        // A line whose job is not a job of the list.
        const int stray = save(1, kCustomer, day(2023, 5, 4), {{"41010001", "C", 33, "SI", "J-001"}});
        execute(db(), QStringLiteral("UPDATE TRANDET SET JOB_NO = 'J-999' WHERE TRAN_CODE = 1 AND TRAN_NO = ?"), {stray});
        programvouchers::cancel(1, save(1, kCustomer, day(2023, 5, 5), {{"41010001", "C", 999, "SI", "J-001"}}));
    }
    void TearDown() override { EXPECT_TRUE(testkit::ledgerIsConsistent(db())); }

    QSqlDatabase db() const { return program.database(); }
    double sql(const QString& text) const { return selectValue(db(), text).toDouble(); }
    // What the ledger holds of the job's lines, credits positive.
    double jobLedger(const char* job) const
    {
        return sql(QStringLiteral("SELECT COALESCE(SUM(-NET_AMOUNT), 0) FROM VI_LEDGER WHERE JOB_NO = '%1'").arg(QLatin1String(job)));
    }
    // The tax lines the save posted on the vouchers of the job's lines, credits positive.
    double jobTaxLines(const char* job) const
    {
        return sql(QStringLiteral("SELECT COALESCE(SUM(-T.NET_AMOUNT), 0) FROM VI_LEDGER T WHERE T.TRAN_TYPE_ID = 99 "
                                  "AND T.TAX_CODE = 'VAT5' AND EXISTS (SELECT 1 FROM VI_LEDGER L WHERE L.TRAN_CODE = T.TRAN_CODE "
                                  "AND L.TRAN_NO = T.TRAN_NO AND L.JOB_NO = '%1')")
                       .arg(QLatin1String(job)));
    }
    template <typename Screen>
    Screen* open(int formNo, const char* caption)
    {
        const ProgramSession::Opened opened = program.openForm(QStringLiteral("AC"), formNo, QLatin1String(caption));
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        auto* screen = qobject_cast<Screen*>(opened.screen);
        if (screen) {
            EXPECT_LE(screen->minimumSizeHint().width(), 980) << caption << ": beside the side menu at 1280 wide";
        }
        return screen;
    }
    // The preview tab in front, written to a PDF and read back.
    QString printed(QPushButton* print)
    {
        EXPECT_TRUE(program.runAsUserAction([print] { print->click(); }).isEmpty());
        EXPECT_TRUE(print->isEnabled()) << "enabled again after the run";
        TMainForm& main = program.main();
        auto* preview = qobject_cast<TPreviewRBForm*>(main.page(main.cxPgMain->currentIndex())->screen.data());
        if (!preview)
            return {};
        const QString pdf = dir.filePath(QStringLiteral("report%1.pdf").arg(++printedCount));
        report::writePdf(preview->preview->document(), pdf);
        return testkit::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).out;
    }
    // Profit (credit less debit) per job of the rows.
    static std::map<QString, double> perJob(platform::db::ClientDataSet& rows)
    {
        std::map<QString, double> jobs;
        for (rows.First(); !rows.Eof(); rows.Next())
            jobs[rows.FieldByName("JOB_NO").AsString()] += rows.FieldByName("balance").AsFloat();
        return jobs;
    }

    ProgramSession program{companyWithJobs()};
    QTemporaryDir dir;
    int taxedInvoice = 0;
    int printedCount = 0;
};

TEST_F(JobReportsTest, TheJobLedgerListsEachJobsLinesAsTheLedgerHoldsThemWithTaxCountedOnce)
{
    auto* screen = open<TJobLedgerForm>(320, "Job Ledger");
    ASSERT_NE(screen, nullptr);
    for (QGroupBox* box : {screen->gbJob, screen->gbDept, screen->gbDate})
        EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(screen->deFrom->date(), QDate(2023, 1, 1));
    EXPECT_EQ(screen->deTo->date(), QDate(2023, 12, 31)) << "the year has ended";
    // Open and closed jobs are offered, cancelled ones not.
    EXPECT_GE(screen->cmbJobNoFrom->findData("J-004"), 0);
    EXPECT_LT(screen->cmbJobNoFrom->findData("J-005"), 0);

    // A department lists its jobs, first to last; unticking it keeps the jobs chosen.
    screen->lkpDept->setCurrentIndex(screen->lkpDept->findData("SI"));
    EXPECT_EQ(screen->cmbJobNoFrom->currentData().toString(), "J-001");
    EXPECT_EQ(screen->cmbJobNoTo->currentData().toString(), "J-OLD");
    EXPECT_LT(screen->cmbJobNoFrom->findData("J-002"), 0);
    screen->gbDept->setChecked(false);
    ASSERT_FALSE(screen->gbDept->isChecked());
    EXPECT_GE(screen->cmbJobNoFrom->findData("J-002"), 0) << "the filter is gone";
    EXPECT_EQ(screen->cmbJobNoFrom->currentData().toString(), "J-001");
    EXPECT_EQ(screen->cmbJobNoTo->currentData().toString(), "J-OLD");
    // Choosing a From job sets To to it.
    screen->cmbJobNoFrom->setCurrentIndex(screen->cmbJobNoFrom->findData("J-002"));
    EXPECT_EQ(screen->cmbJobNoTo->currentData().toString(), "J-002");

    // Every job, every date: each job's profit is its ledger lines; the unknown job and the
    // cancelled invoice are not there.
    screen->gbJob->setChecked(false);
    screen->gbDate->setChecked(false);
    const QString plain = printed(screen->cxbtnExecute);
    platform::db::ClientDataSet& rows = screen->fdqJobLedger;
    std::map<QString, double> jobs = perJob(rows);
    EXPECT_EQ(jobs.size(), 4u) << "J-001, J-002, J-003 and J-OLD";
    EXPECT_EQ(jobs.count("J-999"), 0u);
    for (const char* job : {"J-001", "J-002", "J-003", "J-OLD"})
        EXPECT_NEAR(jobs[job], jobLedger(job), 1e-9) << job;
    EXPECT_NEAR(jobs["J-001"], 200 - 60.015, 1e-9) << "the cancelled 999 is not counted";
    EXPECT_TRUE(plain.contains("JOB LEDGER")) << plain.toStdString();
    EXPECT_FALSE(plain.contains(" / Loss"));
    EXPECT_TRUE(plain.contains("SEA JOB ONE"));
    EXPECT_TRUE(plain.contains("Grand Total"));
    EXPECT_TRUE(plain.contains("200.00"));

    // With tax: the lines' own tax once, as the save posted it; the two lines of 100.00 at 5 %
    // are 210.00, not 230.00. The USD line's tax is rounded in dollars, then at the rate.
    screen->chkIncludeTax->setChecked(true);
    screen->chkShowProfit->setChecked(true);
    const QString taxed = printed(screen->cxbtnExecute);
    jobs = perJob(rows);
    EXPECT_NEAR(jobs["J-001"], 210 - 60.015, 1e-9);
    for (const char* job : {"J-001", "J-002", "J-003"})
        EXPECT_NEAR(jobs[job], jobLedger(job) + jobTaxLines(job), 1e-9) << job;
    EXPECT_GT(jobTaxLines("J-002"), 1.8) << "0.50 USD at 3.6725";
    EXPECT_TRUE(taxed.contains("JOB PROFIT REPORT")) << taxed.toStdString();
    EXPECT_TRUE(taxed.contains(" / Loss")) << "its \"fi\" prints as a ligature";
    EXPECT_TRUE(taxed.contains("210.00"));
    EXPECT_FALSE(taxed.contains("230.00"));

    // A date range and a job range narrow the lines.
    screen->chkIncludeTax->setChecked(false);
    screen->gbDate->setChecked(true);
    screen->deFrom->setDate({2023, 3, 15});
    screen->gbJob->setChecked(true);
    screen->cmbJobNoFrom->setCurrentIndex(screen->cmbJobNoFrom->findData("J-001"));
    screen->cmbJobNoTo->setCurrentIndex(screen->cmbJobNoTo->findData("J-002"));
    const QString narrowed = printed(screen->cxbtnExecute);
    jobs = perJob(rows);
    EXPECT_EQ(jobs.size(), 2u);
    EXPECT_NEAR(jobs["J-001"], -60.015, 1e-9) << "the invoice of 10 March is before the range";
    EXPECT_TRUE(narrowed.contains("15/03/2023 - 31/12/2023")) << narrowed.toStdString();

    // Closing gives the shared job list back unfiltered.
    screen->gbDept->setChecked(true);
    screen->lkpDept->setCurrentIndex(screen->lkpDept->findData("AI"));
    EXPECT_TRUE(dmAccounts().fdqJobDeptL.Filtered());
    screen->close();
    EXPECT_FALSE(dmAccounts().fdqJobDeptL.Filtered());
}

TEST_F(JobReportsTest, TheJobSummaryShowsEachJobsIncomeExpenseAndProfitByDepartmentAndSalesman)
{
    auto* screen = open<TJobSummaryForm>(325, "Job Summary");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->cbAllDept->isChecked());
    EXPECT_FALSE(screen->cxLkpDept->isEnabled());
    EXPECT_EQ(screen->cxLkpPeriod->currentText(), "January 2023");
    EXPECT_EQ(screen->cxDtFrom->date(), QDate(2023, 1, 1));
    EXPECT_EQ(screen->cxDtTo->date(), QDate(2023, 1, 31)) << "the first period chosen";
    // "Upto" runs from the year's start to the chosen period's end.
    screen->cxCbUpto->setChecked(true);
    screen->cxLkpPeriod->setCurrentIndex(screen->cxLkpPeriod->findText("December 2023"));
    EXPECT_EQ(screen->cxDtFrom->date(), QDate(2023, 1, 1));
    EXPECT_EQ(screen->cxDtTo->date(), QDate(2023, 12, 31));

    const QString pdf = printed(screen->cxbtnExecute);
    platform::db::ClientDataSet& rows = screen->fdqJobSummary;
    const struct {
        const char* job;
        double income, expense, perc;
    } expected[] = {
        {"J-001", 200, 60.015, (200 - 60.015) / 200 * 100},
        {"J-002", jobLedger("J-002"), 0, 100},
        {"J-003", 0, 10.005, 0},  // no income: no percentage
    };
    EXPECT_EQ(rows.RecordCount(), 3) << "the job of last year has no row for its line of this year";
    for (const auto& e : expected) {
        ASSERT_TRUE(rows.Locate("JOB_NO", e.job)) << e.job;
        EXPECT_NEAR(rows.FieldByName("CREDIT").AsFloat(), e.income, 1e-9) << e.job;
        EXPECT_NEAR(rows.FieldByName("DEBIT").AsFloat(), e.expense, 1e-9) << e.job;
        EXPECT_NEAR(rows.FieldByName("balance").AsFloat(), e.income - e.expense, 1e-9) << e.job;
        EXPECT_NEAR(rows.FieldByName("perc").AsFloat(), e.perc, 1e-9) << e.job;
    }
    EXPECT_TRUE(pdf.contains("JOB SUMMARY")) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains("01/01/2023 - 31/12/2023"));
    for (const char* text : {"SEA IMPORT", "JOHN", "MARY", "SEA JOB ONE", "70 %", "100 %", "0 %", "Total:"})
        EXPECT_TRUE(pdf.contains(QLatin1String(text))) << text;

    // One salesman's jobs.
    screen->cbAllSalesman->click();
    EXPECT_TRUE(screen->cxLkpSalesman->isEnabled());
    screen->cxLkpSalesman->setCurrentIndex(screen->cxLkpSalesman->findText("MARY"));
    printed(screen->cxbtnExecute);
    EXPECT_EQ(rows.RecordCount(), 1);
    EXPECT_EQ(rows.FieldByName("JOB_NO").AsString(), "J-002");
    // One department, every salesman.
    screen->cbAllSalesman->click();
    screen->cbAllDept->click();
    screen->cxLkpDept->setCurrentIndex(screen->cxLkpDept->findData("SI"));
    printed(screen->cxbtnExecute);
    EXPECT_EQ(rows.RecordCount(), 2);
}

} // namespace
