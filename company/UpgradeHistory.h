#pragma once
// Which upgrade scripts a company database has run: table UPGRADE_HISTORY, one row per script
// that ran to its end, keyed by package, version and the SHA-256 of the script's text. An upgrade
// that fails part-way keeps the recorded version, and the next attempt skips what is recorded
// here instead of running it a second time. Edited text counts as a new script.
#include "company/UpgradeScript.h"

#include <QSet>
#include <QSqlDatabase>

namespace company {

// Creates the table when the database has none yet (databases of older builds). Throws DbError.
void ensureUpgradeHistory(const QSqlDatabase& db);

// "PKG|VERSION|sha256" of every recorded script; empty when the table does not exist.
QSet<QString> recordedUpgradeScripts(const QSqlDatabase& db);
QString upgradeHistoryKey(const UpgradeScript& script);

// Records the script in its own transaction. Throws DbError.
void recordUpgradeScript(const QSqlDatabase& db, const UpgradeScript& script);

} // namespace company
