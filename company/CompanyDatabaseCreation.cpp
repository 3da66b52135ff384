/*
 * Builds a company's accounts and document databases and undoes the accounts database when a later
 * step fails. Creation::run() drives the order: check that neither database exists, create the
 * first from the joined scripts, write the caller's rows, turn synchronous writes back on, then
 * create the second. Steps report failure by throwing; run() collects the messages in the result
 * instead of passing exceptions on. Cleanup is split: createDatabaseFromScripts() drops what it
 * made if its script fails, and reportFailure() drops the accounts database for failures after
 * that.
 */
#include "company/CompanyDatabaseCreation.h"

#include "company/CreationScripts.h"
#include "company/DocumentDatabase.h"

#include "platform/db/CreateDatabase.h"
#include "platform/db/DbError.h"
#include "platform/db/IsqlRunner.h"
#include "platform/db/ScriptAssembly.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QTemporaryFile>

namespace company {

using namespace platform::db;

namespace {

bool useIsql(ScriptTool tool)
{
    switch (tool) {
    case ScriptTool::Isql: return true;
    case ScriptTool::InProcess: return false;
    case ScriptTool::Automatic: break;
    }
    // Only the automatic choice looks for the tool; an explicit choice of isql is followed without
    // checking that it is installed.
    return !findIsql().isEmpty();
}

ScriptResult runInProcess(const ScriptedDatabase& request)
{
    ScopedConnection connection({request.database, request.administrator}, QStringLiteral("creation"));
    return runScript(connection.database(), request.script.text());
}

// The script goes to the tool as a file only its owner can read, removed when the run ends
// whatever happens; the password reaches the tool through its environment, never the file.
ScriptResult runWithIsql(const ScriptedDatabase& request)
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/zentu-create-XXXXXX.sql"));
    if (!file.open())
        throw DbError(QStringLiteral("Cannot write the creation script: ") + file.errorString());
    const QByteArray text = request.script.text().toUtf8();
    // write() may only fill a buffer, so a full disk can first show at the flush; both are checked
    // so that a truncated script is never run.
    if (file.write(text) != text.size() || !file.flush())
        throw DbError(QStringLiteral("Cannot write the creation script: ") + file.errorString());
    // Closing keeps the file on disk under its name; it is removed when the object goes out of
    // scope, which is after the tool has returned.
    file.close();
    IsqlOptions options;
    options.database = request.database;
    options.credentials = request.administrator;
    return runIsqlScript(file.fileName(), options);
}

// Carries one creation from start to end. The result and the flag are never reset, so an object
// serves a single run.
class Creation
{
public:
    Creation(const CompanyCreationRequest& request, const CreationLog& log) : request_(request), log_(log) {}

    CompanyCreationResult run()
    {
        try {
            createAll();
            // Reached only when every step returned, so any exception leaves the result marked as
            // not created.
            result_.created = true;
        } catch (const DbError& error) {
            result_.errors << error.message();
        } catch (const std::exception& error) {
            result_.errors << QString::fromUtf8(error.what());
        }
        if (!result_.created)
            reportFailure();
        return result_;
    }

private:
    void createAll()
    {
        if (request_.administrator.user.isEmpty())
            throw DbError(QStringLiteral("The database administrator's user name is not set"));
        result_.companyDatabase = companyDatabase(request_.databaseFolder, CompanyFile::Accounts, request_.companyCode);
        result_.documentDatabase = companyDatabase(request_.databaseFolder, CompanyFile::Documents, request_.companyCode);
        // Both names are checked before anything is made, so a leftover document database stops
        // the run while there is still nothing to remove.
        for (const DatabaseName& name : {result_.companyDatabase, result_.documentDatabase}) {
            if (databaseExists(name, request_.administrator))
                throw DbError(QStringLiteral("The database %1 already exists").arg(name.toString()));
        }

        ScriptAssembly script;
        script.appendFiles(request_.scriptsFolder, creationScriptNames(request_.edition));
        log(QStringLiteral("Preparing..."));
        log(QStringLiteral("Creating database.."));
        createDatabaseFromScripts({result_.companyDatabase, request_.administrator, script, request_.tool},
                                  result_.errors);
        // Set only after the call returns. Had the script failed, the function would have dropped
        // the database itself, and setting this earlier would lead to a second drop of a database
        // already gone.
        companyCreated_ = true;
        writeCompany();
        // Comes after the caller's rows, which are thus still written with synchronous writes off.
        // A failure here also fails the creation.
        setForcedWrites(result_.companyDatabase, request_.administrator, true);
        log(QStringLiteral("Created Database for ") + request_.companyName);

        log(QStringLiteral("Preparing Document database.."));
        createDocumentDatabase(result_.documentDatabase, request_.administrator);
        log(QStringLiteral("Created Document database.."));
        log(QStringLiteral("Close and Re-Login Zentu to access ") + request_.companyName);
    }

    void writeCompany()
    {
        if (!request_.writeCompany)
            return;
        ScopedConnection connection({result_.companyDatabase, request_.administrator}, QStringLiteral("creation"));
        Transaction transaction(connection.database());
        // An exception from the callback skips the commit and reaches run(), which then has the
        // whole database dropped.
        request_.writeCompany(connection.database());
        transaction.commit();
    }

    void reportFailure()
    {
        log(QStringLiteral("Error:"));
        log(QStringLiteral("Unable to create database for New company"));
        for (const QString& error : result_.errors)
            log(error);
        // Without the flag there is nothing of this run to drop: either the checks stopped it,
        // perhaps because the database belongs to an existing company, or the script step cleaned
        // up after itself.
        if (!companyCreated_)
            return;
        try {
            dropDatabase(result_.companyDatabase, request_.administrator);
        } catch (const DbError& error) {
            const QString text = QStringLiteral("The half-made database cannot be removed: ") + error.message();
            // Added to the result as well as the log, so the caller learns that a database was
            // left behind. The loop above has already run, hence the separate log call.
            result_.errors << text;
            log(text);
        }
    }

    void log(const QString& line) const
    {
        if (log_)
            log_(line);
    }

    // Both references must outlive the object; createCompanyDatabases() ensures this by running a
    // temporary within the call.
    const CompanyCreationRequest& request_;
    const CreationLog& log_;
    CompanyCreationResult result_;
    bool companyCreated_ = false;
};

} // namespace

void createDatabaseFromScripts(const ScriptedDatabase& request, QStringList& errors)
{
    // Stays outside the try block: if creating fails, perhaps because the database exists, the
    // handler below must not drop a database this call did not make.
    createDatabase(request.database, request.administrator);
    try {
        // Synchronous writes make every definition of the long script wait for the disk; the
        // caller switches them back once its own rows are written.
        setForcedWrites(request.database, request.administrator, false);
        const ScriptResult run = useIsql(request.tool) ? runWithIsql(request) : runInProcess(request);
        if (!run.succeeded()) {
            // With three failed statements the list gets three described entries, and the
            // exception adds the count, which Creation::run() appends as a further entry.
            for (const ScriptError& error : run.errors)
                errors << request.script.describe(error);
            throw DbError(QStringLiteral("%1 statement(s) of the creation script failed").arg(run.errors.size()));
        }
    } catch (...) {
        try {
            dropDatabase(request.database, request.administrator);
        } catch (const DbError& error) {
            // A failed drop is only noted, so that the rethrow below still carries the original
            // cause.
            errors << QStringLiteral("The half-made database cannot be removed: ") + error.message();
        }
        throw;
    }
}

CompanyCreationResult createCompanyDatabases(const CompanyCreationRequest& request, const CreationLog& log)
{
    return Creation(request, log).run();
}

} // namespace company
