// The trial balance of a company holding 1,000,000 voucher lines (200,000 vouchers of a header and
// four lines: invoices of a customer to four sales accounts, every fourth one a receipt into a
// cash or bank account from four customers) against two floors: the bare SQL aggregate of the
// same rounded ledger amounts per account and side (the same expression over the same join,
// headers leading), the least any trial balance has to read, and the double-entry program
// ledger's balance report over the same postings, written as its journal file before timing.
// The cash flow statement over the same lines against the bare SQL sum of the cash and bank
// accounts' ledger amounts per account and class of the counter account.
#include "accounts/statements/CashFlowData.h"
#include "accounts/statements/TrialBalance.h"
#include "app/shared/SqlParams.h"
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
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// Counts all the vouchers, receipts included: 150,000 are invoices and 50,000 receipts.
constexpr int kInvoices = 200000;
constexpr int kLinesPerInvoice = 4;
// The header is a posting of its own beside the four lines, so this is 200,000 * 5 = 1,000,000. It
// feeds the lines_per_s counters and the printed text.
constexpr int kLedgerLines = kInvoices * (kLinesPerInvoice + 1);
// Far fewer than the vouchers, so the aggregates fold many postings into few accounts.
constexpr int kCustomers = 200;
constexpr int kSalesAccounts = 50;
constexpr int kDecimals = 3;  // BHD
// A voucher whose number divides by this is a receipt; the others are invoices.
constexpr int kReceiptEvery = 4;
// The cash and bank accounts of the default chart that the receipts go into.
const QString kCashAccounts[] = {QStringLiteral("12020001"), QStringLiteral("12030001"), QStringLiteral("12030002"),
                                 QStringLiteral("12030003")};
// Starting three months into the year leaves the vouchers of January to March before the range, so
// the trial balance has earlier postings to deal with as well as those of the period.
const QDate kFrom(2024, 4, 1);
const QDate kTo(2024, 12, 31);

using bench::bind;

// Called with voucher numbers up to about 200,000, so accountCode has to bring the index back
// within the 200 accounts. The prefix and count must be the ones given to writeAccounts. The same
// holds for salesAccount.
QString customer(int i) { return bench::accountCode(QStringLiteral("1201"), i, kCustomers); }
QString salesAccount(int i) { return bench::accountCode(QStringLiteral("41019"), i, kSalesAccounts); }

// Amounts in thousandths, as the base currency holds them.
QString amountText(qint64 thousandths)
{
    // The journal needs a fixed number of decimals: 100126 becomes 100.126, and 400500 becomes
    // 400.500 with its zeros kept.
    return QString::number(double(thousandths) / 1000.0, 'f', kDecimals);
}

// A year of invoices, their balances rebuilt once at the end instead of posted line by line, and
// the same postings as a journal of the ledger program.
class Company
{
public:
    // Writes each voucher twice in the same loop, to the database and to the journal, so both
    // programs add up the same postings.
    Company()
    {
        using platform::db::execute;
        const QSqlDatabase db = company_.connection();
        // Must span the switch, the inserts and the rebuild, because the USER_TRANSACTION variable
        // set below ends with the transaction.
        platform::db::Transaction save(db);
        bench::writeCompanyYear(db, QStringLiteral("TB"));
        // Customers and sales accounts are created before the vouchers that name them. The cash
        // and bank accounts come with the default chart.
        bench::writeAccounts(db, QStringLiteral("1201"), QStringLiteral("1201"), kCustomers, QStringLiteral("Customer"),
                             QStringLiteral("Y"));
        bench::writeAccounts(db, QStringLiteral("4101"), QStringLiteral("41019"), kSalesAccounts, QStringLiteral("Sales"),
                             QStringLiteral("N"));
        // Keeps the triggers from posting balances for each of the million postings.
        execute(db, QStringLiteral(
            "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'POSTING_TRIGGERS_OFF', 'Y') FROM RDB$DATABASE"));
        QSqlQuery head(db);
        QSqlQuery line(db);
        head.prepare(QStringLiteral(
            "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, "
            "CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS) "
            "VALUES (?, ?, 1, ?, ?, ?, 'BHD', 1, ?, ?, 0, 0, 'D', 'A')"));
        line.prepare(QStringLiteral(
            "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
            "DISC_AMOUNT) VALUES (?, ?, ?, ?, 'C', ?, ?, 0, 0)"));
        // The folder is a member and so already exists when this body runs. A failure throws here,
        // as the later comparison would have nothing to read.
        QFile journal(journalFile());
        if (!journal.open(QIODevice::WriteOnly | QIODevice::Text))
            throw std::runtime_error("the journal file cannot be written");
        // Declared after the file, so it is destroyed first and flushes its buffer while the file
        // is still open. The journal is complete only once the constructor has returned.
        QTextStream out(&journal);
        for (int n = 1; n <= kInvoices; ++n) {
            // 2024 has 366 days, so offsets 0 to 365 reach from 1 January to 31 December and stay
            // in the one financial year.
            const QDate date = QDate(2024, 1, 1).addDays(n % 366);
            // Whole thousandths keep the header exactly four times a line. Voucher 1 gives 100000
            // + 125 + 1 = 100126, so lines of 100.126 and a header of 400.504; the largest
            // possible line is 224.506.
            const qint64 each = 100000 + n % 997 * 125 + n % 7;  // thousandths
            const double total = double(each * kLinesPerInvoice) / 1000.0;
            const bool receipt = n % kReceiptEvery == 0;
            const int code = receipt ? 3 : 1;
            // Receipts take the four cash accounts in turn: voucher 4 gives 4 / 4 % 4 = 1, account
            // 12030001, and voucher 16 gives 0, account 12020001.
            const QString headAccount = receipt ? kCashAccounts[n / kReceiptEvery % 4] : customer(n);
            // The header is debited with the total, to the customer for an invoice and to cash or
            // bank for a receipt.
            bind(head, {code, n, n, date, headAccount, total, total});
            // The ledger program ends an account name at two spaces, so the gap before the amount
            // must not shrink to one. Postings have to be indented under their date line.
            out << date.toString(QStringLiteral("yyyy/MM/dd")) << (receipt ? " RCT " : " INV ") << n << "\n    A:"
                << headAccount << "  " << amountText(each * kLinesPerInvoice) << '\n';
            for (int serial = 1; serial <= kLinesPerInvoice; ++serial) {
                const double amount = double(each) / 1000.0;
                // Adding the serial gives four neighbouring accounts: receipt 4 credits customers
                // 5 to 8.
                const QString lineAccount = receipt ? customer(n + serial) : salesAccount(n + serial);
                bind(line, {code, n, serial, lineAccount, amount, amount});
                // Credits are written as negatives, so the four lines cancel the header and the
                // entry balances to zero, which the ledger program insists on.
                out << "    A:" << lineAccount << "  -" << amountText(each) << '\n';
            }
            // The blank line ends the entry.
            out << '\n';
        }
        // The order counts: posting back on, then the balances rebuilt from all the vouchers, then
        // the commit that makes both visible together.
        execute(db, QStringLiteral(
            "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'POSTING_TRIGGERS_OFF', NULL) FROM RDB$DATABASE"));
        execute(db, QStringLiteral("EXECUTE PROCEDURE PROC_ACBALANCE_UPDATE('N')"));
        save.commit();
    }

    QSqlDatabase connection() const { return company_.connection(); }
    // Used by the constructor to write and by LedgerBalance to read, so both agree on the path.
    QString journalFile() const { return folder_.filePath(QStringLiteral("postings.ledger")); }

private:
    // The directory and the journal in it are deleted with the Company, so the file lasts as long
    // as the benchmarks need it.
    QTemporaryDir folder_;
    testkit::CompanyDatabase company_{{QStringLiteral("AC"), QStringLiteral("AC_DEFAULTS")}};
};

// Null until main's callback has built the company; the benchmarks rely on that having happened.
std::unique_ptr<Company>& company()
{
    static std::unique_ptr<Company> made;
    return made;
}

void TrialBalanceRun(benchmark::State& state)
{
    platform::db::ClientDataSet rows;
    // The columns are defined once before timing, and each pass fills the same set again.
    TrialBalance::DefineRows(rows);
    TrialBalanceRange range{kFrom, kTo, 1, kDecimals, true};
    for (auto _ : state) {
        const TrialBalanceTotals totals = TrialBalance::Fill(company()->connection(), range, rows);
        benchmark::DoNotOptimize(totals.clDebit);
    }
    // This kind of counter multiplies by the iterations and divides by the time, giving postings
    // per second for the run whatever the number of passes.
    state.counters["lines_per_s"] = benchmark::Counter(kLedgerLines, benchmark::Counter::kIsIterationInvariantRate);
}

void PlainAggregate(benchmark::State& state)
{
    for (auto _ : state) {
        // There is no lower date, as a trial balance also needs what was posted before its period.
        // TO_NEXT is midnight after kTo, 2025-01-01, and the strict comparison keeps all of 31
        // December whatever the time of day. Adding 0 to the header's columns stops an index on
        // them from serving the join, so the headers are read first and their lines looked up. The
        // inner columns keep the names LedgerAmountExpression reads, and DECIMALS is the parameter
        // for its rounding.
        QSqlQuery sums = ExecuteWithParams(
            company()->connection(),
            QStringLiteral(
                "SELECT P.AC_CODE, P.DR_CR, SUM(%1) FROM ("
                " SELECT H.AC_CODE, H.DR_CR, H.FC_AMOUNT, H.DISC_FC_AMOUNT, H.CONV_RATE FROM TRANHEAD H"
                "   WHERE H.TRAN_STATUS = 'A' AND H.TRAN_CODE NOT IN (0, 5, 7) AND H.VOUCHER_DATE < :TO_NEXT"
                " UNION ALL"
                " SELECT D.AC_CODE, D.DR_CR, D.FC_AMOUNT, D.DISC_FC_AMOUNT, L.CONV_RATE"
                "   FROM TRANHEAD L JOIN TRANDET D ON D.TRAN_CODE = L.TRAN_CODE + 0 AND D.TRAN_NO = L.TRAN_NO + 0"
                "   WHERE L.TRAN_STATUS = 'A' AND L.TRAN_CODE <> 0 AND L.VOUCHER_DATE < :TO_NEXT) P"
                " GROUP BY P.AC_CODE, P.DR_CR")
                .arg(LedgerAmountExpression),
            {{QStringLiteral("DECIMALS"), kDecimals}, {QStringLiteral("TO_NEXT"), kTo.addDays(1).startOfDay()}});
        int found = 0;
        // The groups are computed by the server, but their rows must still be fetched for the
        // result to count as read.
        while (sums.next())
            ++found;
        benchmark::DoNotOptimize(found);
    }
    state.counters["lines_per_s"] = benchmark::Counter(kLedgerLines, benchmark::Counter::kIsIterationInvariantRate);
}

// Times both steps, finding the cash accounts and building the summary from them, with a new set
// on each pass.
void CashFlowRun(benchmark::State& state)
{
    // The year starts before the range does, so yearStart and from differ here.
    const cashflow::Range range{.from = kFrom, .to = kTo, .finYrCode = 1, .yearStart = QDate(2024, 1, 1),
                                .decimals = kDecimals};
    for (auto _ : state) {
        platform::db::ClientDataSet statement;
        const cashflow::CashAccounts accounts = cashflow::ReadCashAccounts(company()->connection(), range);
        cashflow::GenerateSummary(statement, company()->connection(), range, accounts);
        benchmark::DoNotOptimize(statement.RecordCount());
    }
    state.counters["lines_per_s"] = benchmark::Counter(kLedgerLines, benchmark::Counter::kIsIterationInvariantRate);
}

// The cash and bank accounts' rows of the range summed per account and the counter account's
// group type: as voucher header against each line, as a line against the header.
void PlainCashSums(benchmark::State& state)
{
    // The first half has the cash account in the header and takes the amounts from the lines.
    // Those stand on the opposite side, so SIGN -1 turns them round; the second half has the cash
    // account on the line itself and keeps the sign. A receipt thus gives four rows in the first
    // half, one per customer. The vouchers written above never put a cash account on a line, but
    // the second half still has to look. Unlike the trial balance floor, this one has a lower
    // date.
    const QString sql =
        QStringLiteral(
            "SELECT P.AC_CODE, P.CLASS, SUM(P.SIGN * %1) FROM ("
            " SELECT H.AC_CODE, L3.SUBGROUP_TYPE AS CLASS, -1 AS SIGN, D.DR_CR, D.FC_AMOUNT, D.DISC_FC_AMOUNT, H.CONV_RATE"
            "   FROM TRANHEAD H JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO"
            "   JOIN ACMASTER M ON M.AC_CODE = D.AC_CODE JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE"
            "   WHERE H.AC_CODE IN (:A0, :A1, :A2, :A3) AND H.TRAN_STATUS = 'A' AND H.TRAN_CODE NOT IN (0, 5, 7)"
            "   AND H.VOUCHER_DATE >= :FROM_DATE AND H.VOUCHER_DATE < :TO_NEXT"
            " UNION ALL"
            " SELECT D.AC_CODE, L3.SUBGROUP_TYPE, 1, D.DR_CR, D.FC_AMOUNT, D.DISC_FC_AMOUNT, H.CONV_RATE"
            "   FROM TRANDET D JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = D.TRAN_NO"
            "   JOIN ACMASTER M ON M.AC_CODE = H.AC_CODE JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE"
            "   WHERE D.AC_CODE IN (:A0, :A1, :A2, :A3) AND H.TRAN_STATUS = 'A' AND H.TRAN_CODE <> 0"
            "   AND H.VOUCHER_DATE >= :FROM_DATE AND H.VOUCHER_DATE < :TO_NEXT) P"
            " GROUP BY P.AC_CODE, P.CLASS")
            .arg(LedgerAmountExpression);
    for (auto _ : state) {
        // Each name is given once although the statement uses it in both halves, so
        // ExecuteWithParams has to fill both places.
        QSqlQuery sums = ExecuteWithParams(company()->connection(), sql,
                                           {{QStringLiteral("DECIMALS"), kDecimals},
                                            {QStringLiteral("FROM_DATE"), kFrom.startOfDay()},
                                            {QStringLiteral("TO_NEXT"), kTo.addDays(1).startOfDay()},
                                            {QStringLiteral("A0"), kCashAccounts[0]},
                                            {QStringLiteral("A1"), kCashAccounts[1]},
                                            {QStringLiteral("A2"), kCashAccounts[2]},
                                            {QStringLiteral("A3"), kCashAccounts[3]}});
        int found = 0;
        while (sums.next())
            ++found;
        benchmark::DoNotOptimize(found);
    }
    state.counters["lines_per_s"] = benchmark::Counter(kLedgerLines, benchmark::Counter::kIsIterationInvariantRate);
}

void LedgerBalance(benchmark::State& state)
{
    // Looks along the PATH. Without the program this benchmark is skipped with an error and the
    // others still run.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ledger"));
    if (program.isEmpty()) {
        state.SkipWithError("the ledger program is not installed");
        return;
    }
    // Each pass starts a new process, so its startup and the parsing of the journal are timed
    // along with the report.
    for (auto _ : state) {
        QProcess ledger;
        ledger.start(program, {QStringLiteral("-f"), company()->journalFile(), QStringLiteral("balance")});
        // Waits up to ten minutes. A program that cannot start also gives false here; after
        // SkipWithError the loop has to be left by hand, hence the return.
        if (!ledger.waitForFinished(600000) || ledger.exitCode() != 0) {
            state.SkipWithError("ledger failed");
            return;
        }
        benchmark::DoNotOptimize(ledger.readAllStandardOutput().size());
    }
    state.counters["lines_per_s"] = benchmark::Counter(kLedgerLines, benchmark::Counter::kIsIterationInvariantRate);
}

// The floors for the two statements run just before them. The ledger program gets two passes
// instead of five, as it parses the whole journal each time.
BENCHMARK(PlainAggregate)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(TrialBalanceRun)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(LedgerBalance)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(PlainCashSums)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(CashFlowRun)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::RatioReporter reporter;
    reporter.run(argc, argv, [] { company() = std::make_unique<Company>(); });
    company().reset();  // its connection goes before the application object
    // Stays true unless a ratio that was measured misses its target. A ratio that is absent is
    // neither printed nor counted as a miss.
    bool within = true;
    if (const std::optional<double> ratio = reporter.ratio("TrialBalanceRun", "PlainAggregate")) {
        std::printf("Trial balance / bare SQL aggregate over %d voucher lines: %.2f (target: at most 2)\n", kLedgerLines,
                    *ratio);
        within = within && *ratio <= 2.0;
    }
    // A stricter limit than the SQL ones: the trial balance has to be faster than the ledger
    // program, so a ratio of exactly 1 fails.
    if (const std::optional<double> ratio = reporter.ratio("TrialBalanceRun", "LedgerBalance")) {
        std::printf("Trial balance / ledger balance over %d voucher lines: %.2f (target: under 1)\n", kLedgerLines,
                    *ratio);
        within = within && *ratio < 1.0;
    }
    if (const std::optional<double> ratio = reporter.ratio("CashFlowRun", "PlainCashSums")) {
        std::printf("Cash flow / bare SQL sum per cash account and class over %d voucher lines: %.2f (target: at most 2)\n",
                    kLedgerLines, *ratio);
        within = within && *ratio <= 2.0;
    }
    // A script can tell from the exit code whether the measured targets were met.
    return within ? 0 : 1;
}
