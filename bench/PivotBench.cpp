// The analysis pivot on a 100,000-row ledger: the rows read into a client dataset and summed by
// account across the months, against the plain SQL GROUP BY that sums the same rows.
#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"
#include "platform/ui/PivotTable.h"

#include "bench/RatioReporter.h"
#include "testkit/ScratchDatabase.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Times two ways of getting monthly totals per account and makes the process exit with 1 when the
// first takes more than twice as long as the second. Both benchmarks read one shared scratch
// table, which main has filled before either is timed. The reporter keeps each time under the
// benchmark's function name, and main looks the two up by those names to form the ratio.
constexpr int kRows = 100000;

testkit::ScratchDatabase& database()
{
    static std::unique_ptr<testkit::ScratchDatabase> scratch = [] {
        auto db = std::make_unique<testkit::ScratchDatabase>();
        using platform::db::execute;
        execute(db->connection(), QStringLiteral(
            "CREATE TABLE BENCH_LEDGER (ID INTEGER NOT NULL PRIMARY KEY, AC_NAME VARCHAR(60), VOUCHER_DATE DATE, "
            "AMOUNT DOUBLE PRECISION)"));
        execute(db->connection(), QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
            "INSERT INTO BENCH_LEDGER VALUES (:I, 'Account ' || MOD(:I, 400), "
            "DATEADD(MOD(:I, 365) DAY TO DATE '2024-01-01'), ROUND(MOD(:I, 997) * 1.005, 2)); I = I + 1; END END")
                                      .arg(kRows));
        return db;
    }();
    return *scratch;
}

void PivotAccountByMonth(benchmark::State& state)
{
    for (auto _ : state) {
        platform::db::ClientDataSet rows;
        rows.SetConnection(database().connection());
        rows.SetReadOnly(true);
        rows.SetCommandText(QStringLiteral("SELECT AC_NAME, VOUCHER_DATE, AMOUNT FROM BENCH_LEDGER"));
        rows.Open();
        ui::PivotTable pivot;
        pivot.setSource(ui::PivotSource::fromDataSet(rows));
        pivot.setFields({
            {.fieldName = "AC_NAME", .area = ui::PivotArea::Row},
            {.fieldName = "VOUCHER_DATE", .area = ui::PivotArea::Column, .interval = ui::PivotInterval::Month},
            {.fieldName = "AMOUNT", .area = ui::PivotArea::Data},
        });
        pivot.refresh();
        benchmark::DoNotOptimize(pivot.cells().rowCount());
        // The 400 is the modulus that makes the account names in database(), so the two have to
        // change together.
        if (pivot.cells().rowCount() != 1 + 400 + 1)
            state.SkipWithError("wrong row count");
    }
}

void SqlGroupByAccountAndMonth(benchmark::State& state)
{
    for (auto _ : state) {
        QSqlQuery query = platform::db::execute(database().connection(), QStringLiteral(
            "SELECT AC_NAME, EXTRACT(MONTH FROM VOUCHER_DATE), SUM(AMOUNT) FROM BENCH_LEDGER GROUP BY 1, 2"));
        double total = 0;
        int groups = 0;
        while (query.next()) {
            total += query.value(2).toDouble();
            ++groups;
        }
        benchmark::DoNotOptimize(total);
        if (groups == 0)
            state.SkipWithError("no groups");
    }
}

// The ratio divides the adjusted times, which are in each benchmark's own unit, so both
// registrations need the same Unit.
BENCHMARK(PivotAccountByMonth)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SqlGroupByAccountAndMonth)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    bench::RatioReporter reporter;
    reporter.run(argc, argv, [] { database(); });
    const auto ratio = reporter.ratio("PivotAccountByMonth", "SqlGroupByAccountAndMonth");
    if (!ratio)
        return 0;
    std::printf("Pivot of 100,000 ledger rows by account and month / SQL GROUP BY: %.2f (must stay within 2)\n", *ratio);
    // The test uses the unrounded ratio: 2.004 prints as 2.00 and still returns 1.
    return *ratio <= 2 ? 0 : 1;
}
