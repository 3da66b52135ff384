// The balance sheet over a year of 1,000,000 voucher lines against the bare SQL that sums the same
// rounded ledger amounts per account (the least work any balance sheet has to do), and against
// the balance report of ledger, a double-entry program, over the same postings written as its
// journal before the timing starts.
#include "accounts/statements/BalanceSheetData.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include "bench/BenchData.h"
#include "bench/RatioReporter.h"
#include "testkit/CompanyDatabase.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Writes one company with a year of vouchers and times three ways of getting balances from it:
// BuildBalanceSheet, a summing SQL query, and the ledger program reading a journal file. The
// company is built once, before the timings, and its last step exports the committed postings as
// that journal, so all three work from the same amounts. Each voucher is made to balance after
// rounding, which both the check for a correction and the ledger program depend on. Afterwards
// main compares the balance sheet with each of the other two and fails if a bound is missed.
constexpr int kInvoices = 200000;  // a customer header, three sales lines and a rounding line each
constexpr int kLines = kInvoices * 5;
constexpr int kCustomers = 500;
constexpr int kSalesAccounts = 60;
const QDate kYearStart(2024, 1, 1);
const QDate kYearEnd(2024, 12, 31);

using bench::bind;

QString customer(int i) { return bench::accountCode(QStringLiteral("1201"), i, kCustomers); }
QString salesAccount(int i) { return bench::accountCode(QStringLiteral("41019"), i, kSalesAccounts); }

// A company with a year of sales invoices at an awkward rate, so that every row rounds on its
// own and a rounding line takes up what the rows miss; the balances are rebuilt once at the end
// instead of posted line by line.
class Company
{
public:
    Company()
    {
        using platform::db::execute;
        const QSqlDatabase db = company_.connection();
        platform::db::Transaction save(db);
        bench::writeCompanyYear(db, QStringLiteral("B1"));
        // Prefix and count here and in the next call must match customer() and salesAccount(), or
        // the vouchers would name accounts that were not inserted.
        bench::writeAccounts(db, QStringLiteral("1201"), QStringLiteral("1201"), kCustomers, QStringLiteral("CUSTOMER"),
                             QStringLiteral("N"));
        bench::writeAccounts(db, QStringLiteral("4101"), QStringLiteral("41019"), kSalesAccounts, QStringLiteral("SALES"),
                             QStringLiteral("N"));
        execute(db, QStringLiteral(
            "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'POSTING_TRIGGERS_OFF', 'Y') FROM RDB$DATABASE"));
        QSqlQuery head(db);
        QSqlQuery line(db);
        // The AMOUNT columns stay 0 in both statements. The ledger amounts are worked out from
        // FC_AMOUNT, the discount and CONV_RATE wherever this benchmark reads them.
        head.prepare(QStringLiteral(
            "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, "
            "CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS) "
            "VALUES (1, ?, 1, ?, ?, ?, 'USD', 0.3771, ?, 0, 0, 0, 'D', 'A')"));
        line.prepare(QStringLiteral(
            "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
            "DISC_AMOUNT) VALUES (1, ?, ?, ?, 'C', ?, 0, 0, 0)"));
        for (int n = 1; n <= kInvoices; ++n) {
            const double amount = 100 + n % 97 * 0.125;
            // The header carries the three sales lines in foreign currency, so the voucher
            // balances exactly there; only the conversion to three decimals can leave a
            // difference.
            bind(head, {n, n, kYearStart.addDays(n % 366), customer(n), amount * 3});
            for (int serial = 1; serial <= 3; ++serial)
                bind(line, {n, serial, salesAccount(n + serial), amount});
        }
        // What each voucher's rounded rows leave over, on the rounding account.
        execute(db, QStringLiteral(
            "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
            "DISC_AMOUNT) SELECT 1, TRAN_NO, 4, '33010001', IIF(LEFT_OVER > 0, 'C', 'D'), ABS(LEFT_OVER) / 0.3771, 0, 0, 0 "
            "FROM (SELECT TRAN_NO, SUM(LEDGER_AMOUNT(DR_CR, FC_AMOUNT, DISC_FC_AMOUNT, CONV_RATE, 3)) AS LEFT_OVER "
            "      FROM VI_POSTINGS GROUP BY TRAN_NO)"));
        execute(db, QStringLiteral(
            "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'POSTING_TRIGGERS_OFF', NULL) FROM RDB$DATABASE"));
        // Runs after the rounding lines are in, so that the rebuilt balances include them.
        execute(db, QStringLiteral("EXECUTE PROCEDURE PROC_ACBALANCE_UPDATE('N')"));
        save.commit();
        // Comes last because it reads the postings back from the database, rounding lines
        // included.
        writeJournal();
    }

    QSqlDatabase connection() const { return company_.connection(); }
    QString journal() const { return folder_.filePath(QStringLiteral("year.ledger")); }

private:
    // Every ledger row of the year as ledger's posting, one transaction per voucher.
    void writeJournal() const
    {
        QFile file(journal());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("the journal cannot be written");
        // Declared after the file, so it is destroyed first and flushes its buffer while the file
        // is still open.
        QTextStream out(&file);
        // Voucher numbers start at 1, so -1 makes the first row open a transaction. The ORDER BY
        // on TRAN_NO keeps the rows of a voucher together; otherwise one voucher would be split
        // into several unbalanced transactions.
        int current = -1;
        for (QSqlQuery q = platform::db::execute(connection(), QStringLiteral(
                 "SELECT TRAN_NO, VOUCHER_DATE, TRIM(AC_CODE), "
                 "LEDGER_AMOUNT(DR_CR, FC_AMOUNT, DISC_FC_AMOUNT, CONV_RATE, 3) FROM VI_POSTINGS "
                 "ORDER BY TRAN_NO, SERIAL_NO"));
             q.next();) {
            if (q.value(0).toInt() != current) {
                current = q.value(0).toInt();
                // Voucher 1 is dated one day after the start of the year, so its heading reads
                // "2024/01/02 V1". The empty line before it ends the previous transaction.
                out << '\n' << q.value(1).toDate().toString(QStringLiteral("yyyy/MM/dd")) << " V" << current << '\n';
            }
            // The ledger format wants postings indented and at least two spaces between account
            // and amount; with one space the amount would be read as part of the account name.
            // Three fixed decimals match the rounding in the query, so each transaction sums to
            // zero as the program demands.
            out << "    A" << q.value(2).toString() << "  " << QString::number(q.value(3).toDouble(), 'f', 3) << '\n';
        }
    }

    testkit::CompanyDatabase company_{{QStringLiteral("AC"), QStringLiteral("AC_DEFAULTS")}};
    QTemporaryDir folder_;
};

// Hands out the pointer so that main can close the company before the application object goes. The
// company is built when the pointer is empty, which would include a call after that reset.
std::unique_ptr<Company>& company()
{
    static std::unique_ptr<Company> made;
    if (!made)
        made = std::make_unique<Company>();
    return made;
}

void BalanceSheetOfTheYear(benchmark::State& state)
{
    const QSqlDatabase db = company()->connection();
    for (auto _ : state) {
        const BalanceSheet sheet = BuildBalanceSheet(
            db, {.finSchKey = 5, .finYrCode = 1, .yearStart = kYearStart, .asOn = kYearEnd, .baseDecimals = 3,
                 .suppressDecimal = 0});
        // The vouchers balance to the last decimal, so a correction here would mean that the
        // statement lost or misread an amount, and its time would be worthless.
        if (!sheet.correction.isZero())
            state.SkipWithError("the balance sheet needed a correction");
        benchmark::DoNotOptimize(sheet.lines.size());
    }
    state.counters["lines_per_s"] = benchmark::Counter(kLines, benchmark::Counter::kIsIterationInvariantRate);
}

void PlainSumByAccount(benchmark::State& state)
{
    const QSqlDatabase db = company()->connection();
    for (auto _ : state) {
        // Rounds each row before summing, as the balance sheet's ledger amounts are rounded,
        // instead of rounding the total. BETWEEN includes both ends, so the last day of the year
        // is passed itself.
        QSqlQuery sums = platform::db::execute(db, QStringLiteral(
            "SELECT AC_CODE, SUM(AMOUNT) FROM ("
            " SELECT H.AC_CODE, LEDGER_AMOUNT(H.DR_CR, H.FC_AMOUNT, H.DISC_FC_AMOUNT, H.CONV_RATE, 3) AS AMOUNT"
            "   FROM TRANHEAD H WHERE H.TRAN_STATUS = 'A' AND H.VOUCHER_DATE BETWEEN ? AND ?"
            " UNION ALL"
            " SELECT D.AC_CODE, LEDGER_AMOUNT(D.DR_CR, D.FC_AMOUNT, D.DISC_FC_AMOUNT, H.CONV_RATE, 3)"
            "   FROM TRANHEAD H JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO"
            "   WHERE H.TRAN_STATUS = 'A' AND H.VOUCHER_DATE BETWEEN ? AND ?)"
            " GROUP BY 1"),
            {kYearStart, kYearEnd, kYearStart, kYearEnd});
        int rows = 0;
        while (sums.next())
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
    state.counters["lines_per_s"] = benchmark::Counter(kLines, benchmark::Counter::kIsIterationInvariantRate);
}

void LedgerProgramBalance(benchmark::State& state)
{
    const QString journal = company()->journal();
    for (auto _ : state) {
        // A new process for each pass, so the time covers starting the program and parsing the
        // whole journal as well as the balance.
        QProcess ledger;
        ledger.start(QStringLiteral("ledger"), {QStringLiteral("-f"), journal, QStringLiteral("--flat"),
                                                 QStringLiteral("--no-total"), QStringLiteral("balance")});
        // Waits up to ten minutes. The call also returns false when the program could not be
        // started, for instance because it is not installed. Leaving the loop early is permitted
        // by the benchmark library once SkipWithError has been called.
        if (!ledger.waitForFinished(600000) || ledger.exitCode() != 0) {
            std::fprintf(stderr, "%s\n", ledger.readAllStandardError().constData());
            state.SkipWithError("ledger did not run");
            break;
        }
        benchmark::DoNotOptimize(ledger.readAllStandardOutput().size());
    }
    state.counters["lines_per_s"] = benchmark::Counter(kLines, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(PlainSumByAccount)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BalanceSheetOfTheYear)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LedgerProgramBalance)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::RatioReporter reporter;
    // The callback builds the company ahead of the benchmarks, so neither the vouchers nor the
    // journal count in any time.
    reporter.run(argc, argv, [] { company(); });
    company().reset();  // its connection goes before the application object
    // Each ratio is empty when one of its benchmarks was filtered out, and its check is then
    // skipped. The first bound allows exactly 2.0, while the second demands less than 1.0.
    const std::optional<double> plain = reporter.ratio("BalanceSheetOfTheYear", "PlainSumByAccount");
    const std::optional<double> ledger = reporter.ratio("BalanceSheetOfTheYear", "LedgerProgramBalance");
    bool within = true;
    if (plain) {
        std::printf("Balance sheet / plain sum by account over %d lines: %.2f (target: at most 2)\n", kLines, *plain);
        within = within && *plain <= 2.0;
    }
    if (ledger) {
        std::printf("Balance sheet / ledger's balance over the same postings: %.2f (target: under 1)\n", *ledger);
        within = within && *ledger < 1.0;
    }
    return within ? 0 : 1;
}
