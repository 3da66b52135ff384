#pragma once
// The last step of creating a company: its database from the carried scripts, the wizard's rows and
// its document database. Every failure fails the whole creation: whatever this step made is removed
// again, and success is reported only for a company that is complete.
//
// The step blocks until it is done; a screen runs it off the user-interface thread and hands the log
// lines, which are reported from the thread that runs it, back to its own thread.
#include "platform/db/Connection.h"
#include "platform/db/ScriptAssembly.h"

#include <QSqlDatabase>
#include <QStringList>

#include <functional>

namespace company {

enum class ScriptTool {
    Automatic,  // isql-fb when it is installed, else the in-process script runner
    Isql,
    InProcess,
};

struct CompanyCreationRequest
{
    QString companyCode;     // letters and digits only
    QString companyName;
    QString databaseFolder;  // plain folder (embedded) or host[/port]:folder
    QString scriptsFolder;   // where the carried scripts are
    QString edition = QStringLiteral("ZENTUS");
    platform::db::Credentials administrator;  // from the installation's settings
    ScriptTool tool = ScriptTool::Automatic;
    // Writes the wizard's rows into the new company database, inside one transaction that is
    // committed when it returns; an exception fails the creation.
    std::function<void(const QSqlDatabase&)> writeCompany;
};

struct CompanyCreationResult
{
    bool created = false;
    platform::db::DatabaseName companyDatabase;
    platform::db::DatabaseName documentDatabase;
    QStringList errors;  // every failure, with the script, line and statement where there is one
};

using CreationLog = std::function<void(const QString& line)>;

// One database made from carried scripts, the company's or another of the same kind.
struct ScriptedDatabase
{
    platform::db::DatabaseName database;
    platform::db::Credentials administrator;
    platform::db::ScriptAssembly script;  // the carried scripts, joined
    ScriptTool tool = ScriptTool::Automatic;
};

// Creates the database and runs the script on it, with synchronous writes left off for the caller
// to switch back once its own rows are in. Throws DbError when any statement fails, each failure
// described in errors; the half-made database is removed then.
void createDatabaseFromScripts(const ScriptedDatabase& request, QStringList& errors);

CompanyCreationResult createCompanyDatabases(const CompanyCreationRequest& request, const CreationLog& log);

} // namespace company
