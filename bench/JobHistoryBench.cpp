// The job history over 100,000 air jobs (a house and an invoice each): reading the list of the
// year, against reading the same rows with the bare SQL of the same statement, as a ratio.
#include "platform/db/ClientDataSet.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shipping/reports/JobHistory.h"

#include "bench/BenchReads.h"
#include "bench/RatioReporter.h"
#include "testkit/CompanyDatabase.h"

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kJobs = 100000;
// The seeding spreads its dates over exactly these 365 days, so the range takes in every seeded
// job. Both benchmarks read with the same two dates.
const QDate kFrom(2023, 1, 1);
const QDate kTo(2023, 12, 31);

// Besides the scratch database, the first call creates the named Accounts connection. The bare
// read looks that connection up by name without calling this function, so the setup in main must
// have run before it.
testkit::CompanyDatabase& company()
{
    static std::unique_ptr<testkit::CompanyDatabase> scratch = [] {
        auto db = std::make_unique<testkit::CompanyDatabase>();
        using platform::db::execute;
        execute(db->connection(), QStringLiteral("INSERT INTO S_SHIPCUSTOMER (SHIPCUSTKEY, CUSTNAME) VALUES (1, 'GULF TRADING')"));
        execute(db->connection(), QStringLiteral("INSERT INTO S_SHIPCUSTOMER (SHIPCUSTKEY, CUSTNAME) VALUES (2, 'BLUE SANDS LLC')"));
        execute(db->connection(), QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE D DATE; BEGIN "
            "WHILE (I <= %1) DO BEGIN "
            "D = DATEADD(MOD(:I, 365) DAY TO DATE '2023-01-01'); "
            "INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, MAWB_NO, CONS_KEY, NO_OF_PACKAGES, GROSS_WT) "
            "VALUES (:I, 'AI-' || LPAD(:I, 6, '0'), 'AI', :D, '176-' || :I, 1, 5, 120.5); "
            "INSERT INTO S_AIRDET (JOB_KEY, SLNO, HAW_NO, CONS_KEY, NO_OF_PACKAGES, GROSS_WT) "
            "VALUES (:I, 1, 'H-' || :I, 2, 3, 70.25); "
            "INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, JOB_TYPE, JOB_KEY, HOUSE_KEY, TOTAL_AMOUNT, "
            "EXCH_RATE, TRAN_STATUS) VALUES (:I, :I, :D, 1, 'AI', :I, 1, 10.01, 3.6725, 'A'); "
            "I = I + 1; END END").arg(kJobs));
        // cloneDatabase copies the settings but does not open the connection, hence the open call.
        // The clone is a separate connection and sees just what the first one has committed, so it
        // comes after the seeding.
        QSqlDatabase::cloneDatabase(db->connection(), QString::fromLatin1(platform::db::connection_names::Accounts)).open();
        return db;
    }();
    return *scratch;
}

// One instance serves the setup and every timed pass, so its construction falls into the first
// call, which main makes during setup.
JobHistory& history()
{
    static JobHistory instance;
    return instance;
}

void JobHistoryList(benchmark::State& state)
{
    // Each pass runs the fill anew and then walks the resulting dataset, so both the query and the
    // reading of its rows are timed.
    for (auto _ : state) {
        history().Fill(QStringLiteral("AI"), kFrom, kTo);
        benchmark::DoNotOptimize(bench::readAll(history().cdsTmpJobHistory));
    }
}
BENCHMARK(JobHistoryList)->Unit(benchmark::kMillisecond)->Iterations(3);

void JobHistoryBareSql(benchmark::State& state)
{
    for (auto _ : state) {
        QSqlQuery query(QSqlDatabase::database(QString::fromLatin1(platform::db::connection_names::Accounts)));
        query.setForwardOnly(true);
        // The statement comes from the report's own class, so a change to the report's SQL reaches
        // this side as well. The three bound names have to stay those of that text.
        query.prepare(JobHistory::BuildAirHistoryQuery());
        query.bindValue(QStringLiteral(":Fdate"), kFrom);
        query.bindValue(QStringLiteral(":Tdate"), kTo);
        query.bindValue(QStringLiteral(":jobtype"), QStringLiteral("AI"));
        query.exec();
        benchmark::DoNotOptimize(bench::readAll(query));
    }
}
BENCHMARK(JobHistoryBareSql)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::RatioReporter reporter;
    // company() comes first because it opens the Accounts connection. The Fill after it constructs
    // the history object and runs the report once outside the timed loops.
    reporter.run(argc, argv, [] {
        company();
        history().Fill(QStringLiteral("AI"), kFrom, kTo);
    });
    bool ok = true;
    // The ratio is empty when it cannot be formed, and the program then returns 0. Just a measured
    // ratio above 2 makes it return 1.
    if (const auto r = reporter.ratio("JobHistoryList", "JobHistoryBareSql")) {
        std::printf("Job history of 100,000 jobs / bare SQL: %.2f (must stay within 2)\n", *r);
        ok = *r <= 2;
    }
    return ok ? 0 : 1;
}
