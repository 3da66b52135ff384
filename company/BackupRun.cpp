/*
 * Backs up the company database and, where wanted, its timesheet and document databases, then the
 * report and System archives. Each database is backed up, zipped and handed on before the next one
 * starts, and every finished file passes through upload, which serves both the browser and the
 * cloud. Database errors end up in the outcome's success flag and archive errors in a text of
 * their own. A refused destination is the one case thrown to the caller as BackupRefused. The
 * cloud connection is kept in the object and shared by all uploads.
 */
#include "company/BackupRun.h"

#include "company/BackupArchives.h"
#include "company/CloudStorage.h"
#include "platform/db/BackupService.h"
#include "platform/db/DbError.h"

#include <QDir>
#include <QFileInfo>

namespace company {

using platform::db::DatabaseName;

namespace {

const QString cloudFolder = QStringLiteral("Backup");

} // namespace

// For company AB, infix "_TS_" and 31 January 2024 the name is "AB_TS_20240131.FBK". The infix
// brings its own underscores and keeps the databases of one day apart.
QString BackupFileName(const QString& companyCode, const QString& infix, const QDate& day)
{
    return companyCode + infix + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".FBK");
}

// Exchanges "DB_" in the file name only, so a folder with "DB_" in its name is left alone:
// "/data/DB_AB.FDB" with "TS_" gives "/data/TS_AB.FDB". The file name must contain "DB_", or the
// result is the company database itself. A path without a slash works too, as lastIndexOf then
// gives -1 and the whole text is the file name.
DatabaseName SiblingDatabase(const DatabaseName& companyDatabase, const QString& prefix)
{
    DatabaseName sibling = companyDatabase;
    const QString path = QDir::fromNativeSeparators(companyDatabase.path);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    QString fileName = path.mid(slash + 1);
    fileName.replace(QStringLiteral("DB_"), prefix, Qt::CaseInsensitive);
    sibling.path = path.left(slash + 1) + fileName;
    return sibling;
}

BackupRun::BackupRun(BackupSources sources, BackupEvents events) : sources_(std::move(sources)), events_(std::move(events))
{
}

BackupRun::~BackupRun() = default;

// Callbacks are optional, and calling an empty std::function would throw, hence the test here and
// in status.
void BackupRun::log(const QString& line) const
{
    if (events_.log)
        events_.log(line);
}

void BackupRun::status(const QString& text) const
{
    if (events_.status)
        events_.status(text);
}

// Without a key, a secret or a factory it leaves the run unconnected. The client is made once and
// kept, so a later call after a failed connection tries again with the same object.
void BackupRun::connectCloud()
{
    if (sources_.cloudKey.isEmpty() || sources_.cloudSecret.isEmpty() || !sources_.makeCloud)
        return;
    if (!cloud_)
        cloud_ = sources_.makeCloud(sources_.cloudKey, sources_.cloudSecret);
    if (cloud_ && cloud_->connect()) {
        cloudConnected_ = true;
        status(QStringLiteral("Dropbox Connected"));
    }
}

// Hands the finished file on: to the browser when asked, then to the cloud when asked.
void BackupRun::upload(const QString& file)
{
    // Comes before the cloud test, so the browser gets the file even when no upload was asked for.
    if (events_.produced)
        events_.produced(file);
    if (!toCloud_)
        return;
    // A connection that failed at the start is tried again for each file, so a cloud that comes
    // back midway still gets the remaining ones.
    if (!cloudConnected_)
        connectCloud();
    if (!cloudConnected_) {
        status(QStringLiteral("Unable to connect to Dropbox!"));
        return;
    }
    status(QStringLiteral("Uploading Backup ") + QFileInfo(file).fileName() + QStringLiteral(" to Dropbox"));
    // A failed upload never fails the backup; the status bar says so.
    if (!cloud_->upload(file, cloudFolder))
        status(QStringLiteral("Unable to connect to Dropbox!"));
}

BackupOutcome BackupRun::run(const BackupChoices& choices)
{
    toCloud_ = choices.toCloud;
    if (toCloud_)
        connectCloud();
    // Both checks come before the first backup, so a refusal leaves no files behind.
    if (choices.backupFile.trimmed().isEmpty())
        throw BackupRefused(QStringLiteral("Destination path found empty."));
    const QFileInfo box(choices.backupFile.trimmed());
    if (!box.dir().exists())
        throw BackupRefused(QStringLiteral("Destination path not found."));
    const QString folder = box.dir().absolutePath();

    BackupOutcome outcome;
    struct Source
    {
        bool wanted;
        QString infix;
        DatabaseName database;
    };
    // The company's own database comes first and is always taken. The order matters, since a
    // failure ends the loop.
    const Source sources[] = {
        {true, QStringLiteral("_"), sources_.database},
        {sources_.timesheets, QStringLiteral("_TS_"), SiblingDatabase(sources_.database, QStringLiteral("TS_"))},
        {sources_.documents, QStringLiteral("_DOC_"), SiblingDatabase(sources_.database, QStringLiteral("DOC_"))},
    };
    outcome.success = true;
    for (const Source& source : sources) {
        if (!source.wanted)
            continue;
        try {
            backupOne(source.database, QDir(folder).filePath(BackupFileName(sources_.companyCode, source.infix, choices.day)),
                      outcome);
        } catch (const platform::db::DbError& error) {
            log(error.message().left(150));
            outcome.success = false;
            // The remaining databases are skipped after a failure; files finished before it stay
            // in the outcome.
            break;
        }
    }
    // Runs even when a database failed, and an error here leaves success as it was.
    if (choices.includeReports) {
        try {
            archives(folder, outcome);
        } catch (const std::exception& error) {
            outcome.archiveError = QString::fromStdString(error.what());
        }
    }
    const QString end = outcome.success ? QStringLiteral("Database Backup Finished Succesfully")
                                        : QStringLiteral("Database Backup Failed!");
    status(end);
    log(end);
    log(QStringLiteral("******************E N D*************************"));
    return outcome;
}

void BackupRun::backupOne(const DatabaseName& database, const QString& backupFile, BackupOutcome& outcome)
{
    outcome.filesList += QStringLiteral("\n  ") + QDir::toNativeSeparators(backupFile);
    log(QStringLiteral(".... ") + database.toString());
    log(QStringLiteral("Backup File: ") + QDir::toNativeSeparators(backupFile));
    if (events_.fileStarted)
        events_.fileStarted(backupFile);
    try {
        platform::db::backupDatabase(database, sources_.credentials, backupFile,
                                     [this](const QString& line) { log(line.left(150)); });
    } catch (...) {
        if (events_.fileFinished)
            events_.fileFinished(backupFile, false);
        throw;
    }
    const QString archive = ZipBackupFile(backupFile);
    // A failed zip does not fail the backup: the unzipped file is still there and is listed and
    // uploaded instead.
    const QString kept = archive.isEmpty() ? backupFile : archive;
    outcome.files << kept;
    if (events_.fileFinished)
        events_.fileFinished(backupFile, true);
    upload(kept);
}

void BackupRun::archives(const QString& folder, BackupOutcome& outcome)
{
    const QDir share(sources_.shareFolder);
    log(QStringLiteral(".... Reports"));
    QStringList reportFolders;
    for (const QString& package : ReportPackagesOfEdition(sources_.edition))
        reportFolders << share.filePath(QStringLiteral("Reports/") + package);
    // Carries no date, unlike the backups, so the next run into this folder updates the same
    // archive.
    const QString reports = QDir(folder).filePath(sources_.companyCode + QStringLiteral("_Reports.zip"));
    UpdateArchive(reports, FilesKeepingPath(reportFolders));
    outcome.filesList += QStringLiteral("\n  ") + QDir::toNativeSeparators(reports);
    outcome.files << reports;
    // The reports are listed and uploaded before System is begun, so an error there does not take
    // them back.
    upload(reports);

    log(QStringLiteral(".... System"));
    const QString system = QDir(folder).filePath(sources_.companyCode + QStringLiteral("_System.zip"));
    QList<ArchiveEntry> systemFiles = FilesWithoutPath(share.filePath(QStringLiteral("System")));
    // The key file is kept out of the System archive. Both sides are compared as absolute paths,
    // so a relative setting still matches the listed file.
    const QString keyFile = QFileInfo(sources_.keyFile).absoluteFilePath();
    systemFiles.removeIf([&keyFile](const ArchiveEntry& entry) { return QFileInfo(entry.file).absoluteFilePath() == keyFile; });
    UpdateArchive(system, systemFiles);
    outcome.filesList += QStringLiteral("\n  ") + QDir::toNativeSeparators(system);
    outcome.files << system;
    upload(system);
}

} // namespace company
