// The shipping profit analysis over 100,000 jobs (two houses, an invoice with lines on two
// departments, and a purchase each) in the signed-in program: opening the screen's rows through
// its own set (names looked up, profit calculated) and reading the profit and names of each row,
// against the bare GROUP BY of the same voucher lines with the department's name, as a ratio.
#include "platform/db/ClientDataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "shipping/reports/ShippingProfitSet.h"

#include "bench/BenchApplication.h"
#include "bench/RatioReporter.h"
#include "testkit/ProgramSession.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Drives the loop in fill(). Each pass writes two voucher headers and three voucher lines, so
// 100,000 jobs give 200,000 headers and 300,000 lines. The label in main spells the number out and
// has to be changed along with it.
constexpr int kJobs = 100000;
// With kTo this covers the whole spread of dates fill() makes: the day offset MOD(I, 365) runs
// from 0 to 364, so job 364 falls on 2023-12-31 and job 365 is back on 2023-01-01. No job drops
// out of either benchmark.
const QDate kFrom(2023, 1, 1);
const QDate kTo(2023, 12, 31);

// Runs as the session's moreRows hook, on the database handed to it. The department codes 'SI' and
// 'AI' are not inserted here, so they must already be in DEPT for the bare query's join to keep
// the lines.
void fill(const QSqlDatabase& db)
{
    using platform::db::execute;
    // The two parties come first because the vouchers below name them as header accounts: 12010001
    // on the invoices, 21010001 on the purchases.
    execute(db, QStringLiteral("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES ('12010001', 'GULF TRADERS', '1201')"));
    execute(db, QStringLiteral("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES ('21010001', 'OCEAN LINES', '2101')"));
    // One block loops inside the server, which saves a round trip per row. Job 7 becomes
    // 'SI/000007'; the six-digit padding holds up to 999,999 jobs, after which LPAD would cut the
    // number and repeat job numbers. An invoice credits 100.01 to department SI and 10.01 to AI,
    // matching its header of 110.02, and the purchase debits 60.02 to SI. A job therefore earns
    // 39.99 in SI and 10.01 in AI, 50.00 together.
    execute(db, QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE J VARCHAR(15); DECLARE D DATE; BEGIN WHILE (I <= %1) DO BEGIN "
        "J = 'SI/' || LPAD(:I, 6, '0'); D = DATEADD(MOD(:I, 365) DAY TO DATE '2023-01-01'); "
        "INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE) VALUES (:I, :J, 'SI', :D, 'O', 'SI'); "
        "INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO) VALUES (:I, 1, 'H' || :I); "
        "INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO) VALUES (:I, 2, 'G' || :I); "
        "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, CONV_RATE, "
        "  FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS) "
        "  VALUES (1, :I, 1, :I, :D, '12010001', 'AED', 1, 110.015, 110.02, 0, 0, 'D', 'A'); "
        "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, "
        "  DEPTCODE, JOB_NO) VALUES (1, :I, 1, '41010001', 'C', 100.005, 100.01, 0, 0, 'SI', :J); "
        "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, "
        "  DEPTCODE, JOB_NO) VALUES (1, :I, 2, '41010002', 'C', 10.01, 10.01, 0, 0, 'AI', :J); "
        "INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, TRAN_NO, AC_CODE, JOB_TYPE, JOB_KEY, JOB_NO, "
        "  AMOUNT, EXCH_RATE, TRAN_STATUS) VALUES (:I, :I, :D, 1, :I, '12010001', 'SI', :I, :J, 110.015, 1, 'A'); "
        "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, CONV_RATE, "
        "  FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS) "
        "  VALUES (2, :I, 1, :I, :D, '21010001', 'AED', 1, 60.015, 60.02, 0, 0, 'C', 'A'); "
        "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, "
        "  DEPTCODE, JOB_NO) VALUES (2, :I, 1, '51010001', 'D', 60.015, 60.02, 0, 0, 'SI', :J); "
        "I = I + 1; END END").arg(kJobs));
}

// Member order matters: the session with its filled database is built before the sets and
// destroyed after them, and profit holds on to rows, so rows has to be declared before it.
struct Company
{
    // The options are built in a lambda because session is constructed in the initializer list,
    // before a constructor body could set moreRows.
    Company() : session([] {
        testkit::ProgramOptions options;
        options.moreRows = fill;
        return options;
    }())
    {
    }

    testkit::ProgramSession session;
    platform::db::ClientDataSet rows;
    ShippingProfitSet profit{rows};
};

// Null until main's callback fills it; the benchmarks dereference it unchecked. Keeping a pointer
// rather than a static object lets main destroy the company at a chosen moment.
std::unique_ptr<Company>& company()
{
    static std::unique_ptr<Company> made;
    return made;
}

void ProfitAnalysis(benchmark::State& state)
{
    // The field references are looked up once, outside the timed loop and before the first Open.
    // They are read after each later Open, so the columns must exist as soon as the company is
    // built and must stay the same objects when the set is reopened.
    platform::db::ClientDataSet& rows = company()->rows;
    const platform::db::Field& profit = rows.FieldByName(QStringLiteral("profit"));
    const platform::db::Field& department = rows.FieldByName(QStringLiteral("DEPTNAME"));
    const platform::db::Field& party = rows.FieldByName(QStringLiteral("AC_NAME"));
    for (auto _ : state) {
        // Opening and reading are timed together, so rules that run at open and rules that run
        // when a field is read both count.
        company()->profit.Open(kFrom, kTo);
        double sum = 0;
        qsizetype names = 0;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            sum += profit.AsFloat();
            names += department.AsString().size() + party.AsString().size();
        }
        // Without these sinks the compiler could drop the additions and, with them, work the
        // benchmark means to time.
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(names);
    }
    state.counters["rows"] = rows.RecordCount();
}
// The iteration count is fixed, so the library does not repeat the slow run to calibrate itself.
BENCHMARK(ProfitAnalysis)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same lines summed per department, job and date with nothing else looked up.
void BareGroupBy(benchmark::State& state)
{
    for (auto _ : state) {
        // The query is created, prepared and run inside the loop, so its preparation is part of
        // the measured time, as the opening is on the other side.
        QSqlQuery query(company()->session.database());
        query.setForwardOnly(true);
        // The date is cast before BETWEEN, which includes both ends, so a voucher with a time of
        // day on the last date still counts. Grouping by department, job and date gives two groups
        // per job, since the invoice lines sit on two departments and the purchase shares one of
        // them.
        query.prepare(QStringLiteral(
            "SELECT P.DEPTNAME, D.JOB_NO, CAST(H.VOUCHER_DATE AS DATE), "
            "SUM(IIF(D.DR_CR = 'C', D.AMOUNT, 0)), SUM(IIF(D.DR_CR = 'D', D.AMOUNT, 0)) "
            "FROM TRANHEAD H JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO "
            "JOIN DEPT P ON P.DEPTCODE = D.DEPTCODE "
            "WHERE H.TRAN_STATUS = 'A' AND CAST(H.VOUCHER_DATE AS DATE) BETWEEN ? AND ? AND D.JOB_NO > '' "
            "GROUP BY 1, 2, 3 ORDER BY 1, 2, 3"));
        query.addBindValue(kFrom);
        query.addBindValue(kTo);
        query.exec();
        double sum = 0;
        // Columns 3 and 4 are the credit and debit sums, so their difference is the profit: 100.01
        // - 60.02 = 39.99 for a job's SI group.
        while (query.next())
            sum += query.value(3).toDouble() - query.value(4).toDouble();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BareGroupBy)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    bench::BenchApplication app(argc, argv);
    bench::RatioReporter reporter;
    // The callback builds the company after the application object exists, and the benchmarks need
    // it in place before they run.
    reporter.run(argc, argv, [] { company() = std::make_unique<Company>(); });
    // Done by hand because the static pointer would otherwise outlive app and close the session
    // after the application object is gone.
    company().reset();
    const bool within = reporter.printRatios({
        {"ProfitAnalysis", "BareGroupBy", "Profit analysis of 100,000 jobs / bare GROUP BY"},
    });
    return within ? 0 : 1;
}
