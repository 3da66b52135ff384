#pragma once
// Runs a script through an open connection, statement by statement. A failing statement is recorded
// with its line and text and the run goes on, so one run reports every error of the script.
// Definitions (CREATE, ALTER, DROP, ...) are committed as they run, as isql's AUTODDL does, so later
// statements can use them; data statements share one transaction up to COMMIT or the end of the
// script.
#include "platform/db/ScriptResult.h"

#include <QSqlDatabase>

namespace platform::db {

// The connection must have no open transaction.
ScriptResult runScript(const QSqlDatabase& db, const QString& script);

} // namespace platform::db
