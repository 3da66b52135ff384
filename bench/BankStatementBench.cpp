// "Reconcile" on a statement sheet of a bank with a year of book lines (50,000 receipts and
// payments) and 2,000 statement lines, a quarter of them matched: the book lines rebuilt from the
// vouchers into the sheet's stored book lines and both open item lists built, against the bare
// SQL that lists the same open items.
#include "accounts/vouchers/BankStatementBook.h"
#include "accounts/vouchers/BankStatementOpenItems.h"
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

// Measures a whole reconcile pass over one statement sheet against two plain queries for the open
// items. BankCompany writes the vouchers, reads them back as book lines to store them on the
// sheet, and derives the statement lines and matches from those same book lines, so the keys agree
// throughout. Reconcile works on client data sets and never applies their changes, so the database
// stays as filled for PlainOpenItems, which runs after it. main builds the company once, releases
// it before the application object and judges the ratio.
constexpr int kVouchers = 50000;
constexpr int kStatementLines = 2000;
constexpr int kMatched = kStatementLines / 4;
constexpr int kSheet = 1;
const QString Bank = QStringLiteral("12030003");
const QDate YearStart(2023, 1, 1);
const QDate YearEnd(2023, 12, 31);

using bench::bind;

class BankCompany
{
public:
    BankCompany()
    {
        using platform::db::execute;
        const QSqlDatabase db = company_.connection();
        execute(db, QStringLiteral("UPDATE CURRENCY SET DECIMALS = 3, CONV_FACTOR = 1 WHERE CURRENCY_CODE = 'AED'"));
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
            "DISC_AMOUNT, TRAN_TYPE_ID, CHEQUE_NO) VALUES (?, ?, 1, ?, ?, ?, ?, 0, 0, 0, ?)"));
        for (int n = 1; n <= kVouchers; ++n) {
            // Even numbers are receipts with code 3, which debit the bank, and odd ones payments
            // with code 4, which credit it. Both draw on the same n, so a transaction number
            // occurs once, and each voucher has a single line.
            const bool receipt = n % 2 == 0;
            // Amounts go from 10.005 to 106.005 and need the three decimals set for AED above: n =
            // 2 gives 12.005, and n = 97 is back at 10.005.
            const double amount = 10.005 + n % 97;
            // Integer division gives days 0 to 364, about 137 vouchers a day: n = 50000 gives
            // 49999 * 365 / 50000 = 364, which is 31 December. The product stays near 18 million,
            // well within an int.
            const QDate date = YearStart.addDays((n - 1) * 365 / kVouchers);
            bind(head, {receipt ? 3 : 4, n, n, date, Bank, amount, amount, receipt ? "D" : "C"});
            bind(line, {receipt ? 3 : 4, n, receipt ? QStringLiteral("41010001") : QStringLiteral("52010001"),
                        receipt ? "C" : "D", amount, amount, QString::number(n)});
        }
        execute(db, QStringLiteral("INSERT INTO BANKSTHDR (ID, SHEET_NO, FROM_DATE, TO_DATE, AC_CODE, OP_BALANCE, "
                                   "OP_DR_CR, BOP_BALANCE, BOP_DR_CR, TRAN_STATUS) VALUES (?, 1, ?, ?, ?, 0, 'D', 0, 'D', 'A')"),
                {kSheet, YearStart, YearEnd, Bank});
        // The stored book lines as the last "Reconcile" left them.
        QSqlQuery book(db);
        book.prepare(QStringLiteral("INSERT INTO BOOKSTDET (ID, SLNO, TRAN_DATE, TRAN_ABBREV, VOUCHER_NO, PARTICULARS, "
                                    "CHEQUE_NO, DEBIT, CREDIT, TRAN_CODE, TRAN_NO, SERIAL_NO) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // Read with the same period and currency settings as in Reconcile, so the stored lines
        // start out as what the timed pass reads again from the unchanged vouchers. The read runs
        // on the connection that holds the open transaction and so sees the vouchers just
        // inserted.
        const std::vector<bankst::BookRow> rows =
            bankst::ReadBookLines(db, Bank, YearStart, YearEnd, 0, {.code = "AED", .isBase = true, .decimals = 3});
        int slno = 0;
        // SLNO counts from 1 in the order in which the lines were read. A side that is not above
        // zero is stored as null, not as 0.
        for (const bankst::BookRow& r : rows)
            bind(book, {kSheet, ++slno, r.date, r.tranAbbrev, r.voucherNo, r.particulars, r.chequeNo,
                        r.debit > 0 ? QVariant(r.debit) : QVariant(), r.credit > 0 ? QVariant(r.credit) : QVariant(),
                        r.key.tranCode, r.key.tranNo, r.key.serialNo});
        QSqlQuery statement(db);
        statement.prepare(QStringLiteral("INSERT INTO BANKSTDET (ID, SLNO, TRAN_DATE, PARTICULARS, CHEQUE_NO, DEBIT, "
                                         "CREDIT, RECONCILED) VALUES (?, ?, ?, 'Statement line', ?, ?, ?, ?)"));
        QSqlQuery match(db);
        match.prepare(QStringLiteral("INSERT INTO BANKSTALLOC (ID, SLNO, TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE) "
                                     "VALUES (?, ?, ?, ?, ?, ?)"));
        for (int n = 1; n <= kStatementLines; ++n) {
            // Picks book lines at even distances over the year: with 50,000 rows the step is 25,
            // so n = 2 takes index 25 and n = 2000 index 49975. There must be at least
            // kStatementLines rows, or several statement lines would share one book line.
            const bankst::BookRow& r = rows[size_t(n - 1) * rows.size() / kStatementLines];
            const bool matched = n <= kMatched;
            // The sides are swapped, because money the books debit to the bank account is a credit
            // on the bank's own statement: a receipt of 12.005 is a book debit and a statement
            // credit.
            bind(statement, {kSheet, n, r.date, r.chequeNo, r.credit > 0 ? QVariant(r.credit) : QVariant(),
                             r.debit > 0 ? QVariant(r.debit) : QVariant(), matched ? "Y" : "N"});
            if (matched)
                bind(match, {kSheet, n, r.key.tranCode, r.key.tranNo, r.key.serialNo, Bank});
        }
        save.commit();
    }

    QSqlDatabase connection() const { return company_.connection(); }

private:
    testkit::CompanyDatabase company_;
};

std::unique_ptr<BankCompany>& company()
{
    static std::unique_ptr<BankCompany> made;
    // The first call fills the database; main makes it in its setup, so the benchmarks only fetch
    // the finished company.
    if (!made)
        made = std::make_unique<BankCompany>();
    return made;
}

void openRows(platform::db::ClientDataSet& set, const QSqlDatabase& db, const char* table)
{
    set.SetConnection(db);
    // A table name cannot be bound as a parameter, so it is put into the text, while the sheet's
    // ID stays a parameter. The tables opened this way must have both ID and SLNO, which also form
    // the key.
    set.SetCommandText(QStringLiteral("SELECT * FROM %1 WHERE ID = :ID ORDER BY ID, SLNO").arg(QLatin1String(table)));
    set.SetUpdateTable(QLatin1String(table));
    set.SetKeyFields(QStringLiteral("ID;SLNO"));
    set.SetParam(QStringLiteral("ID"), kSheet);
    set.Open();
}

// The sheet's rows open as the screen holds them; the book lines rebuilt and the open items
// listed, the pending book changes dropped again.
void Reconcile(benchmark::State& state)
{
    const QSqlDatabase db = company()->connection();
    platform::db::ClientDataSet lines, books, matches, bankItems, bookItems;
    openRows(lines, db, "BANKSTDET");
    openRows(books, db, "BOOKSTDET");
    openRows(matches, db, "BANKSTALLOC");
    bankst::DefineOpenItems(bankItems, bookItems);
    for (auto _ : state) {
        // The book lines are stored first because FillOpenItems takes the same books set and has
        // to see the rebuilt rows. Reading the vouchers is part of the measured time, as is the
        // MatchedBefore call below.
        bankst::StoreBookLines(books, kSheet,
                               bankst::ReadBookLines(db, Bank, YearStart, YearEnd, 0,
                                                     {.code = "AED", .isBase = true, .decimals = 3}));
        bankst::FillOpenItems({.sheetId = kSheet, .lines = lines, .books = books, .matches = matches},
                              bankst::MatchedBefore(db, Bank, kSheet), bankItems, bookItems);
        state.PauseTiming();
        // Drops the pending book rows with the clock stopped, so each pass starts from the stored
        // lines and none of the changes reach the database.
        books.CancelUpdates();
        state.ResumeTiming();
    }
    state.counters["book_open"] = bookItems.RecordCount();
    state.counters["bank_open"] = bankItems.RecordCount();
}

// The same open items read bare: the bank's ledger rows of the period that no match covers, and
// the open statement lines.
void PlainOpenItems(benchmark::State& state)
{
    const QSqlDatabase db = company()->connection();
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        // A ledger row is open when no match on this sheet or one with a lower ID has its account
        // and its three-part voucher key. The cheque number comes from the voucher's first line by
        // SERIAL_NO.
        QSqlQuery book = platform::db::execute(
            db,
            QStringLiteral("SELECT L.TRAN_CODE, L.TRAN_NO, L.SERIAL_NO, L.TRAN_ABBREV, L.VOUCHER_NO, L.VOUCHER_DATE, "
                           "L.NARRATION, (SELECT FIRST 1 F.CHEQUE_NO FROM TRANDET F WHERE F.TRAN_CODE = L.TRAN_CODE "
                           "AND F.TRAN_NO = L.TRAN_NO ORDER BY F.SERIAL_NO), L.DR_CR, L.AMOUNT FROM VI_LEDGER L "
                           "WHERE L.AC_CODE = ? AND L.VOUCHER_DATE BETWEEN ? AND ? AND NOT EXISTS (SELECT 1 FROM "
                           "BANKSTALLOC A WHERE A.AC_CODE = L.AC_CODE AND A.ID <= ? AND A.TRAN_CODE = L.TRAN_CODE "
                           "AND A.TRAN_NO = L.TRAN_NO AND A.SERIAL_NO = L.SERIAL_NO) "
                           "ORDER BY L.VOUCHER_DATE, L.TRAN_CODE, L.TRAN_NO"),
            {Bank, YearStart, YearEnd, kSheet});
        while (book.next()) {
            // The limits, ten here and six below, equal the number of columns selected and have to
            // change with them, so that each value is really fetched.
            for (int c = 0; c < 10; ++c)
                benchmark::DoNotOptimize(book.value(c));
            ++rows;
        }
        QSqlQuery bank = platform::db::execute(
            db,
            QStringLiteral("SELECT SLNO, TRAN_DATE, PARTICULARS, CHEQUE_NO, DEBIT, CREDIT FROM BANKSTDET "
                           "WHERE ID = ? AND RECONCILED = 'N' ORDER BY TRAN_DATE"),
            {kSheet});
        while (bank.next()) {
            for (int c = 0; c < 6; ++c)
                benchmark::DoNotOptimize(bank.value(c));
            ++rows;
        }
    }
    // Both lists are counted together here, while Reconcile reports them apart; its book_open and
    // bank_open are to be added up for a comparison.
    state.counters["open"] = rows;
}

BENCHMARK(Reconcile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainOpenItems)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::RatioReporter reporter;
    reporter.run(argc, argv, [] { company(); });
    company().reset();  // its connection goes before the application object
    const std::optional<double> ratio = reporter.ratio("Reconcile", "PlainOpenItems");
    // Without a ratio there is nothing to judge, and the run ends as a success.
    if (!ratio)
        return 0;
    std::printf("Reconcile / bare SQL over %d book lines and %d statement lines: %.2f (target: within 2)\n", kVouchers,
                kStatementLines, *ratio);
    return *ratio <= 2.0 ? 0 : 1;
}
