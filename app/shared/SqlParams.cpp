/*
 * Runs one prepared statement with bound values and checks names that must be pasted into SQL
 * text; both functions report failure by throwing DbError.
 */
#include "app/shared/SqlParams.h"

#include "platform/db/DbError.h"

#include <QRegularExpression>
#include <QSqlError>

using platform::db::DbError;

QSqlQuery ExecuteWithParams(const QSqlDatabase& connection, const QString& sql, const SqlParams& params)
{
    QSqlQuery query(connection);
    // The caller can step through the result only forwards, with next().
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DbError::fromSqlError(query.lastError(), sql);
    // "CODE" and ":CODE" both bind to :CODE.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.bindValue(it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key(), it.value());
    if (!query.exec())
        throw DbError::fromSqlError(query.lastError(), sql);
    return query;
}

const QString& RequireIdentifier(const QString& name)
{
    // "2020_JOBS" and "A.B" fail.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!identifier.match(name).hasMatch())
        throw DbError(QStringLiteral("\"%1\" is not a table, column or generator name").arg(name));
    return name;
}
