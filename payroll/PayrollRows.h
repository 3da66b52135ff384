#pragma once
// The database side of the payroll run: the period's salary items read with one query, the net
// pay of its employees read with one query, and the writes of the payroll rows that a run makes
// inside the voucher save's transaction.
#include "payroll/PayrollJournal.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <map>
#include <optional>
#include <vector>

namespace payroll {

// A salary item as the payslip keeps it.
struct PayslipItem
{
    SalaryItem item;
    QVariant positionId;
    QVariant paymentId;  // null: an employee paid in the period who has no fixed component
    QString narration;
    QString payType;     // "Payments" or "Deductions"
    int basicPay = 0;
    bool onPayslip = true;  // the employee had joined by the period's start
};

// The period's employees and salary items: every active employee who joined by the start (one
// row without a component when he has none), each with his fixed components, and every monthly
// item of an active employee; by employee, amount falling, "Payments" before "Deductions".
std::vector<PayslipItem> ReadSalaryItems(const QSqlDatabase& db, int finYrCode, int period, const QDate& start);

// The net pay of every employee who has payslip lines or loan instalments in the period: his
// payslip lines less the instalments dated the period's start, rounded to the base decimals.
std::map<QString, Money> ReadNetPay(const QSqlDatabase& db, int finYrCode, int period, const QDate& start,
                                    int baseDecimals);

// The period's E_PAYHDR row read under its lock: another user's save of the same period waits for
// this transaction, or this one meets the other's committed change as an update conflict.
struct PayrollHeader
{
    bool closed = false;
    int voucherNo = 0;  // 0: none recorded
};
std::optional<PayrollHeader> LockPayrollHeader(const QSqlDatabase& db, int finYrCode, int period);

// The generation's rows: E_PAYHDR with the journal's number, the unposted E_PAYDET rows and the
// payslip lines replaced by the employees and items given.
void WriteGeneratedRows(const QSqlDatabase& db, int finYrCode, int period, int voucherNo, bool headerExists,
                        const std::vector<PayslipItem>& items);
// Clear's rows: the unposted E_PAYDET rows and the payslip lines of the period deleted.
void DeleteGeneratedRows(const QSqlDatabase& db, int finYrCode, int period);

} // namespace payroll
