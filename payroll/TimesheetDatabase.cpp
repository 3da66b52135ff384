/*
 * Creates a timesheet database and lays it out, in two layers: the functions inside the namespace
 * take a name, credentials and a script, and the two below it supply these for a company code.
 * Creation goes from the existence check to the connection and the script, gathering failures in
 * one list of reasons. An empty list means success; otherwise a database made by the same call is
 * dropped and the list is thrown as one DbError.
 */
#include "payroll/TimesheetDatabase.h"

#include "app/shared/CompanyDbProcs.h"
#include "app/shared/InstallationSettings.h"
#include "platform/db/CreateDatabase.h"
#include "platform/db/DbError.h"
#include "platform/db/ScriptAssembly.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/ScriptSplitter.h"
#include "platform/db/TableMetadata.h"

#include <QFile>
#include <QFileInfo>

namespace payroll {

using namespace platform::db;

bool RunScriptFile(const QSqlDatabase& db, const QString& fileName, QStringList& reasons)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        reasons << QStringLiteral("The script %1 cannot be read: %2").arg(fileName, file.errorString());
        return false;
    }
    ScriptAssembly script;
    script.append(QFileInfo(fileName).fileName(), QString::fromUtf8(file.readAll()));
    ScriptResult result;
    // A script that does not read whole runs nothing: half a layout is worse than none.
    result.errors = splitScript(script.text()).errors;
    if (result.succeeded()) {
        try {
            result = runScript(db, script.text());
        } catch (const DbError& error) {
            // A failure that is thrown rather than returned joins the same list, without a place
            // in the script.
            result.errors << ScriptError{0, {}, error.message()};
        }
    }
    for (const ScriptError& error : result.errors)
        reasons << script.describe(error);
    return result.succeeded();
}

void CreateTimesheetDatabase(const DatabaseName& name, const Credentials& administrator, const QString& scriptFile)
{
    bool created = false;
    if (!databaseExists(name, administrator)) {
        createDatabase(name, administrator);
        created = true;
    }
    QStringList reasons;
    try {
        ScopedConnection connection({name, administrator}, QStringLiteral("timesheets"));
        // Running the script again over the table would only fail on what exists.
        if (!created && readTableInfo(connection.database(), QStringLiteral("E_TIMESHEET")).exists())
            return;
        // The returned flag is passed over because the reasons list decides below.
        RunScriptFile(connection.database(), scriptFile, reasons);
    } catch (const DbError& error) {
        reasons << error.message();
    }
    if (reasons.isEmpty())
        return;
    // The connection ended with the try block, so it no longer holds the database when the drop
    // runs. A database that existed before the call is kept, even if its layout failed.
    if (created) {
        try {
            dropDatabase(name, administrator);
        } catch (const DbError& error) {
            reasons << QStringLiteral("The half-made database cannot be removed: ") + error.message();
        }
    }
    throw DbError(reasons.join(QLatin1Char('\n')));
}

} // namespace payroll

platform::db::DatabaseName TimesheetDatabaseName(const QString& companyCode)
{
    return platform::db::companyDatabase(gvDBPath, platform::db::CompanyFile::Timesheets, companyCode);
}

void CreateTimesheetDatabase(const QString& companyCode)
{
    payroll::CreateTimesheetDatabase(TimesheetDatabaseName(companyCode), DbAdminCredentials());
}
