#pragma once
// Connections to Firebird through Qt's QIBASE driver, always in character set UTF8 and SQL dialect 3.
#include "platform/db/DatabaseName.h"

#include <QSqlDatabase>
#include <QString>

namespace platform::db {

// The user name and password of a connection. They come from the installation's settings; the
// embedded engine accepts any password.
struct Credentials
{
    QString user;
    QString password;
};

struct ConnectionSettings
{
    DatabaseName database;
    Credentials credentials;
};

// The connections of the program, by the names the rest of the code knows them by.
namespace connection_names {
inline constexpr const char* Accounts = "SQLConnAcctData";    // saves, in explicit transactions
inline constexpr const char* Second = "FDConnection1";        // generators, single reads, writes that apply at once
inline constexpr const char* Documents = "DocConnection";     // the company's document database
inline constexpr const char* Timesheets = "TimesheetConnection"; // the company's timesheet database
} // namespace connection_names

// A connection name no other connection of this process uses, starting with stem.
QString uniqueConnectionName(const QString& stem);

// Opens (replacing any earlier connection of that name) and returns the connection; throws DbError
// with the engine's message when it cannot be opened.
QSqlDatabase openConnection(const QString& connectionName, const ConnectionSettings& settings);

// Closes the connection and forgets its name. Copies of the QSqlDatabase held elsewhere become
// invalid.
void closeConnection(const QString& connectionName);

// A connection of its own for the length of a scope, under a unique name.
class ScopedConnection
{
public:
    explicit ScopedConnection(const ConnectionSettings& settings, const QString& stem = QStringLiteral("scoped"));
    ~ScopedConnection();
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

    QSqlDatabase database() const { return database_; }
    QString name() const { return name_; }

private:
    QString name_;
    QSqlDatabase database_;
};

} // namespace platform::db
