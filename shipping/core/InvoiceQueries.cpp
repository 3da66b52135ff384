// Questions other screens ask about shipping documents: whether a job's houses are billed, whether
// a document's voucher was allocated, which document a house has, and a party's currency.
#include "shipping/core/S_DataModule.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"

#include <QSqlQuery>

namespace {

QVariant value(const QString& sql, const QVariantList& params)
{
    return platform::db::selectValue(AccountsConnection(), sql, params);
}

// Gives -1 both when no row was found and when the number found is null, so callers must test for
// -1 before they use it.
int voucherNoOrNone(const QVariant& voucherNo)
{
    return voucherNo.isValid() && !voucherNo.isNull() ? voucherNo.toInt() : -1;
}

QString allocationMessage(const QString& vouchers)
{
    return QStringLiteral("Cannot Edit/Cancel !\rRemove Allocation and proceed.\r") + vouchers;
}

} // namespace

bool TdmShipping::IsInvoiced(const QString& jobNo)
{
    // A house is billed by an active document of any kind (a credit or debit note too) that names
    // it, or by a consolidated document with a line of its job.
    const QString live = QStringLiteral("H.JOB_NO = ? AND COALESCE(H.JOB_STATUS, '') <> 'U'");
    // The inner CASE gives 0 for a billed house and 1 for an unbilled one, so the sum counts the
    // houses still to bill: three houses with two billed give 1, and the answer is false. A
    // consolidated line carries no house, so one line bills every house of its job and type.
    const QString sql =
        QStringLiteral("WITH HOUSES AS ("
                       "SELECT H.JOB_TYPE, H.JOB_KEY, H.JOB_NO, D.SLNO FROM S_SEAHDR H JOIN S_SEADET D ON D.JOB_KEY = H.JOB_KEY WHERE %1 "
                       "UNION ALL "
                       "SELECT H.JOB_TYPE, H.JOB_KEY, H.JOB_NO, D.SLNO FROM S_AIRHDR H JOIN S_AIRDET D ON D.JOB_KEY = H.JOB_KEY WHERE %1 "
                       "UNION ALL "
                       "SELECT H.JOB_TYPE, H.JOB_KEY, H.JOB_NO, D.SLNO FROM S_MISCHDR H JOIN S_MISCDET D ON D.JOB_KEY = H.JOB_KEY WHERE %1) "
                       "SELECT COALESCE(SUM(CASE WHEN EXISTS ("
                       "  SELECT 1 FROM S_INVHDR I WHERE I.TRAN_STATUS = 'A' AND ("
                       "    (COALESCE(I.INV_TYPE, 0) <> 1 AND I.JOB_TYPE = S.JOB_TYPE AND I.JOB_KEY = S.JOB_KEY "
                       "     AND I.HOUSE_KEY = S.SLNO) "
                       "    OR (I.INV_TYPE = 1 AND EXISTS (SELECT 1 FROM S_INVDET L WHERE L.INV_KEY = I.INV_KEY "
                       "        AND L.JOB_NO = S.JOB_NO AND L.JOB_TYPE = S.JOB_TYPE)))"
                       ") THEN 0 ELSE 1 END), 0) FROM HOUSES S")
            .arg(live);
    // The one condition is put into all three parts of the union, so the job number is bound three
    // times.
    QSqlQuery query = platform::db::execute(AccountsConnection(), sql, QVariantList{jobNo, jobNo, jobNo});
    // A job without houses has nothing left to bill.
    return !query.next() || query.value(0).toInt() == 0;
}

// Reports an allocation by throwing, with the allocating vouchers in the message; a normal return
// is always false. A caller may therefore ignore the result, as invHdrBeforeEdit does.
bool TdmShipping::IsAllocated(const QString& acCode, int tranCode, int voucherNo)
{
    const QVariant tranNo = value(QStringLiteral("SELECT TRAN_NO FROM TRANHEAD WHERE TRAN_CODE = ? AND VOUCHER_NO = ? "
                                                 "AND FIN_YR_CODE = ?"),
                                  {tranCode, voucherNo, dmAccounts().AC_ActiveFinYrCode()});
    // With no voucher of this number in the active financial year there is nothing that could be
    // allocated.
    if (!tranNo.isValid() || tranNo.isNull())
        return false;
    const QString vouchers = dmAccounts().AllocatingVouchers(acCode, tranCode, tranNo.toInt());
    if (!vouchers.isEmpty())
        throw EZnException(allocationMessage(vouchers));
    return false;
}

// Throws like IsAllocated, but for a single line, and takes the TRAN_NO directly. The serial
// number comes before the transaction number here and after it in the call below; both are
// integers, so the compiler will not notice a swap.
bool TdmShipping::IsDetAllocated(const QString& acCode, int tranCode, int serialNo, int tranNo)
{
    const QString vouchers = dmAccounts().AllocatingVouchers(acCode, tranCode, tranNo, serialNo);
    if (!vouchers.isEmpty())
        throw EZnException(allocationMessage(vouchers));
    return false;
}

// The document with the lowest INV_KEY wins when a house has several, and -1 means none. The
// status takes no part.
int TdmShipping::GetInvNo(const QString& jobType, int jobKey, int tranCode, int houseKey)
{
    return voucherNoOrNone(value(QStringLiteral("SELECT FIRST 1 VOUCHER_NO FROM S_INVHDR WHERE JOB_TYPE = ? AND TRAN_CODE = ? "
                                                "AND JOB_KEY = ? AND HOUSE_KEY = ? ORDER BY INV_KEY"),
                                 {jobType, tranCode, jobKey, houseKey}));
}

// The sort puts a memo of this house before the others and then goes by INV_KEY: if only house 1
// has a memo, a question about house 2 returns that one.
int TdmShipping::GetCashMemoNo(const QString& jobType, int jobKey, int houseKey)
{
    // The house's own cash memo first, then any of the job.
    return voucherNoOrNone(value(QStringLiteral("SELECT FIRST 1 VOUCHER_NO FROM S_INVHDR WHERE TRAN_CODE = 21 AND JOB_TYPE = ? "
                                                "AND JOB_KEY = ? ORDER BY CASE WHEN HOUSE_KEY = ? THEN 0 ELSE 1 END, INV_KEY"),
                                 {jobType, jobKey, houseKey}));
}

// Looks at the JOB_NO of active document headers only; unlike IsInvoiced, it does not search the
// lines of consolidated documents.
bool TdmShipping::IsPosted(const QString& jobNo, int /*slNo: the house takes no part*/)
{
    return value(QStringLiteral("SELECT COUNT(*) FROM S_INVHDR WHERE JOB_NO = ? AND TRAN_STATUS = 'A'"), {jobNo}).toInt() > 0;
}

// An unknown charge and a charge without a tax code both give an empty string.
QString TdmShipping::GetTaxCodeFromChargeKey(int chargeKey)
{
    return value(QStringLiteral("SELECT TAX_CODE FROM S_CHARGE WHERE CHARGEKEY = ?"), {chargeKey}).toString();
}

// Falls back to the base currency when the party has no row or a blank currency, so the caller
// gets a code to work with either way.
QString TdmShipping::GetDefCurrency(const QString& acCode)
{
    const QString currency =
        value(QStringLiteral("SELECT DEFA_CURRENCY FROM PARTYMAS WHERE AC_CODE = ?"), {acCode}).toString().trimmed();
    return currency.isEmpty() ? dmAccounts().AC_BaseCurrency() : currency;
}
