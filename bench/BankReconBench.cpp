// "Refresh" of the last month of a bank account's reconciliation when the bank has a year of
// voucher lines (50,000: receipts of two lines, payments, journal lines) and 5,000 lines of
// earlier months are still uncleared, against the bare SQL that reads the same voucher lines.
#include "accounts/vouchers/BankReconLines.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include "bench/BenchData.h"
#include "bench/RatioReporter.h"
#include "testkit/CompanyDatabase.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Measures refreshing one month of a reconciliation against a plain read of the whole year's bank
// lines. BankCompany spreads vouchers evenly over 2023 and stores the lines up to 30 November as
// reconciliation rows, which leaves December's for the refresh to find. company() builds that
// database on first use and both benchmarks share it, so neither may leave changed rows behind:
// RefreshMonth cancels its edits after each pass, and PlainLines only reads. main turns the ratio
// of the two times into the exit code.
constexpr int kReceipts = 15000;  // two lines each
constexpr int kPayments = 15000;
constexpr int kJournals = 5000;
// A journal counts once although it has two lines, because only one of them is on the bank: 30,000
// + 15,000 + 5,000 = 50,000.
constexpr int kLines = kReceipts * 2 + kPayments + kJournals;
constexpr int kUncleared = 5000;
const QString Bank = QStringLiteral("12030003");
const QDate December(2023, 12, 1);
const QDate YearEnd(2023, 12, 31);

using bench::bind;

QDate dateOf(int n, int count)
{
    // Integer division spreads n over days 0 to 364: of 15,000 receipts, n = 13727 gives 5010355 /
    // 15000 = 334, which is 1 December. n has to stay below count, or the date runs into 2024.
    return QDate(2023, 1, 1).addDays(n * 365 / count);
}

class BankCompany
{
public:
    BankCompany()
    {
        using platform::db::execute;
        const QSqlDatabase db = company_.connection();
        execute(db, QStringLiteral("UPDATE CURRENCY SET DECIMALS = 2, CONV_FACTOR = 1 WHERE CURRENCY_CODE = 'AED'"));
        execute(db, QStringLiteral("INSERT INTO COMPANY (COMPANY_CODE, BC_CODE) VALUES ('C1', 'AED')"));
        platform::db::Transaction save(db);
        QSqlQuery head(db);
        QSqlQuery line(db);
        head.prepare(QStringLiteral(
            "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, "
            "CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, NARRATION) "
            "VALUES (?, ?, 1, ?, ?, ?, 'AED', 1, ?, ?, 0, 0, ?, 'A', 'Bench')"));
        line.prepare(QStringLiteral(
            "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
            "DISC_AMOUNT, TRAN_TYPE_ID, CHEQUE_NO) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 0, ?)"));
        // One number runs on through all three kinds, while the voucher number n + 1 starts again
        // with each: the first payment is transaction 15001 with voucher number 1.
        int tranNo = 0;
        for (int n = 0; n < kReceipts; ++n) {
            ++tranNo;
            // The header holds the bank and the total, 30.0 = 10.0 + 20.0, and the lines hold the
            // other account. The bank's side of a receipt is therefore found through its header.
            bind(head, {3, tranNo, n + 1, dateOf(n, kReceipts), Bank, 30.0, 30.0, "D"});
            bind(line, {3, tranNo, 1, QStringLiteral("41010001"), "C", 10.0, 10.0, QString::number(n)});
            bind(line, {3, tranNo, 2, QStringLiteral("41010001"), "C", 20.0, 20.0, QString::number(n)});
        }
        for (int n = 0; n < kPayments; ++n) {
            ++tranNo;
            bind(head, {4, tranNo, n + 1, dateOf(n, kPayments), Bank, 12.5, 12.5, "C"});
            bind(line, {4, tranNo, 1, QStringLiteral("52010001"), "D", 12.5, 12.5, QString::number(n)});
        }
        for (int n = 0; n < kJournals; ++n) {
            ++tranNo;
            bind(head, {5, tranNo, n + 1, dateOf(n, kJournals), QStringLiteral("0"), 0.0, 0.0, "D"});
            bind(line, {5, tranNo, 1, Bank, "D", 7.25, 7.25, QString()});
            bind(line, {5, tranNo, 2, QStringLiteral("41010001"), "C", 7.25, 7.25, QString()});
        }
        // Every line before December has been through a reconciliation; the first lines of each
        // earlier run are still uncleared.
        int id = 0;
        QSqlQuery recon(db);
        recon.prepare(QStringLiteral(
            "INSERT INTO BANKRECON (ID, AC_CODE, TRAN_CODE, TRAN_NO, SERIAL_NO, ADATE, ADEBIT, ACREDIT, BDATE, BDEBIT, "
            "BCREDIT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        bankrecon::ReadBookLines(db, Bank, QDate(2023, 1, 1), December.addDays(-1), December,
                                 [&](const bankrecon::BookLine& l) {
                                     // id still holds the number of rows written so far, as it is
                                     // raised only in the bind below. Rows 1 to 5000 therefore get
                                     // null bank columns, and from row 5001 on the bank date and
                                     // amounts repeat the book's.
                                     const bool cleared = id >= kUncleared;
                                     // The sign of the amount picks the column: 30.0 becomes a
                                     // debit of 30.0 and -12.5 a credit of 12.5, with the other
                                     // column null. Zero counts as a debit.
                                     const QVariant debit = l.amount >= 0 ? QVariant(l.amount) : QVariant();
                                     const QVariant credit = l.amount < 0 ? QVariant(-l.amount) : QVariant();
                                     bind(recon, {++id, Bank, l.tranCode, l.tranNo, l.serialNo, l.date, debit, credit,
                                                  cleared ? QVariant(l.date) : QVariant(),
                                                  cleared ? debit : QVariant(), cleared ? credit : QVariant()});
                                 });
        // The rows above were numbered by hand, so the generator is moved to the last id; the next
        // number drawn is then id + 1 and cannot meet a stored row.
        execute(db, QStringLiteral("SET GENERATOR BANKRECON_ID TO %1").arg(id));
        save.commit();
    }

    QSqlDatabase connection() const { return company_.connection(); }

private:
    testkit::CompanyDatabase company_;
};

std::unique_ptr<BankCompany>& company()
{
    static std::unique_ptr<BankCompany> made;
    // Built on the first call, which main makes in its setup so that the filling is not part of a
    // benchmark. A call after main's reset would build the whole database again.
    if (!made)
        made = std::make_unique<BankCompany>();
    return made;
}

// The month's lines as the screen loads them, then Refresh; the changes are dropped again.
void RefreshMonth(benchmark::State& state)
{
    const QSqlDatabase db = company()->connection();
    platform::db::ClientDataSet lines;
    lines.SetConnection(db);
    lines.SetCommandText(QStringLiteral("SELECT R.* FROM BANKRECON R WHERE ") + bankrecon::MonthLinesWhere() +
                         QStringLiteral(" ORDER BY R.ADATE, R.TRAN_CODE, R.VOUCHER_NO"));
    lines.SetParam(QStringLiteral("AC_CODE"), Bank);
    lines.SetParam(QStringLiteral("PERIOD_FROM"), December);
    lines.SetParam(QStringLiteral("PERIOD_TO"), YearEnd);
    lines.SetParam(QStringLiteral("START_DATE"), QDate(2023, 1, 1));
    // Reserves count ids in one step and returns the first. GEN_ID gives the value after the
    // increase, so with the generator at 100, ids(3) gets 103 and returns 103 - 3 + 1 = 101, for
    // the block 101 to 103. Cancelling the edits does not give the numbers back, so each pass
    // draws new ones.
    const auto ids = [&db](int count) {
        return platform::db::selectValue(db, QStringLiteral("SELECT GEN_ID(BANKRECON_ID, %1) FROM RDB$DATABASE").arg(count))
                   .toInt() -
               count + 1;
    };
    for (auto _ : state) {
        state.PauseTiming();
        // Reopening before each pass starts the refresh from the stored rows, and with the clock
        // stopped only RefreshLines is measured.
        lines.Close();
        lines.Open();
        state.ResumeTiming();
        bankrecon::RefreshLines(lines, db, Bank, December, YearEnd, 2, ids);
        state.PauseTiming();
        lines.CancelUpdates();
        state.ResumeTiming();
    }
    state.counters["lines"] = lines.RecordCount();
}

// The bank's voucher lines of the same dates read bare: receipt and payment lines under their
// headers, and the journal lines on the bank.
void PlainLines(benchmark::State& state)
{
    const QSqlDatabase db = company()->connection();
    int rows = 0;
    for (auto _ : state) {
        // The two halves do not overlap: the lines of receipts and payments are on other accounts,
        // so the second SELECT finds only the journal lines. UNION ALL can thus join them without
        // a search for duplicates.
        QSqlQuery query = platform::db::execute(
            db,
            QStringLiteral("SELECT H.TRAN_CODE, H.TRAN_NO, D.SERIAL_NO, H.VOUCHER_NO, H.VOUCHER_DATE, D.AMOUNT, D.DR_CR, "
                           "D.NARRATION, D.CHEQUE_NO FROM TRANHEAD H JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE "
                           "AND D.TRAN_NO = H.TRAN_NO WHERE H.AC_CODE = ? AND H.TRAN_CODE IN (3, 4) "
                           "AND H.VOUCHER_DATE BETWEEN ? AND ? "
                           "UNION ALL SELECT H.TRAN_CODE, H.TRAN_NO, D.SERIAL_NO, H.VOUCHER_NO, H.VOUCHER_DATE, D.AMOUNT, "
                           "D.DR_CR, D.NARRATION, D.CHEQUE_NO FROM TRANDET D JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE "
                           "AND H.TRAN_NO = D.TRAN_NO WHERE D.AC_CODE = ? AND H.VOUCHER_DATE BETWEEN ? AND ?"),
            {Bank, QDate(2023, 1, 1), YearEnd, Bank, QDate(2023, 1, 1), YearEnd});
        // Starts again in each pass, so the counter reports the rows of one read and not the sum
        // of five.
        rows = 0;
        while (query.next()) {
            // Nine is the number of columns in both SELECT lists; a column added there has to be
            // counted here too, or it is not read.
            for (int c = 0; c < 9; ++c)
                benchmark::DoNotOptimize(query.value(c));
            ++rows;
        }
    }
    state.counters["lines"] = rows;
}

BENCHMARK(RefreshMonth)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PlainLines)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::RatioReporter reporter;
    reporter.run(argc, argv, [] { company(); });
    company().reset();  // its connection goes before the application object
    const std::optional<double> ratio = reporter.ratio("RefreshMonth", "PlainLines");
    // There is no ratio to judge here, so the run does not count as failed.
    if (!ratio)
        return 0;
    std::printf("Refresh of December / bare SQL over %d bank lines, %d uncleared earlier: %.2f (target: within 2)\n",
                kLines, kUncleared, *ratio);
    // The unrounded ratio is compared, so 2.004 is printed as 2.00 and still ends with exit code
    // 1.
    return *ratio <= 2.0 ? 0 : 1;
}
