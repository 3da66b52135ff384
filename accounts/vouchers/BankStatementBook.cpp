/*
 * Collects the ledger rows of a bank account as book lines, puts them into a sheet's book line set
 * and reads which ledger rows earlier sheets have matched. ReadBookLines returns the rows sorted,
 * and StoreBookLines relies on that order because it compares old and new lines by position, not
 * by key. BookKey ties a ledger row to a book line and to a match. The helpers turn empty values
 * into null before the comparison, so that a line with nothing new is not posted.
 */
#include "accounts/vouchers/BankStatementBook.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"
#include "platform/money/Rounding.h"

#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <tuple>

using platform::db::ClientDataSet;

namespace bankst {

// Covers the same three fields as the equality of BookKey, since a QSet needs equal keys to have
// equal hashes. A field added to the key belongs here too.
size_t qHash(const BookKey& key, size_t seed)
{
    return qHashMulti(seed, key.tranCode, key.tranNo, key.serialNo);
}

namespace {

// The ledger amount of the row and its foreign counterpart (discounts taken off), with the
// narration and the cheque number of the voucher's first line.
const QString ledgerRows = QStringLiteral(
    "SELECT L.TRAN_CODE, L.TRAN_NO, L.SERIAL_NO, L.TRAN_ABBREV, L.VOUCHER_NO, L.VOUCHER_DATE, L.NARRATION, "
    "(SELECT FIRST 1 F.CHEQUE_NO FROM TRANDET F WHERE F.TRAN_CODE = L.TRAN_CODE AND F.TRAN_NO = L.TRAN_NO "
    "ORDER BY F.SERIAL_NO), L.DR_CR, L.AMOUNT - COALESCE(L.DISC_AMOUNT, 0), "
    "L.FC_AMOUNT - COALESCE(L.DISC_FC_AMOUNT, 0), L.CURRENCY_CODE "
    "FROM VI_LEDGER L WHERE L.AC_CODE = ? AND L.VOUCHER_DATE >= ? AND L.VOUCHER_DATE <= ?");

// Null and non-null count as different, doubles are compared as numbers and other types by their
// text. The first difference in a line opens the edit and sets editing. The caller passes the same
// flag for the line's other fields, so Edit runs once per line and Post can be left out when
// nothing differed.
void setIfDifferent(ClientDataSet& set, const char* name, const QVariant& value, bool& editing)
{
    platform::db::Field& f = set.FieldByName(QLatin1String(name));
    const QVariant old = f.Value();
    const bool same = old.isNull() == value.isNull() &&
                      (value.isNull() || (value.typeId() == QMetaType::Double ? old.toDouble() == value.toDouble()
                                                                               : old.toString() == value.toString()));
    if (same)
        return;
    if (!editing) {
        set.Edit();
        editing = true;
    }
    f.SetValue(value);
}

// A stored null and an empty text would otherwise count as a difference in setIfDifferent, and the
// line would be posted each time.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// A row fills one side and leaves the other at 0, which goes into the set as null.
QVariant amountOrNull(double amount)
{
    return amount > 0 ? QVariant(amount) : QVariant();
}

} // namespace

std::vector<BookRow> ReadBookLines(const QSqlDatabase& db, const QString& acCode, const QDate& from, const QDate& to,
                                   int previousSheetId, const BankCurrency& currency)
{
    // The previous sheet's book lines stand again, however far back they go.
    QSet<BookKey> carried;
    QDate earliest = from;
    if (previousSheetId > 0) {
        QSqlQuery previous = platform::db::execute(
            db, QStringLiteral("SELECT TRAN_CODE, TRAN_NO, SERIAL_NO, TRAN_DATE FROM BOOKSTDET WHERE ID = ?"),
            {previousSheetId});
        // The query must start early enough to reach the oldest carried line. With from at 1 April
        // and a carried line of 12 February, the ledger is read from 12 February on.
        while (previous.next()) {
            carried.insert({previous.value(0).toInt(), previous.value(1).toInt(), previous.value(2).toInt()});
            const QDate date = previous.value(3).toDate();
            if (date.isValid() && date < earliest)
                earliest = date;
        }
    }
    std::vector<BookRow> rows;
    QSet<BookKey> seen;
    QSqlQuery query = platform::db::execute(db, ledgerRows, {acCode, earliest, to});
    while (query.next()) {
        BookRow row;
        row.key = {query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt()};
        row.date = query.value(5).toDate();
        // Reading from the earlier date also brings in rows that were not on the previous sheet,
        // and these are dropped here. Rows dated from or later need no carried key. A key met a
        // second time is skipped, so a carried row that also falls in the period stands once.
        if ((row.date < from && !carried.contains(row.key)) || seen.contains(row.key))
            continue;
        seen.insert(row.key);
        row.tranAbbrev = query.value(3).toString();
        row.voucherNo = query.value(4).toInt();
        // Cut before the comparison with the stored lines, so that a long narration does not look
        // changed on the next run.
        row.particulars = query.value(6).toString().left(100);
        row.chequeNo = query.value(7).toString().left(10);
        double amount = query.value(9).toDouble();
        // A base amount of 8300 at a factor of 83 gives 100. A factor of 0 gives 0 instead of a
        // division by zero.
        if (!currency.isBase) {
            if (query.value(11).toString() == currency.code)
                amount = query.value(10).toDouble();
            else
                amount = currency.convFactor != 0 ? amount / currency.convFactor : 0;
        }
        amount = RoundN(currency.decimals, amount);
        (query.value(8).toString() == QLatin1String("D") ? row.debit : row.credit) = amount;
        rows.push_back(std::move(row));
    }
    // The query has no order of its own. Keys are unique here, so date and key together fix one
    // order, and an unchanged ledger gives the same line positions again.
    std::sort(rows.begin(), rows.end(), [](const BookRow& a, const BookRow& b) {
        return std::tie(a.date, a.key.tranCode, a.key.tranNo, a.key.serialNo) <
               std::tie(b.date, b.key.tranCode, b.key.tranNo, b.key.serialNo);
    });
    return rows;
}

void StoreBookLines(ClientDataSet& book, int sheetId, const std::vector<BookRow>& rows)
{
    book.CheckBrowseMode();
    book.DisableControls();
    try {
        const int kept = std::min<int>(book.ViewCount(), int(rows.size()));
        // Lines beyond the new count go, from the last back.
        for (int row = book.ViewCount() - 1; row >= int(rows.size()); --row) {
            book.SetRecNo(row + 1);
            book.Delete();
        }
        for (int i = 0; i < int(rows.size()); ++i) {
            const BookRow& r = rows[size_t(i)];
            bool editing = false;
            if (i < kept) {
                book.SetRecNo(i + 1);
            } else {
                // Append already opens a new record, so editing is set by hand to keep
                // setIfDifferent from calling Edit on it and to make sure the line is posted.
                book.Append();
                editing = true;
                book.FieldByName(QStringLiteral("ID")).SetValue(sheetId);
                book.FieldByName(QStringLiteral("SLNO")).SetValue(i + 1);
            }
            setIfDifferent(book, "TRAN_DATE", r.date, editing);
            setIfDifferent(book, "TRAN_ABBREV", textOrNull(r.tranAbbrev), editing);
            setIfDifferent(book, "VOUCHER_NO", r.voucherNo, editing);
            setIfDifferent(book, "PARTICULARS", textOrNull(r.particulars), editing);
            setIfDifferent(book, "CHEQUE_NO", textOrNull(r.chequeNo), editing);
            setIfDifferent(book, "DEBIT", amountOrNull(r.debit), editing);
            setIfDifferent(book, "CREDIT", amountOrNull(r.credit), editing);
            setIfDifferent(book, "TRAN_CODE", r.key.tranCode, editing);
            setIfDifferent(book, "TRAN_NO", r.key.tranNo, editing);
            setIfDifferent(book, "SERIAL_NO", r.key.serialNo, editing);
            if (editing)
                book.Post();
        }
    } catch (...) {
        // Controls come back on this way out too, or whatever shows the set would stay frozen
        // after a failure.
        book.EnableControls();
        throw;
    }
    book.EnableControls();
    if (!book.IsEmpty())
        book.First();
}

// Earlier means a lower sheet ID. The sheet's own matches are left out, and FillOpenItems adds
// them from the sheet's match set.
QSet<BookKey> MatchedBefore(const QSqlDatabase& db, const QString& acCode, int sheetId)
{
    QSet<BookKey> matched;
    QSqlQuery query = platform::db::execute(
        db, QStringLiteral("SELECT TRAN_CODE, TRAN_NO, SERIAL_NO FROM BANKSTALLOC WHERE AC_CODE = ? AND ID < ?"),
        {acCode, sheetId});
    while (query.next())
        matched.insert({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt()});
    return matched;
}

} // namespace bankst
