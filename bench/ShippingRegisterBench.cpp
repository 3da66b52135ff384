// The job status and daily sales registers over 100,000 jobs (a house and an invoice each):
// opening the register's rows with their per-row rules, against reading the same rows with the
// bare SQL of the same statements, as ratios.
#include "platform/db/ClientDataSet.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shipping/reports/ShippingRegisters.h"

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

// One job, one house and one invoice are written per count. The labels in main repeat the number
// as text.
constexpr int kJobs = 100000;
// Both registers are opened for this year, and the offsets MOD(I, 365) keep the job and voucher
// dates inside it.
const QDate kFrom(2023, 1, 1);
const QDate kTo(2023, 12, 31);

// Builds the database on the first call and hands back the same one afterwards. Main calls it for
// that effect alone, before the registers are first used.
testkit::CompanyDatabase& company()
{
    static std::unique_ptr<testkit::CompanyDatabase> scratch = [] {
        auto db = std::make_unique<testkit::CompanyDatabase>();
        using platform::db::execute;
        // The rows vary so that per-row rules meet different cases. Every tenth house has the text
        // 'n/a' as its measurement, the others a number: job 13 gets 13.5, job 20 gets 'n/a'.
        // Every seventh invoice has TRAN_CODE 11 instead of 1, and amounts run from 10.005 to
        // 109.005. HOUSE_KEY 1 points at the house's SLNO 1.
        execute(db->connection(), QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
            "INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, MASTER_BL_NO) VALUES "
            "(:I, 'SE/' || LPAD(:I, 6, '0'), 'SE', DATEADD(MOD(:I, 365) DAY TO DATE '2023-01-01'), 'O', 'MBL' || :I); "
            "INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO, MEASUREMENT, GROSS_WT, NO_PACKAGES, CONSIGNEE) VALUES "
            "(:I, 1, 'HBL' || :I, IIF(MOD(:I, 10) = 0, 'n/a', (MOD(:I, 50) + 0.5)), :I * 1.5, MOD(:I, 9), 'CONSIGNEE ' || MOD(:I, 300)); "
            "INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, JOB_TYPE, JOB_KEY, HOUSE_KEY, JOB_NO, JOB_DATE, "
            "TOTAL_AMOUNT, EXCH_RATE, TRAN_STATUS, GROSS_WT) VALUES (:I, :I, DATEADD(MOD(:I, 365) DAY TO DATE '2023-01-01'), "
            "IIF(MOD(:I, 7) = 0, 11, 1), 'SE', :I, 1, 'SE/' || LPAD(:I, 6, '0'), DATE '2023-01-01', 10.005 + MOD(:I, 100), 3.6725, 'A', 2); "
            "I = I + 1; END END").arg(kJobs));
        // Registers a second connection to the same database under the accounts name, which bare()
        // looks up. The clone copies only the settings, so it has to be opened itself.
        QSqlDatabase::cloneDatabase(db->connection(), QString::fromLatin1(platform::db::connection_names::Accounts)).open();
        return db;
    }();
    return *scratch;
}

// Constructed on the first call, which main makes after the QApplication and the database exist.
// The benchmarks share this one instance, so the bare ones find the statements and parameters left
// by the last opening.
ShippingRegisters& registers()
{
    static ShippingRegisters instance;
    return instance;
}

using bench::readAll;

// Replays a set's current statement with its current parameters on a plain forward-only query. The
// set must have been opened before, or there are no parameter values to copy.
double bare(platform::db::ClientDataSet& rows)
{
    QSqlQuery query(QSqlDatabase::database(QString::fromLatin1(platform::db::connection_names::Accounts)));
    query.setForwardOnly(true);
    query.prepare(rows.CommandText());
    // A name is bound only if the statement contains it, since the registers' statements use
    // different subsets. A parameter added to one of them has to be added to this list as well, or
    // it stays unbound here.
    for (const char* name : {"JOB_TYPE", "FROMV", "TOV", "DFROM", "DTO"})
        if (rows.CommandText().contains(QLatin1Char(':') + QLatin1String(name)))
            query.bindValue(QLatin1Char(':') + QLatin1String(name), rows.Param(QLatin1String(name)));
    query.exec();
    return readAll(query);
}

// Times the opening and the reading of the job rows and the invoice rows; the bare counterpart
// also reads the two total statements.
void JobStatus(benchmark::State& state)
{
    for (auto _ : state) {
        registers().OpenJobStat(JobTables::Sea, QStringLiteral("SE"), ShippingRegisters::Status::All, false, kFrom, kTo,
                                kFrom, kTo);
        benchmark::DoNotOptimize(readAll(registers().cdsJobStat) + readAll(registers().cdsJobStatInv));
    }
}
BENCHMARK(JobStatus)->Unit(benchmark::kMillisecond)->Iterations(3);

// Uses the text and parameters of four sets filled by OpenJobStat, so it depends on the opening in
// main's callback even when a filter leaves JobStatus out.
void JobStatusBareSql(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bare(registers().cdsJobStatGtotal) + bare(registers().cdsJobStatInv) +
                                 bare(registers().cdsJobStatSum) + bare(registers().cdsJobStat));
}
BENCHMARK(JobStatusBareSql)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reopens the register on each pass, so the per-row rules are paid again each time.
void DailySales(benchmark::State& state)
{
    for (auto _ : state) {
        registers().OpenDSR(kFrom, kTo);
        benchmark::DoNotOptimize(readAll(registers().cdsDSR));
    }
}
BENCHMARK(DailySales)->Unit(benchmark::kMillisecond)->Iterations(3);

void DailySalesBareSql(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bare(registers().cdsDSR));
}
BENCHMARK(DailySalesBareSql)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);  // the registers' layouts measure their fonts
    bench::RatioReporter reporter;
    reporter.run(argc, argv, [] {
        // The database and its accounts connection come first, because the openings below read
        // from it.
        company();
        // The bare statements are those the registers ran last.
        registers().OpenJobStat(JobTables::Sea, QStringLiteral("SE"), ShippingRegisters::Status::All, false, kFrom, kTo,
                                kFrom, kTo);
        registers().OpenDSR(kFrom, kTo);
    });
    bool ok = true;
    for (const auto& [what, ours, plain] :
         {std::tuple{"Job status of 100,000 jobs / bare SQL", "JobStatus", "JobStatusBareSql"},
          std::tuple{"Daily sales of 100,000 invoices / bare SQL", "DailySales", "DailySalesBareSql"}}) {
        // A pair without a ratio is passed over and does not fail the run. A ratio of 1.8 passes;
        // 2.3 is printed and turns the exit code to 1.
        if (const auto r = reporter.ratio(ours, plain)) {
            std::printf("%s: %.2f (must stay within 2)\n", what, *r);
            ok = ok && *r <= 2;
        }
    }
    return ok ? 0 : 1;
}
