#pragma once
// The reminders that users leave on a voucher, job or milestone: one REMINDER row per reminded
// transaction (by package, transaction code and number), and for each user reminded a calendar
// event of that user (SCHEDULER) linked through REMINDERUSERS. Each save replaces the events and
// links as a whole, in one transaction with the reminder itself.
#include <QByteArray>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// One file attached to a reminder, kept in the reminder's row as attachments are kept.
struct ReminderAttachment
{
    QString name, fileName, fileExt;
    QByteArray contents;
};

struct ReminderRecord
{
    int remId = 0;  // 0 until the reminder is first saved
    QString description, remarks;
    QDate date;
    QString progCode;  // "AC" for vouchers, "SP" for shipping screens
    int tranCode = 0, tranNo = 0, voucherNo = 0;
    QString createdUser;
    QStringList users;  // USERID of every user reminded, in the order of their links
    QString attachedFile;  // the stored file name of the attachment, empty without one
    std::optional<ReminderAttachment> newAttachment;  // attached on screen, written by the next save
};

class ReminderStore
{
public:
    explicit ReminderStore(QSqlDatabase db) : db_(std::move(db)) {}

    // The reminder of the transaction with its users, if one was saved.
    std::optional<ReminderRecord> find(const QString& progCode, int tranCode, int tranNo) const;
    // Writes the reminder and one event and link per user; a new reminder takes its number.
    // An empty description raises InitError; a connection already inside another save's
    // transaction is refused with a message, nothing written; any failure rolls all of it back.
    void save(ReminderRecord& reminder) const;
    // Removes the reminder, its links and its users' events, in one transaction.
    void remove(const ReminderRecord& reminder) const;
    // The file attached to the reminder, or to the reminder of a calendar event; none without one.
    std::optional<ReminderAttachment> attachment(int remId) const;
    std::optional<ReminderAttachment> attachmentOfEvent(int schedulerId) const;

    // A reminder's attachment is at most 5 MB.
    static constexpr qint64 AttachmentLimit = 5242880;
    // Reads a file to attach; a file over the limit or unreadable raises with its reason.
    static ReminderAttachment readAttachment(const QString& path);

private:
    std::optional<ReminderAttachment> attachmentWhere(const QString& condition, int key) const;
    void refuseInsideAnotherSave() const;
    void removeEventsAndLinks(int remId) const;

    QSqlDatabase db_;
};

// The message of a reminder save or delete refused while another save is under way.
QString ReminderBusyMessage();
