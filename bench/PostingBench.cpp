// Posting 100,000 voucher lines through the company database's triggers, and rebuilding balances
// and open items from them, against a plain GROUP BY over the same voucher rows: the least work
// that any rebuild has to do.
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include "testkit/CompanyDatabase.h"
#include "bench/BenchData.h"
#include "bench/RatioReporter.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

namespace {

// Builds a company of 30,000 vouchers, times the posting of them, and then times two kinds of
// balance rebuild against a bare aggregate query. The benchmarks share one company through
// company(): the posting benchmark replaces it, and the others take what is there or have
// postedCompany() write it first. Posting has to come before allocation, because the allocations
// refer to the invoices and receipt lines by number. main turns the rebuild times into ratios and
// an exit code, and drops the company while the application object still exists.
constexpr int kInvoices = 20000;       // four sales lines each
constexpr int kReceipts = 10000;       // two customer lines each, each allocated against an invoice
// 20,000 * 4 + 10,000 * 2 = 100,000 lines, the number behind the lines_per_s counters. Headers are
// not counted in it.
constexpr int kLines = kInvoices * 4 + kReceipts * 2;
constexpr int kHeaders = kInvoices + kReceipts;
constexpr int kCustomers = 200;
constexpr int kSalesAccounts = 100;
constexpr int kVouchersPerSave = 500;

using bench::bind;

// The vouchers pass indexes up to 19,999 here, while the constructor creates accounts for 0 to
// kCustomers - 1. The count goes along as the third argument for that reason, and the same holds
// for salesAccount.
QString customer(int i) { return bench::accountCode(QStringLiteral("1201"), i, kCustomers); }
QString salesAccount(int i) { return bench::accountCode(QStringLiteral("4101"), i, kSalesAccounts); }

class PostedCompany
{
public:
    PostedCompany()
    {
        using platform::db::execute;
        const QSqlDatabase db = company_.connection();
        execute(db, QStringLiteral("INSERT INTO CURRENCY (CURRENCY_CODE, CONV_FACTOR, DECIMALS) VALUES ('AED', 1, 2)"));
        execute(db, QStringLiteral("INSERT INTO CURRENCY (CURRENCY_CODE, CONV_FACTOR, DECIMALS) VALUES ('USD', 3.6725, 2)"));
        execute(db, QStringLiteral("INSERT INTO COMPANY (COMPANY_CODE, BC_CODE) VALUES ('C1', 'AED')"));
        for (int i = 0; i < kCustomers; ++i)
            execute(db, QStringLiteral("INSERT INTO ACMASTER (AC_CODE, BILL_ALLOCATION) VALUES (?, 'Y')"), {customer(i)});
        for (int i = 0; i < kSalesAccounts; ++i)
            execute(db, QStringLiteral("INSERT INTO ACMASTER (AC_CODE, BILL_ALLOCATION) VALUES (?, 'N')"), {salesAccount(i)});
        // The account that the header of each receipt debits; see postReceipt.
        execute(db, QStringLiteral("INSERT INTO ACMASTER (AC_CODE, BILL_ALLOCATION) VALUES ('11010001', 'N')"));
    }

    QSqlDatabase connection() const { return company_.connection(); }

    // Writes every voucher as the voucher screens do, a batch of vouchers per save; returns the
    // seconds taken.
    double postVouchers()
    {
        const QSqlDatabase db = company_.connection();
        const auto start = std::chrono::steady_clock::now();
        QSqlQuery head(db);
        QSqlQuery line(db);
        // Voucher numbers run through both kinds: 0 to 19,999 are invoices and 20,000 to 29,999
        // are receipts. At 500 a save that makes 60 transactions, the first 40 with 2,000 lines
        // each and the last 20 with 1,000. The statements are prepared again in each of them, so
        // that cost is part of the measured time.
        for (int v = 0; v < kHeaders; v += kVouchersPerSave) {
            platform::db::Transaction save(db);
            head.prepare(QStringLiteral(
                "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, "
                "CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS) "
                "VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, 'A')"));
            line.prepare(QStringLiteral(
                "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
                "DISC_AMOUNT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            // The min keeps a last, shorter batch within kHeaders should the constants stop
            // dividing evenly.
            for (int n = v; n < std::min(v + kVouchersPerSave, kHeaders); ++n)
                n < kInvoices ? postInvoice(head, line, n) : postReceipt(head, line, n);
            save.commit();
        }
        return bench::secondsSince(start);
    }

    // Every receipt line settles part of an invoice of its customer; returns the seconds taken.
    double allocate()
    {
        const QSqlDatabase db = company_.connection();
        const auto start = std::chrono::steady_clock::now();
        // All 20,000 allocations go into one transaction, unlike the vouchers, and its commit is
        // inside the measured time.
        platform::db::Transaction save(db);
        QSqlQuery allocation(db);
        allocation.prepare(QStringLiteral(
            "INSERT INTO BILLALLO (TRAN_CODE, TRAN_NO, SERIAL_NO, ALLOC_TRAN_CODE, ALLOC_TRAN_NO, ALLOC_SERIAL_NO, AC_CODE, "
            "APPL_AMOUNT, APPL_FC_AMOUNT, CONV_FACTOR, DR_CR) VALUES (3, ?, ?, 1, ?, 999, ?, 60, 60, 1, 'D')"));
        for (int r = kInvoices; r < kHeaders; ++r)
            for (int serial = 1; serial <= 2; ++serial) {
                // Receipt 20,000 settles invoices 0 and 1, receipt 20,001 settles 2 and 3, and
                // receipt 29,999 ends with 19,999, so each invoice is allocated exactly once.
                // postReceipt picks the customer of its lines with the same formula; the two must
                // stay in step.
                const int invoice = (r - kInvoices) * 2 + serial - 1; // the same customer as the line
                bind(allocation, {r, serial, invoice, customer(invoice)});
            }
        save.commit();
        return bench::secondsSince(start);
    }

private:
    static void postInvoice(QSqlQuery& head, QSqlQuery& line, int n)
    {
        // One invoice in ten is in dollars. Its 400.00 becomes 1,469.00 in the base currency, and
        // each line's 100.00 becomes 367.25.
        const bool dollars = n % 10 == 0;
        const double rate = dollars ? 3.6725 : 1;
        bind(head, {1, n, n, QDate(2024, 1, 1).addDays(n % 360), customer(n), dollars ? "USD" : "AED", rate, 400.0,
                    400.0 * rate, "D"});
        // The four credits of 100 add up to the header's 400, and the fourth line alone carries a
        // discount.
        for (int serial = 1; serial <= 4; ++serial)
            bind(line, {1, n, serial, salesAccount(n + serial), "C", 100.0, 100.0 * rate, serial == 4 ? 2.5 : 0.0,
                        serial == 4 ? 2.5 * rate : 0.0});
    }

    static void postReceipt(QSqlQuery& head, QSqlQuery& line, int n)
    {
        bind(head, {3, n, n, QDate(2024, 1, 1).addDays(n % 360), QStringLiteral("11010001"), "AED", 1.0, 200.0, 200.0, "D"});
        for (int serial = 1; serial <= 2; ++serial)
            bind(line, {3, n, serial, customer((n - kInvoices) * 2 + serial - 1), "C", 100.0, 100.0, 0.0, 0.0});
    }

    testkit::CompanyDatabase company_{{QStringLiteral("AC"), QStringLiteral("SP")}};
};

// Returns the pointer itself by reference, so that a caller can fill, replace or reset the one
// shared company.
std::unique_ptr<PostedCompany>& company()
{
    static std::unique_ptr<PostedCompany> posted;
    return posted;
}

// The company the rebuilds read: the one the posting benchmark wrote, or one written now.
PostedCompany& postedCompany()
{
    // Callers reach this before their timing loop starts, so a company written here costs them no
    // measured time.
    if (!company()) {
        company() = std::make_unique<PostedCompany>();
        company()->postVouchers();
        company()->allocate();
    }
    return *company();
}

void PostVoucherLines(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // The new company is complete before the assignment destroys the old one, and both happen
        // while the clock is paused.
        company() = std::make_unique<PostedCompany>();
        state.ResumeTiming();
        const double vouchers = company()->postVouchers();
        const double allocations = company()->allocate();
        // These two rates come from the seconds the methods measured themselves, which separates
        // posting from allocation; the benchmark's own time covers both.
        state.counters["lines_per_s"] = kLines / vouchers;
        state.counters["allocations_per_s"] = kReceipts * 2 / allocations;
    }
}

void PlainGroupBy(benchmark::State& state)
{
    const QSqlDatabase db = postedCompany().connection();
    for (auto _ : state) {
        // UNION ALL keeps equal rows, which a plain UNION would merge and so lose from the sums:
        // many lines share an account and an amount of 100. The discount comes off before
        // conversion, so the fourth line of a dollar invoice counts as (100 - 2.5) * 3.6725 =
        // 358.06875.
        QSqlQuery sums = platform::db::execute(db, QStringLiteral(
            "SELECT FIN_YR_CODE, AC_CODE, SUM(AMOUNT) FROM ("
            " SELECT H.FIN_YR_CODE, H.AC_CODE, (H.FC_AMOUNT - H.DISC_FC_AMOUNT) * H.CONV_RATE AS AMOUNT"
            " FROM TRANHEAD H WHERE H.TRAN_STATUS = 'A'"
            " UNION ALL"
            " SELECT H.FIN_YR_CODE, D.AC_CODE, (D.FC_AMOUNT - D.DISC_FC_AMOUNT) * H.CONV_RATE"
            " FROM TRANHEAD H JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO"
            " WHERE H.TRAN_STATUS = 'A')"
            " GROUP BY 1, 2"));
        int rows = 0;
        while (sums.next())
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
    // This kind of counter multiplies kLines by the number of iterations before dividing by the
    // time, so the rate does not depend on the iteration count.
    state.counters["lines_per_s"] = benchmark::Counter(kLines, benchmark::Counter::kIsIterationInvariantRate);
}

void Rebuild(benchmark::State& state, const char* verifyAllocations)
{
    const QSqlDatabase db = postedCompany().connection();
    for (auto _ : state) {
        // Each iteration is a transaction of its own, with the commit inside the measured time.
        platform::db::Transaction rebuild(db);
        platform::db::execute(db, QStringLiteral("EXECUTE PROCEDURE PROC_ACBALANCE_UPDATE(?)"),
                              {QString::fromLatin1(verifyAllocations)});
        rebuild.commit();
    }
    state.counters["lines_per_s"] = benchmark::Counter(kLines, benchmark::Counter::kIsIterationInvariantRate);
}

void RebuildBalances(benchmark::State& state) { Rebuild(state, "N"); }
void RebuildBalancesAndOpenItems(benchmark::State& state) { Rebuild(state, "Y"); }

// Benchmarks run in the order they are registered, so the company posted here is the one the
// following three read.
BENCHMARK(PostVoucherLines)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PlainGroupBy)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(RebuildBalances)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(RebuildBalancesAndOpenItems)->Unit(benchmark::kMillisecond)->Iterations(5);


} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::RatioReporter reporter;
    reporter.run(argc, argv);
    company().reset(); // its connection goes before the application object
    bool withinTarget = true;
    for (const char* rebuild : {"RebuildBalances", "RebuildBalancesAndOpenItems"}) {
        const std::optional<double> ratio = reporter.ratio(rebuild, "PlainGroupBy");
        // With both rebuilds skipped, withinTarget keeps its initial true and the exit code is 0.
        if (!ratio)
            continue; // a filter left it or the floor out
        std::printf("%s / plain GROUP BY over %d lines and %d headers: %.2f (target: within 5)\n", rebuild, kLines,
                    kHeaders, *ratio);
        withinTarget = withinTarget && *ratio <= 5.0;
    }
    return withinTarget ? 0 : 1;
}
