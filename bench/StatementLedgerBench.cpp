// The statement lines of the statement screen in the signed-in program against the bare SQL
// reading the same ledger rows: the full statement of one customer over five years (100,000
// invoices of a customer header and one sales line) and the outstanding statements of 2,000
// customers (25 invoices each, one receipt each allocated to its first invoice). Target: each
// build within twice its bare read.
#include "accounts/ledgers/LedgerAccounts.h"
#include "accounts/ledgers/StatementLedger.h"
#include "app/shared/SqlParams.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include "bench/BenchData.h"
#include "bench/BenchApplication.h"
#include "bench/RatioReporter.h"
#include "testkit/ProgramSession.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// One invoice per line of the full statement, all for the single customer.
constexpr int kFullLines = 100000;
// Customer numbers run from 5000, so the four-digit tail of the code leaves room for at most 5,000
// of them.
constexpr int kCustomers = 2000;
// Gives 50,000 invoices over the 2,000 customers, with one receipt for each customer on top.
constexpr int kInvoicesEach = 25;
// Kept apart from the generated customers, so the full statement and the outstanding ones do not
// share rows.
const QString kOneCustomer = QStringLiteral("12010001");
// The range holds 1,826 days because 2024 is a leap year. Offsets taken modulo 1825 therefore end
// on 2027-12-30 and never pass kTo.
const QDate kFrom(2023, 1, 1);
const QDate kTo(2027, 12, 31);

// 12015000 to 12016999, beside the one customer 12010001.
QString customer(int i) { return QStringLiteral("1201%1").arg(5000 + i % kCustomers); }

// The session is declared first, so it is open before the ledger is built and closes after it. The
// constructor body then writes the rows, when the ledger already exists but has read none of them.
class Company
{
public:
    Company()
    {
        using platform::db::execute;
        const QSqlDatabase db = session.database();
        // Everything from the new years to the rebuilt balances is one transaction, which the
        // posting switch needs, as it lasts no longer than the transaction it is set in.
        platform::db::Transaction save(db);
        // Year codes are the year less 2022, so 2026 and 2027 get 4 and 5. Codes 1 to 3, for 2023
        // to 2025, have to be in the session's database already, since the vouchers use them.
        for (int year : {2026, 2027})
            execute(db, QStringLiteral("INSERT INTO FINYEAR (FIN_YR_CODE, START_MONTH, START_YEAR, END_MONTH, END_YEAR, "
                                       "PERIODS, STATUS) VALUES (?, 1, ?, 12, ?, 1, 'O')"),
                    {year - 2022, year, year});
        execute(db, QStringLiteral("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES ('12010001', 'ONE', '1201')"));
        // BILL_ALLOCATION is set to 'Y' for these customers, whose receipts are matched to
        // invoices further down.
        for (int i = 0; i < kCustomers; ++i)
            execute(db, QStringLiteral("INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, BILL_ALLOCATION) "
                                       "VALUES (?, ?, '1201', 'Y')"),
                    {customer(i), QStringLiteral("Customer %1").arg(i)});
        execute(db, QStringLiteral(
            "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'POSTING_TRIGGERS_OFF', 'Y') FROM RDB$DATABASE"));
        QSqlQuery head(db);
        QSqlQuery line(db);
        QSqlQuery allocation(db);
        head.prepare(QStringLiteral(
            "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, "
            "CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, NARRATION) "
            "VALUES (?, ?, ?, ?, ?, ?, 'BHD', 1, ?, ?, 0, 0, ?, 'A', 'Freight')"));
        line.prepare(QStringLiteral(
            "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
            "DISC_AMOUNT) VALUES (?, ?, 1, ?, ?, ?, ?, 0, 0)"));
        allocation.prepare(QStringLiteral(
            "INSERT INTO BILLALLO (TRAN_CODE, TRAN_NO, SERIAL_NO, ALLOC_TRAN_CODE, ALLOC_TRAN_NO, ALLOC_SERIAL_NO, "
            "AC_CODE, APPL_AMOUNT, APPL_FC_AMOUNT, CONV_FACTOR, DR_CR) VALUES (3, ?, 1, 1, ?, 999, ?, ?, ?, 1, 'D')"));
        int n = 0;
        // Writes a header and one line of the same amount and returns the number, which the
        // allocation needs. The counter n is shared by invoices and receipts, so no number is used
        // twice. The header is debited and the line credited: an invoice thus debits the customer,
        // a receipt credits him.
        auto voucher = [&](int code, const QString& account, const QDate& date, double amount) {
            ++n;
            const bool invoice = code == 1;
            // An invoice's header is the customer's; a receipt's is the cash it goes into.
            const QString cash = QStringLiteral("12020001");
            bench::bind(head, {code, n, date.year() - 2022, n, date, invoice ? account : cash, amount, amount,
                               QStringLiteral("D")});
            bench::bind(line, {code, n, invoice ? QStringLiteral("41010001") : account, QStringLiteral("C"), amount,
                               amount});
            return n;
        };
        // Invoice 2000, counted from 0, lies 175 days after kFrom and is for 10.005 + 1003 %
        // 997... that is 10.005 + 6 = 16.005.
        for (int i = 0; i < kFullLines; ++i)
            voucher(1, kOneCustomer, kFrom.addDays(i % 1825), 10.005 + i % 997);
        for (int c = 0; c < kCustomers; ++c) {
            int first = 0;
            for (int i = 0; i < kInvoicesEach; ++i) {
                // Steps of 67 days spread a customer's invoices over the years, and the start
                // shifts with the customer. The offset can wrap: customer 300 starts at day 300,
                // but his invoice 23 has 300 + 1541 = 1841, which becomes day 16.
                const int number = voucher(1, customer(c), kFrom.addDays((c + i * 67) % 1825), 20.005 + i);
                // Numbers start at 1, so 0 safely means none yet. This keeps the lowest numbered
                // invoice, which is not always the earliest by date.
                first = first == 0 ? number : first;
            }
            // Dated 2027-12-21, inside the range. The first invoice is for 20.005, so after the 15
            // applied to it 5.005 stays open and the invoice still belongs on an outstanding
            // statement.
            const int paid = voucher(3, customer(c), kTo.addDays(-10), 15);
            bench::bind(allocation, {paid, first, customer(c), 15, 15});
        }
        // Posting is switched back on, the balances are rebuilt from the vouchers, and only then
        // is the whole fill committed.
        execute(db, QStringLiteral(
            "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'POSTING_TRIGGERS_OFF', NULL) FROM RDB$DATABASE"));
        execute(db, QStringLiteral("EXECUTE PROCEDURE PROC_ACBALANCE_UPDATE('N')"));
        save.commit();
        // Lists the generated customers once, so building the list is not part of a timed run. The
        // single customer is left out.
        for (int c = 0; c < kCustomers; ++c)
            everyone << customer(c);
    }

    testkit::ProgramSession session;
    TStatementLedger ledger;
    QStringList everyone;
};

// Empty until main's callback runs; bareRead and the benchmarks use it without a check.
std::unique_ptr<Company>& company()
{
    static std::unique_ptr<Company> made;
    return made;
}

// Reads every row, every column touched once.
int readAll(QSqlQuery query)
{
    int rows = 0;
    // The column count is taken once from the executed query, since it is the same for each row.
    const int columns = query.record().count();
    while (query.next()) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(query.value(c));
        ++rows;
    }
    return rows;
}

// The ledger rows of the accounts up to the To date, from the From date when given.
int bareRead(const std::vector<QString>& codes, const QDate& from)
{
    const QSqlDatabase db = company()->session.database();
    // The statement below joins TMPCUST to pick its accounts, so the table has to be filled first,
    // on the same connection. The filling is part of the bare time.
    FillTempCustomers(db, codes);
    return readAll(ExecuteWithParams(
        db,
        QStringLiteral("SELECT L.* FROM TMPCUST T JOIN VI_LEDGER L ON L.AC_CODE = T.AC_CODE "
                       "WHERE L.VOUCHER_DATE >= :FROMDATE AND L.VOUCHER_DATE <= :TODATE "
                       "ORDER BY L.AC_CODE, L.VOUCHER_DATE, L.TRAN_CODE, L.VOUCHER_NO"),
        {{QStringLiteral("FROMDATE"), from}, {QStringLiteral("TODATE"), kTo}}));
}

// Sets the account type and leaves the other options at their defaults; both statement benchmarks
// use the same ones.
statement_ledger::Options options()
{
    statement_ledger::Options o;
    o.acType = QStringLiteral("R");
    return o;
}

// Builds the ledger anew on each pass and reads the row count, so the finished result is used.
void FullStatement(benchmark::State& state)
{
    for (auto _ : state) {
        company()->ledger.BuildStatementLedger(statement_ledger::Full, {kOneCustomer}, kFrom, kTo, options());
        benchmark::DoNotOptimize(company()->ledger.cdsLedger.RecordCount());
    }
}

// Reads the same customer over the same dates, with no running work on top of the fetched rows.
void FullBareSql(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareRead({kOneCustomer}, kFrom));
}

// Differs from the full statement in the mode and in passing 2,000 accounts at once.
void OutstandingStatements(benchmark::State& state)
{
    for (auto _ : state) {
        company()->ledger.BuildStatementLedger(statement_ledger::Outstanding, company()->everyone, kFrom, kTo,
                                               options());
        benchmark::DoNotOptimize(company()->ledger.cdsLedger.RecordCount());
    }
}

void OutstandingBareSql(benchmark::State& state)
{
    // The codes are copied into the vector type bareRead takes before the loop, which keeps the
    // conversion out of the timing.
    std::vector<QString> codes(company()->everyone.begin(), company()->everyone.end());
    // A start in 1900 lies before all the vouchers, so the lower limit drops none. An open amount
    // can come from an invoice of any age, so the bare side reads the history up to kTo.
    for (auto _ : state)
        benchmark::DoNotOptimize(bareRead(codes, QDate(1900, 1, 1)));
}

// Two fixed passes each, as one pass already goes through tens of thousands of rows. The bare
// reads are registered first and so run first.
BENCHMARK(FullBareSql)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(FullStatement)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(OutstandingBareSql)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(OutstandingStatements)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    bench::BenchApplication app(argc, argv);
    bench::RatioReporter reporter;
    // Building the company in the callback puts it after the application object, which the program
    // session needs.
    reporter.run(argc, argv, [] { company() = std::make_unique<Company>(); });
    // Closes the session while app still exists; left to static destruction it would happen after
    // main has returned.
    company().reset();
    const bool within = reporter.printRatios({
        {"FullStatement", "FullBareSql", "Full statement of 100,000 lines / bare SQL"},
        {"OutstandingStatements", "OutstandingBareSql", "Outstanding statements of 2,000 customers / bare SQL"},
    });
    return within ? 0 : 1;
}
