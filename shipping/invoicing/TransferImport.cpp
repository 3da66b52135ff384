/*
 * Takes vouchers already read from a transfer file and writes them one by one into TRANHEAD and
 * TRANDET. Run first loads the chart's account codes and the periods into members, because refusal
 * judges each voucher against them without further queries. A voucher with no reason for refusal
 * goes to write, which stores header and lines, has checkWrittenVoucher read them back, raises the
 * counter and logs, with one commit at the end. A refused or failed voucher is logged and counted
 * and the loop goes on, while an empty discount amount ends the whole run.
 */
#include "shipping/invoicing/TransferImport.h"

#include "app/base/Exceptions.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/TransactionLog.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <cmath>

using platform::db::execute;
using platform::db::selectValue;

namespace {

const QString Updating = QStringLiteral("Updating Transactions..");
const QString Failed = QStringLiteral(".....Download failed ");
const QString Updated = QStringLiteral("... Updated  ");

QString voucherText(const TransferVoucher& v)
{
    return v.voucherNo.toString();
}

// Account codes are compared trimmed and in upper case, so "ab1 " in the file matches "AB1" in the
// chart. This holds only while the set is filled and searched through this same function.
QString key(const QVariant& code)
{
    return code.toString().trimmed().toUpper();
}

// The comparison is exact: a lower case "d" fails, and so does null, which reads as an empty
// string.
bool isSide(const QVariant& side)
{
    return side.toString() == QLatin1String("D") || side.toString() == QLatin1String("C");
}

// The values must be bound in this order: the four fixed columns, then the copied fields as
// TransferHeaderColumns lists them.
QString headerInsert()
{
    QStringList columns = {QStringLiteral("TRAN_CODE"), QStringLiteral("TRAN_NO"), QStringLiteral("VOUCHER_NO"),
                           QStringLiteral("TRAN_TYPE")};
    columns += TransferHeaderColumns();
    // One question mark is made per column, so the statement follows the column list when that
    // grows. Both texts are filled in by a single arg call.
    return QStringLiteral("INSERT INTO TRANHEAD (%1) VALUES (%2)")
        .arg(columns.join(QStringLiteral(", ")), QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
}

// VOUCHER_NO and FIN_YR_CODE need no fixed place here, as the row was found by them. TRAN_TYPE is
// bound first and the key pair last.
QString headerUpdate()
{
    QStringList sets = {QStringLiteral("TRAN_TYPE = ?")};
    for (const QString& column : TransferHeaderColumns())
        sets << column + QStringLiteral(" = ?");
    return QStringLiteral("UPDATE TRANHEAD SET %1 WHERE TRAN_CODE = ? AND TRAN_NO = ?").arg(sets.join(QStringLiteral(", ")));
}

// The counter of the voucher's type and year is raised to a number taken over when it is behind
// it, so that the next voucher typed by hand draws the number after it, never a transferred one.
void advanceCounter(const QSqlDatabase& db, int tranCode, const QVariant& finYrCode, const QVariant& voucherNo)
{
    // With the counter at 40, voucher 57 raises it to 57. With the counter at 57, voucher 40
    // matches the row but not the extra condition, so nothing changes and no second row is
    // inserted. A null counter counts as 0. The casts give the bare parameters a type, which
    // Firebird needs in a select list.
    execute(db,
            QStringLiteral("MERGE INTO TRANNO T USING (SELECT CAST(? AS SMALLINT) AS TRAN_CODE, CAST(? AS INTEGER) "
                           "AS FIN_YR_CODE, CAST(? AS INTEGER) AS VR_NO FROM RDB$DATABASE) N "
                           "ON T.TRAN_CODE = N.TRAN_CODE AND T.FIN_YR_CODE = N.FIN_YR_CODE "
                           "WHEN MATCHED AND COALESCE(T.VR_NO, 0) < N.VR_NO THEN UPDATE SET VR_NO = N.VR_NO "
                           "WHEN NOT MATCHED THEN INSERT (FIN_YR_CODE, TRAN_CODE, TRAN_NO, VR_NO) "
                           "VALUES (N.FIN_YR_CODE, N.TRAN_CODE, 0, N.VR_NO)"),
            {tranCode, finYrCode, voucherNo});
}

} // namespace

// refusal uses the 0 as its test for a code that is no sales voucher.
int SalesVoucherFormNo(int tranCode)
{
    switch (tranCode) {
    case 1: return 21000001;
    case 11: return 21200011;
    case 21: return 21100021;
    default: return 0;
    }
}

TransferImport::TransferImport(QSqlDatabase db, Log log, StopAsked stopAsked, MayWrite mayWrite)
    : db_(std::move(db)), log_(std::move(log)), stopAsked_(std::move(stopAsked)), mayWrite_(std::move(mayWrite))
{
}

// Each voucher commits by itself, so a stop or an exception leaves the earlier ones in place. When
// an exception leaves this method the counts go with it, and the log lines are what remains.
TransferImport::Result TransferImport::Run(const std::vector<TransferVoucher>& vouchers)
{
    accounts_.clear();
    for (QSqlQuery q = execute(db_, QStringLiteral("SELECT AC_CODE FROM ACMASTER")); q.next();)
        accounts_.insert(key(q.value(0)));
    // A year may have several periods, hence the multi hash. The casts drop any time of day, so
    // the last day of a period belongs to it, and a null CLOSED reads as open.
    periods_.clear();
    for (QSqlQuery q = execute(db_, QStringLiteral("SELECT FIN_YR_CODE, CAST(START_DATE AS DATE), CAST(END_DATE AS DATE), "
                                                   "CLOSED FROM PERIODS"));
         q.next();)
        periods_.insert(q.value(0).toInt(), {q.value(1).toDate(), q.value(2).toDate(), q.value(3).toInt() == 1});

    Result result;
    for (const TransferVoucher& v : vouchers) {
        if (stopAsked_()) {
            result.stopped = true;
            break;
        }
        // Checked ahead of the discount amounts, so a voucher whose header account is unknown is
        // skipped and cannot end the run.
        if (!accounts_.contains(key(v.acCode))) {
            log_(QStringLiteral("A/c Code not found. ") + v.acCode);
            ++result.refused;
            continue;
        }
        log_(Updating + voucherText(v));
        // This stands outside the try block, so the exception leaves Run instead of counting as
        // one refusal. It also comes before refusal, so an empty discount ends the import even for
        // a voucher that would have been refused anyway.
        for (const TransferLine& line : v.lines)
            if (line.discAmount.isNull() || line.discFcAmount.isNull())
                throw EZnException(QStringLiteral("Voucher %1, line %2: the discount amount is empty.")
                                       .arg(voucherText(v), line.serialNo.toString()));
        if (const QString reason = refusal(v); !reason.isEmpty()) {
            log_(Failed + voucherText(v) + QStringLiteral(": ") + reason);
            ++result.refused;
            continue;
        }
        try {
            // False means a stop during the lines. That voucher counts neither as written nor as
            // refused.
            if (!write(v)) {
                result.stopped = true;
                break;
            }
            log_(Updated + voucherText(v));
            ++result.written;
        } catch (const platform::db::DbError& error) {
            // The transaction object inside write is already destroyed when a handler runs, so the
            // voucher is undone before the next one starts.
            log_(Failed + voucherText(v) + QStringLiteral(": ") + error.message());
            ++result.refused;
        } catch (const EZnException& error) {
            log_(Failed + voucherText(v) + QStringLiteral(": ") + error.message());
            ++result.refused;
        }
    }
    return result;
}

// An empty string means the voucher may be written; otherwise the first reason found is returned.
// It reads accounts_ and periods_, so Run must have filled them.
QString TransferImport::refusal(const TransferVoucher& v) const
{
    if (SalesVoucherFormNo(v.tranCode) == 0)
        return QStringLiteral("transaction code %1 is not a sales voucher").arg(v.tranCode);
    if (v.voucherNo.isNull() || v.finYrCode.isNull() || !v.voucherDate.toDateTime().isValid())
        return QStringLiteral("the voucher has no voucher number, financial year or date");
    for (const TransferLine& line : v.lines) {
        if (!accounts_.contains(key(line.acCode)))
            return QStringLiteral("A/c Code not found. ") + line.acCode.toString();
        if (line.serialNo.isNull() || !isSide(line.drCr))
            return QStringLiteral("line %1 has no serial number or no side D or C").arg(line.serialNo.toString());
    }
    // copied runs parallel to TransferHeaderColumns, so the position of DR_CR in that list is its
    // index here. The list must contain DR_CR, since a missing name gives -1.
    const int sideColumn = int(TransferHeaderColumns().indexOf(QStringLiteral("DR_CR")));
    if (!isSide(v.copied[size_t(sideColumn)]))
        return QStringLiteral("the header has no side D or C");
    const QDate date = v.voucherDate.toDateTime().date();
    bool located = false;
    const auto years = periods_.equal_range(v.finYrCode.toInt());
    // Both ends of a period are included. The loop goes on after an open match, so one closed
    // period holding the date refuses the voucher whatever order the periods come in.
    for (auto it = years.first; it != years.second; ++it)
        if (it->start <= date && date <= it->end) {
            if (it->closed)
                return QStringLiteral("Period is Closed, Can't create/alter transaction.");
            located = true;
        }
    if (!located)
        return QStringLiteral("Cannot locate period.");
    if (!mayWrite_(v.tranCode))
        return QStringLiteral("you may not add and edit vouchers of transaction code %1").arg(v.tranCode);
    return {};
}

// Every return or exception before the commit leaves the voucher as it was in the database.
bool TransferImport::write(const TransferVoucher& v)
{
    platform::db::Transaction transaction(db_);
    // The old values are read before the update overwrites them, because the log entry needs them.
    // The last column is the old net amount, FC amount less discount.
    QSqlQuery local = execute(db_, QStringLiteral("SELECT TRAN_NO, VOUCHER_DATE, AC_CODE, FC_AMOUNT, "
                                                  "FC_AMOUNT - COALESCE(DISC_FC_AMOUNT, 0) FROM TRANHEAD "
                                                  "WHERE TRAN_CODE = ? AND VOUCHER_NO = ? AND FIN_YR_CODE = ?"),
                              {v.tranCode, v.voucherNo, v.finYrCode});
    const bool found = local.next();
    // The values are copied out, as the query is finished before the header is written.
    const QVariantList before = found ? QVariantList{local.value(0), local.value(1), local.value(2), local.value(3), local.value(4)}
                                      : QVariantList{};
    local.finish();
    QVariantList values;
    for (const QVariant& value : v.copied)
        values << value;
    int tranNo = 0;
    if (found) {
        tranNo = before[0].toInt();
        // The order follows headerUpdate: type, copied fields, then the key pair.
        execute(db_, headerUpdate(), QVariantList{QStringLiteral("N")} + values + QVariantList{v.tranCode, tranNo});
    } else {
        tranNo = GetNextGenId(db_, QStringLiteral("TRANNO"));
        execute(db_, headerInsert(), QVariantList{v.tranCode, tranNo, v.voucherNo, QStringLiteral("N")} + values);
    }
    // Lines are replaced as a whole, so a line that the sender has dropped does not survive. It
    // runs for a new header too, whose number comes fresh from the generator.
    execute(db_, QStringLiteral("DELETE FROM TRANDET WHERE TRAN_CODE = ? AND TRAN_NO = ?"), {v.tranCode, tranNo});
    for (const TransferLine& line : v.lines) {
        if (stopAsked_())
            return false;  // rolled back as the transaction goes
        execute(db_, QStringLiteral("INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, "
                                    "DISC_AMOUNT, DISC_FC_AMOUNT, JOB_NO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {v.tranCode, tranNo, line.serialNo, line.acCode, line.drCr, line.fcAmount, line.amount, line.discAmount,
                 line.discFcAmount, line.jobNo});
    }
    // The check queries the stored rows, so it must follow the header and the last line. It must
    // also precede the commit, because its exception is what undoes the voucher.
    checkWrittenVoucher(v.tranCode, tranNo);
    advanceCounter(db_, v.tranCode, v.finYrCode, v.voucherNo);
    // The name must be one of TransferHeaderColumns, as the index is not checked.
    const auto copiedValue = [&v](const char* column) {
        return v.copied[size_t(TransferHeaderColumns().indexOf(QLatin1String(column)))];
    };
    const double fcAmount = copiedValue("FC_AMOUNT").toDouble();
    const double netAmount = fcAmount - copiedValue("DISC_FC_AMOUNT").toDouble();
    // For a new voucher the old values go in as an empty date, an empty account and zeros. The
    // call precedes the commit, so an exception from it also undoes the voucher.
    LogTransaction(v.tranCode, tranNo, v.voucherNo.toInt(), found ? QStringLiteral("Edit") : QStringLiteral("Insert"),
                   v.voucherDate.toDateTime(), found ? before[1].toDateTime() : QDateTime(), v.acCode,
                   found ? before[2].toString() : QString(), fcAmount, found ? before[3].toDouble() : 0.0,
                   netAmount, found ? before[4].toDouble() : 0.0, QStringLiteral("Transfer"));
    transaction.commit();
    return true;
}

void TransferImport::checkWrittenVoucher(int tranCode, int tranNo) const
{
    // The ledger as every balance and report takes it: each row rounded to the base decimals.
    const int decimals = selectValue(db_, QStringLiteral("SELECT BASE_DECIMALS() FROM RDB$DATABASE")).toInt();
    // A hundredth of the smallest unit: with 2 decimals 0.01 / 100 = 0.0001. That absorbs floating
    // point noise, while a difference of one whole unit still counts.
    const double tolerance = std::pow(10.0, -decimals) / 100;
    const QVariant difference = selectValue(
        db_, QStringLiteral("SELECT SUM(ROUND(NET_AMOUNT, CAST(? AS SMALLINT))) FROM VI_LEDGER WHERE TRAN_CODE = ? AND TRAN_NO = ?"),
        {decimals, tranCode, tranNo});
    // The sum is null when the ledger view has no rows for the voucher, and that is not taken as a
    // difference.
    if (!difference.isNull() && std::abs(difference.toDouble()) > tolerance)
        throw EZnException(QStringLiteral("the voucher does not balance in the base currency (difference %1)")
                               .arg(difference.toDouble(), 0, 'f', decimals));
    // The header enters as serial 0, so the ordering reports it ahead of the lines, and then the
    // lowest faulty line. With 2 decimals, 100 at 3.6725 must be stored as 367.25. A null amount
    // or product counts as 0. The key pair is bound twice, once for each half of the union.
    const QVariant astray = selectValue(
        db_, QStringLiteral("SELECT FIRST 1 R.SERIAL_NO FROM ("
                            " SELECT 0 AS SERIAL_NO, H.AMOUNT, H.FC_AMOUNT, H.CONV_RATE FROM TRANHEAD H"
                            " WHERE H.TRAN_CODE = ? AND H.TRAN_NO = ? AND H.TRAN_STATUS = 'A'"
                            " UNION ALL"
                            " SELECT D.SERIAL_NO, D.AMOUNT, D.FC_AMOUNT, H.CONV_RATE FROM TRANHEAD H"
                            " JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO"
                            " WHERE H.TRAN_CODE = ? AND H.TRAN_NO = ? AND H.TRAN_STATUS = 'A') R "
                            "WHERE ABS(COALESCE(R.AMOUNT, 0) - COALESCE(ROUND(R.FC_AMOUNT * R.CONV_RATE, CAST(? AS SMALLINT)), 0)) > ? "
                            "ORDER BY 1"),
        {tranCode, tranNo, tranCode, tranNo, decimals, tolerance});
    if (!astray.isNull())
        throw EZnException(astray.toInt() == 0
                               ? QStringLiteral("the header's base amount is not its FC amount at the rate")
                               : QStringLiteral("the base amount of line %1 is not its FC amount at the rate").arg(astray.toInt()));
}
