// The shipping quick view's job list over 100,000 sea jobs (one house each, every other house
// with an invoice in dollars at 3.6725): the rows read into the screen's dataset, against reading
// the same rows of the same procedure with bare SQL, as a ratio.
#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"
#include "shipping/reports/QuickViewSets.h"

#include "bench/RatioReporter.h"
#include "testkit/CompanyDatabase.h"

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Compares loading the job list through the screen's own dataset with stepping through the same
// stored procedure directly. main has the scratch company filled before either benchmark starts,
// and both ask for the same date range, so they cover the same jobs. The exit code is 1 when the
// dataset takes more than twice the time of the bare query.
constexpr int kJobs = 100000;
// The range has to span all the job dates that company() writes, since the row count check expects
// kJobs rows back.
const QDate kFrom(2023, 1, 1);
const QDate kTo(2023, 12, 31);

testkit::CompanyDatabase& company()
{
    static std::unique_ptr<testkit::CompanyDatabase> scratch = [] {
        auto db = std::make_unique<testkit::CompanyDatabase>();
        platform::db::execute(db->connection(), QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE J VARCHAR(15); DECLARE D DATE; BEGIN "
            "WHILE (I <= %1) DO BEGIN "
            "J = 'SI/' || LPAD(:I, 6, '0'); D = DATEADD(MOD(:I, 365) DAY TO DATE '2023-01-01'); "
            "INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE, FIN_YR_CODE, CURR_CODE, "
            "EXCHRATE, MASTER_BL_NO) VALUES (:I, :J, 'SI', :D, 'O', 'SI', 1, 'AED', 1, 'MBL-' || :I); "
            "INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO, ALPHA_CODE, CONSIGNEE, SHIPPER, DESC_GOODS, GROSS_WT) "
            "VALUES (:I, 1, 'HBL-' || :I, 'A', 'CONSIGNEE ' || :I, 'SHIPPER ' || :I, 'BOXES', 10.005); "
            "IF (MOD(I, 2) = 0) THEN "
            "INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, TRAN_NO, AC_CODE, JOB_TYPE, JOB_KEY, "
            "JOB_NO, HOUSE_KEY, CURR_CODE, EXCH_RATE, AMOUNT, TOTAL_AMOUNT, TRAN_STATUS, FIN_YR_CODE) VALUES "
            "(:I, :I, :D, 1, :I, '12030003', 'SI', :I, :J, 1, 'USD', 3.6725, 10.01, 10.01, 'A', 1); "
            "I = I + 1; END END").arg(kJobs));
        return db;
    }();
    return *scratch;
}

void QuickViewJobList(benchmark::State& state)
{
    // Local statics are destroyed in reverse order of construction. main has company() built
    // first, so these datasets go before the database they are connected to.
    static QuickViewSets sets;
    sets.cdsJobList.SetConnection(company().connection());
    for (auto _ : state) {
        sets.LoadJobList(kFrom, kTo);
        benchmark::DoNotOptimize(sets.cdsJobList.RecordCount());
    }
    // Checked once after the loop, on the rows of the last load.
    if (sets.cdsJobList.RecordCount() != kJobs)
        state.SkipWithError("the job list lacks rows");
}
BENCHMARK(QuickViewJobList)->Unit(benchmark::kMillisecond)->Iterations(3);

void QuickViewJobListBareSql(benchmark::State& state)
{
    for (auto _ : state) {
        QSqlQuery query(company().connection());
        // Qt wants this set before the query is prepared; it lets the driver drop rows already
        // passed instead of caching them.
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT * FROM PROC_JOBLIST(:FROMDATE, :TODATE)"));
        query.bindValue(QStringLiteral(":FROMDATE"), kFrom);
        query.bindValue(QStringLiteral(":TODATE"), kTo);
        query.exec();
        const int columns = query.record().count();
        qint64 touched = 0;
        // Fetching each column of each row makes the bare side pay for handing over the values
        // too, not just for moving the cursor.
        while (query.next())
            for (int c = 0; c < columns; ++c)
                touched += query.value(c).isNull() ? 0 : 1;
        benchmark::DoNotOptimize(touched);
    }
}
BENCHMARK(QuickViewJobListBareSql)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen when QApplication is constructed, so the variable has to be
    // set before that. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::RatioReporter reporter;
    reporter.run(argc, argv, [] { company(); });
    bool ok = true;
    if (const auto r = reporter.ratio("QuickViewJobList", "QuickViewJobListBareSql")) {
        std::printf("Quick view job list of 100,000 jobs / bare SQL: %.2f (must stay within 2)\n", *r);
        ok = *r <= 2;
    }
    return ok ? 0 : 1;
}
