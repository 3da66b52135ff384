#include "platform/sys/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace sys {

bool openDocument(const QString& file)
{
    const QFileInfo info(file);
    if (!info.isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool openWebAddress(const QString& address)
{
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https" && scheme != u"mailto"))
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace sys
