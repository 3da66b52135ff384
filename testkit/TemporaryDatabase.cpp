/*
 * Sets up a test database in a fixed order: folder, path, the file written by the caller's
 * function, then a connection under a unique name, by which the other methods find it again.
 */
#include "testkit/TemporaryDatabase.h"

#include "testkit/TestCredentials.h"

#include "platform/db/Connection.h"

#include <stdexcept>

namespace testkit {

TemporaryDatabase::TemporaryDatabase(const std::function<void(const QString& path)>& makeFile)
{
    if (!folder_.isValid())
        throw std::runtime_error("Cannot create a temporary folder: " + folder_.errorString().toStdString());
    path_ = folder_.filePath(QStringLiteral("test.fdb"));
    makeFile(path_);
    connectionName_ = platform::db::uniqueConnectionName(QStringLiteral("testkit"));
    platform::db::openConnection(connectionName_, {platform::db::DatabaseName::embedded(path_), testCredentials()});
}

TemporaryDatabase::~TemporaryDatabase()
{
    // Runs before the members are destroyed, so the file is closed by the time folder_ deletes it.
    platform::db::closeConnection(connectionName_);
}

QSqlDatabase TemporaryDatabase::connection() const
{
    return QSqlDatabase::database(connectionName_, true);
}

void TemporaryDatabase::release() const
{
    // With false, a connection that is already closed is not opened just to be closed again.
    QSqlDatabase::database(connectionName_, false).close();
}

} // namespace testkit
