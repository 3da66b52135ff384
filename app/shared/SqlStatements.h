#pragma once
// One SQL statement without a dataset of its own. Table and column names are program constants;
// assignment and condition texts are fragments the calling code composes from column names and
// numbers, and any outside value (a code, a name, a description) is named in them as a
// parameter (":CODE") and handed in through params.
//
// Failure contracts callers rely on: the update procedures return false without a message;
// ExecAcctSQL and the procedures built on it show the database's message in an error box and
// return false; the others let the DbError through.
#include "app/shared/SqlParams.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// "Update " + table + "  SET " + assignments + where (the condition begins with a blank); true
// when at least one row changed.
bool UpdateField(const QSqlDatabase& connection, const QString& table, const QString& assignments,
                 const QString& where, const SqlParams& params = {});
// "Update " + table + "  SET " + assignments followed by their condition; true when at least one
// row changed.
bool UpdateFieldEx(const QSqlDatabase& connection, const QString& table, const QString& assignmentsAndWhere,
                   const SqlParams& params = {});
// UpdateField on the second connection; true when the statement ran, also when no row matched.
bool UpdateFieldFD(const QString& table, const QString& assignments, const QString& where,
                   const SqlParams& params = {});

// Runs the statement on the accounts connection (inside the caller's transaction when one is
// open); true when it ran.
bool ExecAcctSQL(const QString& statement, const SqlParams& params = {});
// "INSERT INTO " + table + " (" + columns + ") VALUES (" + values + ")" through ExecAcctSQL.
bool InsertRow(const QString& table, const QString& columns, const QString& values, const SqlParams& params = {});
// "Delete from " + table + " " + where through ExecAcctSQL. A condition of blanks is refused with
// an error box (false, nothing deleted): emptying a table is never the accident of a missing
// condition.
bool DeleteRows(const QString& table, const QString& where, const SqlParams& params = {});

// Takes a form out of the menus: SHOWITEM of its MODULES row := 0 (accounts connection).
void HideModuleForm(const QString& pkgCode, int formNo);
// Counts one more print of the row of the open financial year (gvFinYrCode) whose key column
// holds the value; a count that was never set starts from 0.
void IncPrintCount(const QString& table, const QString& keyColumn, int keyValue);
// "select first 1 " + column + " from " + table (accounts connection); null when the table is empty.
void GetFirstValue(const QString& table, const QString& column, QVariant& value);
// Runs the statement on the second connection: the named column of its first row, null when it
// returns no row.
void GetSingleValue(const QString& statement, const QString& columnName, QVariant& value, const SqlParams& params = {});
// Rows of the table whose MODIFIEDON is at or after the time (accounts connection).
int CountModifiedSince(const QString& table, const QDateTime& since);
