/*
 * Builds a folder of symbolic links into the system's Firebird plus one configuration file of its
 * own, then exports the folder's path as FIREBIRD. The work sits behind a mutex: the first call
 * that succeeds does it, and later calls get the remembered path. Links and configuration already
 * in order on disk are left as they are. A failed step throws before FIREBIRD is set and before a
 * path is remembered, so the next call starts over.
 */
#include "platform/db/FirebirdRoot.h"

#include "platform/db/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform::db {

namespace {

const char* const linkedEntries[] = {"plugins", "intl", "lib", "UDF", "include", "firebird.msg", "plugins.conf"};

const QByteArray configText = "# Written by the program: SuperClassic lets several processes open one database file.\n"
                              "ServerMode = SuperClassic\n";

void linkEntry(const QString& target, const QString& link)
{
    const QFileInfo existing(link);
    if (existing.isSymLink() && existing.symLinkTarget() == QFileInfo(target).absoluteFilePath())
        return;
    // exists() follows a link and is false when its target is gone, so isSymLink() is asked too;
    // otherwise a dangling link would stay and block the new one.
    if (existing.exists() || existing.isSymLink())
        QFile::remove(link);
    // Another process preparing the same root at the same moment may win the race; its link is as
    // good as ours.
    if (!QFile::link(target, link) && !QFileInfo(link).isSymLink())
        throw DbError(QStringLiteral("Cannot link %1 to %2").arg(link, target));
}

void writeConfig(const QString& path)
{
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == configText)
        return;
    current.close();
    // QSaveFile writes a temporary file and renames it on commit(), so another process reading the
    // configuration meets the old text or the new, not half of it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(configText) != configText.size() || !file.commit())
        throw DbError(QStringLiteral("Cannot write %1").arg(path));
}

QString build(const QString& rootFolder)
{
    const QString root = rootFolder.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/firebird")
        : rootFolder;
    const QString systemRoot = QStringLiteral(ZENTU_FIREBIRD_SYSTEM_ROOT);
    if (!QFileInfo(systemRoot + QStringLiteral("/plugins")).isDir())
        throw DbError(QStringLiteral("The Firebird installation was not found in %1").arg(systemRoot));
    if (!QDir().mkpath(root))
        throw DbError(QStringLiteral("Cannot create the Firebird root %1").arg(root));
    for (const char* entry : linkedEntries)
        linkEntry(systemRoot + QLatin1Char('/') + QLatin1String(entry), root + QLatin1Char('/') + QLatin1String(entry));
    writeConfig(root + QStringLiteral("/firebird.conf"));
    const QString absolute = QFileInfo(root).absoluteFilePath();
    qputenv("FIREBIRD", QFile::encodeName(absolute));
    return absolute;
}

} // namespace

QString prepareFirebirdRoot(const QString& rootFolder)
{
    static QMutex mutex;
    static QString prepared;
    QMutexLocker lock(&mutex);
    if (prepared.isEmpty())
        prepared = build(rootFolder);
    return prepared;
}

} // namespace platform::db
