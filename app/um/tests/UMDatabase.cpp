/*
 * Sets up and clears the state each user manager test starts from. SetUp opens the two named
 * session connections on one embedded database, fills in users, groups, members and a single
 * rights row, and signs DBA in last. Rows and checks go through the fixture's own connection, so a
 * test sees what the session really wrote. The signed-in user and package are globals, which
 * signIn sets.
 */
#include "UMDatabase.h"

#include "app/shared/Globals.h"
#include "app/shared/InstallationSettings.h"
#include "app/shared/UserRights.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/sys/PasswordHash.h"
#include "testkit/TestCredentials.h"

namespace umtest {

using namespace platform::db;

void UMDatabaseTest::SetUp()
{
    gvShareName = share_.path();
    const ConnectionSettings settings{DatabaseName::embedded(database_.path()), testkit::testCredentials()};
    openConnection(QString::fromLatin1(connection_names::Accounts), settings);
    openConnection(QString::fromLatin1(connection_names::Second), settings);

    // One hash serves all four users, so each signs in with "pw".
    const QString password = sys::hashPassword(QStringLiteral("pw"), 1000);
    for (const char* user : {"DBA", "ADMIN", "CLERK", "GUEST"})
        exec("INSERT INTO USERS (USERID, USERNAME, UPASSWORD) VALUES (?, ?, ?)",
             {QLatin1String(user), QStringLiteral("%1 name").arg(QLatin1String(user)), password});
    const char* groups[][3] = {{"AC", "ADMINISTRATOR", "ADMINISTRATORS"},
                               {"AC", "CLERKS", "CLERKS"},
                               {"SP", "ADMINISTRATOR", "ADMINISTRATORS"},
                               {"SP", "DESK", "DESK"}};
    for (const auto& group : groups)
        exec("INSERT INTO GROUPMAS (PKGCODE, GROUPID, GROUPNAME, USERWISE_FILTER) VALUES (?, ?, ?, 'N')",
             {QLatin1String(group[0]), QLatin1String(group[1]), QLatin1String(group[2])});
    // GUEST belongs to no "AC" group, and ADMIN and CLERK to no "SP" group; the tests of users
    // without a group rely on it.
    const char* members[][3] = {{"AC", "ADMINISTRATOR", "DBA"},
                                {"AC", "ADMINISTRATOR", "ADMIN"},
                                {"AC", "CLERKS", "CLERK"},
                                {"SP", "ADMINISTRATOR", "DBA"},
                                {"SP", "DESK", "GUEST"}};
    for (const auto& member : members)
        exec("INSERT INTO GROUPDET (PKGCODE, GROUPID, USERID) VALUES (?, ?, ?)",
             {QLatin1String(member[0]), QLatin1String(member[1]), QLatin1String(member[2])});
    exec("INSERT INTO RIGHTS (PKGCODE, GROUPID, FORMNO, CANADD, CANEDIT, CANDELETE, CANPRINT, CANVIEW) "
         "VALUES ('AC', 'CLERKS', 101, 0, 1, 0, 0, 1)");
    // Comes after the inserts, because the group is loaded for the user just signed in.
    signIn(QStringLiteral("DBA"));
}

void UMDatabaseTest::TearDown()
{
    // The names are shared by all tests, so both are closed before the next SetUp opens them
    // again.
    closeConnection(QString::fromLatin1(connection_names::Accounts));
    closeConnection(QString::fromLatin1(connection_names::Second));
}

void UMDatabaseTest::signIn(const QString& userId, const QString& pkgCode)
{
    gvUserID = userId;
    gvPkgCode = pkgCode;
    // The user has to be set before the group is loaded for the package.
    LoadGroupForPackage(pkgCode);
}

void UMDatabaseTest::exec(const QString& sql, const QVariantList& params) const
{
    execute(db(), sql, params);
}

QVariant UMDatabaseTest::value(const QString& sql, const QVariantList& params) const
{
    return selectValue(db(), sql, params);
}

} // namespace umtest
