#include "company/RestoreRun.h"

#include "platform/db/Attachments.h"

#include "platform/db/BackupService.h"
#include "platform/db/CreateDatabase.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <QSqlQuery>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace company {

using platform::db::DatabaseName;
using platform::db::DbError;

bool BackupBelongsToCompany(const QString& backupFile, const QString& companyCode)
{
    const QString name = QFileInfo(QDir::fromNativeSeparators(backupFile.trimmed())).fileName();
    const qsizetype underscore = name.indexOf(QLatin1Char('_'));
    return !companyCode.isEmpty() && underscore > 0 && name.left(underscore).compare(companyCode, Qt::CaseInsensitive) == 0;
}

int DailyRestoreCode(const QDate& day)
{
    // Any number that changes daily serves; a spread of the day number keeps neighbouring days
    // far apart.
    return int((day.toJulianDay() * 7919) % 90000) + 10000;
}

namespace {

QString scratchName(const QString& livePath)
{
    return livePath + QStringLiteral(".restore-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

void restoreEmbedded(const QString& backupFile, const DatabaseName& live, const platform::db::Credentials& credentials,
                     const std::function<void(const QString&)>& output)
{
    // Replacing the file under another attachment would lose whatever it writes afterwards.
    if (QFileInfo::exists(live.path)) {
        const QStringList attached = platform::db::OtherAttachments({live, credentials});
        if (!attached.isEmpty())
            throw DbError(QStringLiteral("The database cannot be restored while others are using it. "
                                         "Ask them to close the company first:\n") +
                          attached.join(QLatin1Char('\n')));
    }
    // A link (as a test company or an administrator may keep) is kept: its target is replaced.
    const QFileInfo liveInfo(live.path);
    const QString target = liveInfo.exists() ? liveInfo.canonicalFilePath() : liveInfo.absoluteFilePath();
    const QString scratch = scratchName(target);
    platform::db::restoreDatabase(backupFile, DatabaseName::embedded(scratch), credentials, output);
    // rename replaces the live file in one step: a reader sees the old database or the new one.
    const QByteArray from = QFile::encodeName(scratch);
    const QByteArray to = QFile::encodeName(target);
    if (std::rename(from.constData(), to.constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(scratch);
        throw DbError(QStringLiteral("The restored database could not replace %1: %2").arg(target, reason));
    }
}

void restoreOnServer(const QString& backupFile, const DatabaseName& live, const platform::db::Credentials& credentials,
                     const std::function<void(const QString&)>& output)
{
    // The server's files cannot be renamed from here: the backup proves itself in a scratch
    // database first, and only a backup that restored completely replaces the live one.
    DatabaseName scratch = live;
    scratch.path = scratchName(live.path);
    platform::db::restoreDatabase(backupFile, scratch, credentials, output);
    platform::db::dropDatabase(scratch, credentials);
    platform::db::restoreDatabase(backupFile, live, credentials, output, platform::db::RestoreMode::ReplaceExisting);
}

} // namespace

void RestoreCompanyDatabase(const QString& backupFile, const DatabaseName& live, const platform::db::Credentials& credentials,
                            const std::function<void(const QString&)>& output)
{
    if (live.isEmbedded())
        restoreEmbedded(backupFile, live, credentials, output);
    else
        restoreOnServer(backupFile, live, credentials, output);
}

} // namespace company
