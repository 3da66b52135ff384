/*
 * Seals each named secret with one shared key and keeps it in a file of its own; the remembered
 * password is simply the secret under a fixed name. Standard exceptions from sealing or opening
 * end as an empty text or false, so callers test the result.
 */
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

const QString rememberedPassword = QStringLiteral("remembered-password");

QString secretFile(const QString& name) { return QDir(folder()).filePath(name); }
QString keyFile() { return QDir(folder()).filePath(QStringLiteral("remembered-password.key")); }

} // namespace

void SetRememberedPasswordFolder(const QString& folder)
{
    folderOverride() = folder;
}

QString LoadRememberedPassword()
{
    return LoadPrivateSecret(rememberedPassword);
}

bool SaveRememberedPassword(const QString& password)
{
    return SavePrivateSecret(rememberedPassword, password);
}

QString LoadPrivateSecret(const QString& name)
{
    const auto sealed = sys::readPrivateFile(secretFile(name));
    // A sealed text is useless without its key, so a missing key file counts as nothing
    // remembered.
    if (!sealed || !QFile::exists(keyFile()))
        return {};
    try {
        return sys::SecretBox::fromKeyFile(keyFile()).open(QString::fromLatin1(*sealed)).value_or(QString());
    } catch (const std::exception&) {
        return {};
    }
}

bool SavePrivateSecret(const QString& name, const QString& secret)
{
    const QString file = secretFile(name);
    // An empty secret is not sealed but removes its file, and a file already absent counts as
    // success. The shared key stays for the other names.
    if (secret.isEmpty())
        return !QFile::exists(file) || QFile::remove(file);
    try {
        const QString sealed = sys::SecretBox::fromKeyFile(keyFile()).seal(secret);
        return sys::writePrivateFile(file, sealed.toLatin1());
    } catch (const std::exception&) {
        return false;
    }
}
