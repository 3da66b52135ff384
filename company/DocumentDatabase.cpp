/*
 * Creates a separate database for attachments next to the open company's database.
 * CreateDocDatabase() derives the new file's place from the accounts connection and hands it to
 * createDocumentDatabase(), which creates the file, runs the layout script and takes the file away
 * again if a statement fails. Errors leave as one DbError with a line for each failure.
 */
#include "company/DocumentDatabase.h"

#include "app/shared/CompanyDbProcs.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/CreateDatabase.h"
#include "platform/db/DbError.h"
#include "platform/db/ScriptAssembly.h"
#include "platform/db/ScriptRunner.h"

namespace company {

using namespace platform::db;

namespace {

// Starts from a name without a host and adds the host only when the connection has one. A port
// that is not set is not positive, so name.port then keeps its default.
DatabaseName nameOf(const QSqlDatabase& connection)
{
    DatabaseName name = DatabaseName::embedded(connection.databaseName());
    if (!connection.hostName().isEmpty()) {
        name.host = connection.hostName();
        if (connection.port() > 0)
            name.port = connection.port();
    }
    return name;
}

} // namespace

// DocumentMove.cpp lists the same columns in documentColumns; a column added here must be added
// there too, or the move leaves its values behind.
QString documentDatabaseScript()
{
    return QStringLiteral(
        "CREATE GENERATOR DOC_ID;\n"
        "CREATE TABLE DOCUMENTS (\n"
        "  DOC_ID INTEGER NOT NULL,\n"
        "  ATTACH_NAME VARCHAR(100) NOT NULL,\n"
        "  ATTACH_DOC BLOB SUB_TYPE 0 SEGMENT SIZE 80,\n"
        "  ATTACH_FILENAME VARCHAR(100),\n"
        "  ATTACH_FILEEXT VARCHAR(5),\n"
        "  ISSUE_DATE DATE,\n"
        "  EXPIRY_DATE DATE,\n"
        "  REMIND_DAYS SMALLINT,\n"
        "  GROUPID VARCHAR(20),\n"
        "  USERID VARCHAR(20),\n"
        "  AC_CODE VARCHAR(8),\n"
        "  PRODKEY INTEGER,\n"
        "  TRAN_CODE SMALLINT,\n"
        "  TRAN_NO INTEGER,\n"
        "  JOB_NO VARCHAR(15),\n"
        "  MODIFIED_DATE TIMESTAMP\n"
        ");\n"
        "ALTER TABLE DOCUMENTS ADD CONSTRAINT PK_DOCUMENTS PRIMARY KEY (DOC_ID);\n"
        "CREATE INDEX DOCUMENTS_IDX1 ON DOCUMENTS (AC_CODE);\n"
        "CREATE INDEX DOCUMENTS_IDX2 ON DOCUMENTS (PRODKEY);\n"
        "CREATE INDEX DOCUMENTS_IDX3 ON DOCUMENTS (TRAN_CODE, TRAN_NO);\n");
}

void createDocumentDatabase(const DatabaseName& name, const Credentials& administrator)
{
    // Stands outside the try block on purpose: if creating fails, perhaps because the file is
    // already there, the error leaves before dropDatabase() is reached and an existing database is
    // not removed.
    createDatabase(name, administrator);
    ScriptAssembly script;
    script.append(QStringLiteral("document database"), documentDatabaseScript());
    ScriptResult result;
    try {
        // The connection lives only inside this block, so it has ended before the database is
        // dropped below.
        ScopedConnection connection({name, administrator}, QStringLiteral("documents"));
        result = runScript(connection.database(), script.text());
    } catch (const DbError& error) {
        // A lost connection is reported in the same way as a failed statement, so both take the
        // clean-up path.
        result.errors << ScriptError{0, {}, error.message()};
    }
    if (result.succeeded())
        return;
    QStringList lines;
    for (const ScriptError& error : result.errors)
        lines << script.describe(error);
    try {
        dropDatabase(name, administrator);
    } catch (const DbError& error) {
        lines << QStringLiteral("The half-made database cannot be removed: ") + error.message();
    }
    throw DbError(lines.join(QLatin1Char('\n')));
}

} // namespace company

bool CreateDocDatabase(const QString& companyCode)
{
    // The document database goes beside the company database; only the file name changes.
    platform::db::DatabaseName folder = company::nameOf(AccountsConnection());
    // The path may use either separator, so the later one counts. "C:/data/X.FDB" gives 7, and the
    // first 8 characters, "C:/data/", remain. Without a separator the result is -1 and the folder
    // becomes empty.
    const qsizetype cut = std::max(folder.path.lastIndexOf(QLatin1Char('/')), folder.path.lastIndexOf(QLatin1Char('\\')));
    folder.path = folder.path.left(cut + 1);
    const platform::db::DatabaseName documents =
        folder.inFolder(platform::db::companyFileName(platform::db::CompanyFile::Documents, companyCode));
    company::createDocumentDatabase(documents, DbAdminCredentials());
    return true;
}
