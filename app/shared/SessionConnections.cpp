#include "app/shared/SessionConnections.h"

#include "platform/db/Connection.h"

#include <QSqlQuery>

QSqlDatabase AccountsConnection()
{
    return QSqlDatabase::database(QString::fromLatin1(platform::db::connection_names::Accounts), false);
}

QSqlDatabase SecondConnection()
{
    return QSqlDatabase::database(QString::fromLatin1(platform::db::connection_names::Second), false);
}

namespace {

QVariant currentTransactionId(const QSqlDatabase& connection)
{
    QSqlQuery query(connection);
    if (!query.exec(QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE")) || !query.next())
        return {};
    return query.value(0);
}

} // namespace

bool HasOpenTransaction(const QSqlDatabase& connection)
{
    if (!connection.isOpen())
        return false;
    // When the driver accepts a transaction, none was open; the empty one is dropped at once.
    QSqlDatabase db = connection;
    if (db.transaction()) {
        db.rollback();
        return false;
    }
    // A refusal may also be a failure of the connection. Statements outside a transaction run in
    // one of their own each, so two statements share a transaction number only inside one.
    const QVariant first = currentTransactionId(connection);
    return !first.isNull() && first == currentTransactionId(connection);
}
