#pragma once
// Bringing a company database up to the program's schema. The version a database has reached is
// UPDATEVERSION of its company row; a program whose version (in the same four-figure form) is
// greater runs the scripts that lie between the two: first those it carries itself, then the rows
// of the upgrade store, each in its listed order. Versions compare as numbers, part by part.
//
// Upgrades change the schema, so nothing else may hold the database open: callers close the
// session's connections before RunUpgrade and reopen them afterwards.
#include "company/UpgradeScript.h"

#include "platform/db/Connection.h"

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QStringList>

namespace company {

// The version the database records: "0" when the company has no row (not created yet), "5000"
// when UPDATEVERSION is empty, its number otherwise. Throws DbError.
QString GetUpdateVersion(const QSqlDatabase& db);

// Records the version the database has reached, in a transaction of its own. Throws DbError.
void SetUpdateVersion(const QSqlDatabase& db, int version);

// True when the program's version is above the database's.
bool isUpgradeDue(const QString& dbVersion, const QString& appVersion);

// The packages whose scripts an edition runs.
QStringList upgradePackages(const QString& edition);

// The scripts that are due, in order: of the edition's packages, above the database's version and
// not above the program's, and not already recorded as run.
QList<UpgradeScript> selectUpgradeScripts(const QList<UpgradeScript>& scripts, const QString& dbVersion,
                                          const QString& appVersion, const QString& edition,
                                          const QSet<QString>& recorded = {});

// Runs one script on a connection of its own: it is split first (a script that does not split
// runs nothing), then run statement by statement. False when any of that fails; error then says
// why.
bool ExecUpgradeScript(const platform::db::ConnectionSettings& database, const QString& script, QString* error = nullptr);

struct UpgradeRequest
{
    platform::db::ConnectionSettings database;
    QString updatesFolder;   // where the upgrade store and its manifest are
    QString dbVersion;       // GetUpdateVersion
    QString appVersion;      // the program's version in the recorded form
    QString edition;
    QList<UpgradeScript> carried;  // carriedUpgradeScripts()
};

struct UpgradeOutcome
{
    bool due = false;      // the program was newer than the database
    QStringList ran;       // the scripts that ran, by origin
    QStringList failures;  // one line per failure: a script, or a store that could not be used

    bool succeeded() const { return failures.isEmpty(); }
};

// Runs every due script; a failing script does not stop the others. Each script that runs is
// recorded at once, so a later attempt does not run it again. A missing store has no rows: the
// carried scripts alone bring the database up. A store that its manifest does not vouch for, or
// one that cannot be read, is a failure (its rows do not run): only a run without failures lets
// the caller record the program's version with SetUpdateVersion.
UpgradeOutcome RunUpgrade(const UpgradeRequest& request);

// A new company: the carried scripts of the program's version and below, as the database was
// made by the creation scripts (the store is not consulted: its rows belong to databases that
// were made before them).
UpgradeOutcome RunCarriedUpgrades(const platform::db::ConnectionSettings& database, const QList<UpgradeScript>& carried,
                                  const QString& appVersion, const QString& edition);

// What sign-in and the upgrade tool do: read the database's version (request.dbVersion is
// ignored), and when the program is newer run the upgrade and record the program's version
// unless something failed. A database without a company row is not upgraded (a failure).
UpgradeOutcome UpgradeCompanyDatabase(UpgradeRequest request);

} // namespace company
