// Opening 100,000 rows of a 20-column table in a client dataset and scrolling through them,
// against reading the same rows with a bare forward-only QSqlQuery loop.
#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"

#include "testkit/ScratchDatabase.h"
#include "bench/RatioReporter.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kRows = 100000;
const QString kSelect = QStringLiteral("SELECT * FROM BENCH_ROWS ORDER BY ID");

testkit::ScratchDatabase& database()
{
    static std::unique_ptr<testkit::ScratchDatabase> scratch = [] {
        auto db = std::make_unique<testkit::ScratchDatabase>();
        using platform::db::execute;
        execute(db->connection(), QStringLiteral(
            "CREATE TABLE BENCH_ROWS (ID INTEGER NOT NULL PRIMARY KEY, "
            "CODE VARCHAR(10), NAME VARCHAR(60), CITY VARCHAR(30), ACCOUNT VARCHAR(8), SIDE VARCHAR(1), "
            "QTY INTEGER, LINES SMALLINT, SERIAL BIGINT, AMOUNT DOUBLE PRECISION, FC_AMOUNT DOUBLE PRECISION, "
            "RATE NUMERIC(18,4), DISC DOUBLE PRECISION, DOC_DATE DATE, DUE_DATE DATE, CREATED TIMESTAMP, "
            "STATUS VARCHAR(1), NOTE VARCHAR(100), REF_NO VARCHAR(20), DEPT VARCHAR(10))"));
        execute(db->connection(), QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
            "INSERT INTO BENCH_ROWS VALUES (:I, 'C' || MOD(:I, 997), 'Customer name ' || :I, 'City ' || MOD(:I, 50), "
            "'1101' || LPAD(MOD(:I, 9999), 4, '0'), IIF(MOD(:I, 2) = 0, 'D', 'C'), MOD(:I, 1000), MOD(:I, 30), "
            ":I * 7, :I * 1.25, :I * 0.5, 3.6725, 0, DATEADD(MOD(:I, 3000) DAY TO DATE '2015-01-01'), "
            "DATEADD(MOD(:I, 3000) + 30 DAY TO DATE '2015-01-01'), TIMESTAMP '2024-01-01 10:00:00', 'A', "
            "'Narration of line ' || :I, 'REF' || :I, 'DEPT' || MOD(:I, 7)); I = I + 1; END END").arg(kRows));
        return db;
    }();
    return *scratch;
}

// Touches a value so that the reads cannot be optimised away.
size_t weigh(const QVariant& v)
{
    return v.isNull() ? 0 : size_t(v.typeId());
}

void BareQueryLoop(benchmark::State& state)
{
    const QSqlDatabase db = database().connection();
    for (auto _ : state) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(kSelect);
        const int columns = q.record().count();
        size_t weight = 0;
        int rows = 0;
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                weight += weigh(q.value(c));
            ++rows;
        }
        benchmark::DoNotOptimize(weight);
        if (rows != kRows)
            state.SkipWithError("wrong row count");
    }
}

void ClientDataSetOpenAndScroll(benchmark::State& state)
{
    const QSqlDatabase db = database().connection();
    for (auto _ : state) {
        platform::db::ClientDataSet cds;
        cds.SetConnection(db);
        cds.SetCommandText(kSelect);
        cds.Open();
        std::vector<platform::db::Field*> fields;
        for (int i = 0; i < cds.FieldCount(); ++i)
            fields.push_back(&cds.Fields(i));
        size_t weight = 0;
        int rows = 0;
        for (cds.First(); !cds.Eof(); cds.Next()) {
            for (platform::db::Field* f : fields)
                weight += weigh(f->Value());
            ++rows;
        }
        benchmark::DoNotOptimize(weight);
        if (rows != kRows)
            state.SkipWithError("wrong row count");
    }
}

BENCHMARK(BareQueryLoop)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ClientDataSetOpenAndScroll)->Unit(benchmark::kMillisecond)->Iterations(5);


} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    database();  // the table is filled once, outside the timings
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto bare = reporter.times.find("BareQueryLoop");
    const auto ours = reporter.times.find("ClientDataSetOpenAndScroll");
    if (bare == reporter.times.end() || ours == reporter.times.end() || bare->second <= 0)
        return 0;  // a filter left one of them out
    const double ratio = ours->second / bare->second;
    std::printf("ClientDataSet / bare QSqlQuery loop over %d rows of 20 columns: %.2f (must stay within 3)\n",
                kRows, ratio);
    return ratio <= 3.0 ? 0 : 1;
}
