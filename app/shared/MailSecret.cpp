#include "app/shared/MailSecret.h"

#include "app/shared/SystemProcs.h"
#include "platform/sys/SecretBox.h"

#include <QFileInfo>

namespace {

sys::SecretBox mailBox()
{
    return sys::SecretBox::fromKeyFile(MailKeyFile());
}

} // namespace

QString MailKeyFile()
{
    const QFileInfo ini(InstallationIniFile());
    return ini.absolutePath() + u'/' + ini.completeBaseName() + QStringLiteral(".key");
}

QString SealMailPassword(const QString& plain)
{
    return plain.isEmpty() ? QString() : mailBox().seal(plain);
}

std::optional<QString> OpenMailPassword(const QString& stored)
{
    if (stored.isEmpty())
        return QString();
    return mailBox().open(stored);
}
