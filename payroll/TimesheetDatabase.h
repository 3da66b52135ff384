#pragma once
// The company's timesheet database ("TS_" + company code + ".FDB" beside the company database):
// the daily timesheets and nothing else, laid out by the script the program carries.
#include "platform/db/Connection.h"

#include <QStringList>

namespace payroll {

// The carried script, read straight from the program's own resources: nothing is written to a
// temporary file that another user or company could overwrite.
inline constexpr const char* TimesheetScript = ":/payroll/scripts/TS.sql";

// Reads the script file and checks the whole of it (quotes, comments, terminators) before it
// runs any of it on the connection, statement by statement. False when anything failed; reasons
// then holds one line per failure: its place in the file, the database's words, the statement.
bool RunScriptFile(const QSqlDatabase& db, const QString& fileName, QStringList& reasons);

// Makes the database exist with its timesheet table. A database that holds the table already
// is left as it is, rows and all; a missing one is created and laid out by the script; one
// without the table gets it. Throws DbError with every reason; a database created here is removed
// again when laying it out failed, so the next attempt starts afresh.
void CreateTimesheetDatabase(const platform::db::DatabaseName& name, const platform::db::Credentials& administrator,
                             const QString& scriptFile = QLatin1String(TimesheetScript));

} // namespace payroll

// The company's timesheet database in the installation's database folder (a local folder or a
// server's folder, as the company databases are reached).
platform::db::DatabaseName TimesheetDatabaseName(const QString& companyCode);

// CreateTimesheetDatabase on the company's timesheet database with the database administrator's
// credentials of the installation; throws DbError.
void CreateTimesheetDatabase(const QString& companyCode);
