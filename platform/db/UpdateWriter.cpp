/*
 * Turns row changes into INSERT, UPDATE and DELETE statements for one table and runs them on one
 * connection. Each row arrives as a span indexed by a column's slot, so a span must reach the
 * highest slot. The statement text varies with which values are null or changed, and run keeps one
 * prepared query per distinct text. Refusals by the database come back in a Result with a message;
 * a separate query reads the row as it stands now.
 */
#include "platform/db/UpdateWriter.h"

#include "platform/db/Values.h"

#include <QSqlError>

namespace platform::db {

UpdateWriter::UpdateWriter(QSqlDatabase connection, QString table, std::vector<Column> columns, UpdateMode mode)
    : connection_(std::move(connection)), table_(std::move(table)), columns_(std::move(columns)), mode_(mode)
{
}

QString UpdateWriter::quoted(const QString& name) const
{
    // Doubling inner quotes keeps the name one identifier: a"b becomes "a""b".
    QString n = name;
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

void UpdateWriter::addWhere(QString& sql, QVariantList& binds, std::span<const QVariant> original,
                            const std::span<const QVariant>* changedFrom) const
{
    QStringList conditions;
    for (const Column& c : columns_) {
        // Key columns are compared in every mode; the mode only adds others. Under WhereChanged,
        // with QTY going from 1 to 2, the row must still hold QTY 1, while another user's edit to
        // a different column doesn't block the write. A delete passes no changedFrom, so that mode
        // then compares the key alone.
        const bool wanted = c.key || (c.comparable && (mode_ == UpdateMode::WhereAll ||
                                                       (mode_ == UpdateMode::WhereChanged && changedFrom &&
                                                        !valuesEqual((*changedFrom)[size_t(c.slot)],
                                                                     original[size_t(c.slot)]))));
        if (!wanted)
            continue;
        const QVariant& v = original[size_t(c.slot)];
        // In SQL "= NULL" is never true, so a null original needs IS NULL and takes no bind.
        if (v.isNull()) {
            conditions << quoted(c.name) + QLatin1String(" IS NULL");
        } else {
            conditions << quoted(c.name) + QLatin1String(" = ?");
            binds << v;
        }
    }
    sql += QLatin1String(" WHERE ") + conditions.join(QLatin1String(" AND "));
}

UpdateWriter::Result UpdateWriter::insert(std::span<const QVariant> values)
{
    QStringList names, marks, returning;
    QVariantList binds;
    for (const Column& c : columns_) {
        returning << quoted(c.name);
        const QVariant& v = values[size_t(c.slot)];
        if (v.isNull())
            continue;  // leaves the column to its default or trigger
        names << quoted(c.name);
        marks << QStringLiteral("?");
        binds << v;
    }
    // With ID null and NAME set this gives INSERT INTO "T" ("NAME") VALUES (?) RETURNING "ID",
    // "NAME", so a generated ID comes back.
    QString sql = QLatin1String("INSERT INTO ") + quoted(table_);
    sql += names.isEmpty() ? QStringLiteral(" DEFAULT VALUES")
                           : QLatin1String(" (") + names.join(QLatin1String(", ")) + QLatin1String(") VALUES (") +
                                 marks.join(QLatin1String(", ")) + QLatin1Char(')');
    // The names follow the order of columns_, which run relies on to match results to slots by
    // index.
    sql += QLatin1String(" RETURNING ") + returning.join(QLatin1String(", "));
    return run(sql, binds, false, true);
}

UpdateWriter::Result UpdateWriter::update(std::span<const QVariant> values, std::span<const QVariant> original)
{
    QStringList sets;
    QVariantList binds;
    for (const Column& c : columns_) {
        const QVariant& v = values[size_t(c.slot)];
        if (valuesEqual(v, original[size_t(c.slot)]))
            continue;
        if (v.isNull()) {
            // The driver turns a null bound to a NOT NULL column into '' or 0; a literal NULL
            // lets the database refuse it.
            sets << quoted(c.name) + QLatin1String(" = NULL");
        } else {
            sets << quoted(c.name) + QLatin1String(" = ?");
            binds << v;
        }
    }
    // Nothing differs, so no statement runs and the default Result reports success.
    if (sets.isEmpty())
        return {};
    QString sql = QLatin1String("UPDATE ") + quoted(table_) + QLatin1String(" SET ") + sets.join(QLatin1String(", "));
    // The SET values are already in binds; the WHERE values must follow them, because marks are
    // bound by position.
    addWhere(sql, binds, original, &values);
    return run(sql, binds, true, false);
}

UpdateWriter::Result UpdateWriter::remove(std::span<const QVariant> original)
{
    QString sql = QLatin1String("DELETE FROM ") + quoted(table_);
    QVariantList binds;
    addWhere(sql, binds, original, nullptr);
    return run(sql, binds, true, false);
}

std::optional<std::vector<QVariant>> UpdateWriter::current(std::span<const QVariant> keyValues, size_t width)
{
    QStringList names, conditions;
    QVariantList binds;
    for (const Column& c : columns_) {
        names << quoted(c.name);
        if (!c.key)
            continue;
        // A null key would match nothing through "= ?", so it counts as no row.
        if (keyValues[size_t(c.slot)].isNull())
            return std::nullopt;
        conditions << quoted(c.name) + QLatin1String(" = ?");
        binds << keyValues[size_t(c.slot)];
    }
    if (conditions.isEmpty())
        return std::nullopt;
    QSqlQuery q(connection_);
    q.setForwardOnly(true);
    if (!q.prepare(QLatin1String("SELECT ") + names.join(QLatin1String(", ")) + QLatin1String(" FROM ") +
                   quoted(table_) + QLatin1String(" WHERE ") + conditions.join(QLatin1String(" AND "))))
        return std::nullopt;
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    if (!q.exec() || !q.next())
        return std::nullopt;
    // The width must exceed every slot in columns_, or the writes below leave the vector.
    std::vector<QVariant> values(width);
    for (size_t i = 0; i < columns_.size(); ++i)
        values[size_t(columns_[i].slot)] = q.value(int(i));
    return values;
}

UpdateWriter::Result UpdateWriter::run(const QString& sql, const QVariantList& binds, bool expectOneRow, bool readBack)
{
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        QSqlQuery q(connection_);
        if (!q.prepare(sql)) {
            const QSqlError e = q.lastError();
            return {false, e.databaseText().isEmpty() ? e.text() : e.databaseText(), {}};
        }
        it = statements_.emplace(sql, std::move(q)).first;
    }
    QSqlQuery& q = it->second;
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    if (!q.exec()) {
        const QSqlError e = q.lastError();
        return {false, e.databaseText().isEmpty() ? e.text() : e.databaseText(), {}};
    }
    Result result;
    // Zero rows means that the key is gone or a compared value has changed. The statement has
    // already run by now, so undoing one that hit several rows is left to the caller.
    if (expectOneRow && q.numRowsAffected() != 1) {
        result.ok = false;
        result.message = QStringLiteral("Record not found or changed by another user");
    }
    if (readBack && q.next())
        for (size_t i = 0; i < columns_.size(); ++i)
            result.returned.emplace_back(columns_[i].slot, q.value(int(i)));
    // Ends the result set once its values are copied, so that the cached query is ready to run
    // again.
    q.finish();
    return result;
}

} // namespace platform::db
