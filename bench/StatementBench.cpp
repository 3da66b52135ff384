// The statement screen's two lists against the bare SQL doing the same work on the same data:
// the account list of 20,000 customers with their balances and post-dated cheques, and the
// as-on balance list over five years of vouchers (100,000 invoices of a customer header and one
// sales line). Target: each within twice its bare SQL.
#include "accounts/ledgers/StatementSets.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include "bench/BenchData.h"
#include "bench/BenchReads.h"
#include "bench/RatioReporter.h"
#include "testkit/CompanyDatabase.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Must stay within the five digits that the customer code leaves for the number. The label in main
// repeats the figure.
constexpr int kCustomers = 20000;
// Spread evenly, this gives each of the 20,000 customers five invoices.
constexpr int kInvoices = 100000;
// Serves both as the number of financial years and as the code of the latest one, since the codes
// run from 1 to 5 for 2020 to 2024.
constexpr int kYears = 5;
// Falls in the middle of the fourth year, so the balance list has to leave out the later vouchers
// of 2023 and all of 2024.
const QDate kAsOn(2023, 6, 30);

using bench::bind;

// Eight characters: three of the prefix and five of the number.
QString customer(int i) { return bench::accountCode(QStringLiteral("120"), i, kCustomers); }

// Owns the scratch database and the accounts connection the sets read through. The rows are
// committed before that connection opens, and it is closed before the database goes.
class Company
{
public:
    Company()
    {
        using platform::db::execute;
        const QSqlDatabase db = company_.connection();
        {
            // One transaction holds the whole fill. The posting switch below is a USER_TRANSACTION
            // variable, which lives only as long as its transaction, so a commit between switching
            // it on and the last insert would lose it.
            platform::db::Transaction save(db);
            execute(db, QStringLiteral("INSERT INTO COMPANY (COMPANY_CODE, BC_CODE) VALUES ('ST', 'BHD')"));
            // Year code 1 starts in 2020 and code 5 in 2024, the same 2019 + year rule the voucher
            // dates follow.
            for (int year = 1; year <= kYears; ++year)
                execute(db, QStringLiteral("INSERT INTO FINYEAR (FIN_YR_CODE, START_MONTH, START_YEAR, END_MONTH, "
                                           "END_YEAR, PERIODS, STATUS) VALUES (?, 1, ?, 12, ?, 12, 'O')"),
                        {year, 2019 + year, 2019 + year});
            // The prefix and count have to match those in customer(), or the party rows and
            // vouchers would name accounts that were not created.
            bench::writeAccounts(db, QStringLiteral("1201"), QStringLiteral("120"), kCustomers,
                                 QStringLiteral("Customer"), QStringLiteral("Y"));
            QSqlQuery party(db);
            party.prepare(QStringLiteral("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE, EMAIL, CLIMIT) "
                                         "VALUES (?, ?, '1201', ?, 1000)"));
            // Nothing here calls exec, so bind has to run the prepared statement as well as fill
            // in its values.
            for (int i = 0; i < kCustomers; ++i)
                bind(party, {customer(i), QStringLiteral("Customer %1").arg(i), QStringLiteral("c%1@example.com").arg(i)});
            // Switches off posting by trigger for the 100,000 vouchers; the balances are rebuilt
            // in one go further down.
            execute(db, QStringLiteral(
                "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'POSTING_TRIGGERS_OFF', 'Y') FROM RDB$DATABASE"));
            QSqlQuery head(db);
            QSqlQuery line(db);
            head.prepare(QStringLiteral(
                "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, "
                "CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS) "
                "VALUES (1, ?, ?, ?, ?, ?, 'BHD', 1, ?, ?, 0, 0, 'D', 'A')"));
            line.prepare(QStringLiteral(
                "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, "
                "DISC_FC_AMOUNT, DISC_AMOUNT) VALUES (1, ?, 1, '41010001', 'C', ?, ?, 0, 0)"));
            for (int n = 1; n <= kInvoices; ++n) {
                // Voucher 7 goes to year 3, dated 2022-01-08, for customer 7 and 10.054. Because
                // 20,000 is a multiple of 5, a customer's five invoices all land in the same year.
                const int year = 1 + n % kYears;
                // The offset stays below 365, so the date never leaves the financial year given in
                // the header; in the leap years 2020 and 2024 it stops short of 31 December.
                const QDate date = QDate(2019 + year, 1, 1).addDays(n % 365);
                // Worked out in whole thousandths first: 10005 plus 0 to 996 times 7, which gives
                // 10.005 to 16.977 with three decimals.
                const double amount = double(10005 + n % 997 * 7) / 1000.0;
                bind(head, {n, year, n, date, customer(n % kCustomers), amount, amount});
                bind(line, {n, amount, amount});
            }
            // The switch is cleared first, then the balances are rebuilt from the finished
            // vouchers, then all is committed. Without the rebuild the account list would show
            // balances that miss these vouchers.
            execute(db, QStringLiteral(
                "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'POSTING_TRIGGERS_OFF', NULL) FROM RDB$DATABASE"));
            execute(db, QStringLiteral("EXECUTE PROCEDURE PROC_ACBALANCE_UPDATE('N')"));
            save.commit();
        }
        // The statement's sets read through the program's accounts connection.
        accounts_ = QSqlDatabase::cloneDatabase(db, QString::fromLatin1(platform::db::connection_names::Accounts));
        accounts_.open();
    }
    // Qt wants no handle left on a connection when it is removed, so the member is closed and
    // emptied before removeDatabase. Copies handed out by connection() have to be gone by then
    // too.
    ~Company()
    {
        accounts_.close();
        accounts_ = {};
        QSqlDatabase::removeDatabase(QString::fromLatin1(platform::db::connection_names::Accounts));
    }

    // The returned handle is a copy that shares the same open connection, not a new one.
    QSqlDatabase connection() const { return accounts_; }

private:
    testkit::CompanyDatabase company_{{QStringLiteral("AC"), QStringLiteral("AC_DEFAULTS")}};
    QSqlDatabase accounts_;
};

std::unique_ptr<Company>& company()
{
    static std::unique_ptr<Company> made;
    return made;
}

// Filled after company() in main, as the sets work through the accounts connection that Company
// registers, and emptied before it.
std::unique_ptr<TStatementSets>& sets()
{
    static std::unique_ptr<TStatementSets> made;
    return made;
}

// Loads for type R and year code 5, the same values the plain query binds.
void AccountList(benchmark::State& state)
{
    for (auto _ : state) {
        sets()->LoadAccountList(QStringLiteral("R"), kYears);
        benchmark::DoNotOptimize(sets()->fdqAcList.RecordCount());
    }
}

void PlainAccountList(benchmark::State& state)
{
    // The statement is taken from the set itself, so the two sides cannot drift apart. This
    // benchmark is registered before AccountList, so the text has to be there without a prior
    // load.
    const QString sql = sets()->fdqAcList.CommandText();
    for (auto _ : state) {
        QSqlQuery query(company()->connection());
        query.setForwardOnly(true);
        // Turns the named parameters into positional ones on a fresh copy, since replace changes
        // the string in place. From here on only the order of the values counts: a change in the
        // order of the placeholders needs the same change in the list below.
        query.prepare(QString(sql).replace(QStringLiteral(":ACTYPE1"), QStringLiteral("?"))
                          .replace(QStringLiteral(":ACTYPE2"), QStringLiteral("?"))
                          .replace(QStringLiteral(":FINYR1"), QStringLiteral("?"))
                          .replace(QStringLiteral(":FINYR2"), QStringLiteral("?")));
        // In the order the statement names them: the years of the balances, then the type.
        for (const QVariant& v : {QVariant(kYears), QVariant(kYears), QVariant(QStringLiteral("R")),
                                  QVariant(QStringLiteral("R"))})
            query.addBindValue(v);
        query.exec();
        // Reads the result through to the end, because a forward-only query that was only executed
        // would leave most of the fetching untimed.
        benchmark::DoNotOptimize(bench::countCells(query));
    }
}

// Both sides ask for the same date and type, here through the set and below straight from the
// procedure.
void BalanceList(benchmark::State& state)
{
    for (auto _ : state) {
        sets()->OpenBalanceList(QStringLiteral("R"), kAsOn);
        benchmark::DoNotOptimize(sets()->fdqBalanceList.RecordCount());
    }
}

void PlainBalanceList(benchmark::State& state)
{
    for (auto _ : state) {
        QSqlQuery query(company()->connection());
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT AC_CODE, AC_NAME, BALANCE FROM PROC_BALANCELIST(?, 'R')"));
        query.addBindValue(kAsOn);
        query.exec();
        benchmark::DoNotOptimize(bench::countCells(query));
    }
}

// Benchmarks run in the order they are registered, so each plain read comes just before its
// counterpart. Five passes each, with no calibration.
BENCHMARK(PlainAccountList)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(AccountList)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PlainBalanceList)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BalanceList)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // Qt needs an application object before database drivers are loaded, and it has to outlive the
    // connections.
    QCoreApplication app(argc, argv);
    bench::RatioReporter reporter;
    reporter.run(argc, argv, [] {
        company() = std::make_unique<Company>();
        sets() = std::make_unique<TStatementSets>();
    });
    // The sets go first because they use the connection that Company's destructor removes.
    sets().reset();
    company().reset();  // its connection goes before the application object
    // Exit code 1 tells a calling script that a ratio missed its target.
    const bool within = reporter.printRatios({
        {"AccountList", "PlainAccountList", "Account list of 20000 customers / bare SQL"},
        {"BalanceList", "PlainBalanceList", "As-on balance list over five years of vouchers / bare SQL"},
    });
    return within ? 0 : 1;
}
