/*
 * Opens two named connections on one embedded database file and lends tests a further connection
 * for preparing rows and checking results. The constructor lets database_ build the file first,
 * then opens the named connections on its path. exec and value go through db(), so they stay
 * outside any transaction begun on the named connections.
 */
#include "SessionDatabase.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "testkit/TestCredentials.h"

namespace sessiontest {

using namespace platform::db;

QStringList companyScripts()
{
    return {QStringLiteral("AC"), QStringLiteral("SP"), QStringLiteral("AC_DEFAULTS"), QStringLiteral("SP_DEFAULTS")};
}

void openSessionConnections(const QString& path)
{
    const ConnectionSettings settings{DatabaseName::embedded(path), testkit::testCredentials()};
    openConnection(QString::fromLatin1(connection_names::Accounts), settings);
    openConnection(QString::fromLatin1(connection_names::Second), settings);
}

void closeSessionConnections()
{
    closeConnection(QString::fromLatin1(connection_names::Accounts));
    closeConnection(QString::fromLatin1(connection_names::Second));
}

SessionDatabase::SessionDatabase(const QStringList& scripts) : database_(scripts)
{
    openSessionConnections(database_.path());
}

SessionDatabase::~SessionDatabase()
{
    // Runs before database_ is destroyed, so neither named connection outlives the database it was
    // opened on.
    closeSessionConnections();
}

void SessionDatabase::exec(const QString& sql, const QVariantList& params) const
{
    execute(db(), sql, params);
}

QVariant SessionDatabase::value(const QString& sql, const QVariantList& params) const
{
    return selectValue(db(), sql, params);
}

} // namespace sessiontest
