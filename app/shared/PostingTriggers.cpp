/*
 * Sets or clears a Firebird context variable in the open transaction of the accounts connection.
 * Both public functions go through one helper, which refuses to run when no transaction is open.
 */
#include "app/shared/PostingTriggers.h"

#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"
#include "platform/db/DbError.h"

namespace {

void setPostingSuspended(bool suspended)
{
    const QSqlDatabase connection = AccountsConnection();
    // The variable lives and dies with its transaction, so the flag must be set in the same one
    // that does the save.
    if (!HasOpenTransaction(connection))
        throw platform::db::DbError(
            QStringLiteral("Posting can be switched off only inside a transaction of the accounts connection"));
    // The select's value is worked out, and the flag set, when its row is fetched.
    ExecuteWithParams(connection,
                      QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'POSTING_TRIGGERS_OFF', "
                                     "CAST(:FLAG AS VARCHAR(1))) FROM RDB$DATABASE"),
                      {{QStringLiteral("FLAG"), suspended ? QVariant(QStringLiteral("Y")) : QVariant()}})
        .next();
}

} // namespace

void DisableTriggers()
{
    setPostingSuspended(true);
}

void EnableTriggers()
{
    setPostingSuspended(false);
}
