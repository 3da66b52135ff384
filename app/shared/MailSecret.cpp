/*
 * Seals and opens mail passwords with a key file in the installation's shared folder. Both
 * directions load the key from that file for each call, while empty text bypasses the key
 * altogether.
 */
#include "app/shared/MailSecret.h"

#include "app/shared/InstallationSettings.h"
#include "app/shared/SystemProcs.h"
#include "platform/sys/SecretBox.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace {

sys::SecretBox mailBox()
{
    return sys::SecretBox::fromKeyFile(MailKeyFile(), sys::SecretBox::KeyReaders::OwnerAndGroup);
}

} // namespace

QString MailKeyFile()
{
    if (gvShareName.isEmpty())
        throw std::runtime_error("The shared folder of the installation is not set, so mail passwords cannot be sealed.");
    // The key is named after the ini file, so ZENTUS.ini leads to System/ZENTUS.key.
    const QFileInfo ini(InstallationIniFile());
    return QDir(gvShareName).filePath(QStringLiteral("System/") + ini.completeBaseName() + QStringLiteral(".key"));
}

QString SealMailPassword(const QString& plain)
{
    return plain.isEmpty() ? QString() : mailBox().seal(plain);
}

std::optional<QString> OpenMailPassword(const QString& stored)
{
    // This is an empty string inside the optional, which callers must tell apart from an optional
    // without a value.
    if (stored.isEmpty())
        return QString();
    return mailBox().open(stored);
}
