// Client datasets against the same work done more plainly, each pair printed as a ratio with its
// bound:
//   - opening 100,000 rows of a 20-column table and scrolling through them, against a bare
//     forward-only QSqlQuery loop over the same rows;
//   - Close, SetParam and Open of a query of 3 rows, against a bare prepared query run again, and
//     against a bare query prepared each time (the reopened dataset reads fresh rows, which a
//     prepared select of the Qt driver does not: it stays in the snapshot of its first run);
//   - appending 100,000 rows to a memory table in the order of an index on two fields, against
//     the same appends without the index;
//   - 2,000 moves of a master over details of 100,000 loaded lines, against the same moves over
//     1,000 lines (each master has 50 lines in both);
//   - reading a lookup column with every row of the 100,000, against the same read without it.
#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"

#include "testkit/ScratchDatabase.h"
#include "bench/RatioReporter.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

using platform::db::ClientDataSet;
using platform::db::Field;
using platform::db::FieldType;

constexpr int kRows = 100000;
constexpr int kJobs = 2000;         // 50 lines each
constexpr int kMovedJobs = 20;      // the masters the moves go over: 1,000 lines
constexpr int kMoves = 2000;
constexpr int kAccounts = 10000;
const QString kSelect = QStringLiteral("SELECT * FROM BENCH_ROWS ORDER BY ID");
const QString kThreeRows = QStringLiteral("SELECT * FROM BENCH_ROWS WHERE ID BETWEEN :FIRST AND :FIRST + 2");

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
        execute(db->connection(), QStringLiteral(
            "CREATE TABLE BENCH_JOBS (JOB_KEY INTEGER NOT NULL PRIMARY KEY, JOB_NO VARCHAR(15))"));
        execute(db->connection(), QStringLiteral(
            "CREATE TABLE BENCH_LINES (JOB_KEY INTEGER NOT NULL, SLNO INTEGER NOT NULL, DESCRIPTION VARCHAR(40), "
            "AMOUNT DOUBLE PRECISION, PRIMARY KEY (JOB_KEY, SLNO))"));
        execute(db->connection(), QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
            "IF (I < %2) THEN INSERT INTO BENCH_JOBS VALUES (:I, 'SI/' || :I); "
            "INSERT INTO BENCH_LINES VALUES (MOD(:I, %2), :I, 'Line ' || :I, :I * 1.5); I = I + 1; END END")
                    .arg(kRows).arg(kJobs));
        execute(db->connection(), QStringLiteral("CREATE TABLE BENCH_ACCOUNTS (CODE VARCHAR(8) NOT NULL PRIMARY KEY, "
                                                 "NAME VARCHAR(40))"));
        execute(db->connection(), QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
            "INSERT INTO BENCH_ACCOUNTS VALUES ('1101' || LPAD(:I, 4, '0'), 'Account ' || :I); I = I + 1; END END")
                    .arg(kAccounts));
        return db;
    }();
    return *scratch;
}

// Touches a value so that the reads cannot be optimised away.
size_t weigh(const QVariant& v)
{
    return v.isNull() ? 0 : size_t(v.typeId());
}

// Reads every column of every row the query returns; returns the number of rows.
int readAll(QSqlQuery& q, int columns)
{
    size_t weight = 0;
    int rows = 0;
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            weight += weigh(q.value(c));
        ++rows;
    }
    benchmark::DoNotOptimize(weight);
    return rows;
}

// ---------------------------------------------------------------------------------------------
// Opening and scrolling

void BareQueryLoop(benchmark::State& state)
{
    const QSqlDatabase db = database().connection();
    for (auto _ : state) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(kSelect);
        const int columns = q.record().count();
        const int rows = readAll(q, columns);
        if (rows != kRows)
            state.SkipWithError("wrong row count");
    }
}

// Scrolls through every record reading every field; returns the number of records.
int scrollAll(ClientDataSet& cds)
{
    std::vector<Field*> fields;
    for (int i = 0; i < cds.FieldCount(); ++i)
        fields.push_back(&cds.Fields(i));
    size_t weight = 0;
    int rows = 0;
    for (cds.First(); !cds.Eof(); cds.Next()) {
        for (Field* f : fields)
            weight += weigh(f->Value());
        ++rows;
    }
    benchmark::DoNotOptimize(weight);
    return rows;
}

void ClientDataSetOpenAndScroll(benchmark::State& state)
{
    const QSqlDatabase db = database().connection();
    for (auto _ : state) {
        ClientDataSet cds;
        cds.SetConnection(db);
        cds.SetCommandText(kSelect);
        cds.Open();
        if (scrollAll(cds) != kRows)
            state.SkipWithError("wrong row count");
    }
}

// ---------------------------------------------------------------------------------------------
// Opening a small query again and again

void BarePreparedQuery(benchmark::State& state)
{
    const QSqlDatabase db = database().connection();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(kThreeRows);
    q.bindValue(QStringLiteral(":FIRST"), 0);
    q.exec();
    const int columns = q.record().count();  // asked once: with a NUMERIC column the driver asks the catalogue
    int first = 0;
    for (auto _ : state) {
        q.bindValue(QStringLiteral(":FIRST"), first);
        first = (first + 3) % (kRows - 3);
        q.exec();
        const int rows = readAll(q, columns);
        if (rows != 3)
            state.SkipWithError("wrong row count");
    }
}

// The same query prepared and run in a statement of its own each time, as a dataset must to read
// fresh rows: with the Qt driver a prepared select stays in the transaction of its first run.
void BarePreparedEachTime(benchmark::State& state)
{
    const QSqlDatabase db = database().connection();
    int first = 0;
    int columns = 0;
    for (auto _ : state) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(kThreeRows);
        q.bindValue(QStringLiteral(":FIRST"), first);
        first = (first + 3) % (kRows - 3);
        q.exec();
        if (columns == 0)
            columns = q.record().count();
        const int rows = readAll(q, columns);
        if (rows != 3)
            state.SkipWithError("wrong row count");
    }
}

void ClientDataSetReopen(benchmark::State& state)
{
    ClientDataSet cds;
    cds.SetConnection(database().connection());
    cds.SetCommandText(kThreeRows);
    int first = 0;
    for (auto _ : state) {
        cds.Close();
        cds.SetParam(QStringLiteral("FIRST"), first);
        first = (first + 3) % (kRows - 3);
        cds.Open();
        if (scrollAll(cds) != 3)
            state.SkipWithError("wrong row count");
    }
}

// ---------------------------------------------------------------------------------------------
// Appending to a memory table

void appendRows(benchmark::State& state, bool indexed)
{
    for (auto _ : state) {
        ClientDataSet totals;
        totals.AddField(QStringLiteral("AC_CODE"), FieldType::String, 8);
        totals.AddField(QStringLiteral("DR_CR"), FieldType::String, 1);
        totals.AddField(QStringLiteral("AMOUNT"), FieldType::Currency);
        if (indexed)
            totals.SetIndexFieldNames(QStringLiteral("AC_CODE;DR_CR"));
        totals.CreateDataSet();
        Field& account = totals.FieldByName(QStringLiteral("AC_CODE"));
        Field& side = totals.FieldByName(QStringLiteral("DR_CR"));
        Field& amount = totals.FieldByName(QStringLiteral("AMOUNT"));
        for (int i = 0; i < kRows; ++i) {
            const int scattered = int((qint64(i) * 7919) % kRows);
            totals.Append();
            account.SetValue(QStringLiteral("%1").arg(scattered, 8, 10, QLatin1Char('0')));
            side.SetValue(i % 2 ? QStringLiteral("C") : QStringLiteral("D"));
            amount.SetValue(i * 0.25);
            totals.Post();
        }
        if (totals.RecordCount() != kRows)
            state.SkipWithError("wrong row count");
    }
}

void MemoryTableAppend(benchmark::State& state)
{
    appendRows(state, false);
}

void IndexedMemoryTableAppend(benchmark::State& state)
{
    appendRows(state, true);
}

// ---------------------------------------------------------------------------------------------
// Moving a master over many detail lines

void moveMaster(benchmark::State& state, const QString& lines)
{
    const QSqlDatabase db = database().connection();
    ClientDataSet jobs;
    jobs.SetConnection(db);
    jobs.SetCommandText(QStringLiteral("SELECT * FROM BENCH_JOBS WHERE JOB_KEY < %1 ORDER BY JOB_KEY").arg(kMovedJobs));
    ClientDataSet detail;
    detail.SetConnection(db);
    detail.SetCommandText(lines);
    detail.SetMasterSource(&jobs, QStringLiteral("JOB_KEY"));
    jobs.Open();
    detail.Open();
    for (auto _ : state) {
        int shown = 0;
        for (int move = 0; move < kMoves; ++move) {
            if (move % kMovedJobs == 0)
                jobs.First();
            else
                jobs.Next();
            shown += detail.RecordCount();
        }
        if (shown != kMoves * (kRows / kJobs))
            state.SkipWithError("wrong line count");
    }
}

void MasterMovesOverFewLines(benchmark::State& state)
{
    moveMaster(state, QStringLiteral("SELECT * FROM BENCH_LINES WHERE JOB_KEY < %1 ORDER BY SLNO").arg(kMovedJobs));
}

void MasterMovesOverManyLines(benchmark::State& state)
{
    moveMaster(state, QStringLiteral("SELECT * FROM BENCH_LINES ORDER BY SLNO"));
}

// ---------------------------------------------------------------------------------------------
// A lookup column

void readRows(benchmark::State& state, bool withLookup)
{
    const QSqlDatabase db = database().connection();
    ClientDataSet accounts;
    accounts.SetConnection(db);
    accounts.SetCommandText(QStringLiteral("SELECT * FROM BENCH_ACCOUNTS"));
    accounts.Open();
    ClientDataSet rows;
    rows.SetConnection(db);
    rows.SetCommandText(kSelect);
    if (withLookup)
        rows.AddLookupField(QStringLiteral("ACCOUNT_NAME"), FieldType::String, 40, QStringLiteral("ACCOUNT"), accounts,
                            QStringLiteral("CODE"), QStringLiteral("NAME"));
    rows.Open();
    for (auto _ : state)
        if (scrollAll(rows) != kRows)
            state.SkipWithError("wrong row count");
}

void ReadWithoutLookup(benchmark::State& state)
{
    readRows(state, false);
}

void ReadWithLookupColumn(benchmark::State& state)
{
    readRows(state, true);
}

BENCHMARK(BareQueryLoop)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ClientDataSetOpenAndScroll)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BarePreparedQuery)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BarePreparedEachTime)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(ClientDataSetReopen)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(MemoryTableAppend)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(IndexedMemoryTableAppend)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(MasterMovesOverFewLines)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(MasterMovesOverManyLines)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ReadWithoutLookup)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ReadWithLookupColumn)->Unit(benchmark::kMillisecond)->Iterations(5);

struct Pair {
    const char* ours;
    const char* plain;
    const char* what;
    double bound;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::RatioReporter reporter;
    reporter.run(argc, argv, [] { database(); });  // the tables are filled once, outside the timings
    const Pair pairs[] = {
        {"ClientDataSetOpenAndScroll", "BareQueryLoop",
         "open and scroll of 100,000 rows of 20 columns / bare QSqlQuery loop", 1.5},
        {"ClientDataSetReopen", "BarePreparedQuery", "Close, SetParam, Open of 3 rows / bare prepared query", 3.0},
        {"ClientDataSetReopen", "BarePreparedEachTime",
         "Close, SetParam, Open of 3 rows / bare query prepared each time", 1.5},
        {"IndexedMemoryTableAppend", "MemoryTableAppend", "indexed append of 100,000 rows / unindexed append", 3.0},
        {"MasterMovesOverManyLines", "MasterMovesOverFewLines",
         "2,000 master moves over 100,000 lines / over 1,000 lines", 2.0},
        {"ReadWithLookupColumn", "ReadWithoutLookup", "read of 100,000 rows with a lookup column / without", 2.0},
    };
    bool withinBounds = true;
    for (const Pair& pair : pairs) {
        const std::optional<double> ratio = reporter.ratio(pair.ours, pair.plain);
        if (!ratio)
            continue;  // a filter left one of them out
        std::printf("%s: %.2f (must stay within %.1f)\n", pair.what, *ratio, pair.bound);
        withinBounds = withinBounds && *ratio <= pair.bound;
    }
    return withinBounds ? 0 : 1;
}
