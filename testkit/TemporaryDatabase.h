#pragma once
// An embedded database file in a temporary folder of its own with an open connection under a unique
// name; the connection is closed and the folder removed when the object goes.
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace testkit {

class TemporaryDatabase
{
public:
    // makeFile writes the database file at the path it is given (creates or copies it).
    explicit TemporaryDatabase(const std::function<void(const QString& path)>& makeFile);
    ~TemporaryDatabase();
    TemporaryDatabase(const TemporaryDatabase&) = delete;
    TemporaryDatabase& operator=(const TemporaryDatabase&) = delete;

    QString path() const { return path_; }
    // The connection, opened again when release() closed it.
    QSqlDatabase connection() const;
    // Closes the connection, for work that needs the database to itself (changing its routines).
    void release() const;

private:
    QTemporaryDir folder_;
    QString path_;
    QString connectionName_;
};

} // namespace testkit
