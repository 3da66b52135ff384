#pragma once
// The upgrade scripts the program carries in scripts/upgrades: a database created by an older
// build is brought to this build's schema with them, without any download. UPGRADES.list names
// them in the order they run, one line each: version, package, file name; "#" starts a comment.
// They are built into the program, so they need no manifest.
#include "company/UpgradeScript.h"

#include <QList>

namespace company {

// Where the program keeps them (its own resources).
QString carriedUpgradesFolder();

// The listed scripts of the folder with their texts; throws std::runtime_error naming the line or
// file that is wrong (a malformed line, a missing file, a version that goes down).
QList<UpgradeScript> carriedUpgradeScripts(const QString& folder = carriedUpgradesFolder());

} // namespace company
