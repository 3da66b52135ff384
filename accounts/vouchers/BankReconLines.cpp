/*
 * Turns the bank's voucher movements into rows and merges them into the reconciliation lines
 * already loaded for a month. RefreshLines indexes the loaded rows by voucher line, has
 * ReadBookLines fetch the movements through RunNamed, updates or appends the month's lines, and
 * last deletes those whose movement was not found. The three key numbers tie the two sides
 * together, so the statement and the dataset must number rows alike. The positions noted at the
 * start are used until the end, which is why deletion comes after the updates.
 */
#include "accounts/vouchers/BankReconLines.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"
#include "platform/db/StatementText.h"
#include "platform/money/Rounding.h"

#include <QHash>
#include <QSet>
#include <QVariantList>

#include <algorithm>
#include <tuple>

#include <vector>

using platform::db::ClientDataSet;

namespace bankrecon {

namespace {

// Receipts and payments drawn on the bank give one row per line, the bank on the other side of
// the line; their header rows on the bank are those rows' sum and are left out. Every other
// movement is a ledger row of the bank as the ledger view makes it (headers of the types that
// carry their own amount, and lines), read from the voucher tables directly so that the header
// rows of receipts and payments are never built only to be dropped. Amounts are the ledger
// amount of the row. A row's type abbreviation, narration and cheque are read only where the
// caller wants details: the earlier rows only say that the line still stands.
QString bookLinesSql()
{
    // Yields null for vouchers before DETAILS_FROM, so the subqueries placed inside it matter only
    // for rows whose details will be used.
    const QString details = QStringLiteral("CASE WHEN H.VOUCHER_DATE >= :DETAILS_FROM THEN %1 END");
    const QString abbrev =
        details.arg(QStringLiteral("(SELECT C.TRAN_ABBREV FROM TRANCTRL C WHERE C.TRAN_CODE = H.TRAN_CODE)"));
    const QString lineNarration =
        details.arg(QStringLiteral("CASE WHEN D.NARRATION IS NULL OR D.NARRATION = '' THEN H.NARRATION ELSE D.NARRATION END"));
    // Movements without a cheque of their own borrow it from the voucher's line with the lowest
    // SERIAL_NO.
    const QString firstLine = QStringLiteral("(SELECT FIRST 1 %1 FROM TRANDET T WHERE T.TRAN_CODE = H.TRAN_CODE "
                                             "AND T.TRAN_NO = H.TRAN_NO ORDER BY T.SERIAL_NO)");
    const QString firstCheque = firstLine.arg(QStringLiteral("T.CHEQUE_NO"));
    const QString firstChequeDate = firstLine.arg(QStringLiteral("CAST(T.CHEQUE_DATE AS DATE)"));
    // The upper bound is exclusive so that a voucher with a time of day on the last date still
    // counts: for a range ending 31 January, DAY_AFTER is 1 February at midnight.
    const QString inRange = QStringLiteral("H.TRAN_STATUS = 'A' AND H.VOUCHER_DATE >= :FROM_DATE AND H.VOUCHER_DATE < :DAY_AFTER");
    // RDB$DATABASE holds one row, so the cross join adds the decimals as a column without
    // multiplying the movements.
    const QString decimals = QStringLiteral("(SELECT BASE_DECIMALS() AS DECIMALS FROM RDB$DATABASE) B");
    // The three parts must keep the same column order, because ReadBookLines reads by position.
    // The first part negates the amount, the bank standing opposite the line. The second takes
    // header rows, which have no line number and so use TRAN_CODE as their serial: a header of
    // type 6 gets the key (6, number, 6). The third takes lines posted directly to the bank, of
    // types 3 and 4 too.
    return QStringLiteral("SELECT H.TRAN_CODE, H.TRAN_NO, D.SERIAL_NO, ") + abbrev +
           QStringLiteral(", H.VOUCHER_NO, CAST(H.VOUCHER_DATE AS DATE), "
                          "-LEDGER_AMOUNT(D.DR_CR, D.FC_AMOUNT, D.DISC_FC_AMOUNT, H.CONV_RATE, B.DECIMALS), ") +
           lineNarration + QStringLiteral(", ") + details.arg(QStringLiteral("D.CHEQUE_NO")) + QStringLiteral(", ") +
           details.arg(QStringLiteral("CAST(D.CHEQUE_DATE AS DATE)")) + QStringLiteral(" FROM ") + decimals +
           QStringLiteral(" CROSS JOIN TRANHEAD H JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO "
                          "WHERE H.AC_CODE = :AC_CODE AND H.TRAN_CODE IN (3, 4) AND ") +
           inRange +
           QStringLiteral(" UNION ALL SELECT H.TRAN_CODE, H.TRAN_NO, H.TRAN_CODE, ") + abbrev +
           QStringLiteral(", H.VOUCHER_NO, CAST(H.VOUCHER_DATE AS DATE), "
                          "LEDGER_AMOUNT(H.DR_CR, H.FC_AMOUNT, H.DISC_FC_AMOUNT, H.CONV_RATE, B.DECIMALS), ") +
           details.arg(QStringLiteral("H.NARRATION")) + QStringLiteral(", ") + details.arg(firstCheque) +
           QStringLiteral(", ") + details.arg(firstChequeDate) + QStringLiteral(" FROM ") + decimals +
           QStringLiteral(" CROSS JOIN TRANHEAD H WHERE H.AC_CODE = :AC_CODE AND H.TRAN_CODE NOT IN (3, 4, 5, 7) AND ") +
           inRange +
           QStringLiteral(" UNION ALL SELECT H.TRAN_CODE, H.TRAN_NO, D.SERIAL_NO, ") + abbrev +
           QStringLiteral(", H.VOUCHER_NO, CAST(H.VOUCHER_DATE AS DATE), "
                          "LEDGER_AMOUNT(D.DR_CR, D.FC_AMOUNT, D.DISC_FC_AMOUNT, H.CONV_RATE, B.DECIMALS), ") +
           lineNarration + QStringLiteral(", ") +
           details.arg(QStringLiteral("CASE WHEN H.TRAN_CODE = 5 THEN D.CHEQUE_NO ELSE %1 END").arg(firstCheque)) +
           QStringLiteral(", ") +
           details.arg(QStringLiteral("CASE WHEN H.TRAN_CODE = 5 THEN CAST(D.CHEQUE_DATE AS DATE) ELSE %1 END")
                           .arg(firstChequeDate)) +
           QStringLiteral(" FROM ") + decimals +
           QStringLiteral(" CROSS JOIN TRANDET D JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = D.TRAN_NO "
                          "WHERE D.AC_CODE = :AC_CODE AND H.TRAN_CODE <> 0 AND ") +
           inRange;
}

// Identifies a movement on both sides. Date and amount stay out of it, so a voucher changed in
// either is still matched to its existing line.
struct Key {
    int tranCode;
    int tranNo;
    int serialNo;
    friend bool operator==(const Key&, const Key&) = default;
};

// QHash and QSet find this through the key's namespace. It has to hash no field that the
// comparison ignores, or equal keys would be missed.
size_t qHash(const Key& key, size_t seed = 0)
{
    return qHashMulti(seed, key.tranCode, key.tranNo, key.serialNo);
}

// The row counts from zero here, while SetRecNo counts from one.
Key keyAt(const ClientDataSet& lines, int row, const platform::db::Field& code, const platform::db::Field& no,
          const platform::db::Field& serial)
{
    return {lines.ValueAt(row, code).toInt(), lines.ValueAt(row, no).toInt(), lines.ValueAt(row, serial).toInt()};
}

void setOrClear(platform::db::Field& field, const QVariant& value)
{
    if (value.isNull())
        field.Clear();
    else
        field.SetValue(value);
}

} // namespace

const QString& MonthLinesWhere()
{
    // For March with START_DATE 1 January, a line dated 10 February is picked when BDATE is null
    // or 5 March, but not when it is 20 February. A line dated 10 March is picked whatever its
    // BDATE. The caller must alias the table as R and bind all four names.
    static const QString where = QStringLiteral(
        "R.AC_CODE = :AC_CODE AND (R.ADATE BETWEEN :PERIOD_FROM AND :PERIOD_TO "
        "OR (R.ADATE BETWEEN :START_DATE AND :PERIOD_TO "
        "AND (R.BDATE IS NULL OR R.BDATE BETWEEN :PERIOD_FROM AND :PERIOD_TO)))");
    return where;
}

QSqlQuery RunNamed(const QSqlDatabase& db, const QString& sql, const QVariantMap& values)
{
    // The list receives the names in placeholder order, repeats included, so one value can be
    // bound at several places. A name missing from the map is bound as an empty QVariant without
    // complaint here.
    QStringList order;
    const QString text = platform::db::positionalText(sql, &order);
    QVariantList bound;
    bound.reserve(order.size());
    for (const QString& name : order)
        bound << values.value(name);
    return platform::db::execute(db, text, bound);
}

void ReadBookLines(const QSqlDatabase& db, const QString& acCode, const QDate& from, const QDate& to,
                   const QDate& detailsFrom, const std::function<void(const BookLine&)>& take)
{
    static const QString sql = bookLinesSql();
    QSqlQuery query = RunNamed(db, sql,
                               {{QStringLiteral("AC_CODE"), acCode}, {QStringLiteral("FROM_DATE"), from.startOfDay()},
                                {QStringLiteral("DAY_AFTER"), to.addDays(1).startOfDay()},
                                {QStringLiteral("DETAILS_FROM"), detailsFrom.startOfDay()}});
    // One object is reused for all rows, so a receiver that keeps a movement must copy it. Null
    // details arrive as empty strings or an invalid date.
    BookLine line;
    while (query.next()) {
        line.tranCode = query.value(0).toInt();
        line.tranNo = query.value(1).toInt();
        line.serialNo = query.value(2).toInt();
        line.tranAbbrev = query.value(3).toString();
        line.voucherNo = query.value(4).toInt();
        line.date = query.value(5).toDate();
        line.amount = query.value(6).toDouble();
        line.narration = query.value(7).toString();
        line.chequeNo = query.value(8).toString();
        line.chequeDate = query.value(9).toDate();
        take(line);
    }
}

void RefreshLines(ClientDataSet& lines, const QSqlDatabase& db, const QString& acCode, const QDate& monthFrom,
                  const QDate& monthTo, int baseDecimals, const std::function<int(int)>& newIds)
{
    lines.CheckBrowseMode();
    const platform::db::Field& code = lines.FieldByName(QStringLiteral("TRAN_CODE"));
    const platform::db::Field& no = lines.FieldByName(QStringLiteral("TRAN_NO"));
    const platform::db::Field& serial = lines.FieldByName(QStringLiteral("SERIAL_NO"));
    const platform::db::Field& adate = lines.FieldByName(QStringLiteral("ADATE"));

    // Where each loaded line is, and from when the vouchers must be read to know them all.
    QHash<Key, int> rowOf;
    // Open lines from earlier months may be loaded too, and their vouchers must be read or they
    // would look deleted. With March loaded and an open line of 12 January, reading starts on 12
    // January.
    QDate earliest = monthFrom;
    const int loaded = lines.ViewCount();
    for (int row = 0; row < loaded; ++row) {
        rowOf.insert(keyAt(lines, row, code, no, serial), row);
        const QDate date = lines.ValueAt(row, adate).toDate();
        if (date.isValid() && date < earliest)
            earliest = date;
    }

    QSet<Key> standing;
    std::vector<BookLine> ofMonth;
    // Reading and collecting finish before any line is changed, so a failed query leaves the
    // loaded rows as they were.
    ReadBookLines(db, acCode, earliest, monthTo, monthFrom, [&](const BookLine& line) {
        standing.insert({line.tranCode, line.tranNo, line.serialNo});
        // Earlier movements only prove that their line still stands. They come without details,
        // and writing them back would blank the narration and cheque.
        if (line.date >= monthFrom)
            ofMonth.push_back(line);
    });

    // New lines join in date, type, number and line order.
    std::sort(ofMonth.begin(), ofMonth.end(), [](const BookLine& a, const BookLine& b) {
        return std::tie(a.date, a.tranCode, a.tranNo, a.serialNo) < std::tie(b.date, b.tranCode, b.tranNo, b.serialNo);
    });
    int added = 0;
    for (const BookLine& line : ofMonth)
        if (!rowOf.contains({line.tranCode, line.tranNo, line.serialNo}))
            ++added;
    // The numbers are requested once as a block, and newIds must return the first of that many
    // consecutive ones: if three are needed and it returns 41, the lines get 41, 42 and 43. It is
    // not called when nothing is new.
    int nextId = added > 0 ? newIds(added) : 0;

    for (const BookLine& line : ofMonth) {
        const auto found = rowOf.constFind({line.tranCode, line.tranNo, line.serialNo});
        if (found != rowOf.cend()) {
            // Relies on edits and appended rows leaving the loaded rows at their noted positions.
            lines.SetRecNo(*found + 1);
            lines.Edit();
        } else {
            lines.Append();
            lines.FieldByName(QStringLiteral("ID")).SetValue(nextId++);
            lines.FieldByName(QStringLiteral("AC_CODE")).SetValue(acCode);
            lines.FieldByName(QStringLiteral("TRAN_CODE")).SetValue(line.tranCode);
            lines.FieldByName(QStringLiteral("TRAN_NO")).SetValue(line.tranNo);
            lines.FieldByName(QStringLiteral("TRAN_ABBREV")).SetValue(line.tranAbbrev);
            lines.FieldByName(QStringLiteral("SERIAL_NO")).SetValue(line.serialNo);
            lines.FieldByName(QStringLiteral("VOUCHER_NO")).SetValue(line.voucherNo);
        }
        setOrClear(lines.FieldByName(QStringLiteral("ACHEQUE_NO")),
                   line.chequeNo.isEmpty() ? QVariant() : QVariant(line.chequeNo));
        if (line.chequeDate.isValid())
            lines.FieldByName(QStringLiteral("ACHEQUE_DATE")).SetValue(line.chequeDate);
        lines.FieldByName(QStringLiteral("ADATE")).SetValue(line.date);
        setOrClear(lines.FieldByName(QStringLiteral("ANARRATION")),
                   line.narration.isEmpty() ? QVariant() : QVariant(line.narration));
        // The sign moves into the choice of column: -125.50 becomes 125.50 in ACREDIT, with ADEBIT
        // null. Zero counts as a deposit.
        const double amount = RoundN(baseDecimals, std::abs(line.amount));
        const bool deposit = line.amount >= 0;
        // Both sides are emptied first, otherwise a movement that changed direction would keep its
        // old amount beside the new one.
        lines.FieldByName(QStringLiteral("ADEBIT")).Clear();
        lines.FieldByName(QStringLiteral("ACREDIT")).Clear();
        platform::db::Field& book = lines.FieldByName(deposit ? QStringLiteral("ADEBIT") : QStringLiteral("ACREDIT"));
        platform::db::Field& bank = lines.FieldByName(deposit ? QStringLiteral("BDEBIT") : QStringLiteral("BCREDIT"));
        book.SetValue(amount);
        // Only a bank side already filled follows the voucher: when 100 becomes 120, a BDEBIT of
        // 100 becomes 120, while a null or zero one is left so that the line stays open.
        if (!bank.IsNull() && bank.AsFloat() > 0)
            bank.SetValue(amount);
        lines.Post();
    }

    // Lines of cancelled or deleted vouchers, or of lines no longer on the bank, leave the month.
    // From the last row back, so that the rows still to visit keep their places.
    for (int row = loaded - 1; row >= 0; --row) {
        // Only rows present at the start are checked, since appended ones come from movements just
        // read. A voucher redated past the month end is not among the keys, so its line goes as
        // well.
        if (standing.contains(keyAt(lines, row, code, no, serial)))
            continue;
        lines.SetRecNo(row + 1);
        lines.Delete();
    }
    if (!lines.IsEmpty())
        lines.First();
}

} // namespace bankrecon
