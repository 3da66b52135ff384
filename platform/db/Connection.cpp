/*
 * Opens and closes named Firebird connections in Qt's connection registry. Opening a name already
 * in use closes the earlier connection first, and a failed open removes its entry before throwing.
 * ScopedConnection joins these steps to a scope: it picks a unused name, opens under it and closes
 * in its destructor. Qt wants no handle left when a name is removed, which sets the order of the
 * steps.
 */
#include "platform/db/Connection.h"

#include "platform/db/DbError.h"
#include "platform/db/DirectSelect.h"
#include "platform/db/FirebirdRoot.h"
#include "platform/db/TableMetadata.h"

#include <QSqlError>

#include <atomic>

namespace platform::db {

QString uniqueConnectionName(const QString& stem)
{
    static std::atomic<int> counter{0};
    QString name;
    do {
        name = QStringLiteral("%1#%2").arg(stem).arg(++counter);
    } while (QSqlDatabase::contains(name));
    return name;
}

QSqlDatabase openConnection(const QString& connectionName, const ConnectionSettings& settings)
{
    prepareFirebirdRoot();
    if (QSqlDatabase::contains(connectionName))
        closeConnection(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
    if (!db.isValid())
        throw DbError(QStringLiteral("The Firebird driver (QIBASE) is not available"));
    db.setDatabaseName(settings.database.path);
    if (!settings.database.isEmbedded()) {
        db.setHostName(settings.database.host);
        db.setPort(settings.database.port);
    }
    db.setUserName(settings.credentials.user);
    db.setPassword(settings.credentials.password);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open()) {
        const DbError error = DbError::fromSqlError(db.lastError());
        // The local handle is emptied first, since Qt warns about a connection still in use when
        // it is removed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw DbError(QStringLiteral("Cannot open %1: %2").arg(settings.database.toString(), error.message()));
    }
    return db;
}

void closeConnection(const QString& connectionName)
{
    {
        // The inner block destroys this handle before removeDatabase runs; false keeps the lookup
        // from opening a closed connection.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        invalidateTableDefinitions(db);
        releasePreparedSelects();
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

ScopedConnection::ScopedConnection(const ConnectionSettings& settings, const QString& stem)
    : name_(uniqueConnectionName(stem)), database_(openConnection(name_, settings))
{
}

ScopedConnection::~ScopedConnection()
{
    // The member would otherwise outlive closeConnection.
    database_ = QSqlDatabase();
    closeConnection(name_);
}

} // namespace platform::db
