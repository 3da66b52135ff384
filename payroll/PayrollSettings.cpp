/*
 * Keeps four client datasets on the accounts connection: the settings row, the pay components, the
 * holidays of a date range and the work days. The constructor only gives them their SQL and
 * display formats; Open fetches the rows, edits then collect in the sets, and Save or Undo settles
 * them. The pay components are read-only, so Save and Undo pass them by.
 */
#include "payroll/PayrollSettings.h"

#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Transaction.h"

#include <QTime>

using platform::db::ClientDataSet;

namespace {

// Turns a refused row into an exception, so that the caller leaves its block before commit. The
// first recorded error supplies the message; the general text is used when none was recorded.
void applyOrRefuse(ClientDataSet& set)
{
    if (set.ApplyUpdates(0) == 0)
        return;
    const auto& errors = set.LastApplyErrors();
    throw EZnException(errors.empty() ? QStringLiteral("The payroll settings could not be saved.")
                                      : errors.front().Message());
}

} // namespace

TPayrollSettings::TPayrollSettings(QObject* parent) : QObject(parent)
{
    UseAccountsConnection(cdsSettings, QStringLiteral("select SALARY_AC_CODE, TIMESHEET_ENABLED, NORMAL_HRS, "
                                                      "OT_PERCENT, TS_PAYMENTID, OT_PAYMENTID, LEAVE_PAYMENTID, "
                                                      "CONTRIBUTION_PAYMENTID from E_SETTINGS"));
    // The one row has no key: it is found by everything it held when read, so a row another
    // user changed meanwhile is refused, not overwritten.
    cdsSettings.SetUpdateMode(platform::db::UpdateMode::WhereAll);
    UseAccountsConnection(cdsPayments,
                          QStringLiteral("select PAYMENTID, PAYMENTDESC from E_PAYMENTS order by PAYMENTDESC"));
    cdsPayments.SetReadOnly(true);
    UseAccountsConnection(cdsHolidays, QStringLiteral("select HOLIDAY_DATE, HOLIDAY_NAME from E_HOLIDAY "
                                                      "where HOLIDAY_DATE >= :FROM_DATE and HOLIDAY_DATE <= :TO_DATE "
                                                      "order by HOLIDAY_DATE"));
    UseAccountsConnection(cdsWorkDays,
                          QStringLiteral("select DAYID, DAYNAME, WORKTIME, WORKINGDAY from E_WORKDAYS order by DAYID"));
    cdsWorkDays.AddField(QStringLiteral("DAYNAME")).SetReadOnly(true);
    cdsSettings.AddField(QStringLiteral("NORMAL_HRS")).SetDisplayFormat(QStringLiteral("hh:nn"));
    cdsWorkDays.AddField(QStringLiteral("WORKTIME")).SetDisplayFormat(QStringLiteral("hh:nn"));
}

void TPayrollSettings::Open(const QDate& from, const QDate& to)
{
    ReopenDataSet(cdsSettings);
    if (cdsSettings.IsEmpty()) {
        cdsSettings.Append();
        cdsSettings.FieldByName(QStringLiteral("SALARY_AC_CODE")).SetValue(QStringLiteral("52030001"));
        cdsSettings.FieldByName(QStringLiteral("NORMAL_HRS")).SetValue(QTime(8, 0));
        cdsSettings.Post();
        try {
            platform::db::Transaction transaction(AccountsConnection());
            applyOrRefuse(cdsSettings);
            transaction.commit();
        } catch (...) {
            // Without this the refused default row would stay in the set as a pending insert, and
            // a later Save would send it again.
            cdsSettings.CancelUpdates();
            throw;
        }
    }
    ReopenDataSet(cdsPayments);
    // The date range is bound while the set is closed, so that the following Open queries with the
    // new dates; both ends are included.
    cdsHolidays.Close();
    cdsHolidays.SetParam(QStringLiteral("FROM_DATE"), from);
    cdsHolidays.SetParam(QStringLiteral("TO_DATE"), to);
    cdsHolidays.Open();
    ReopenDataSet(cdsWorkDays);
}

void TPayrollSettings::Close()
{
    for (ClientDataSet* set : {&cdsSettings, &cdsPayments, &cdsHolidays, &cdsWorkDays})
        CloseDataSet(*set);
}

void TPayrollSettings::Save()
{
    // A row still being edited is posted into its set first, because ApplyUpdates sends posted
    // changes only.
    for (ClientDataSet* set : {&cdsSettings, &cdsHolidays, &cdsWorkDays})
        set->CheckBrowseMode();
    platform::db::Transaction transaction(AccountsConnection());
    for (ClientDataSet* set : {&cdsSettings, &cdsHolidays, &cdsWorkDays})
        applyOrRefuse(*set);
    transaction.commit();
}

void TPayrollSettings::Undo()
{
    for (ClientDataSet* set : {&cdsSettings, &cdsHolidays, &cdsWorkDays}) {
        // Cancel ends a row edit in progress, then CancelUpdates drops the changes already posted
        // but not yet written. A set that is not open has neither.
        if (!set->Active())
            continue;
        set->Cancel();
        set->CancelUpdates();
    }
}
