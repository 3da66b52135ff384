#include "platform/sys/Shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace sys {

namespace {

constexpr int OpenerStartMs = 5000;
constexpr int OpenerAnswerMs = 3000;

} // namespace

bool openDocument(const QString& file)
{
    const QFileInfo info(file);
    if (!info.isFile())
        return false;
    // The desktop's opener is asked directly, since its exit code is the only word on whether a
    // program took the file: it ends at once when one did or none was found, and runs on only
    // while a viewer it started in its own place is open.
    auto* opener = new QProcess(QCoreApplication::instance());
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({info.absoluteFilePath()});
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    opener->start();
    if (!opener->waitForStarted(OpenerStartMs)) {
        delete opener;
        return false;
    }
    if (!opener->waitForFinished(OpenerAnswerMs)) {
        QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
        return true;
    }
    const bool opened = opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
    delete opener;
    return opened;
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
