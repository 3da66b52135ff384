#pragma once
// The stored data behind the desk tools: the signed-in user's calendar events and the resources,
// the holiday calendar, the user's reminders, the calendar events that warn of expiring
// documents, and the change log and switch of the branch synchronisation.
//
// Event times are kept as the calendar keeps them: start and finish as timestamps, and the
// actual range as day numbers counted from 30 December 1899 (day 0).
#include "accounts/core/Holidays.h"
#include "platform/db/ClientDataSet.h"

#include <QObject>

class TDeskSets : public QObject
{
    Q_OBJECT
public:
    explicit TDeskSets(QObject* parent = nullptr);

    platform::db::ClientDataSet cdsScheduler;  // SCHEDULER of the user (:userid) by ID
    platform::db::ClientDataSet cdsResources;  // RESOURCES by RESOURCEID
    platform::db::ClientDataSet cdsReminder;   // REMINDER created by the user (:user_id)
    HolidaySet cxSchedulerHolidays1;           // the module's holiday calendar
    int SchLastId = 0;                         // ID of the last event before an insert began

    // Opens the user's events (loading the holiday file when there is one; a damaged file is
    // passed over) and the resources.
    void OpenEvents();
    // Shows exactly the locations and holidays of the module's calendar that the holiday file
    // shows; a file that cannot be read raises.
    void LoadHolidays();
    // Rebuilds the expiry events of a document: one per member of the document's group, on its
    // expiry day with a reminder at 23:45 on the day its reminding days before begin.
    void CheckDocExpiry(int docId);
    // Records a changed row for the synchronisation; never fails the caller.
    void InsertSyncLog(const QString& tableName, const QString& keyFieldName, const QString& keyFieldValue,
                       const QString& keyField2Name = {}, const QString& keyField2Value = {},
                       const QString& keyField3Name = {}, const QString& keyField3Value = {});
    // SYNC_ENABLED of COMPANY is "Y"; also takes SYNC_FOLDER as the program's synchronisation
    // folder. False, the folder unchanged, where the column does not exist.
    bool IsSyncEnabled();

private:
    void writeEvents();
};

// Day number of a date counted from 30 December 1899.
int CalendarDayNumber(const QDate& date);

// The sets of the run's accounting module.
TDeskSets& Desk();
