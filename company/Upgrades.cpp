/*
 * Brings a company database from its recorded version to the program's. UpgradeCompanyDatabase
 * reads the version, calls RunUpgrade when the program is newer and records the new version only
 * if nothing failed. RunUpgrade reads the history, brings the routines up to date, runs the
 * carried scripts, retries the routines that failed and then runs the verified store. Failures are
 * gathered as texts in one UpgradeOutcome, and each script that succeeds is recorded at once, so a
 * later attempt can go on from there.
 */
#include "company/Upgrades.h"

#include "company/CreationScriptFollower.h"
#include "company/CreationScripts.h"
#include "company/UpgradeHistory.h"
#include "company/UpgradeStore.h"

#include "app/shared/AppVersion.h"
#include "app/shared/SystemProcs.h"
#include "app/shared/WaitWindow.h"
#include "platform/db/Attachments.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/ScriptAssembly.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/ScriptSplitter.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <optional>

namespace company {

using namespace platform::db;

// Gives "0" when COMPANY has no row, which UpgradeCompanyDatabase takes as a reason to stop. The
// value passes through an integer, so the text has digits only, with no fraction.
QString GetUpdateVersion(const QSqlDatabase& db)
{
    QSqlQuery query = execute(db, QStringLiteral("SELECT UPDATEVERSION FROM COMPANY"));
    if (!query.next())
        return QStringLiteral("0");
    const QVariant value = query.value(0);
    return QString::number(RecordedVersionNumber(value.isNull() ? QString() : QString::number(value.toLongLong())));
}

void SetUpdateVersion(const QSqlDatabase& db, int version)
{
    Transaction transaction(db);
    // There is no WHERE clause: the statement sets the version in whatever rows COMPANY has, and
    // with no row it changes nothing and reports no error.
    execute(db, QStringLiteral("UPDATE COMPANY SET UPDATEVERSION = ?"), {double(version)});
    transaction.commit();
}

bool isUpgradeDue(const QString& dbVersion, const QString& appVersion)
{
    // Strictly newer: a database at the program's version, or ahead of it, is left alone.
    return CompareVersions(appVersion, dbVersion) > 0;
}

// An edition not named here gets "AC" alone. The order within a list has no effect, since
// selection only asks whether it contains a package; scripts run in the order of their own list.
QStringList upgradePackages(const QString& edition)
{
    if (QStringList{"ZENTUI", "ZENTUIP", "ZENTUIS"}.contains(edition))
        return {"AC", "IV"};
    if (edition == QLatin1String("ZENTURP"))
        return {"AC", "RE", "IV"};
    if (edition == QLatin1String("ZENTUR"))
        return {"AC", "RE"};
    if (edition == QLatin1String("ZENTUS"))
        return {"AC", "SP"};
    if (edition == QLatin1String("ZENTUSP"))
        return {"AC", "SP", "S1"};
    return {"AC"};
}

// Keeps the scripts of the edition's packages that lie above dbVersion, up to and including
// appVersion, and are not recorded yet. From "4200" to "4211", a script for "4200" is left out,
// "4205" and "4211" are taken and "4212" waits for a later program. The input order is kept,
// because later scripts may build on earlier ones.
QList<UpgradeScript> selectUpgradeScripts(const QList<UpgradeScript>& scripts, const QString& dbVersion,
                                          const QString& appVersion, const QString& edition,
                                          const QSet<QString>& recorded)
{
    const QStringList packages = upgradePackages(edition);
    QList<UpgradeScript> due;
    for (const UpgradeScript& script : scripts) {
        if (!packages.contains(script.pkgCode))
            continue;
        if (CompareVersions(script.version, dbVersion) <= 0 || CompareVersions(script.version, appVersion) > 0)
            continue;
        if (recorded.contains(upgradeHistoryKey(script)))
            continue;
        due.append(script);
    }
    return due;
}

bool ExecUpgradeScript(const ConnectionSettings& database, const QString& script, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Split once before connecting, so a script that cannot be taken apart is refused as a whole
    // and none of its statements runs.
    const SplitScript split = splitScript(script);
    if (!split.errors.isEmpty())
        return fail(QStringLiteral("line %1: %2").arg(split.errors.first().line).arg(split.errors.first().message));
    try {
        ScopedConnection connection(database, QStringLiteral("upgrade"));
        const ScriptResult result = runScript(connection.database(), script);
        if (!result.succeeded()) {
            const ScriptError& first = result.errors.first();
            return fail(QStringLiteral("%1 statement(s) failed; line %2: %3").arg(result.errors.size()).arg(first.line).arg(first.message));
        }
    } catch (const DbError& e) {
        return fail(e.message());
    }
    return true;
}

namespace {

// Runs each script and records it at once; a failing script does not stop the others.
void runAndRecord(const ConnectionSettings& database, const QList<UpgradeScript>& scripts, UpgradeOutcome& outcome)
{
    for (const UpgradeScript& script : scripts) {
        QString error;
        // The script's own connection is closed again when this returns; the history entry below
        // is written over a separate one.
        if (!ExecUpgradeScript(database, script.text, &error)) {
            outcome.failures << QStringLiteral("%1 (%2 %3): %4").arg(script.origin, script.pkgCode, script.version, error);
            continue;
        }
        try {
            ScopedConnection connection(database, QStringLiteral("upgrade-history"));
            recordUpgradeScript(connection.database(), script);
            outcome.ran << script.origin;
        } catch (const DbError& e) {
            // Counts as a failure although the script ran, so the recorded version does not move
            // on past a script the history does not know.
            outcome.failures << QStringLiteral("%1 ran but cannot be recorded: %2").arg(script.origin, e.message());
        }
    }
}

// The scripts already recorded; nothing when the record cannot be read (a failure).
std::optional<QSet<QString>> readRecord(const ConnectionSettings& database, UpgradeOutcome& outcome)
{
    try {
        ScopedConnection connection(database, QStringLiteral("upgrade-history"));
        // Must come before the read, as a database of an older build has no such table yet.
        ensureUpgradeHistory(connection.database());
        return recordedUpgradeScripts(connection.database());
    } catch (const DbError& e) {
        outcome.failures << QStringLiteral("The record of upgrades cannot be read: ") + e.message();
    }
    // Nothing is not the same as an empty set: an empty set would mean that no script has run, and
    // selectUpgradeScripts would offer them all again.
    return std::nullopt;
}

// The verified rows of the store (none when there is no store); nothing, with the failure noted,
// when a store exists but cannot be used.
std::optional<QList<UpgradeScript>> readVerifiedStore(const QString& folder, UpgradeOutcome& outcome)
{
    const QString file = QDir(folder).filePath(QLatin1String(UpgradeStoreFileName));
    try {
        // readUpgradeStore returns rows whatever the status, so they are handed on only from the
        // Verified case.
        UpgradeStoreContents store = readUpgradeStore(folder);
        switch (store.status) {
        case StoreStatus::Missing:
            // The scripts the program carries have run; an installation without a store has
            // nothing more to run.
            return QList<UpgradeScript>{};
        case StoreStatus::Unverified:
            outcome.failures << QStringLiteral("The upgrade store %1 does not match its manifest; it is not run.").arg(file);
            return std::nullopt;
        case StoreStatus::Verified:
            return store.rows;
        }
    } catch (const std::exception& e) {
        outcome.failures << QStringLiteral("The upgrade store %1 cannot be read: %2").arg(file, QString::fromUtf8(e.what()));
    }
    return std::nullopt;
}

// The creation scripts of the edition that this program carries, joined.
QString carriedCreationScripts(const QString& edition)
{
    // The ":/" prefix is Qt's resource system, so these files are read from within the program and
    // not from the disk. Names without a file there are skipped, and the others keep the order of
    // creationScriptNames.
    const QString folder = QStringLiteral(":/company/scripts");
    QStringList carried;
    for (const QString& name : creationScriptNames(edition))
        if (QFile::exists(QDir(folder).filePath(name + QStringLiteral(".sql"))))
            carried << name;
    ScriptAssembly assembly;
    assembly.appendFiles(folder, carried);
    return assembly.text();
}

} // namespace

UpgradeOutcome RunUpgrade(const UpgradeRequest& request)
{
    UpgradeOutcome outcome;
    // Set before the first step that can fail, so the early returns below carry it too.
    outcome.due = true;
    const WaitWindowScope wait(QStringLiteral("Upgrading Zentu to Version: ") + GetAppVersion());
    const auto recorded = readRecord(request.database, outcome);
    if (!recorded)
        return outcome;
    // Both script lists pass through the same filter with the same versions, edition and record.
    const auto select = [&](const QList<UpgradeScript>& scripts) {
        return selectUpgradeScripts(scripts, request.dbVersion, request.appVersion, request.edition, *recorded);
    };
    // The routines and new tables come from the creation scripts first, so that the upgrade
    // scripts meet the routines they use; a routine that needs what an upgrade script adds is
    // made once the scripts have run.
    // Another attachment that used a routine holds it: remaking it would wait for that user.
    CreationScriptFollower follower(carriedCreationScripts(request.edition));
    try {
        const QStringList others = OtherAttachments(request.database);
        if (!others.isEmpty()) {
            // The upgrade scripts expect this release's routines: nothing runs before they are in.
            outcome.failures << QStringLiteral("The company's procedures, triggers and views are brought up to date "
                                               "only while no one else is using it. Ask them to close the company, "
                                               "then sign in again:\n") + others.join(QLatin1Char('\n'));
            return outcome;
        }
        // Messages returned here are noted and the upgrade goes on, but a DbError ends it before a
        // script has run.
        outcome.failures << follower.follow(request.database);
    } catch (const DbError& e) {
        outcome.failures << e.message();
        return outcome;
    }
    runAndRecord(request.database, select(request.carried), outcome);
    try {
        // Has to follow the carried scripts, which may have added the columns or tables a routine
        // was waiting for. An error here is noted and does not keep the store from being run.
        outcome.failures << follower.retryFailed(request.database);
    } catch (const DbError& e) {
        outcome.failures << e.message();
    }
    // Reached even when carried scripts failed; the failures noted so far still keep the version
    // from being recorded.
    if (const auto store = readVerifiedStore(request.updatesFolder, outcome))
        runAndRecord(request.database, select(*store), outcome);
    return outcome;
}

UpgradeOutcome RunCarriedUpgrades(const ConnectionSettings& database, const QList<UpgradeScript>& carried,
                                  const QString& appVersion, const QString& edition)
{
    UpgradeOutcome outcome;
    outcome.due = true;
    // The lower bound "0" leaves the database's recorded version out of the choice: only
    // appVersion, the edition and the history limit what runs. Routines, store and recorded
    // version are not touched here.
    if (const auto recorded = readRecord(database, outcome))
        runAndRecord(database, selectUpgradeScripts(carried, QStringLiteral("0"), appVersion, edition, *recorded), outcome);
    return outcome;
}

// Takes the request by value because it fills in dbVersion on its own copy; whatever the caller
// put there is replaced.
UpgradeOutcome UpgradeCompanyDatabase(UpgradeRequest request)
{
    UpgradeOutcome outcome;
    try {
        ScopedConnection connection(request.database, QStringLiteral("upgrade-version"));
        request.dbVersion = GetUpdateVersion(connection.database());
    } catch (const DbError& e) {
        outcome.failures << e.message();
        return outcome;
    }
    if (request.dbVersion == QLatin1String("0")) {
        outcome.failures << QStringLiteral("The database has no company row.");
        return outcome;
    }
    if (!isUpgradeDue(request.dbVersion, request.appVersion))
        return outcome;
    outcome = RunUpgrade(request);
    // With a failure the old version stays. If a database at 4200 fails one script on the way to
    // 4211, the next attempt again selects from above 4200 and leaves out those already recorded.
    if (!outcome.succeeded())
        return outcome;
    try {
        ScopedConnection connection(request.database, QStringLiteral("upgrade-version"));
        // Comes last, since this number makes later upgrades pass over the scripts up to it.
        // appVersion must be plain digits: toInt gives 0 for dotted text.
        SetUpdateVersion(connection.database(), request.appVersion.toInt());
    } catch (const DbError& e) {
        outcome.failures << QStringLiteral("The version reached cannot be recorded: ") + e.message();
    }
    return outcome;
}

} // namespace company
