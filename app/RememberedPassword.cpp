#include "app/RememberedPassword.h"

#include "platform/sys/SecretBox.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

QString& folderOverride()
{
    static QString folder;
    return folder;
}

QString folder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Zentu");
}

QString passwordFile() { return QDir(folder()).filePath(QStringLiteral("remembered-password")); }
QString keyFile() { return QDir(folder()).filePath(QStringLiteral("remembered-password.key")); }

} // namespace

void SetRememberedPasswordFolder(const QString& folder)
{
    folderOverride() = folder;
}

QString LoadRememberedPassword()
{
    const auto sealed = sys::readPrivateFile(passwordFile());
    if (!sealed || !QFile::exists(keyFile()))
        return {};
    try {
        return sys::SecretBox::fromKeyFile(keyFile()).open(QString::fromLatin1(*sealed)).value_or(QString());
    } catch (const std::exception&) {
        return {};
    }
}

bool SaveRememberedPassword(const QString& password)
{
    if (password.isEmpty())
        return !QFile::exists(passwordFile()) || QFile::remove(passwordFile());
    try {
        const QString sealed = sys::SecretBox::fromKeyFile(keyFile()).seal(password);
        return sys::writePrivateFile(passwordFile(), sealed.toLatin1());
    } catch (const std::exception&) {
        return false;
    }
}
