// Consolidating three companies of 50,000 ledger lines each (a rerun: the consolidation database
// exists) against the plain GROUP BY queries that sum each company's lines per account and month,
// the least work any consolidation has to do.
#include "company/Consolidation.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include "bench/BenchData.h"
#include "bench/RatioReporter.h"
#include "testkit/CompanyDatabase.h"
#include "testkit/TestCredentials.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Builds three companies with a year of invoices each, then times company::consolidate over them
// against one summing query per company. Both benchmarks work on a single Installation, made by
// whichever of them runs first, before its timed loop starts. Its constructor links the company
// databases into one folder, fills the request and consolidates once, so that the timed calls find
// their target in place. At the end main destroys the installation and judges the ratio that the
// reporter kept.
constexpr int kCompanies = 3;
constexpr int kInvoices = 10000;  // a customer header and four sales lines each
constexpr int kLinesPerCompany = kInvoices * 5;
constexpr int kCustomers = 200;
constexpr int kSalesAccounts = 50;

using bench::bind;

// Invoices pass numbers up to 10,000 although only 200 customers are inserted, so they rely on
// accountCode to bring the number back within the count given here.
QString customer(int i) { return bench::accountCode(QStringLiteral("1201"), i, kCustomers); }
QString salesAccount(int i) { return bench::accountCode(QStringLiteral("41019"), i, kSalesAccounts); }

// One company with a year of sales invoices; the balances are rebuilt once at the end instead of
// posted line by line, which gives the same rows sooner.
class SalesCompany
{
public:
    SalesCompany(const QString& folder, int index) : code_(QStringLiteral("B%1").arg(index))
    {
        using platform::db::execute;
        const QSqlDatabase db = company_.connection();
        // One transaction covers everything up to the rebuilt balances. The posting switch below
        // also depends on it, because a USER_TRANSACTION variable lasts no longer than its
        // transaction.
        platform::db::Transaction save(db);
        execute(db, QStringLiteral("INSERT INTO COMPANY (COMPANY_CODE, BC_CODE) VALUES (?, 'BHD')"), {code_});
        execute(db, QStringLiteral("INSERT INTO FINYEAR (FIN_YR_CODE, START_MONTH, START_YEAR, END_MONTH, END_YEAR, "
                                   "PERIODS, STATUS) VALUES (1, 1, 2024, 12, 2024, 12, 'O')"));
        // The last day comes from stepping a month ahead and one day back, which copes with the
        // leap year: 1 February 2024 goes to 1 March and then to 29 February.
        for (int month = 1; month <= 12; ++month) {
            const QDate first(2024, month, 1);
            execute(db, QStringLiteral("INSERT INTO PERIODS (FIN_YR_CODE, PERIOD, START_DATE, END_DATE, CLOSED) "
                                       "VALUES (1, ?, ?, ?, 0)"),
                    {month, first, first.addMonths(1).addDays(-1)});
        }
        for (int i = 0; i < kCustomers; ++i)
            execute(db, QStringLiteral("INSERT INTO ACMASTER (AC_CODE, PARENT_CODE, BILL_ALLOCATION) VALUES (?, '1201', 'Y')"),
                    {customer(i)});
        for (int i = 0; i < kSalesAccounts; ++i)
            execute(db, QStringLiteral("INSERT INTO ACMASTER (AC_CODE, PARENT_CODE, BILL_ALLOCATION) VALUES (?, '4101', 'N')"),
                    {salesAccount(i)});
        // Must come before the first voucher row, so that the inserts run with the switch on.
        // RDB$DATABASE holds one row, so the function is called once.
        execute(db, QStringLiteral(
            "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'POSTING_TRIGGERS_OFF', 'Y') FROM RDB$DATABASE"));
        // Both statements are prepared once and only bound anew, as they run 10,000 and 40,000
        // times.
        QSqlQuery head(db);
        QSqlQuery line(db);
        head.prepare(QStringLiteral(
            "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, "
            "CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS) "
            "VALUES (1, ?, 1, ?, ?, ?, 'BHD', 1, ?, ?, 0, 0, 'D', 'A')"));
        line.prepare(QStringLiteral(
            "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
            "DISC_AMOUNT) VALUES (1, ?, ?, ?, 'C', ?, ?, 0, 0)"));
        for (int n = 1; n <= kInvoices; ++n) {
            // Invoice 1 of company 1 gets 100 + 1 + 0.125 = 101.125 per line and 404.5 on its
            // header, so debit and credit agree. Steps of 0.125 are exact in binary, which keeps
            // the sums free of rounding errors. The index gives each company different totals.
            const double amount = 100 + index + n % 97 * 0.125;
            // 2024 has 366 days, so n % 366 never leaves the year: invoice 1 falls on 2 January,
            // invoice 365 on 31 December and invoice 366 on 1 January again.
            bind(head, {n, n, QDate(2024, 1, 1).addDays(n % 366), customer(n), amount * 4, amount * 4});
            for (int serial = 1; serial <= 4; ++serial)
                bind(line, {n, serial, salesAccount(n + serial), amount, amount});
        }
        // Setting the variable to NULL removes it, so the balance procedure and whatever follows
        // in this transaction run with the switch off.
        execute(db, QStringLiteral(
            "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'POSTING_TRIGGERS_OFF', NULL) FROM RDB$DATABASE"));
        // Needs all vouchers in place, since the balances are built from them in one go.
        execute(db, QStringLiteral("EXECUTE PROCEDURE PROC_ACBALANCE_UPDATE('Y')"));
        save.commit();
        // The consolidation gets its companies by code and folder, so the scratch database appears
        // there under a name made from its code, such as DB_B1.FDB. Being a link, it leads to the
        // same database that connection() reads. It is made after the commit, when the rows are
        // visible to other connections.
        QFile::link(company_.path(), folder + QStringLiteral("/DB_") + code_ + QStringLiteral(".FDB"));
    }

    QString code() const { return code_; }
    QSqlDatabase connection() const { return company_.connection(); }

private:
    QString code_;
    testkit::CompanyDatabase company_{{QStringLiteral("AC"), QStringLiteral("AC_DEFAULTS")}};
};

struct Installation
{
    Installation()
    {
        for (int i = 1; i <= kCompanies; ++i)
            companies.push_back(std::make_unique<SalesCompany>(folder.path(), i));
        request.target = company::consolidationDatabase(folder.path(), QDate(2024, 1, 1));
        request.administrator = testkit::testCredentials();
        request.yearStart = QDate(2024, 1, 1);
        request.yearEnd = QDate(2024, 12, 31);
        request.baseCurrency = QStringLiteral("BHD");
        request.userId = QStringLiteral("ADMIN");
        // Runs after the companies are built, because each path is looked up by code in the folder
        // that their constructors put the links into.
        for (const auto& sales : companies)
            request.companies.append({sales->code(), QStringLiteral("Company ") + sales->code(),
                                      company::listedCompanyDatabase(sales->code(), {}, folder.path())});
        company::consolidate(request);  // creates the consolidation database
    }

    // Declared first so that it exists before the companies link into it and is removed only after
    // they, and their connections, are gone.
    QTemporaryDir folder;
    std::vector<std::unique_ptr<SalesCompany>> companies;
    company::ConsolidationRequest request;
};

// Returns the pointer itself rather than the object, so that main can destroy the installation at
// a chosen moment. A call after that reset would build a new one.
std::unique_ptr<Installation>& installation()
{
    static std::unique_ptr<Installation> made;
    if (!made)
        made = std::make_unique<Installation>();
    return made;
}

void Consolidate(benchmark::State& state)
{
    const company::ConsolidationRequest& request = installation()->request;
    for (auto _ : state)
        company::consolidate(request);
    // The counter is given the lines of one pass, 50,000 * 3 = 150,000; the library multiplies by
    // the iterations and divides by the time. A pass of half a second would show 300,000 lines per
    // second.
    state.counters["lines_per_s"] =
        benchmark::Counter(kLinesPerCompany * kCompanies, benchmark::Counter::kIsIterationInvariantRate);
}

void PlainGroupBy(benchmark::State& state)
{
    Installation& made = *installation();
    for (auto _ : state) {
        for (const auto& sales : made.companies) {
            // A header posts to its own account and each detail line to another, with date and
            // rate taken from the header in both cases. Debits count as plus and credits as minus,
            // so invoice 1 of company 1 adds 404.5 to its customer and takes 101.125 from each of
            // four sales accounts. The two halves bind their own date range, hence four values;
            // the end date is exclusive.
            QSqlQuery sums = platform::db::execute(sales->connection(), QStringLiteral(
                "SELECT AC_CODE, EXTRACT(YEAR FROM VOUCHER_DATE), EXTRACT(MONTH FROM VOUCHER_DATE), SUM(AMOUNT) FROM ("
                " SELECT H.AC_CODE, H.VOUCHER_DATE, IIF(H.DR_CR = 'D', 1, -1) * (H.FC_AMOUNT - H.DISC_FC_AMOUNT) * H.CONV_RATE"
                "   AS AMOUNT FROM TRANHEAD H WHERE H.TRAN_STATUS = 'A' AND H.VOUCHER_DATE >= ? AND H.VOUCHER_DATE < ?"
                " UNION ALL"
                " SELECT D.AC_CODE, H.VOUCHER_DATE, IIF(D.DR_CR = 'D', 1, -1) * (D.FC_AMOUNT - D.DISC_FC_AMOUNT) * H.CONV_RATE"
                "   FROM TRANHEAD H JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO"
                "   WHERE H.TRAN_STATUS = 'A' AND H.VOUCHER_DATE >= ? AND H.VOUCHER_DATE < ?)"
                " GROUP BY 1, 2, 3"),
                {QDate(2024, 1, 1), QDate(2025, 1, 1), QDate(2024, 1, 1), QDate(2025, 1, 1)});
            // Fetching to the end makes sure the whole result is produced and delivered within the
            // timing.
            int rows = 0;
            while (sums.next())
                ++rows;
            benchmark::DoNotOptimize(rows);
        }
    }
    state.counters["lines_per_s"] =
        benchmark::Counter(kLinesPerCompany * kCompanies, benchmark::Counter::kIsIterationInvariantRate);
}

// Benchmarks run in the order of registration, so in an unfiltered run this one builds the
// installation.
BENCHMARK(PlainGroupBy)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Consolidate)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::RatioReporter reporter;
    reporter.run(argc, argv);
    installation().reset();  // its connections go before the application object
    const std::optional<double> ratio = reporter.ratio("Consolidate", "PlainGroupBy");
    if (!ratio)
        return 0;  // a filter left one out
    std::printf("Consolidate / plain GROUP BY over %d companies of %d lines: %.2f (target: under 3)\n", kCompanies,
                kLinesPerCompany, *ratio);
    // The bound is strict: a ratio of exactly 3.0 fails.
    return *ratio < 3.0 ? 0 : 1;
}
