#pragma once
// Checking a user against the USERS table of a company database.
#include <QSqlDatabase>
#include <QString>

// True when the user exists and the password matches the stored hash. A password that an older
// database still holds in clear is accepted once, compared in constant time, and replaced by its
// hash in the same step. Throws DbError when the table cannot be read or the hash not written.
bool CheckUserPassword(const QSqlDatabase& db, const QString& userId, const QString& password);
// True when the user exists.
bool UserExists(const QSqlDatabase& db, const QString& userId);
// The user id as it is signed in: trimmed, upper case, and only what follows the first backslash
// (a browser user's domain is dropped).
QString SignInUserId(const QString& typed);
