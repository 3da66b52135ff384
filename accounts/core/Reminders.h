#pragma once
// The reminders that users leave on a voucher, job or milestone: one REMINDER row per reminded
// transaction (by package, transaction code and number), and for each user reminded a calendar
// event of that user (SCHEDULER) linked through REMINDERUSERS. Each save replaces the events and
// links as a whole, in one transaction with the reminder itself.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

struct ReminderRecord
{
    int remId = 0;  // 0 until the reminder is first saved
    QString description, remarks;
    QDate date;
    QString progCode;  // "AC" for vouchers, "SP" for shipping screens
    int tranCode = 0, tranNo = 0, voucherNo = 0;
    QString createdUser;
    QStringList users;  // USERID of every user reminded, in the order of their links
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

private:
    void refuseInsideAnotherSave() const;
    void removeEventsAndLinks(int remId) const;

    QSqlDatabase db_;
};

// The message of a reminder save or delete refused while another save is under way.
QString ReminderBusyMessage();
