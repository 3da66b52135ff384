/*
 * Moves the accounts connection to the open company's database and supplies the administrator's
 * credentials through a replaceable function. That function must be set before credentials are
 * asked for, otherwise DbAdminCredentials throws. ReconnectCompanyDb turns each DbError into a
 * message and a false result.
 */
#include "app/shared/CompanyDbProcs.h"

#include "app/shared/Globals.h"
#include "app/shared/InstallationSettings.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/DatabaseName.h"
#include "platform/db/DbError.h"
#include "platform/ui/Messages.h"

#include <QSqlError>

using platform::db::DatabaseName;
using platform::db::DbError;

namespace {

DbAdminCredentialsSource& credentialsSource()
{
    static DbAdminCredentialsSource source;
    return source;
}

} // namespace

void SetDbAdminCredentialsSource(DbAdminCredentialsSource source)
{
    credentialsSource() = std::move(source);
}

platform::db::Credentials DbAdminCredentials()
{
    if (!credentialsSource())
        throw DbError(QStringLiteral("The database administrator's credentials are not set up on this installation"));
    return credentialsSource()();
}

void ApplyDbAdminCredentials(QSqlDatabase& connection)
{
    const platform::db::Credentials administrator = DbAdminCredentials();
    connection.setUserName(administrator.user);
    connection.setPassword(administrator.password);
}

bool ReconnectCompanyDb()
{
    // QSqlDatabase is a handle: copies share one connection, so changes here reach its other
    // users.
    QSqlDatabase connection = AccountsConnection();
    try {
        if (!connection.isValid())
            throw DbError(QStringLiteral("The accounts connection has not been set up"));
        const DatabaseName name =
            platform::db::companyDatabase(gvDBPath, platform::db::CompanyFile::Accounts, gvCompanyCode);
        // The new name, host and port take effect only at an open, so the connection is closed
        // first. After a failure further down it stays closed.
        connection.close();
        connection.setDatabaseName(name.path);
        connection.setHostName(name.host);
        connection.setPort(name.isEmbedded() ? -1 : name.port);
        if (!connection.open())
            throw DbError::fromSqlError(connection.lastError());
        return true;
    } catch (const DbError& error) {
        ui::ShowError(QStringLiteral("Error: ") + error.message());
        return false;
    }
}
