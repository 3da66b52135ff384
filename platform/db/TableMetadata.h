#pragma once

#include "platform/db/FieldTypes.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

namespace platform::db {

// What the database's catalogue says about the columns of a table or view.
struct ColumnInfo {
    QString name;
    FieldType type = FieldType::Unknown;
    int length = 0;        // characters for text columns
    bool notNull = false;
    bool computed = false; // COMPUTED BY: read only
    bool fixedChar = false;
};

struct TableInfo {
    QString name;
    std::vector<ColumnInfo> columns;
    QStringList primaryKey;
    bool hasBeforeTrigger = false;  // a trigger may fill columns (keys from generators) on insert

    bool exists() const { return !columns.empty(); }
    const ColumnInfo* column(const QString& name) const;
};

// The definition of a table or view as the catalogue gives it; an unknown table gives an empty
// TableInfo. The catalogue is read once per connection and table: later calls give what was read
// then, until the definitions are invalidated (an unknown table is asked again each time).
// Database errors throw DbError.
TableInfo readTableInfo(const QSqlDatabase& connection, const QString& table);

// Forget the definitions read before, so that the next read asks the catalogue again. The script
// runners, execute() of a CREATE, ALTER, DROP or RECREATE statement and opening a connection call
// these; code that changes the schema any other way (an upgrade through its own tool) must call
// them too.
void invalidateTableDefinitions(const QSqlDatabase& connection);
void invalidateTableDefinitions();  // of every connection

// Counts the invalidations, so that what was derived from definitions can tell when it is stale.
quint64 tableDefinitionsGeneration();

} // namespace platform::db
