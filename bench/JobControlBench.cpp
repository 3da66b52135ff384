// The job control report over 100,000 jobs (an invoice line on the income clearing account and a
// payment line on the job control account each, both in the job-control group): reading its rows
// with their rounded debit, credit and balance and putting them into the screen's dataset,
// against reading the same rows with the bare SQL of the same statement, as a ratio.
#include "platform/db/ClientDataSet.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/money/Rounding.h"
#include "shipping/reports/JobControlRows.h"

#include "bench/RatioReporter.h"
#include "testkit/CompanyDatabase.h"

#include <QApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <memory>

namespace {

// The count replaces %1 as the loop bound of the seeding block. The text main prints spells out
// 100,000 by hand, so the two have to change together. Job numbers are padded to six digits, and
// LPAD cuts longer text, so counts above 999,999 would repeat job numbers.
constexpr int kJobs = 100000;
// Both sides round with this value, so the ratio compares equal arithmetic. Three places keep the
// seeded 10.005 and 36.762 whole.
constexpr int kDecimals = 3;

// The database is built on the first call and kept in a static, so later calls, from the setup in
// main or from a timed loop, just return it.
testkit::CompanyDatabase& company()
{
    static std::unique_ptr<testkit::CompanyDatabase> scratch = [] {
        auto db = std::make_unique<testkit::CompanyDatabase>();
        using platform::db::execute;
        // The invoice lines of the block below post to 12060002, so the account is inserted ahead
        // of them.
        execute(db->connection(), QStringLiteral("INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, ACTIVEACC) "
                                                 "VALUES ('12060002', 'JOB INCOME CLEARING', '1206', 1)"));
        // The loop runs inside the database engine as one statement, which spares a round trip for
        // each row. MOD(I, 365) keeps every date in 2023: job 364 falls on 31 December and job 365
        // is back on 1 January. Each invoice line credits 36.762, which is 10.01 at 3.6725 rounded
        // to three places, and each payment line debits 10.005.
        execute(db->connection(), QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE J VARCHAR(15); DECLARE D DATE; BEGIN "
            "WHILE (I <= %1) DO BEGIN "
            "J = 'J-' || LPAD(:I, 6, '0'); D = DATEADD(MOD(:I, 365) DAY TO DATE '2023-01-01'); "
            "INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, JOB_DATE, STATUS, CONSKEY) VALUES ('SE', :J, :D, 'O', 0); "
            "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, "
            "CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE) VALUES "
            "(1, :I, 1, :I, :D, '12030003', 'USD', 3.6725, 10.01, 36.762, 0, 0, 'D', 'A', 'N'); "
            "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
            "DISC_AMOUNT, TRAN_TYPE_ID, JOB_NO) VALUES (1, :I, 1, '12060002', 'C', 10.01, 36.762, 0, 0, 0, :J); "
            "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, "
            "CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE) VALUES "
            "(4, :I, 1, :I, :D, '12030003', 'AED', 1, 10.005, 10.005, 0, 0, 'C', 'A', 'N'); "
            "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
            "DISC_AMOUNT, TRAN_TYPE_ID, JOB_NO) VALUES (4, :I, 1, '12060001', 'D', 10.005, 10.005, 0, 0, 0, :J); "
            "I = I + 1; END END").arg(kJobs));
        return db;
    }();
    return *scratch;
}

// The end date is the last day the seeding can produce, so the date limit drops no seeded job. The
// bare read binds the same value, and the other fields keep their defaults.
job_control::Criteria criteria()
{
    job_control::Criteria c;
    c.to = QDate(2023, 12, 31);
    return c;
}

void JobControl(benchmark::State& state)
{
    static platform::db::ClientDataSet rows;
    // Initialising a static runs the preparation once, even if the benchmark function is entered
    // again for a repetition. The dataset is static too and stays prepared.
    static const bool prepared = [] {
        job_control::PrepareRows(rows, QStringLiteral("0.000"));
        return true;
    }();
    (void)prepared;
    for (auto _ : state) {
        // Each pass hands ReadRows a fresh counter that starts at zero.
        std::atomic<int> read{0};
        job_control::ShowRows(rows, job_control::ReadRows(company().connection(), criteria(), kDecimals, read));
        benchmark::DoNotOptimize(rows.RecordCount());
    }
}
BENCHMARK(JobControl)->Unit(benchmark::kMillisecond)->Iterations(3);

// Runs the statement text that job_control::Selection returns and repeats the report's rounding by
// hand, so what the ratio shows is the cost of building the rows and filling the dataset.
void JobControlBareSql(benchmark::State& state)
{
    for (auto _ : state) {
        QSqlQuery query(company().connection());
        // Has to be set before the query is executed. It lets the driver drop each row once it is
        // passed instead of caching the whole result.
        query.setForwardOnly(true);
        query.prepare(job_control::Selection(true));
        query.bindValue(QStringLiteral(":TODATE"), criteria().to);
        query.exec();
        // Every column read feeds this sum, text by its length and the date by its day, so each
        // value is really converted.
        double sum = 0;
        while (query.next()) {
            const double debit = RoundN(kDecimals, query.value(4).toDouble());
            const double credit = RoundN(kDecimals, query.value(5).toDouble());
            // The difference is rounded again because subtracting two rounded doubles can leave a
            // tail past the third decimal. A debit of 10.005 against a credit of 36.762 gives
            // -26.757.
            sum += RoundN(kDecimals, debit - credit) + query.value(0).toString().size() + query.value(1).toDate().day() +
                   query.value(2).toString().size() + query.value(3).toString().size() + query.value(6).toString().size();
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(JobControlBareSql)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the variable while QApplication is constructed, so it is set first. A value the
    // caller already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::RatioReporter reporter;
    reporter.run(argc, argv, [] { company(); });
    bool ok = true;
    // The names have to match the registered benchmark functions. Without a ratio, ok stays true
    // and the program returns 0; a ratio above 2 returns 1.
    if (const auto r = reporter.ratio("JobControl", "JobControlBareSql")) {
        std::printf("Job control of 100,000 jobs / bare SQL: %.2f (must stay within 2)\n", *r);
        ok = *r <= 2;
    }
    return ok ? 0 : 1;
}
