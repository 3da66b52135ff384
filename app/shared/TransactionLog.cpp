/*
 * Records one voucher change by running a stored procedure on one of two session connections. Both
 * public functions pack their arguments into a LogLine, build the remarks and leave the rest to
 * writeLogLine, which adds the session's package and user. A database error becomes an entry in
 * the error log and the result false, so the caller has to test the result to notice it.
 */
#include "app/shared/TransactionLog.h"

#include "app/shared/BrowserAccess.h"
#include "app/shared/Globals.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"
#include "app/shared/SystemProcs.h"
#include "platform/db/DbError.h"

#include <exception>

namespace {

// Applies to the finished remarks, prefix included: a prefix such as "PC-01: " takes 7 characters
// and leaves 43 for the caller's text.
constexpr int RemarksLength = 50;

// Filled by position, so the order of the fields must match both callers' lists; swapping two ints
// or two doubles would still compile. The text and date fields are references to the caller's
// arguments, so a LogLine must not outlive the call it is built for.
struct LogLine
{
    int tranCode;
    int tranNo;
    int voucherNo;
    const QString& tranType;
    const QDateTime& voucherDate;
    const QDateTime& prevVoucherDate;
    const QString& headerAccount;
    const QString& prevHeaderAccount;
    double itemTotal;
    double prevItemTotal;
    double netAmount;
    double prevNetAmount;
};

// When this is false, writeLogLine binds a null of type QDateTime instead of the date. The
// comparison is strict: midnight of 30 December 1899 itself counts as no date.
bool hasPreviousDate(const QDateTime& date)
{
    static const QDateTime zeroDate(QDate(1899, 12, 30), QTime(0, 0));
    return date.isValid() && date > zeroDate;
}

// False when the line could not be written; the reason goes to the error log.
bool writeLogLine(const QSqlDatabase& connection, const LogLine& line, const QString& remarks)
{
    // Only DbError is turned into a false result; an exception of another type passes on to the
    // caller.
    try {
        // Run without fetching: the procedure returns nothing, and asking the driver for a row of
        // a procedure without outputs crashes it.
        ExecuteWithParams(
            connection,
            QStringLiteral("EXECUTE PROCEDURE UPDATETRANSLOG(:PKGCODE, :TRAN_CODE, :TRAN_NO, :TRAN_TYPE, :VOUCHER_NO, "
                           ":VOUCHER_DATE, :PREV_VOUCHER_DATE, :HAC_CODE, :PREV_HAC_CODE, :ITEM_TOTAL, "
                           ":PREV_ITEM_TOTAL, :NET_AMOUNT, :PREV_NET_AMOUNT, :USERID, :REMARKS)"),
            {{QStringLiteral("PKGCODE"), gvPkgCode},
             {QStringLiteral("TRAN_CODE"), line.tranCode},
             {QStringLiteral("TRAN_NO"), line.tranNo},
             {QStringLiteral("TRAN_TYPE"), line.tranType},
             {QStringLiteral("VOUCHER_NO"), line.voucherNo},
             {QStringLiteral("VOUCHER_DATE"), line.voucherDate},
             {QStringLiteral("PREV_VOUCHER_DATE"),
              hasPreviousDate(line.prevVoucherDate) ? QVariant(line.prevVoucherDate)
                                                     : QVariant(QMetaType(QMetaType::QDateTime))},
             {QStringLiteral("HAC_CODE"), line.headerAccount},
             {QStringLiteral("PREV_HAC_CODE"), line.prevHeaderAccount},
             {QStringLiteral("ITEM_TOTAL"), line.itemTotal},
             {QStringLiteral("PREV_ITEM_TOTAL"), line.prevItemTotal},
             {QStringLiteral("NET_AMOUNT"), line.netAmount},
             {QStringLiteral("PREV_NET_AMOUNT"), line.prevNetAmount},
             {QStringLiteral("USERID"), gvUserID},
             {QStringLiteral("REMARKS"), remarks.left(RemarksLength)}});
        return true;
    } catch (const platform::db::DbError& error) {
        // LogError throws when its file cannot be written. Without this inner try the exception
        // would leave the handler, and the caller would get it in place of the false it expects.
        try {
            // The last arg call fills %4 and %5 in one pass, so a "%5" inside the remarks is not
            // taken for a placeholder.
            LogError(QStringLiteral("Transaction log not written (%1 %2/%3, %4): %5")
                         .arg(line.tranType)
                         .arg(line.tranCode)
                         .arg(line.tranNo)
                         .arg(remarks.left(RemarksLength), error.message()));
        } catch (const std::exception&) {
            // Neither log can be written; the caller learns it from the result.
        }
        return false;
    }
}

} // namespace

bool LogTransaction(int tranCode, int tranNo, int voucherNo, const QString& tranType, const QDateTime& voucherDate,
                    const QDateTime& prevVoucherDate, const QString& headerAccount, const QString& prevHeaderAccount,
                    double itemTotal, double prevItemTotal, double netAmount, double prevNetAmount,
                    const QString& remarks)
{
    const QString workstation = IsBrowserAccessActive() ? BrowserAddress() : GetPcName();
    return writeLogLine(AccountsConnection(),
                        {tranCode, tranNo, voucherNo, tranType, voucherDate, prevVoucherDate, headerAccount,
                         prevHeaderAccount, itemTotal, prevItemTotal, netAmount, prevNetAmount},
                        workstation + QStringLiteral(": ") + remarks);
}

// The fixed parts of the remarks take 14 characters, which leaves 36 for the module and the
// computer's name together. The name stands last, so a long module cuts it first. The computer's
// name is used here even under browser access.
bool LogTransactionFD(int tranCode, int tranNo, int voucherNo, const QString& tranType, const QDateTime& voucherDate,
                      const QDateTime& prevVoucherDate, const QString& headerAccount, const QString& prevHeaderAccount,
                      double itemTotal, double prevItemTotal, double netAmount, double prevNetAmount,
                      const QString& module)
{
    return writeLogLine(SecondConnection(),
                        {tranCode, tranNo, voucherNo, tranType, voucherDate, prevVoucherDate, headerAccount,
                         prevHeaderAccount, itemTotal, prevItemTotal, netAmount, prevNetAmount},
                        QStringLiteral("Module: ") + module + QStringLiteral("  PC: ") + GetPcName());
}
