/*
 * Reads table definitions from the database catalogue and keeps them in a process-wide cache keyed
 * by connection and table. A lookup goes to the cache first and otherwise runs three catalogue
 * queries, for columns, primary key and triggers. The cache map is touched under its mutex, while
 * the queries run outside it. Invalidation removes entries and raises a generation counter, which
 * callers can compare with a value kept earlier.
 */
#include "platform/db/TableMetadata.h"

#include "platform/db/DbError.h"

#include <QHash>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace platform::db {

namespace {

FieldType typeOf(int fieldType, int subType, int scale)
{
    // Tested before the plain types, since scaled numbers share their codes: type 8 with scale -2
    // gives Float, with scale 0 Integer.
    if (scale < 0 && (fieldType == 7 || fieldType == 8 || fieldType == 16 || fieldType == 26))
        return FieldType::Float;  // NUMERIC and DECIMAL
    switch (fieldType) {
    case 7: return FieldType::SmallInt;
    case 8: return FieldType::Integer;
    case 16: return FieldType::LargeInt;
    case 10:
    case 27: return FieldType::Float;
    case 12: return FieldType::Date;
    case 13: return FieldType::Time;
    case 35: return FieldType::DateTime;
    case 14:
    case 37: return FieldType::String;
    case 261: return subType == 1 ? FieldType::Memo : FieldType::Blob;
    case 23: return FieldType::Boolean;
    default: return FieldType::Unknown;
    }
}

QSqlQuery runCatalogue(const QSqlDatabase& connection, const QString& sql, const QString& table)
{
    QSqlQuery q(connection);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError::fromSqlError(q.lastError(), sql);
    q.addBindValue(table);
    if (!q.exec())
        throw DbError::fromSqlError(q.lastError(), sql);
    return q;
}

// The definitions read so far, by connection and table. A connection is known by its name, its
// database and its driver object, so that a connection opened again under the same name is a
// different one.
struct DefinitionCache {
    QMutex mutex;
    QHash<QString, QHash<QString, TableInfo>> byConnection;
};

std::atomic<quint64> definitionsGeneration{0};

DefinitionCache& cache()
{
    static DefinitionCache instance;
    return instance;
}

QString connectionKey(const QSqlDatabase& connection)
{
    // The separator keeps neighbouring pieces apart, so "a" with "bc" and "ab" with "c" give
    // different keys.
    return connection.connectionName() + QLatin1Char('\x1F') + connection.databaseName() + QLatin1Char('\x1F') +
           QString::number(quintptr(connection.driver()), 16);
}

TableInfo readCatalogue(const QSqlDatabase& connection, const QString& table);

} // namespace

// Matches the name with regard to case. The pointer leads into columns, so it holds as long as
// this object lives and its columns are not changed.
const ColumnInfo* TableInfo::column(const QString& columnName) const
{
    for (const ColumnInfo& c : columns)
        if (c.name == columnName)
            return &c;
    return nullptr;
}

TableInfo readTableInfo(const QSqlDatabase& connection, const QString& table)
{
    // An invalid connection is neither looked up nor stored in the cache.
    if (!connection.isValid())
        return readCatalogue(connection, table);
    const QString key = connectionKey(connection);
    DefinitionCache& definitions = cache();
    {
        // Held for the lookup alone, and the result is returned as a copy, so later invalidation
        // cannot pull it away from the caller.
        QMutexLocker lock(&definitions.mutex);
        const auto tables = definitions.byConnection.constFind(key);
        if (tables != definitions.byConnection.constEnd())
            if (const auto found = tables->constFind(table); found != tables->constEnd())
                return *found;
    }
    TableInfo info = readCatalogue(connection, table);
    // Two threads may both get here for one table; the later insert replaces the earlier. An empty
    // result is not stored, so a table created later is found.
    if (info.exists()) {
        QMutexLocker lock(&definitions.mutex);
        definitions.byConnection[key].insert(table, info);
    }
    return info;
}

void invalidateTableDefinitions(const QSqlDatabase& connection)
{
    DefinitionCache& definitions = cache();
    QMutexLocker lock(&definitions.mutex);
    // Ends with the separator so that "main" does not match "main2"; entries of the name go
    // whatever their database or driver object.
    const QString prefix = connection.connectionName() + QLatin1Char('\x1F');
    for (auto it = definitions.byConnection.begin(); it != definitions.byConnection.end();)
        it = it.key().startsWith(prefix) ? definitions.byConnection.erase(it) : std::next(it);
    definitionsGeneration.fetch_add(1);
}

void invalidateTableDefinitions()
{
    DefinitionCache& definitions = cache();
    QMutexLocker lock(&definitions.mutex);
    definitions.byConnection.clear();
    definitionsGeneration.fetch_add(1);
}

quint64 tableDefinitionsGeneration()
{
    return definitionsGeneration.load();
}

namespace {

TableInfo readCatalogue(const QSqlDatabase& connection, const QString& table)
{
    TableInfo info;
    info.name = table;
    // A column's own NOT NULL flag is taken before that of its field definition, and the character
    // count before the byte length.
    QSqlQuery columns = runCatalogue(connection, QStringLiteral(
        "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, COALESCE(F.RDB$FIELD_SUB_TYPE, 0), "
        "COALESCE(F.RDB$FIELD_SCALE, 0), COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH, 0), "
        "COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0), "
        "CASE WHEN F.RDB$COMPUTED_BLR IS NULL THEN 0 ELSE 1 END "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = ? ORDER BY RF.RDB$FIELD_POSITION"), table);
    while (columns.next()) {
        ColumnInfo c;
        c.name = columns.value(0).toString();
        const int fieldType = columns.value(1).toInt();
        c.type = typeOf(fieldType, columns.value(2).toInt(), columns.value(3).toInt());
        c.length = columns.value(4).toInt();
        c.notNull = columns.value(5).toInt() != 0;
        c.computed = columns.value(6).toInt() != 0;
        c.fixedChar = fieldType == 14;
        info.columns.push_back(c);
    }
    // Ordered by place in the key, so a composite key lists its columns in key order, not table
    // order.
    QSqlQuery key = runCatalogue(connection, QStringLiteral(
        "SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS RC "
        "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
        "WHERE RC.RDB$RELATION_NAME = ? AND RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
        "ORDER BY S.RDB$FIELD_POSITION"), table);
    while (key.next())
        info.primaryKey << key.value(0).toString();
    // Counts active triggers with an odd type number: 1 counts, 2 does not. A missing inactive
    // flag reads as active.
    QSqlQuery triggers = runCatalogue(connection, QStringLiteral(
        "SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$RELATION_NAME = ? "
        "AND COALESCE(RDB$TRIGGER_INACTIVE, 0) = 0 AND MOD(RDB$TRIGGER_TYPE, 2) = 1"), table);
    info.hasBeforeTrigger = triggers.next() && triggers.value(0).toInt() > 0;
    return info;
}

} // namespace

} // namespace platform::db
