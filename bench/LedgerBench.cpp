// The ledger runs of the ledger screen in the signed-in program against the bare SQL reading the
// same rows: the portrait ledger of one customer over five years (100,000 invoice headers) and
// the landscape ledger of 2,000 customers over a year (50,000 invoices, the lines of each
// invoice read for its drill-down). Target: each run within twice its bare read.
#include "accounts/finrpt/dmFinRpt.h"
#include "accounts/ledgers/LedgerAccounts.h"
#include "accounts/ledgers/LedgerRuns.h"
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

constexpr int kPortraitLines = 100000;
// Two thousand customers with 25 invoices each give the 50,000 invoices of the landscape ledger.
// The label in main names the account count as text, so it has to follow a change here.
constexpr int kCustomers = 2000;
constexpr int kInvoicesEach = 25;
// Lies outside the range customer() produces, so the invoices of the two ledgers never share an
// account.
const QString kOneCustomer = QStringLiteral("12010001");

// 12015000 to 12016999, beside the one customer 12010001.
QString customer(int i) { return QStringLiteral("1201%1").arg(5000 + i % kCustomers); }

// Invoices of a customer header and one sales line, posted by one balance rebuild at the end.
class Company
{
public:
    // Everything up to the balance rebuild is written in one transaction, in a fixed order: years
    // and accounts, posting triggers off, invoices, triggers on, rebuild, commit. An exception on
    // the way leaves the commit unreached.
    Company()
    {
        using platform::db::execute;
        const QSqlDatabase db = session.database();
        platform::db::Transaction save(db);
        // The year code is the year less 2022, so these two rows get codes 4 and 5. The invoice
        // lambda uses the same rule for its dates, from 1 for 2023 to 5 for 2027, and the two
        // places have to agree.
        for (int year : {2026, 2027})
            execute(db, QStringLiteral("INSERT INTO FINYEAR (FIN_YR_CODE, START_MONTH, START_YEAR, END_MONTH, END_YEAR, "
                                       "PERIODS, STATUS) VALUES (?, 1, ?, 12, ?, 1, 'O')"),
                    {year - 2022, year, year});
        execute(db, QStringLiteral("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES ('12010001', 'ONE', '1201')"));
        for (int i = 0; i < kCustomers; ++i)
            execute(db, QStringLiteral("INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, BILL_ALLOCATION) "
                                       "VALUES (?, ?, '1201', 'N')"),
                    {customer(i), QStringLiteral("Customer %1").arg(i)});
        // A USER_TRANSACTION variable lives as long as its transaction in Firebird, so the switch
        // has to be set in the same transaction as the inserts it is meant for. It spares the
        // posting work on 150,000 invoices.
        execute(db, QStringLiteral(
            "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'POSTING_TRIGGERS_OFF', 'Y') FROM RDB$DATABASE"));
        // Both statements are prepared once and reused for every invoice, with just the values
        // bound anew.
        QSqlQuery head(db);
        QSqlQuery line(db);
        head.prepare(QStringLiteral(
            "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, "
            "CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, NARRATION) "
            "VALUES (1, ?, ?, ?, ?, ?, 'BHD', 1, ?, ?, 0, 0, 'D', 'A', 'Freight')"));
        line.prepare(QStringLiteral(
            "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
            "DISC_AMOUNT) VALUES (1, ?, 1, '41010001', 'C', ?, ?, 0, 0)"));
        // The counter runs on through both loops, so the portrait customer gets numbers 1 to
        // 100,000 and the others 100,001 to 150,000. As every invoice has TRAN_CODE 1, restarting
        // it would repeat transaction numbers.
        int n = 0;
        auto invoice = [&](const QString& account, const QDate& date) {
            ++n;
            // Amounts run from 10.005 to 1006.005 and repeat after 997 invoices: number 1 gets
            // 11.005, number 997 gets 10.005. The sales line takes the same amount as the header,
            // so each invoice balances.
            const double amount = 10.005 + n % 997;
            bench::bind(head, {n, date.year() - 2022, n, date, account, amount, amount});
            bench::bind(line, {n, amount, amount});
        };
        // 1825 is five times 365, while 2024 has a leap day, so the last date reached is 30
        // December 2027. Every date thus has one of the year codes 1 to 5.
        for (int i = 0; i < kPortraitLines; ++i)
            invoice(kOneCustomer, QDate(2023, 1, 1).addDays(i % 1825));
        // customer() wraps at kCustomers, so the customers take turns and each gets 25 invoices.
        // The first one's fall on 1 January (i = 0), 25 June (i = 2000, 175 days on) and so forth,
        // all within 2023.
        for (int i = 0; i < kCustomers * kInvoicesEach; ++i)
            invoice(customer(i), QDate(2023, 1, 1).addDays(i % 365));
        // Setting the variable to NULL removes it, so the rebuild below runs with the switch gone,
        // although it is still the same transaction.
        execute(db, QStringLiteral(
            "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'POSTING_TRIGGERS_OFF', NULL) FROM RDB$DATABASE"));
        // Has to follow the last invoice, because the balances are computed from the rows present
        // at this point, and precede the commit, so rows and balances become visible together.
        execute(db, QStringLiteral("EXECUTE PROCEDURE PROC_ACBALANCE_UPDATE('N')"));
        save.commit();
        runs = std::make_unique<TLedgerRuns>(dmFinRpt());
    }

    // Declared ahead of runs because members are destroyed in reverse order: the ledger runs go
    // first, while the session they work in still exists.
    testkit::ProgramSession session;
    std::unique_ptr<TLedgerRuns> runs;
};

// Holds null until the setup in main fills it, and the benchmarks dereference it without a check.
// Returning the pointer by reference lets main both fill and clear it.
std::unique_ptr<Company>& company()
{
    static std::unique_ptr<Company> made;
    return made;
}

// Covers all five seeded years for the single customer. The report type is left at its default
// here, whereas the landscape request sets it.
LedgerRequest portraitRequest()
{
    LedgerRequest request;
    request.accounts = {{kOneCustomer, QStringLiteral("ONE")}};
    request.from = {2023, 1, 1};
    request.to = {2027, 12, 31};
    request.hideZero = false;
    return request;
}

LedgerRequest landscapeRequest()
{
    LedgerRequest request;
    // The accounts are the very codes the seeding used, from the same customer() function. Their
    // names are passed empty.
    for (int i = 0; i < kCustomers; ++i)
        request.accounts.push_back({customer(i), QString()});
    request.from = {2023, 1, 1};
    request.to = {2023, 12, 31};
    request.type = LedgerReportType::LandscapeFormat1;
    return request;
}

// The bare reads reach the headers through their account index as the program's ledger rows
// do (the copy of the code keeps the engine from scanning every header instead).

// Reads every row of the statement, every column touched once.
int readAll(QSqlQuery query)
{
    int rows = 0;
    // The column count is taken once before the loop, as it is the same for every row.
    const int columns = query.record().count();
    while (query.next()) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(query.value(c));
        ++rows;
    }
    return rows;
}

void PortraitLedger(benchmark::State& state)
{
    // Built outside the loop, so preparing the request is not part of the measured time.
    const LedgerRequest request = portraitRequest();
    for (auto _ : state)
        benchmark::DoNotOptimize(company()->runs->BuildLedgerPortrait(request));
}

void PortraitBareSql(benchmark::State& state)
{
    // BETWEEN includes its upper bound of 1 January 2028, one day past the request's end. The last
    // seeded invoice is from 30 December 2027, so the extra day adds none of them.
    for (auto _ : state)
        benchmark::DoNotOptimize(readAll(ExecuteWithParams(
            company()->session.database(),
            QStringLiteral("SELECT H.VOUCHER_DATE, H.TRAN_CODE, H.TRAN_NO, H.VOUCHER_NO, H.REF_DOC_NO, H.REF_DOC_DATE, "
                           "H.NARRATION, H.DR_CR, H.FC_AMOUNT, H.DISC_FC_AMOUNT, H.CONV_RATE, H.DEPTCODE "
                           "FROM TRANHEAD H WHERE H.AC_CODE = :AC_CODE AND H.TRAN_STATUS = 'A' AND H.TRAN_CODE <> 0 "
                           "AND H.VOUCHER_DATE BETWEEN :FROM_DATE AND :TO_DATE ORDER BY H.VOUCHER_DATE, H.TRAN_CODE, "
                           "H.VOUCHER_NO"),
            {{QStringLiteral("AC_CODE"), kOneCustomer},
             {QStringLiteral("FROM_DATE"), QDate(2023, 1, 1)},
             {QStringLiteral("TO_DATE"), QDate(2028, 1, 1)}})));
}

void LandscapeLedger(benchmark::State& state)
{
    const LedgerRequest request = landscapeRequest();
    for (auto _ : state)
        benchmark::DoNotOptimize(company()->runs->BuildLedgerLandscape(request));
}

void LandscapeBareSql(benchmark::State& state)
{
    const QSqlDatabase db = company()->session.database();
    std::vector<QString> codes;
    // The list is made before the timed loop; just loading it into TMPCUST is measured.
    for (int i = 0; i < kCustomers; ++i)
        codes.push_back(customer(i));
    // Here the end is exclusive: the statements compare with < :TO_DATE, so 1 January 2024 takes
    // in all of 31 December 2023, the same days as the request.
    const SqlParams range = {{QStringLiteral("FROM_DATE"), QDate(2023, 1, 1)}, {QStringLiteral("TO_DATE"), QDate(2024, 1, 1)}};
    for (auto _ : state) {
        // Both statements below join from TMPCUST, so it has to be filled before them, and the
        // filling counts towards the bare time.
        FillTempCustomers(db, codes);
        int rows = readAll(ExecuteWithParams(
            db,
            QStringLiteral("SELECT H.AC_CODE, H.VOUCHER_DATE, H.TRAN_CODE, H.TRAN_NO, H.VOUCHER_NO, H.REF_DOC_NO, "
                           "H.NARRATION, H.DR_CR, H.FC_AMOUNT, H.DISC_FC_AMOUNT, H.CONV_RATE "
                           "FROM TMPCUST T JOIN TRANHEAD H ON H.AC_CODE = T.AC_CODE || '' WHERE H.TRAN_STATUS = 'A' "
                           "AND H.TRAN_CODE <> 0 AND H.VOUCHER_DATE >= :FROM_DATE AND H.VOUCHER_DATE < :TO_DATE "
                           "ORDER BY H.AC_CODE, H.VOUCHER_DATE, H.TRAN_CODE, H.VOUCHER_NO"),
            range));
        // The second read fetches the lines behind the same headers under the same conditions.
        // Each seeded invoice has one line, so the seeded data gives 50,000 rows here and 50,000
        // above.
        rows += readAll(ExecuteWithParams(
            db,
            QStringLiteral("SELECT D.TRAN_CODE, D.TRAN_NO, D.SERIAL_NO, D.AC_CODE, D.NARRATION, D.DR_CR, D.FC_AMOUNT "
                           "FROM TMPCUST T JOIN TRANHEAD H ON H.AC_CODE = T.AC_CODE || '' "
                           "JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO "
                           "WHERE H.TRAN_STATUS = 'A' AND H.TRAN_CODE <> 0 AND H.VOUCHER_DATE >= :FROM_DATE "
                           "AND H.VOUCHER_DATE < :TO_DATE ORDER BY D.TRAN_CODE, D.TRAN_NO, D.SERIAL_NO"),
            range));
        benchmark::DoNotOptimize(rows);
    }
}

// In each pair the bare read is registered ahead of the ledger run, and the library runs
// benchmarks in the order of registration. Two iterations are fixed because a single pass is
// already long.
BENCHMARK(PortraitBareSql)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(PortraitLedger)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(LandscapeBareSql)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(LandscapeLedger)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    bench::BenchApplication app(argc, argv);
    bench::RatioReporter reporter;
    // The company is created inside the setup callback, when the application object already
    // exists, as the session needs it.
    reporter.run(argc, argv, [] { company() = std::make_unique<Company>(); });
    // Ends the session while the application object is still alive. Left to the static pointer, it
    // would be destroyed after main had returned and app was gone.
    company().reset();
    const bool within = reporter.printRatios({
        {"PortraitLedger", "PortraitBareSql", "Portrait ledger of 100,000 lines / bare SQL"},
        {"LandscapeLedger", "LandscapeBareSql", "Landscape ledger of 2,000 accounts / bare SQL"},
    });
    return within ? 0 : 1;
}
