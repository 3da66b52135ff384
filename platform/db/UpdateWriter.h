#pragma once

#include "platform/db/FieldTypes.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace platform::db {

// Writes single row changes to one table with bound values; builds each statement once.
class UpdateWriter {
public:
    struct Column {
        QString name;  // the table's column
        int slot;      // where the row holds its value
        bool key;
        bool comparable;  // may stand in a where clause (not a blob)
    };
    struct Result {
        bool ok = true;
        QString message;
        std::vector<std::pair<int, QVariant>> returned;  // slot and value read back after an insert
    };

    UpdateWriter(QSqlDatabase connection, QString table, std::vector<Column> columns, UpdateMode mode);

    Result insert(std::span<const QVariant> values);
    Result update(std::span<const QVariant> values, std::span<const QVariant> original);
    Result remove(std::span<const QVariant> original);
    // The row with the key that these values hold as the database has it now, by slot (width
    // values; columns not written are null); none when no row has that key, the key is
    // incomplete or the table has no key columns.
    std::optional<std::vector<QVariant>> current(std::span<const QVariant> keyValues, size_t width);

private:
    QString quoted(const QString& name) const;
    void addWhere(QString& sql, QVariantList& binds, std::span<const QVariant> original,
                  const std::span<const QVariant>* changedFrom) const;
    Result run(const QString& sql, const QVariantList& binds, bool expectOneRow, bool readBack);

    QSqlDatabase connection_;
    QString table_;
    std::vector<Column> columns_;
    UpdateMode mode_;
    std::map<QString, QSqlQuery> statements_;
};

} // namespace platform::db
