#pragma once
// Another workstation on the same company: on a connection and a thread of its own it runs one
// statement in a transaction that it holds for a while and then commits, so that a save of the
// test meets the row it changed still locked.
#include <QSqlDatabase>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

class OtherWorkstation
{
public:
    // Returns once the statement has run (or failed).
    OtherWorkstation(const QSqlDatabase& like, const QString& sql, std::chrono::milliseconds hold);
    ~OtherWorkstation();
    OtherWorkstation(const OtherWorkstation&) = delete;
    OtherWorkstation& operator=(const OtherWorkstation&) = delete;

    // Waits for the commit; the failure of the connection or the statement, empty when none.
    QString finish();

private:
    std::atomic<bool> ran_{false};
    QString error_;
    std::thread thread_;
};
