/*
 * Holds the client data sets of the calendar and reminders and the rules for writing them. The
 * constructor ties each set to its table and handlers; calendar rows are written to the database
 * as soon as they are posted or deleted. OpenEvents must run before the events are used, and
 * CheckDocExpiry calls it itself when needed, then works through the same set and so through the
 * same handlers. Desk() hands out one instance, owned by the accounting module.
 */
#include "accounts/core/DeskSets.h"

#include "accounts/core/DocumentFiles.h"
#include "accounts/core/SyncLog.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/db/TableMetadata.h"
#include "platform/db/Transaction.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPointer>
#include <QSqlQuery>
#include <QStringList>

#include <optional>

using platform::db::ClientDataSet;

namespace {

// Trimmed, so that a field of blanks counts as empty in the test made before a post.
QString text(const ClientDataSet& set, const char* field)
{
    return set.FieldByName(QLatin1String(field)).AsString().trimmed();
}

// Writes a set's pending rows in a transaction of their own; the database's text is raised.
void writeAtOnce(ClientDataSet& set)
{
    platform::db::Transaction transaction(set.Connection());
    // A count above zero means that at least one row was refused. The throw leaves before
    // commit(), so the commit is reached only when the rows went through.
    if (set.ApplyUpdates(0) > 0)
        throw EZnException(set.LastApplyErrors().empty() ? QStringLiteral("The changes could not be saved.")
                                                         : set.LastApplyErrors().front().Message());
    transaction.commit();
}

} // namespace

// 30 December 1899 gives 0, 1 January 1900 gives 2, and earlier dates are negative. An invalid
// date also gives 0, because daysTo returns 0 for it, so callers check the date first.
int CalendarDayNumber(const QDate& date)
{
    return int(QDate(1899, 12, 30).daysTo(date));
}

TDeskSets::TDeskSets(QObject* parent) : QObject(parent)
{
    UseAccountsConnection(cdsScheduler, QStringLiteral("select * from SCHEDULER where USERID = :userid order by ID"));
    cdsScheduler.SetUpdateTable(QStringLiteral("SCHEDULER"));
    cdsScheduler.SetKeyFields(QStringLiteral("ID"));
    cdsScheduler.SetUpdateMode(platform::db::UpdateMode::WhereKeyOnly);
    // The ID is set as the row begins, so the key is known before the post that writes it.
    cdsScheduler.OnNewRecord = [](ClientDataSet& events) {
        events.FieldByName(QStringLiteral("ID")).SetValue(GetNextGenId(events.Connection(), QStringLiteral("SCHKEY")));
    };
    // The set is ordered by ID, so its last loaded row holds the highest one: with 3, 7 and 12
    // loaded SchLastId becomes 12, with no rows 0. Controls are switched off around the move so
    // that bound views do not follow it.
    cdsScheduler.BeforeInsert = [this](ClientDataSet& events) {
        events.DisableControls();
        events.Last();
        SchLastId = events.IsEmpty() ? 0 : events.FieldByName(QStringLiteral("ID")).AsInteger();
        events.EnableControls();
    };
    // Only a blank USERID is filled with the signed-in user. CheckDocExpiry posts events for other
    // members through this set, and their names have to survive.
    cdsScheduler.BeforePost = [](ClientDataSet& events) {
        if (text(events, "USERID").isEmpty())
            events.FieldByName(QStringLiteral("USERID")).SetValue(dmAccounts().AC_UserID());
    };
    // Each post or delete is a transaction of its own, so rows saved earlier stay saved when a
    // later one is refused.
    cdsScheduler.AfterPost = [](ClientDataSet& events) { writeAtOnce(events); };
    cdsScheduler.AfterDelete = [](ClientDataSet& events) { writeAtOnce(events); };

    UseAccountsConnection(cdsResources, QStringLiteral("select * from RESOURCES order by RESOURCEID"));
    cdsResources.SetUpdateTable(QStringLiteral("RESOURCES"));
    cdsResources.SetKeyFields(QStringLiteral("RESOURCEID"));

    // OpenEvents does not touch this set: whoever opens it gives :user_id first. No handler here
    // writes its rows either, nor those of the resources; they stay pending until ApplyUpdates is
    // called.
    UseAccountsConnection(cdsReminder, QStringLiteral("select * from REMINDER where REM_CREATED_USER = :user_id "
                                                      "order by REM_ID"));
    cdsReminder.SetUpdateTable(QStringLiteral("REMINDER"));
    cdsReminder.SetKeyFields(QStringLiteral("REM_ID"));
    // The creator is the signed-in user, which is what the query selects on, so the new reminder
    // is found again on the next opening. It is addressed to the same user at first, and dated
    // with the program's work date, not the clock's.
    cdsReminder.OnNewRecord = [](ClientDataSet& reminders) {
        const QString user = dmAccounts().AC_UserID();
        reminders.FieldByName(QStringLiteral("REM_ID"))
            .SetValue(GetNextGenId(reminders.Connection(), QStringLiteral("GEN_REM_ID")));
        reminders.FieldByName(QStringLiteral("REM_TYPE")).SetValue(0);
        reminders.FieldByName(QStringLiteral("REM_DATE")).SetValue(gvWorkDate);
        reminders.FieldByName(QStringLiteral("REM_CREATED_USER")).SetValue(user);
        reminders.FieldByName(QStringLiteral("REM_TO_USER")).SetValue(user);
        reminders.FieldByName(QStringLiteral("REM_STATUS")).SetValue(QStringLiteral("A"));
        reminders.FieldByName(QStringLiteral("REM_COLOUR")).SetValue(0);
    };
}

void TDeskSets::OpenEvents()
{
    // Closed first so that the query runs again with the user signed in now; calling this on open
    // sets refreshes them.
    cdsScheduler.Close();
    cdsScheduler.SetParam(QStringLiteral("userid"), dmAccounts().AC_UserID());
    cdsScheduler.Open();
    cdsResources.Close();
    cdsResources.Open();
    if (QFileInfo::exists(HolidayFileName())) {
        try {
            // load() raises before the assignment takes place, so a failure leaves the calendar as
            // it was before the call.
            cxSchedulerHolidays1 = HolidaySet::load(HolidayFileName());
        } catch (const std::exception&) {
            // A damaged holiday file leaves the calendar without holidays; the events still open.
        }
    }
}

// The file only switches what the calendar already holds; it adds no location or day. Locations
// start hidden, so one the file does not name stays hidden.
void TDeskSets::LoadHolidays()
{
    for (HolidayLocation& location : cxSchedulerHolidays1.locations)
        location.visible = false;
    const HolidaySet file = HolidaySet::load(HolidayFileName());
    for (const HolidayLocation& shown : file.locations) {
        HolidayLocation* location = cxSchedulerHolidays1.location(shown.name);
        if (!location)
            continue;
        location->visible = shown.visible;
        // Each day is switched off and turned on again only by a visible entry with the same name
        // and the same date. If the calendar has 25 and 26 December and the file shows only the
        // 25th, the 26th ends up hidden; a day of the same name in another year does not match.
        for (Holiday& day : location->holidays) {
            day.visible = false;
            for (const Holiday& fileDay : shown.holidays)
                if (fileDay.visible && fileDay.name == day.name && fileDay.date == day.date)
                    day.visible = true;
        }
    }
}

// Old events go first, then new ones are added from the stored document. When the document is
// gone, has no expiry date or has no group, the member list stays empty and the call just clears
// its events.
void TDeskSets::CheckDocExpiry(int docId)
{
    if (!cdsScheduler.Active())
        OpenEvents();
    ClientDataSet& events = cdsScheduler;
    events.DisableControls();
    // Each Delete takes away the row just found and writes that at once, so the search is repeated
    // until no event of the document is left.
    while (events.Locate(QStringLiteral("DOC_ID"), docId))
        events.Delete();
    // The document is read where the company keeps its attachments, the members of its group
    // always from the company database.
    struct Document
    {
        QString name, group;
        QDate expiry;
        int remindDays = 0;
    };
    std::optional<Document> document;
    {
        // The block ends the query before the connection it runs on, as row is destroyed before
        // documents. The values needed later are copied into document.
        const DocumentConnection documents;
        QSqlQuery row = platform::db::execute(
            documents.database(),
            QStringLiteral("select ATTACH_NAME, EXPIRY_DATE, REMIND_DAYS, GROUPID from DOCUMENTS where DOC_ID = ?"), {docId});
        // The struct's order is name, group, expiry, days, while the select puts the group last;
        // hence the indexes 0, 3, 1, 2.
        if (row.next())
            document = Document{row.value(0).toString(), row.value(3).toString().trimmed(), row.value(1).toDate(),
                                row.value(2).toInt()};
    }
    QStringList members;
    if (document && document->expiry.isValid() && !document->group.isEmpty()) {
        QSqlQuery users = platform::db::execute(
            events.Connection(), QStringLiteral("select distinct USERID from GROUPDET where GROUPID = ?"), {document->group});
        while (users.next())
            members << users.value(0).toString().trimmed();
    }
    events.EnableControls();
    // The other members' events are not in this user's set: their earlier events of the document
    // go in the database, so that each member keeps one event per document.
    {
        // The signed-in user's events were deleted through the set above, so the statement leaves
        // that user out.
        platform::db::Transaction transaction(events.Connection());
        platform::db::execute(events.Connection(), QStringLiteral("delete from SCHEDULER where DOC_ID = ? and USERID <> ?"),
                              {docId, dmAccounts().AC_UserID()});
        transaction.commit();
    }
    for (const QString& user : members) {
        // Members are collected only when a document was read, so the dereference is valid inside
        // this loop.
        const Document& member = *document;
        events.Append();
        // With expiry on 31 March 2024 and 5 reminding days, the reminder falls on 31 March plus 1
        // - 5 days, 27 March at 23:45. The event runs from midnight of the 31st to midnight of 1
        // April, a whole day, and its actual range is the day numbers 45382 to 45383.
        const auto set = [&events](const char* field, const QVariant& value) {
            events.FieldByName(QLatin1String(field)).SetValue(value);
        };
        set("ACID", 0);
        set("REMINDERDATE", QDateTime(member.expiry.addDays(1 - member.remindDays), QTime(23, 45)));
        set("SSTART", QDateTime(member.expiry, QTime(0, 0)));
        set("FINISH", QDateTime(member.expiry.addDays(1), QTime(0, 0)));
        set("ACTUALSTART", CalendarDayNumber(member.expiry));
        set("ACTUALFINISH", CalendarDayNumber(member.expiry.addDays(1)));
        set("CAPTION", member.name);
        set("EVENTTYPE", QStringLiteral("0"));
        set("LABELCOLOR", 536870912);
        set("SOPTION", 7);
        set("RECURRENCEINDEX", -1);
        set("REMINDERMINUTESBEFORESTART", 15);
        set("STATE", 0);
        set("USERID", user);
        set("DOC_ID", docId);
        // AfterPost writes the row straight away. Events for other members also stay in this
        // user's set until OpenEvents reads it again.
        events.Post();
    }
}

// The leading :: reaches the free function of the same name, which this member hides. A table with
// a single key leaves the second and third pairs empty.
void TDeskSets::InsertSyncLog(const QString& tableName, const QString& keyFieldName, const QString& keyFieldValue,
                              const QString& keyField2Name, const QString& keyField2Value, const QString& keyField3Name,
                              const QString& keyField3Value)
{
    ::InsertSyncLog(AccountsConnection(), tableName, {keyFieldName, keyFieldValue}, {keyField2Name, keyField2Value},
                    {keyField3Name, keyField3Value});
}

bool TDeskSets::IsSyncEnabled()
{
    const QSqlDatabase db = AccountsConnection();
    const platform::db::TableInfo company = platform::db::readTableInfo(db, QStringLiteral("COMPANY"));
    // Looked up in the table's description first, because a select naming a missing column would
    // raise.
    if (!company.column(QStringLiteral("SYNC_ENABLED")))
        return false;
    QSqlQuery row = platform::db::execute(db, QStringLiteral("select first 1 SYNC_ENABLED, SYNC_FOLDER from COMPANY"));
    if (!row.next())
        return false;
    // The folder is taken over whenever the row exists, even if the switch is off. Only a capital
    // "Y" counts as on.
    gvSyncFolder = row.value(1).toString().trimmed();
    return row.value(0).toString().trimmed() == QLatin1String("Y");
}

TDeskSets& Desk()
{
    // The module owns the sets, so they go with it and the QPointer turns null by itself. The
    // parent test covers a module that was replaced while the old one still lives: the new module
    // gets its own sets.
    static QPointer<TDeskSets> sets;
    TdmAccounts& module = dmAccounts();
    if (!sets || sets->parent() != &module)
        sets = new TDeskSets(&module);
    return *sets;
}
