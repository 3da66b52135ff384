// The statement screen's ageing against the bare SQL ageing the same items on the same data:
// 20,000 customers with five years of invoices (100,000, a customer header and one sales line)
// and receipts (40,000) each allocated to an invoice, aged as on a date by the as-on summary and
// as on the current date with the items and their summary per account. Target: each within
// twice its bare SQL.
#include "accounts/ledgers/AgeingSets.h"
#include "accounts/ledgers/LedgerAccounts.h"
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
#include <QSqlError>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Times the application's ageing code and then the same SQL text that code produced, so that the
// ratio shows what is added around the statement. Company fills the database in a single
// transaction and opens a second connection on it; TAgeingSets is made after it, and the
// benchmarks reach both through company() and sets(). Each Plain benchmark first lets the sets
// open once outside the timed loop, then hands the set's text and parameter values to runPlain.
// Teardown goes the other way round, sets before company, and the ratios decide the exit code.
constexpr int kCustomers = 20000;
constexpr int kInvoices = 100000;
constexpr int kReceipts = 40000;
constexpr int kYears = 5;
const QDate kAsOn(2024, 6, 30);

using bench::bind;

// The codes run from 12000000 to 12019999, so the cash account 12020001 of the receipts lies just
// past them. With more than 20,001 customers one of them would take that code.
QString customer(int i) { return bench::accountCode(QStringLiteral("120"), i, kCustomers); }

class Company
{
public:
    Company()
    {
        using platform::db::execute;
        const QSqlDatabase db = company_.connection();
        {
            platform::db::Transaction save(db);
            execute(db, QStringLiteral("INSERT INTO COMPANY (COMPANY_CODE, BC_CODE) VALUES ('AG', 'BHD')"));
            for (int year = 1; year <= kYears; ++year)
                execute(db, QStringLiteral("INSERT INTO FINYEAR (FIN_YR_CODE, START_MONTH, START_YEAR, END_MONTH, "
                                           "END_YEAR, PERIODS, STATUS) VALUES (?, 1, ?, 12, ?, 12, 'O')"),
                        {year, 2019 + year, 2019 + year});
            bench::writeAccounts(db, QStringLiteral("1201"), QStringLiteral("120"), kCustomers,
                                 QStringLiteral("Customer"), QStringLiteral("Y"));
            // Firebird keeps a USER_TRANSACTION variable only as long as the current transaction,
            // so the flag has to be set after save has begun one. It is removed again before
            // PROC_ACBALANCE_UPDATE runs.
            execute(db, QStringLiteral(
                "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'POSTING_TRIGGERS_OFF', 'Y') FROM RDB$DATABASE"));
            QSqlQuery head(db);
            QSqlQuery line(db);
            QSqlQuery allocation(db);
            head.prepare(QStringLiteral(
                "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, DUE_DATE, AC_CODE, "
                "CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, 'BHD', 1, ?, ?, 0, 0, 'D', 'A')"));
            line.prepare(QStringLiteral(
                "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, "
                "DISC_FC_AMOUNT, DISC_AMOUNT) VALUES (?, ?, 1, ?, 'C', ?, ?, 0, 0)"));
            allocation.prepare(QStringLiteral(
                "INSERT INTO BILLALLO (TRAN_CODE, TRAN_NO, SERIAL_NO, ALLOC_TRAN_CODE, ALLOC_TRAN_NO, ALLOC_SERIAL_NO, "
                "AC_CODE, APPL_AMOUNT, APPL_FC_AMOUNT, CONV_FACTOR, DR_CR) VALUES (3, ?, 1, 1, ?, 999, ?, ?, ?, 1, 'C')"));
            // Amounts are whole thousandths from 10.005 to 16.977: n = 1 gives 10012 / 1000 =
            // 10.012, and n = 997 starts again at 10.005. Header, line and allocation agree
            // because each works the amount out from the same n.
            const auto amountOf = [](int n) { return double(10005 + n % 997 * 7) / 1000.0; };
            // n % 365 is at most 364, so the date stays inside the calendar year that n % kYears
            // picks, the same year as the FIN_YR_CODE bound for an invoice: n = 1 gives code 2 and
            // 2 January 2021. Code 5 is 2024, so some invoices are dated after kAsOn, such as n =
            // 364 on 30 December.
            const auto dateOf = [](int n) {
                const int year = 1 + n % kYears;
                return QDate(2019 + year, 1, 1).addDays(n % 365);
            };
            for (int n = 1; n <= kInvoices; ++n) {
                const QDate date = dateOf(n);
                bind(head, {1, n, 1 + n % kYears, n, date, date.addDays(30), customer(n % kCustomers), amountOf(n),
                            amountOf(n)});
                bind(line, {1, n, QStringLiteral("41010001"), amountOf(n), amountOf(n)});
            }
            // Receipt n settles invoice n, a little later; the cash account is on the header.
            for (int n = 1; n <= kReceipts; ++n) {
                const QDate date = dateOf(n).addDays(20);
                bind(head, {3, n, 1 + n % kYears, n, date, date, QStringLiteral("12020001"), amountOf(n), amountOf(n)});
                bind(line, {3, n, customer(n % kCustomers), amountOf(n), amountOf(n)});
                // The first n is the receipt's number, the second the invoice's. A customer's five
                // invoices have numbers 20,000 apart, so the first two are settled in full and the
                // other three stay open.
                bind(allocation, {n, n, customer(n % kCustomers), amountOf(n), amountOf(n)});
            }
            execute(db, QStringLiteral(
                "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'POSTING_TRIGGERS_OFF', NULL) FROM RDB$DATABASE"));
            execute(db, QStringLiteral("EXECUTE PROCEDURE PROC_ACBALANCE_UPDATE('Y')"));
            // The commit has to come before the clone is opened, as another connection does not
            // see uncommitted rows.
            save.commit();
        }
        accounts_ = QSqlDatabase::cloneDatabase(db, QString::fromLatin1(platform::db::connection_names::Accounts));
        accounts_.open();
        std::vector<QString> codes;
        for (int i = 0; i < kCustomers; ++i)
            codes.push_back(customer(i));
        FillTempCustomers(accounts_, codes);
    }
    ~Company()
    {
        // Qt expects no handle to be left on a connection that is removed by name, so it is
        // closed, the member emptied and only then the name removed. company_ is destroyed after
        // this body, when nothing here is connected to it any more.
        accounts_.close();
        accounts_ = {};
        QSqlDatabase::removeDatabase(QString::fromLatin1(platform::db::connection_names::Accounts));
    }

    QSqlDatabase connection() const { return accounts_; }

private:
    testkit::CompanyDatabase company_{{QStringLiteral("AC"), QStringLiteral("AC_DEFAULTS")}};
    QSqlDatabase accounts_;
};

// Null until main fills it; the benchmarks dereference it unchecked. main also empties it, because
// a static would otherwise be destroyed after the application object.
std::unique_ptr<Company>& company()
{
    static std::unique_ptr<Company> made;
    return made;
}

std::unique_ptr<TAgeingSets>& sets()
{
    static std::unique_ptr<TAgeingSets> made;
    return made;
}

// The statement as the set sent it, run with the same values.
void runPlain(const platform::db::ClientDataSet& set, const QStringList& params, benchmark::State& state)
{
    for (auto _ : state) {
        // A new query for each pass puts preparing the statement into the measured time, along
        // with running it and reading every value.
        QSqlQuery query(company()->connection());
        query.setForwardOnly(true);
        query.prepare(set.CommandText());
        for (const QString& name : params)
            query.bindValue(QLatin1Char(':') + name, set.Param(name));
        if (!query.exec())
            throw std::runtime_error(query.lastError().text().toStdString());
        benchmark::DoNotOptimize(bench::countCells(query));
    }
}

void AsOnSummary(benchmark::State& state)
{
    for (auto _ : state) {
        sets()->OpenAsOn(AsOnAgeing::Summary, AsOnAgeingSql(AsOnAgeing::Summary, false), QStringLiteral("G.AC_CODE"),
                         kAsOn, {}, 0);
        benchmark::DoNotOptimize(sets()->fdqAgeingSummaryEx.RecordCount());
    }
}

void PlainAsOnSummary(benchmark::State& state)
{
    // Runs before the timed loop, only to leave the statement and its parameter values in
    // fdqAgeingSummaryEx. The list below must name each parameter of that statement, since
    // runPlain binds no others.
    sets()->OpenAsOn(AsOnAgeing::Summary, AsOnAgeingSql(AsOnAgeing::Summary, false), QStringLiteral("G.AC_CODE"), kAsOn,
                     {}, 0);
    runPlain(sets()->fdqAgeingSummaryEx,
             {"TO_DATE1", "TO_DATE2", "TO_DATE3", "TO_DATE4", "DEC1", "DEC2", "S", "P1", "P2", "P3", "P4"}, state);
}

void CurrentDate(benchmark::State& state)
{
    for (auto _ : state) {
        sets()->BuildAgeing(true, QStringLiteral("R"), kAsOn, {}, 0);
        benchmark::DoNotOptimize(sets()->cdsAgeingSummary.RecordCount());
    }
}

void PlainCurrentDate(benchmark::State& state)
{
    sets()->BuildAgeing(false, QStringLiteral("R"), kAsOn, {}, 0);
    runPlain(sets()->cdsAgeing, {"DEC", "S", "ASON"}, state);
}

BENCHMARK(PlainAsOnSummary)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(AsOnSummary)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainCurrentDate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CurrentDate)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::RatioReporter reporter;
    reporter.run(argc, argv, [] {
        company() = std::make_unique<Company>();
        sets() = std::make_unique<TAgeingSets>();
        // Three decimals fit the generated amounts, which are whole thousandths.
        sets()->SetBaseDecimals(3);
    });
    sets().reset();
    company().reset();  // its connection goes before the application object
    const bool within = reporter.printRatios({
        {"AsOnSummary", "PlainAsOnSummary", "As-on ageing summary of 20000 customers / bare SQL"},
        {"CurrentDate", "PlainCurrentDate", "Current-date ageing with its summary / bare SQL"},
    });
    return within ? 0 : 1;
}
