#pragma once
// Creating and dropping whole databases. The Qt driver can do neither, so these go through the
// Firebird client library.
#include "platform/db/Connection.h"

namespace platform::db {

inline constexpr int DefaultPageSize = 16384;

// CREATE DATABASE ... PAGE_SIZE pageSize DEFAULT CHARACTER SET UTF8 with the given credentials;
// throws DbError (an existing file is never overwritten).
void createDatabase(const DatabaseName& name, const Credentials& credentials, int pageSize = DefaultPageSize);

// Drops the database: the engine removes its file. Nobody may be attached to it. Throws DbError.
void dropDatabase(const DatabaseName& name, const Credentials& credentials);

// Switches the engine's synchronous writes for the database on or off (a setting kept in the
// database). Off makes building a database from a long script many times faster; a database in use
// keeps them on, so that a crash cannot corrupt it. Throws DbError.
void setForcedWrites(const DatabaseName& name, const Credentials& credentials, bool on);

// True when the database can be found: its file exists (embedded) or the server attaches to it.
bool databaseExists(const DatabaseName& name, const Credentials& credentials);

// Text between single quotes with inner quotes doubled, as SQL writes a literal.
QString quotedLiteral(const QString& text);

} // namespace platform::db
