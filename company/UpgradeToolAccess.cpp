/*
 * Checks the password first and the administrator groups afterwards, so an unknown user and a
 * wrong password get the same text. The user ID is compared in upper case without outer spaces.
 */
#include "company/UpgradeToolAccess.h"

#include "company/CompanySetup.h"

#include "app/shared/SessionConnections.h"
#include "app/shared/UserRights.h"
#include "platform/db/Query.h"
#include "platform/sys/PasswordHash.h"

namespace company {

std::optional<QString> upgradeToolRefusal(const QString& userId, const QString& password, const QString& edition)
{
    const QString user = userId.trimmed().toUpper();
    const QVariant stored = platform::db::selectValue(AccountsConnection(), QStringLiteral("SELECT UPASSWORD FROM USERS WHERE USERID = ?"), {user});
    if (!stored.isValid() || !sys::verifyPassword(password.trimmed(), stored.toString()))
        return QStringLiteral("The User ID or Password is incorrect.");
    if (user == QLatin1String(DatabaseAdministratorUser))
        return std::nullopt;
    // Membership in one package's group is enough; the edition decides which groups are asked.
    for (const AdministratorGroup& group : administratorGroups(edition)) {
        if (IsAdministrator(user, group.pkgCode))
            return std::nullopt;
    }
    return QStringLiteral("Only an administrator can open the upgrade tool.");
}

} // namespace company
