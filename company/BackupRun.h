#pragma once
// A backup run without a window: the company database and, where the company uses them, its
// timesheet and document databases, each backed up by the engine's services into
// code_[TS_|DOC_]YYYYMMDD.FBK and zipped alone; then the archives of the report templates and of
// the System folder; each produced file uploaded to the cloud when asked.
#include "platform/db/Connection.h"

#include <QDate>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

namespace company {

class CloudStorage;

struct BackupSources
{
    QString companyCode;
    platform::db::DatabaseName database;     // the company database as the session opens it
    platform::db::Credentials credentials;   // the database administrator's
    bool timesheets = false;                 // TIMESHEET_ENABLED of E_SETTINGS is 1
    bool documents = false;                  // DOC_DATABASE of COMPANY is "Y"
    QString shareFolder;                     // holds Reports\<package> and System
    QString edition;
    // The installation's key file, left out of the System archive: a backup that may go to the
    // cloud must not carry the key that opens the secrets stored beside it.
    QString keyFile;
    // The cloud application's key and secret, opened; the store is asked for only when both are
    // given.
    QString cloudKey;
    QString cloudSecret;
    std::function<std::unique_ptr<CloudStorage>(const QString& key, const QString& secret)> makeCloud;
};

struct BackupChoices
{
    QString backupFile;      // the box of the wizard: only its folder is used
    bool includeReports = true;
    bool toCloud = false;
    QDate day = QDate::currentDate();
};

// What the run shows as it goes: lines of the log, the status bar, and one progress bar per
// produced file (started, then finished with success or not).
struct BackupEvents
{
    std::function<void(const QString&)> log;
    std::function<void(const QString&)> status;
    std::function<void(const QString& file)> fileStarted;
    std::function<void(const QString& file, bool ok)> fileFinished;
    // Each file the run leaves in the folder, once it is complete (under browser access it goes
    // to the browser).
    std::function<void(const QString& file)> produced;
};

// The destination is missing or empty: nothing was written.
class BackupRefused : public std::runtime_error
{
public:
    explicit BackupRefused(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    QString text() const { return text_; }

private:
    QString text_;
};

struct BackupOutcome
{
    bool success = false;
    QString filesList = QStringLiteral("Files:- ");
    QStringList files;      // what the run left in the folder
    QString archiveError;   // an error of the archives after the databases, shown after the end
};

// "TST" + infix + "20261217.FBK" ("_", "_TS_" or "_DOC_" as infix).
QString BackupFileName(const QString& companyCode, const QString& infix, const QDate& day);
// The database beside the company database whose file name has "DB_" replaced by the prefix
// ("TS_", "DOC_"); the folder is never changed.
platform::db::DatabaseName SiblingDatabase(const platform::db::DatabaseName& companyDatabase, const QString& prefix);

class BackupRun
{
public:
    BackupRun(BackupSources sources, BackupEvents events);
    ~BackupRun();

    // Throws BackupRefused for a missing destination before anything is written; every other
    // failure is in the outcome.
    BackupOutcome run(const BackupChoices& choices);

private:
    void connectCloud();
    void upload(const QString& file);
    void backupOne(const platform::db::DatabaseName& database, const QString& backupFile, BackupOutcome& outcome);
    void archives(const QString& folder, BackupOutcome& outcome);
    void log(const QString& line) const;
    void status(const QString& text) const;

    BackupSources sources_;
    BackupEvents events_;
    std::unique_ptr<CloudStorage> cloud_;
    bool cloudConnected_ = false;
    bool toCloud_ = false;
};

} // namespace company
