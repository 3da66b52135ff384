/*
 * Runs the job control query, turns its result into a packet and loads packets into a read-only
 * dataset. ReadRows works on its arguments and local state, so it can run on a thread of its own,
 * while PrepareRows and ShowRows work on the caller's dataset. The spec table drives both field
 * lists, and ReadRows fills each row by position, so the table, the select list and the pushed
 * values must change together.
 */
#include "shipping/reports/JobControlRows.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataPacketFile.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/money/Money.h"
#include "platform/money/Rounding.h"

#include <QSqlDatabase>
#include <QSqlQuery>

using platform::db::DataPacket;
using platform::db::FieldType;

namespace job_control {

namespace {

// The lines are summed per job and account first and the register joined to the sums, so each
// job's register row is read once. A line without a job counts under an empty job number, which
// no register row matches.
const char* const selection = R"(
WITH B AS (SELECT BASE_DECIMALS() AS DECIMALS FROM RDB$DATABASE),
G AS (SELECT FIRST 1 A.PARENT_CODE FROM S_SETUP S JOIN ACMASTER A ON A.AC_CODE = S.ACR_AC_CODE),
L AS (
  SELECT COALESCE(D.JOB_NO, '') AS JOB_NO, D.AC_CODE,
         SUM(CASE WHEN D.DR_CR = 'D'
                  THEN LEDGER_AMOUNT(D.DR_CR, D.FC_AMOUNT, D.DISC_FC_AMOUNT, H.CONV_RATE, B.DECIMALS) ELSE 0 END) AS DEBIT,
         SUM(CASE WHEN D.DR_CR = 'C'
                  THEN -LEDGER_AMOUNT(D.DR_CR, D.FC_AMOUNT, D.DISC_FC_AMOUNT, H.CONV_RATE, B.DECIMALS) ELSE 0 END) AS CREDIT
  FROM B
  CROSS JOIN G
  JOIN ACMASTER M ON M.PARENT_CODE = G.PARENT_CODE
  JOIN TRANDET D ON D.AC_CODE = M.AC_CODE
  JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = D.TRAN_NO
  WHERE H.TRAN_STATUS = 'A' AND CAST(H.VOUCHER_DATE AS DATE) <= :TODATE %1
  GROUP BY 1, 2)
SELECT L.JOB_NO, CAST(J.JOB_DATE AS DATE) AS JOB_DATE, L.AC_CODE, M.AC_NAME, L.DEBIT, L.CREDIT, J.STATUS
FROM L
JOIN ACMASTER M ON M.AC_CODE = L.AC_CODE
LEFT JOIN JOB_DEPT J ON J.JOB_NO = L.JOB_NO AND L.JOB_NO <> ''
ORDER BY L.JOB_NO, L.AC_CODE)";

struct FieldSpec
{
    const char* name;
    FieldType type;
    int size;
    const char* caption;
};

const FieldSpec fieldSpecs[] = {
    {JobNo, FieldType::String, 15, "Job No"},      {JobDate, FieldType::Date, 0, "Job Date"},
    {AcCode, FieldType::String, 8, "A/c Code"},    {AcName, FieldType::String, 100, "A/c Name"},
    {Debit, FieldType::Float, 0, "Debit"},         {Credit, FieldType::Float, 0, "Credit"},
    {Balance, FieldType::Float, 0, "Balance"},     {JobStatus, FieldType::String, 6, "Status"},
};

} // namespace

QString Selection(bool asOn)
{
    // Both ends of the range are inclusive, and the casts to DATE drop the time, so a voucher
    // entered at 17:00 on the last day still counts. As on, the marker is replaced by nothing.
    return QString::fromLatin1(selection).arg(asOn ? QString() : QStringLiteral("AND CAST(H.VOUCHER_DATE AS DATE) >= :FROMDATE"));
}

DataPacket ReadRows(const QSqlDatabase& db, const Criteria& criteria, int decimals, std::atomic<int>& read)
{
    DataPacket packet;
    for (const FieldSpec& f : fieldSpecs)
        packet.fields.push_back({QLatin1String(f.name), f.type, f.size, false});
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const QString sql = Selection(criteria.asOn);
    if (!query.prepare(sql))
        throw platform::db::DbError::fromSqlError(query.lastError(), sql);
    query.bindValue(QStringLiteral(":TODATE"), criteria.to);
    if (!criteria.asOn)
        query.bindValue(QStringLiteral(":FROMDATE"), criteria.from);
    if (!query.exec())
        throw platform::db::DbError::fromSqlError(query.lastError(), sql);
    while (query.next()) {
        const double debit = RoundN(decimals, query.value(4).toDouble());
        const double credit = RoundN(decimals, query.value(5).toDouble());
        // The balance comes from the rounded figures so that it agrees with them on the line: at
        // two decimals, 10.004 and 4.996 become 10.00 and 5.00 and give 5.00, where the raw
        // difference 5.008 would round to 5.01.
        const double balance = RoundN(decimals, (Money::fromDouble(debit) - Money::fromDouble(credit)).toDouble());
        // A null, as when the left join finds no register row, stays null; otherwise a trimmed O
        // counts as open and any other text, even an empty one, as closed.
        const QVariant status = query.value(6);
        // The balance is not in the select list but goes in before the status, so column 6 of the
        // query becomes the packet's eighth field.
        packet.rows.push_back({query.value(0).toString().trimmed(), query.value(1), query.value(2).toString().trimmed(),
                               query.value(3).toString().trimmed(), debit, credit, balance,
                               status.isNull() ? QVariant()
                                               : QVariant(status.toString().trimmed() == u"O" ? QStringLiteral("Active")
                                                                                              : QStringLiteral("Closed"))});
        // Relaxed order is enough for a progress count: the rows themselves are not handed over
        // through it.
        read.fetch_add(1, std::memory_order_relaxed);
    }
    // next() returns false at the end and on a failed fetch alike; without this check a read
    // broken off midway would pass for a complete one.
    if (query.lastError().isValid())
        throw platform::db::DbError::fromSqlError(query.lastError(), sql);
    return packet;
}

void PrepareRows(platform::db::ClientDataSet& rows, const QString& amountFormat)
{
    rows.Close();
    // A field that is already there is reused, so a second call adds no duplicates and just renews
    // the captions and the format.
    for (const FieldSpec& f : fieldSpecs) {
        platform::db::Field& field = rows.FindField(QLatin1String(f.name)) ? rows.FieldByName(QLatin1String(f.name))
                                                                          : rows.AddField(QLatin1String(f.name), f.type, f.size);
        field.SetDisplayLabel(QLatin1String(f.caption));
        if (f.type == FieldType::Float)
            field.SetDisplayFormat(amountFormat);
    }
    rows.SetReadOnly(true);
}

void ShowRows(platform::db::ClientDataSet& rows, const DataPacket& packet)
{
    rows.SetReadOnly(false);
    platform::db::loadDataPacket(rows, packet);
    rows.SetReadOnly(true);
}

} // namespace job_control
