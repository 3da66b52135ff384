// The chart of accounts tree on a company with 20,000 accounts: filling the tree (one query per
// level) and showing it in a tree view, against the same four queries read bare. Prints the time,
// the ratio, and fails when the tree takes longer than 300 ms.
#include "accounts/core/ChartTree.h"
#include "platform/db/Query.h"

#include "bench/RatioReporter.h"
#include "testkit/CompanyDatabase.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Fills one scratch company with accounts and times two jobs over it: reading the four level
// tables with plain SQL, and loading the tree model and attaching it to a view. Both benchmarks
// share the database that company() builds on its first call. Its main function makes that call
// before the run, so the filling stays out of the times, then turns the two reported times into
// the printed line and the exit code.
constexpr int kAccounts = 20000;

testkit::CompanyDatabase& company()
{
    static std::unique_ptr<testkit::CompanyDatabase> db = [] {
        auto made = std::make_unique<testkit::CompanyDatabase>();
        using platform::db::execute;
        // Two new groups of 50 sub-groups each, 200 accounts in every sub-group.
        execute(made->connection(), QStringLiteral("INSERT INTO ACLEVEL2 (L2_CODE, L2_NAME, PARENT_CODE) VALUES ('53', 'A', '5')"));
        execute(made->connection(), QStringLiteral("INSERT INTO ACLEVEL2 (L2_CODE, L2_NAME, PARENT_CODE) VALUES ('54', 'B', '5')"));
        execute(made->connection(), QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE G VARCHAR(4); BEGIN WHILE (I < %1) DO BEGIN "
            "G = IIF(I / 200 < 50, '53', '54') || LPAD(MOD(I / 200, 50) + 1, 2, '0'); "
            "IF (MOD(I, 200) = 0) THEN INSERT INTO ACLEVEL3 (L3_CODE, L3_NAME, PARENT_CODE, SUBGROUP_TYPE, ALPHA_CODES) "
            "VALUES (:G, 'GROUP ' || :G, LEFT(:G, 2), '7', 'N'); "
            "INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, ACTIVEACC) "
            "VALUES (:G || LPAD(MOD(:I, 200) + 1, 4, '0'), 'EXPENSE ACCOUNT ' || :I, :G, 1); I = I + 1; END END")
                                          .arg(kAccounts));
        return made;
    }();
    return *db;
}

void BareLevelQueries(benchmark::State& state)
{
    const QSqlDatabase db = company().connection();
    // The first level has no parent column, so a NULL stands in for it and the loop can read three
    // values from each statement.
    const char* const statements[] = {
        "SELECT L1_CODE, L1_NAME, CAST(NULL AS VARCHAR(1)) FROM ACLEVE1 ORDER BY L1_CODE",
        "SELECT L2_CODE, L2_NAME, PARENT_CODE FROM ACLEVEL2 ORDER BY L2_CODE",
        "SELECT L3_CODE, L3_NAME, PARENT_CODE FROM ACLEVEL3 ORDER BY L3_CODE",
        "SELECT AC_CODE, AC_NAME, PARENT_CODE FROM ACMASTER ORDER BY AC_CODE"};
    for (auto _ : state) {
        int rows = 0;
        for (const char* sql : statements) {
            QSqlQuery query = platform::db::execute(db, QString::fromLatin1(sql));
            while (query.next()) {
                benchmark::DoNotOptimize(query.value(0).toString());
                benchmark::DoNotOptimize(query.value(1).toString());
                benchmark::DoNotOptimize(query.value(2).toString());
                ++rows;
            }
        }
        // The group rows are counted along with the accounts, so this can only be a lower bound,
        // not an exact count.
        if (rows < kAccounts)
            state.SkipWithError("the accounts are missing");
    }
}

void ChartTreeShown(benchmark::State& state)
{
    const QSqlDatabase db = company().connection();
    for (auto _ : state) {
        // The view does not own the model. The model is declared later and so is destroyed first,
        // which Qt's item views cope with by dropping it. Building and destroying both is part of
        // the measured time.
        QTreeView view;
        std::unique_ptr<QStandardItemModel> model = chart::LoadChartTree(db);
        view.setModel(model.get());
        view.setCurrentIndex(model->index(0, 0));
        benchmark::DoNotOptimize(model->rowCount());
    }
}

BENCHMARK(BareLevelQueries)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ChartTreeShown)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // QApplication picks its platform plugin while it is constructed, so the variable must be set
    // before that. A value from the environment wins; otherwise the benchmark runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    company();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double tree = reporter.times["ChartTreeShown"];
    const double bare = reporter.times["BareLevelQueries"];
    // Stops a time of zero or less from reaching the division below, and counts it as a failed
    // run.
    if (tree <= 0 || bare <= 0)
        return 1;
    std::printf("Chart tree of %d accounts: %.1f ms (must stay within 300 ms); bare queries %.1f ms; ratio %.2f\n",
                kAccounts, tree, bare, tree / bare);
    return tree <= 300.0 ? 0 : 1;
}
