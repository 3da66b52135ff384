#pragma once
// The open company's databases: reconnecting the accounts connection, and the database
// administrator's credentials that creating databases needs.
#include "platform/db/Connection.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

// The database administrator's user name and password are installation settings kept by the
// protected settings store; the store hands them over through this function once it is set up.
using DbAdminCredentialsSource = std::function<platform::db::Credentials()>;
void SetDbAdminCredentialsSource(DbAdminCredentialsSource source);
// Throws DbError when no store has been set up.
platform::db::Credentials DbAdminCredentials();
// Sets the connection's user name and password to the administrator's; the connection takes them
// at its next open.
void ApplyDbAdminCredentials(QSqlDatabase& connection);

// Closes the accounts connection and opens it again on the open company's database ("DB_" +
// gvCompanyCode + ".FDB" in gvDBPath), keeping its credentials; every dataset on it stays
// attached. On failure shows "Error: " + the reason in an error box and returns false; the caller
// decides how to go on.
bool ReconnectCompanyDb();
