#include "platform/db/DbError.h"

#include <QSqlError>

namespace platform::db {

namespace {

std::string describe(const QString& message, const QString& statement)
{
    if (statement.isEmpty())
        return message.toStdString();
    return (message + QStringLiteral("\nStatement: ") + statement).toStdString();
}

} // namespace

DbError::DbError(const QString& message, const QString& statement)
    : std::runtime_error(describe(message, statement)), message_(message), statement_(statement)
{
}

DbError DbError::fromSqlError(const QSqlError& error, const QString& statement)
{
    // The QIBASE driver puts Firebird's status text into the database text; the driver text only
    // says which call failed.
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Unknown database error");
    return DbError(text, statement);
}

bool DbError::isConcurrentChange() const
{
    for (const char* sign : {"update conflict", "deadlock", "lock conflict"})
        if (message_.contains(QLatin1String(sign), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace platform::db
