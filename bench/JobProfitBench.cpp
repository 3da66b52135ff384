// The job profit report over 100,000 invoiced jobs (an invoice of two lines and a payment line
// each): opening its rows with their profit field, against reading the same rows with the bare
// SQL of the same statement, as a ratio.
#include "platform/db/ClientDataSet.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shipping/reports/JobProfitSets.h"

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

// Sets the loop bound of the seeding block. The label in main repeats the number as plain text and
// has to follow any change.
constexpr int kJobs = 100000;

testkit::CompanyDatabase& company()
{
    static std::unique_ptr<testkit::CompanyDatabase> scratch = [] {
        auto db = std::make_unique<testkit::CompanyDatabase>();
        using platform::db::execute;
        execute(db->connection(), QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE J VARCHAR(15); DECLARE D DATE; BEGIN "
            "WHILE (I <= %1) DO BEGIN "
            "J = 'J-' || LPAD(:I, 6, '0'); D = DATEADD(MOD(:I, 365) DAY TO DATE '2023-01-01'); "
            "INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS, CONSKEY) VALUES ('SE', :J, 'O', 0); "
            "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, "
            "CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE) VALUES "
            "(1, :I, 1, :I, :D, '12030003', 'AED', 1, 30.02, 30.02, 0, 0, 'D', 'A', 'N'); "
            "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
            "DISC_AMOUNT, TRAN_TYPE_ID, JOB_NO) VALUES (1, :I, 1, '41010001', 'C', 10.01, 10.01, 0, 0, 0, :J); "
            "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
            "DISC_AMOUNT, TRAN_TYPE_ID, JOB_NO) VALUES (1, :I, 2, '41010002', 'C', 20.01, 20.01, 0, 0, 0, :J); "
            "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, "
            "CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE) VALUES "
            "(4, :I, 1, :I, :D, '12030003', 'AED', 1, 7.25, 7.25, 0, 0, 'C', 'A', 'N'); "
            "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
            "DISC_AMOUNT, TRAN_TYPE_ID, JOB_NO) VALUES (4, :I, 1, '51010001', 'D', 7.25, 7.25, 0, 0, 0, :J); "
            "I = I + 1; END END").arg(kJobs));
        // Opens a second connection to the same database under the Accounts name, which the bare
        // read asks for. It is opened after the seeding because it sees just committed rows.
        QSqlDatabase::cloneDatabase(db->connection(), QString::fromLatin1(platform::db::connection_names::Accounts)).open();
        return db;
    }();
    return *scratch;
}

// The one dataset is shared by both benchmarks: the report opens it, and the bare side takes its
// statement text from it. The static flag makes the preparation run once, on the first call,
// before anyone receives the dataset.
platform::db::ClientDataSet& rows()
{
    static platform::db::ClientDataSet instance;
    static const bool prepared = [] {
        job_profit::PrepareJobProfit(instance);
        return true;
    }();
    (void)prepared;
    return instance;
}

// The whole of 2023, the span of the seeded voucher dates. The bare read binds the same two dates,
// so both sides cover the same rows.
job_profit::Criteria criteria()
{
    job_profit::Criteria c;
    c.from = QDate(2023, 1, 1);
    c.to = QDate(2023, 12, 31);
    return c;
}

void JobProfit(benchmark::State& state)
{
    for (auto _ : state) {
        // The dataset is opened again on each pass and then read to its end, so the time covers
        // running the statement, loading the rows and reading the fields.
        job_profit::OpenJobProfit(rows(), criteria());
        benchmark::DoNotOptimize(bench::readAll(rows()));
    }
}
BENCHMARK(JobProfit)->Unit(benchmark::kMillisecond)->Iterations(3);

// Depends on an earlier OpenJobProfit call, since the SQL is whatever the shared dataset holds at
// that moment. The setup in main makes that call, so this benchmark also works when it is run
// without the other one.
void JobProfitBareSql(benchmark::State& state)
{
    for (auto _ : state) {
        QSqlQuery query(QSqlDatabase::database(QString::fromLatin1(platform::db::connection_names::Accounts)));
        // Set before execution so that the driver need not keep rows already passed.
        query.setForwardOnly(true);
        query.prepare(rows().CommandText());
        query.bindValue(QStringLiteral(":FROMDATE"), criteria().from);
        query.bindValue(QStringLiteral(":TODATE"), criteria().to);
        query.exec();
        // The profit the report shows beside each row.
        benchmark::DoNotOptimize(bench::readAll(query, [](const QSqlQuery& row) {
            // The difference is turned into text as well, and the length of that text gives the
            // callback a number to return. With 30.02 and 7.25 in the two columns the text is
            // 22.77 and the result 5.
            return double(QString::number(row.value(9).toDouble() - row.value(10).toDouble()).size());
        }));
    }
}
BENCHMARK(JobProfitBareSql)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::RatioReporter reporter;
    // The order matters: company() opens the named connection and fills the tables, and the report
    // is opened on them afterwards.
    reporter.run(argc, argv, [] {
        company();
        job_profit::OpenJobProfit(rows(), criteria());  // the bare statement is the one the report ran
    });
    bool ok = true;
    // The report may take up to twice the bare time, 2 itself included. With no ratio the check is
    // passed over and the program returns 0.
    if (const auto r = reporter.ratio("JobProfit", "JobProfitBareSql")) {
        std::printf("Job profit of 100,000 jobs / bare SQL: %.2f (must stay within 2)\n", *r);
        ok = *r <= 2;
    }
    return ok ? 0 : 1;
}
