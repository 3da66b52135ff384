#pragma once
// The synchronisation log: one SYNCLOG row per changed record (table and up to three key name
// and value pairs), stamped with this branch's location code, so that the other branches fetch
// the change. Writing it never fails the caller's save.
#include <QString>

class QSqlDatabase;

struct SyncKey {
    QString name{};
    QString value{};
};

// Records the change on the connection, inside the caller's transaction when one is open (a
// refused statement there leaves the caller's own writes standing). A row with the same table
// and keys is stamped again instead of repeated. Any error is swallowed.
void InsertSyncLog(const QSqlDatabase& db, const QString& tableName, const SyncKey& key1, const SyncKey& key2 = {},
                   const SyncKey& key3 = {});
