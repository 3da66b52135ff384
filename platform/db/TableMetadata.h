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

// Reads the catalogue; an unknown table gives an empty TableInfo. Database errors throw DbError.
TableInfo readTableInfo(const QSqlDatabase& connection, const QString& table);

} // namespace platform::db
