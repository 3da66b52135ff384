#pragma once
// Firebird's own backup and restore through the services interface of the client library, in this
// process: the embedded engine for a plain file, the server for host[/port]:path. Credentials go
// in the service's parameter block, never on a command line.
#include "platform/db/Connection.h"

#include <functional>

namespace platform::db {

// Receives each line of the engine's verbose output as it comes.
using ServiceOutput = std::function<void(const QString& line)>;

// Backs the database up into backupFile (replacing it). Throws DbError with the engine's text
// when the backup fails or leaves no file.
void backupDatabase(const DatabaseName& database, const Credentials& credentials, const QString& backupFile,
                    const ServiceOutput& output = {});

enum class RestoreMode {
    NewDatabase,       // the target must not exist yet; a failed restore's partial file is removed
    ReplaceExisting,   // the engine replaces the target (nobody may be attached to it)
};

// Restores backupFile into the target database. Throws DbError with the engine's text when the
// restore fails.
void restoreDatabase(const QString& backupFile, const DatabaseName& target, const Credentials& credentials,
                     const ServiceOutput& output = {}, RestoreMode mode = RestoreMode::NewDatabase);

} // namespace platform::db
