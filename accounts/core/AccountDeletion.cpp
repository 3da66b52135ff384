/*
 * Deletes an account that nothing uses, as one unit of work. DeleteUnusedAccount opens the
 * transaction, has DeleteAccountOwnRows check for use and clear the dependent tables, then removes
 * the master row and commits. A caller with its own transaction can run the middle step alone.
 */
#include "accounts/core/AccountDeletion.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

void DeleteAccountOwnRows(const QString& acCode)
{
    // Asked inside the transaction, so that what it deletes is what it checked.
    if (dmAccounts().ValidateAccount(acCode))
        throw EZnException(QStringLiteral("Cannot Delete! \rAlready some transaction exists."));
    const QSqlDatabase db = AccountsConnection();
    // The table names come from this fixed list, so they can go into the text; the account code is
    // bound.
    for (const char* table : {"PARTYMAS", "ACREMARKS", "TAGSLINK", "ACBALANCE"})
        platform::db::execute(db, QStringLiteral("DELETE FROM %1 WHERE AC_CODE = ?").arg(QLatin1String(table)), {acCode});
    platform::db::execute(db, QStringLiteral("DELETE FROM SALESMANCUSTOMER WHERE CUST_CODE = ?"), {acCode});
}

void DeleteUnusedAccount(const QString& acCode)
{
    const QSqlDatabase db = AccountsConnection();
    platform::db::Transaction transaction(db);
    DeleteAccountOwnRows(acCode);
    // The master row goes last, after the rows that carry its code.
    platform::db::execute(db, QStringLiteral("DELETE FROM ACMASTER WHERE AC_CODE = ?"), {acCode});
    transaction.commit();
}
