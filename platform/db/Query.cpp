#include "platform/db/Query.h"

#include "platform/db/DbError.h"
#include "platform/db/DirectSelect.h"
#include "platform/db/ScriptSplitter.h"
#include "platform/db/TableMetadata.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

namespace platform::db {

QSqlQuery execute(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DbError::fromSqlError(query.lastError(), sql);
    for (const QVariant& value : params)
        query.addBindValue(value);
    const bool definition = isDefinitionStatement(sql);
    if (definition)
        releasePreparedSelects();  // a prepared statement would hold the tables it changes
    if (!query.exec())
        throw DbError::fromSqlError(query.lastError(), sql);
    if (definition)
        invalidateTableDefinitions();
    return query;
}

QVariant selectValue(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery query = execute(db, sql, params);
    return query.next() ? query.value(0) : QVariant();
}

QVariantList executeProcedure(const QSqlDatabase& db, const QString& procedure, const QVariantList& inputs)
{
    // A procedure name cannot be a parameter, so it must be a plain identifier.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!identifier.match(procedure).hasMatch())
        throw DbError(QStringLiteral("Invalid procedure name \"%1\"").arg(procedure));
    QStringList marks;
    for (qsizetype i = 0; i < inputs.size(); ++i)
        marks << QStringLiteral("?");
    QString sql = QStringLiteral("EXECUTE PROCEDURE ") + procedure;
    if (!marks.isEmpty())
        sql += QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    QSqlQuery query = execute(db, sql, inputs);
    QVariantList outputs;
    // A procedure without outputs has no row to fetch, and asking the driver for one crashes it.
    if (query.record().count() > 0 && query.next()) {
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            outputs << query.value(i);
    }
    return outputs;
}

} // namespace platform::db
