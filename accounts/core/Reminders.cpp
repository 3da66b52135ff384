/*
 * Stores the reminders of transactions and hands them back. A caller takes a record from find or
 * fills a new one, whose remId of 0 makes save insert instead of update. save and remove both
 * refuse a connection that is already in a transaction, then work inside one of their own and
 * share the step that clears calendar events and links. A file to attach travels from
 * readAttachment through newAttachment into the next save, and comes back through attachment or
 * attachmentOfEvent.
 */
#include "accounts/core/Reminders.h"

#include "accounts/core/DeskSets.h"
#include "accounts/core/DocumentFiles.h"
#include "app/base/Exceptions.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

// The colours and options the calendar shows a reminder with.
constexpr int ReminderLabelColour = 8689404;
constexpr int ReminderOptions = 7;

} // namespace

QString ReminderBusyMessage()
{
    return QStringLiteral("Another save is under way on this connection; the reminder was not saved. Please try again.");
}

// When several rows match, the lowest REM_ID wins, so repeated calls give the same reminder. The
// key fields of the result are copied from the arguments, as the row was matched on them.
std::optional<ReminderRecord> ReminderStore::find(const QString& progCode, int tranCode, int tranNo) const
{
    QSqlQuery row = platform::db::execute(
        db_,
        QStringLiteral("SELECT FIRST 1 REM_ID, REM_DESC, REM_REMARKS, REM_DATE, VOUCHER_NO, REM_CREATED_USER, ATTACH_FILENAME "
                       "FROM REMINDER "
                       "WHERE PROGCODE = ? AND TRAN_CODE = ? AND TRAN_NO = ? ORDER BY REM_ID"),
        {progCode, tranCode, tranNo});
    if (!row.next())
        return std::nullopt;
    ReminderRecord reminder;
    reminder.remId = row.value(0).toInt();
    reminder.description = row.value(1).toString();
    reminder.remarks = row.value(2).toString();
    reminder.date = row.value(3).toDate();
    reminder.voucherNo = row.value(4).toInt();
    reminder.createdUser = row.value(5).toString().trimmed();
    reminder.attachedFile = row.value(6).toString().trimmed();
    reminder.progCode = progCode;
    reminder.tranCode = tranCode;
    reminder.tranNo = tranNo;
    // Only one REM_ID is asked for, so the users come back sorted by USER_ID, whatever order they
    // were saved in.
    QSqlQuery users = platform::db::execute(
        db_, QStringLiteral("SELECT USER_ID FROM REMINDERUSERS WHERE REM_ID = ? ORDER BY REM_ID, USER_ID"), {reminder.remId});
    while (users.next())
        reminder.users << users.value(0).toString().trimmed();
    return reminder;
}

// Callers run this before they open their own Transaction, which the check would otherwise find
// and refuse.
void ReminderStore::refuseInsideAnotherSave() const
{
    // A reminder never joins another screen's save: it would be committed or lost with it.
    if (platform::db::Transaction::openOn(db_) || HasOpenTransaction(db_))
        throw EZnException(ReminderBusyMessage());
}

// Opens no transaction itself: save and remove call it inside theirs, so a later failure brings
// the events and links back.
void ReminderStore::removeEventsAndLinks(int remId) const
{
    // The events are found through the link rows, so they must go first. With the links deleted,
    // the subquery would be empty and the events would stay in the users' calendars.
    platform::db::execute(db_, QStringLiteral("DELETE FROM SCHEDULER WHERE ID IN (SELECT SCHEDULER_ID FROM REMINDERUSERS WHERE REM_ID = ?)"),
                          {remId});
    platform::db::execute(db_, QStringLiteral("DELETE FROM REMINDERUSERS WHERE REM_ID = ?"), {remId});
}

// The caller's record is changed only after the commit. If anything throws before that, remId and
// newAttachment are as they were, and the same record can be saved again.
void ReminderStore::save(ReminderRecord& reminder) const
{
    // The trimmed texts serve the empty check and the calendar events, while the REMINDER row gets
    // the text as typed. "  Call bank " keeps its spaces in the row and shows as "Call bank" in
    // the calendar.
    const QString description = reminder.description.trimmed();
    if (description.isEmpty())
        throw InitError(QStringLiteral("Reminder description cannot be empty."));
    refuseInsideAnotherSave();
    const QString remarks = reminder.remarks.trimmed();
    platform::db::Transaction transaction(db_);
    int remId = reminder.remId;
    if (remId == 0) {
        remId = GetNextGenId(db_, QStringLiteral("GEN_REM_ID"));
        platform::db::execute(db_,
                              QStringLiteral("INSERT INTO REMINDER (REM_ID, REM_DESC, REM_TYPE, REM_DATE, REM_REMARKS, REM_CREATED_USER, "
                                             "REM_TO_USER, REM_STATUS, REM_COLOUR, PROGCODE, TRAN_CODE, TRAN_NO, VOUCHER_NO) "
                                             "VALUES (?, ?, 0, ?, ?, ?, ?, 'A', 0, ?, ?, ?, ?)"),
                              {remId, reminder.description, reminder.date, reminder.remarks, reminder.createdUser,
                               reminder.createdUser, reminder.progCode, reminder.tranCode, reminder.tranNo, reminder.voucherNo});
    } else {
        // Only description, date and remarks are updated; the creator, the transaction and the
        // voucher number stay as first inserted.
        platform::db::execute(db_, QStringLiteral("UPDATE REMINDER SET REM_DESC = ?, REM_DATE = ?, REM_REMARKS = ? WHERE REM_ID = ?"),
                              {reminder.description, reminder.date, reminder.remarks, remId});
        // The loop below inserts links for the whole user list, so the old ones must be gone
        // first. A user no longer in the list loses the event, and one who stays gets an event
        // with a new number.
        removeEventsAndLinks(remId);
    }
    // Each event fills the whole day. A reminder for 10 March runs from 10 March 00:00 to 11 March
    // 00:00 and reminds on 9 March at 23:45, which matches the 15 minutes before start written
    // with it.
    const QDateTime start(reminder.date, QTime(0, 0));
    // An empty user list is accepted: the reminder row is saved without events.
    for (const QString& user : reminder.users) {
        const int eventId = GetNextGenId(db_, QStringLiteral("SCHKEY"));
        platform::db::execute(
            db_,
            QStringLiteral("INSERT INTO SCHEDULER (ID, ACID, SSTART, FINISH, REMINDERDATE, ACTUALSTART, ACTUALFINISH, CAPTION, "
                           "SMESSAGE, EVENTTYPE, LABELCOLOR, SOPTION, RECURRENCEINDEX, REMINDERMINUTESBEFORESTART, STATE, USERID) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '0', ?, ?, -1, 15, 0, ?)"),
            {eventId, reminder.tranNo, start, start.addDays(1), QDateTime(reminder.date.addDays(-1), QTime(23, 45)),
             CalendarDayNumber(reminder.date), CalendarDayNumber(reminder.date.addDays(1)), description, remarks,
             ReminderLabelColour, ReminderOptions, user});
        platform::db::execute(db_, QStringLiteral("INSERT INTO REMINDERUSERS (REM_ID, USER_ID, SCHEDULER_ID) VALUES (?, ?, ?)"),
                              {remId, user, eventId});
    }
    // Runs only when a file was attached since the last save, so an ordinary edit leaves the
    // stored file alone. The row exists by now in both branches, which lets one UPDATE serve new
    // and old reminders.
    if (const auto& file = reminder.newAttachment)
        platform::db::execute(db_,
                              QStringLiteral("UPDATE REMINDER SET ATTACH_DOC = ?, ATTACH_NAME = ?, ATTACH_FILENAME = ?, "
                                             "ATTACH_FILEEXT = ? WHERE REM_ID = ?"),
                              {file->contents, file->name, file->fileName, file->fileExt, remId});
    transaction.commit();
    reminder.remId = remId;
    // The pending file becomes the stored one, so a second save of the same record does not write
    // its contents again.
    if (reminder.newAttachment) {
        reminder.attachedFile = reminder.newAttachment->fileName;
        reminder.newAttachment.reset();
    }
}

void ReminderStore::remove(const ReminderRecord& reminder) const
{
    // A record that was never saved has no rows to delete, so this returns before the check for
    // another save and raises nothing.
    if (reminder.remId == 0)
        return;
    refuseInsideAnotherSave();
    platform::db::Transaction transaction(db_);
    removeEventsAndLinks(reminder.remId);
    platform::db::execute(db_, QStringLiteral("DELETE FROM REMINDER WHERE REM_ID = ?"), {reminder.remId});
    transaction.commit();
}

// The condition is joined to the SQL as text, so it must be fixed text from this class, use the
// alias R and hold exactly one placeholder, which takes the key.
std::optional<ReminderAttachment> ReminderStore::attachmentWhere(const QString& condition, int key) const
{
    QSqlQuery row = platform::db::execute(
        db_, QStringLiteral("SELECT FIRST 1 R.ATTACH_NAME, R.ATTACH_FILENAME, R.ATTACH_FILEEXT, R.ATTACH_DOC FROM REMINDER R ") + condition,
        {key});
    // A blank file name means no attachment, so a reminder without a file gives the same empty
    // result as a missing one.
    if (!row.next() || row.value(1).toString().trimmed().isEmpty())
        return std::nullopt;
    return ReminderAttachment{row.value(0).toString().trimmed(), row.value(1).toString().trimmed(), row.value(2).toString().trimmed(),
                              row.value(3).toByteArray()};
}

std::optional<ReminderAttachment> ReminderStore::attachment(int remId) const
{
    return attachmentWhere(QStringLiteral("WHERE R.REM_ID = ?"), remId);
}

// Goes from the event to its reminder through the link row, so the events of different users of
// one reminder lead to the same file.
std::optional<ReminderAttachment> ReminderStore::attachmentOfEvent(int schedulerId) const
{
    return attachmentWhere(QStringLiteral("JOIN REMINDERUSERS U ON U.REM_ID = R.REM_ID WHERE U.SCHEDULER_ID = ?"), schedulerId);
}

ReminderAttachment ReminderStore::readAttachment(const QString& path)
{
    const QFileInfo info(path);
    // Checked before the file is opened, so a large file is not read into memory first. Exactly
    // 5242880 bytes pass and one more is refused. A path that does not exist has size 0 here and
    // fails at the open below.
    if (info.size() > AttachmentLimit)
        throw EZnException(QStringLiteral("Filesize more than 5 MB not allowed as attachment"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EZnException(QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()));
    const AttachmentNames names = AttachmentNamesOf(path);
    return ReminderAttachment{names.name, names.fileName, names.fileExt, file.readAll()};
}
