#pragma once
// The private Firebird root. In its default mode the embedded engine locks a database file to one
// process, so the program, isql-fb and gbak could not open the same file at once. A root folder of
// our own whose firebird.conf says ServerMode = SuperClassic, linking everything else to the system's
// Firebird, lifts that lock; the FIREBIRD environment variable points the client library (and every
// tool started from this process) at it.
#include <QString>

namespace platform::db {

// Prepares the root in rootFolder (empty: a folder in the user's local application data) and sets
// FIREBIRD to it. Must run before the first connection of the process; connecting and creating
// databases call it themselves. Later calls return the root of the first call. Throws DbError when
// the folder cannot be prepared.
QString prepareFirebirdRoot(const QString& rootFolder = {});

} // namespace platform::db
