#include "accounts/vouchers/BankReconLines.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"
#include "platform/db/StatementText.h"
#include "platform/money/Rounding.h"

#include <QHash>
#include <QSet>
#include <QVariantList>

#include <vector>

using platform::db::ClientDataSet;

namespace bankrecon {

namespace {

// Receipts and payments drawn on the bank give one row per line, the bank on the other side of
// the line; their header rows on the bank are those rows' sum and are left out of the ledger
// part. Every other movement is a ledger row of the bank (journals by their lines). A row's
// narration and cheque are read only where the caller wants details: the earlier rows only say
// that the line still stands.
const QString bookLinesSql = QStringLiteral(
    "SELECT H.TRAN_CODE, H.TRAN_NO, D.SERIAL_NO, C.TRAN_ABBREV, H.VOUCHER_NO, "
    "CAST(H.VOUCHER_DATE AS DATE) AS VDATE, "
    "-LEDGER_AMOUNT(D.DR_CR, D.FC_AMOUNT, D.DISC_FC_AMOUNT, H.CONV_RATE, B.DECIMALS) AS BANK_AMOUNT, "
    "CASE WHEN CAST(H.VOUCHER_DATE AS DATE) >= :DETAILS_FROM THEN "
    "  CASE WHEN D.NARRATION IS NULL OR D.NARRATION = '' THEN H.NARRATION ELSE D.NARRATION END END AS NARRATION, "
    "CASE WHEN CAST(H.VOUCHER_DATE AS DATE) >= :DETAILS_FROM THEN D.CHEQUE_NO END AS CHEQUE_NO, "
    "CASE WHEN CAST(H.VOUCHER_DATE AS DATE) >= :DETAILS_FROM THEN CAST(D.CHEQUE_DATE AS DATE) END AS CHEQUE_DATE "
    "FROM (SELECT BASE_DECIMALS() AS DECIMALS FROM RDB$DATABASE) B "
    "CROSS JOIN TRANHEAD H "
    "JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO "
    "LEFT JOIN TRANCTRL C ON C.TRAN_CODE = H.TRAN_CODE "
    "WHERE H.AC_CODE = :AC_CODE AND H.TRAN_CODE IN (3, 4) AND H.TRAN_STATUS = 'A' "
    "AND CAST(H.VOUCHER_DATE AS DATE) BETWEEN :FROM_DATE AND :TO_DATE "
    "UNION ALL "
    "SELECT V.TRAN_CODE, V.TRAN_NO, V.SERIAL_NO, V.TRAN_ABBREV, V.VOUCHER_NO, V.VOUCHER_DATE, V.NET_AMOUNT, "
    "CASE WHEN V.VOUCHER_DATE >= :DETAILS_FROM THEN V.NARRATION END, "
    "CASE WHEN V.VOUCHER_DATE >= :DETAILS_FROM THEN "
    "  CASE WHEN V.TRAN_CODE = 5 THEN V.CHEQUE_NO ELSE (SELECT FIRST 1 T.CHEQUE_NO FROM TRANDET T "
    "    WHERE T.TRAN_CODE = V.TRAN_CODE AND T.TRAN_NO = V.TRAN_NO ORDER BY T.SERIAL_NO) END END, "
    "CASE WHEN V.VOUCHER_DATE >= :DETAILS_FROM THEN "
    "  CASE WHEN V.TRAN_CODE = 5 THEN CAST(V.CHEQUE_DATE AS DATE) ELSE (SELECT FIRST 1 CAST(T.CHEQUE_DATE AS DATE) "
    "    FROM TRANDET T WHERE T.TRAN_CODE = V.TRAN_CODE AND T.TRAN_NO = V.TRAN_NO ORDER BY T.SERIAL_NO) END END "
    "FROM VI_LEDGER V "
    "WHERE V.AC_CODE = :AC_CODE AND V.VOUCHER_DATE BETWEEN :FROM_DATE AND :TO_DATE "
    "AND NOT (V.TRAN_CODE IN (3, 4) AND V.UNALLOCSLNO = 1000 - V.TRAN_CODE) "
    "ORDER BY 6, 1, 2, 3");

struct Key {
    int tranCode;
    int tranNo;
    int serialNo;
    friend bool operator==(const Key&, const Key&) = default;
};

size_t qHash(const Key& key, size_t seed = 0)
{
    return qHashMulti(seed, key.tranCode, key.tranNo, key.serialNo);
}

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

QSqlQuery RunNamed(const QSqlDatabase& db, const QString& sql, const QVariantMap& values)
{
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
    QSqlQuery query = RunNamed(db, bookLinesSql,
                               {{QStringLiteral("AC_CODE"), acCode}, {QStringLiteral("FROM_DATE"), from},
                                {QStringLiteral("TO_DATE"), to}, {QStringLiteral("DETAILS_FROM"), detailsFrom}});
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
    ReadBookLines(db, acCode, earliest, monthTo, monthFrom, [&](const BookLine& line) {
        standing.insert({line.tranCode, line.tranNo, line.serialNo});
        if (line.date >= monthFrom)
            ofMonth.push_back(line);
    });

    int added = 0;
    for (const BookLine& line : ofMonth)
        if (!rowOf.contains({line.tranCode, line.tranNo, line.serialNo}))
            ++added;
    int nextId = added > 0 ? newIds(added) : 0;

    for (const BookLine& line : ofMonth) {
        const auto found = rowOf.constFind({line.tranCode, line.tranNo, line.serialNo});
        if (found != rowOf.cend()) {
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
        const double amount = RoundN(baseDecimals, std::abs(line.amount));
        const bool deposit = line.amount >= 0;
        lines.FieldByName(QStringLiteral("ADEBIT")).Clear();
        lines.FieldByName(QStringLiteral("ACREDIT")).Clear();
        platform::db::Field& book = lines.FieldByName(deposit ? QStringLiteral("ADEBIT") : QStringLiteral("ACREDIT"));
        platform::db::Field& bank = lines.FieldByName(deposit ? QStringLiteral("BDEBIT") : QStringLiteral("BCREDIT"));
        book.SetValue(amount);
        if (!bank.IsNull() && bank.AsFloat() > 0)
            bank.SetValue(amount);
        lines.Post();
    }

    // Lines of cancelled or deleted vouchers, or of lines no longer on the bank, leave the month.
    // From the last row back, so that the rows still to visit keep their places.
    for (int row = loaded - 1; row >= 0; --row) {
        if (standing.contains(keyAt(lines, row, code, no, serial)))
            continue;
        lines.SetRecNo(row + 1);
        lines.Delete();
    }
    if (!lines.IsEmpty())
        lines.First();
}

} // namespace bankrecon
