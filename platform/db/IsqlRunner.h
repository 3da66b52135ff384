#pragma once
// Runs a script file with Firebird's command-line tool (isql-fb on Debian). The tool is started with
// an argument list, never a command line; the password, when there is one, reaches it through its
// environment, not its arguments. Its output is captured, each reported statement failure becomes a
// ScriptError with the failing statement, and a non-zero exit code always counts as a failure.
#include "platform/db/Connection.h"
#include "platform/db/ScriptResult.h"

#include <optional>

namespace platform::db {

// The full path of the script tool on PATH ("isql-fb", else "isql"); empty when there is none.
QString findIsql();

struct IsqlOptions
{
    QString program;                       // empty: findIsql()
    std::optional<DatabaseName> database;  // none when the script creates or connects itself
    Credentials credentials;
    int timeoutMs = 60 * 60 * 1000;
};

ScriptResult runIsqlScript(const QString& scriptFile, const IsqlOptions& options = {});

} // namespace platform::db
