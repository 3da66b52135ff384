/*
 * Combines the configured database user with a password from the private secrets, and supplies a
 * first "DBA" password that stays the same between calls once it has been saved.
 */
#include "app/InstallationCredentials.h"

#include "app/RememberedPassword.h"
#include "app/shared/InstallationSettings.h"
#include "app/shared/RandomPassword.h"
#include "app/shared/SystemProcs.h"
#include "platform/sys/IniFile.h"

namespace {

// These names are the keys of the stored secrets; renaming one loses sight of the password kept
// under it.
const QString databasePassword = QStringLiteral("database-password");
const QString dbaPassword = QStringLiteral("dba-password");

} // namespace

platform::db::Credentials InstallationDbCredentials()
{
    const QString user = sys::IniFile(InstallationIniFile())
                             .readString(QString::fromLatin1(SettingsSection), QStringLiteral("DB_USER"))
                             .trimmed();
    // Trimming makes a DB_USER of blanks count as absent.
    return {user.isEmpty() ? QStringLiteral("SYSDBA") : user, LoadPrivateSecret(databasePassword)};
}

QString FirstDbaPassword()
{
    QString password = LoadPrivateSecret(dbaPassword);
    // An empty result counts as no password kept yet.
    if (password.isEmpty()) {
        password = GenerateRandomPassword(16, {PasswordKind::LowerCase, PasswordKind::UpperCase, PasswordKind::Digit});
        SavePrivateSecret(dbaPassword, password);
    }
    return password;
}
