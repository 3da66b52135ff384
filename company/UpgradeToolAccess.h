#pragma once
// Who may open the upgrade tool: it changes the schema of the company database and signs its user
// in, so only the user "DBA" or a member of a package's "ADMINISTRATOR" group, whose password
// matches, opens it. Read on the accounts connection of the chosen company.
#include <QString>

#include <optional>

namespace company {

// The text to show when the user may not open the tool; nothing when they may.
std::optional<QString> upgradeToolRefusal(const QString& userId, const QString& password, const QString& edition);

} // namespace company
