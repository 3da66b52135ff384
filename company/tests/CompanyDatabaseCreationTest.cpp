/*
 * Creates company and document databases from small SQL scripts in a temporary folder and checks
 * what is left afterwards: the files, the log lines, the reported errors and the rows. The fixture
 * writes the scripts, points TMPDIR at a folder of its own and builds a valid request, which a
 * test then spoils in one place before passing it to create(). Log lines gather in a member that
 * the tests compare with the expected sequence. The success case and the failing script run once
 * per script tool, so both tools are held to the same results; the other failures use the
 * in-process tool alone.
 */
#include "company/CompanyDatabaseCreation.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/IsqlRunner.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

using namespace company;
using namespace platform::db;

namespace {

// Small stand-ins for the carried scripts: definitions with a procedure body, default rows with
// quotes, so that creation is tested apart from the size of the real schema.
const std::map<QString, QString> goodScripts = {
    {QStringLiteral("AC"), QStringLiteral(
        "SET SQL DIALECT 3;\n"
        "SET NAMES UTF8;\n"
        "CREATE GENERATOR TRANNO;\n"
        "CREATE TABLE COMPANY (COMPANY_CODE VARCHAR(10) NOT NULL PRIMARY KEY, COMPANY_NAME VARCHAR(60));\n"
        "CREATE TABLE CURRENCY (CODE VARCHAR(3) NOT NULL PRIMARY KEY, NAME VARCHAR(40));\n"
        "SET TERM ^ ;\n"
        "CREATE PROCEDURE NEXT_TRAN_NO RETURNS (N INTEGER) AS\n"
        "BEGIN\n"
        "  N = GEN_ID(TRANNO, 1); /* one number; never reused */\n"
        "END^\n"
        "SET TERM ; ^\n")},
    {QStringLiteral("SP"), QStringLiteral(
        "-- shipping layer\n"
        "CREATE TABLE S_PORTS (CODE VARCHAR(5) NOT NULL PRIMARY KEY, NAME VARCHAR(40));\n")},
    {QStringLiteral("AC_DEFAULTS"), QStringLiteral(
        "INSERT INTO CURRENCY (CODE, NAME) VALUES ('BHD', 'Bahraini Dinar');\n"
        "COMMIT;\n")},
    {QStringLiteral("SP_DEFAULTS"), QStringLiteral(
        "INSERT INTO S_PORTS (CODE, NAME) VALUES ('BAH', 'Khalifa; ''Bin'' Salman');\n"
        "INSERT INTO S_PORTS (CODE, NAME) VALUES ('JEA', 'Jebel Ali');\n"
        "COMMIT;\n")},
};

const QString brokenShippingScript = QStringLiteral(
    "CREATE TABLE S_PORTS (CODE VARCHAR(5) NOT NULL PRIMARY KEY, NAME VARCHAR(40));\n"
    "CREATE TABLE S_PORTS (CODE VARCHAR(5));\n"
    "INSERT INTO NO_SUCH_TABLE VALUES (1);\n");

// The whole log of a successful creation, in order. The comparison is exact, so an added, dropped
// or reworded line fails the test.
const QStringList successLog = {
    QStringLiteral("Preparing..."),
    QStringLiteral("Creating database.."),
    QStringLiteral("Created Database for Acme Freight"),
    QStringLiteral("Preparing Document database.."),
    QStringLiteral("Created Document database.."),
    QStringLiteral("Close and Re-Login Zentu to access Acme Freight"),
};

class CompanyCreation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkpath(QStringLiteral("scripts"));
        // The folder's own name holds "DB_": only the file names get their prefixes.
        QDir(root.path()).mkpath(QStringLiteral("DB_data files"));
        QDir(root.path()).mkpath(QStringLiteral("tmp"));
        for (const auto& [name, text] : goodScripts)
            writeScript(name, text);
        // The variable belongs to the whole process, not to one test, so its old value is kept for
        // TearDown to put back. While it points into the test's folder, leftover script files can
        // be looked for there without meeting those of other programs.
        savedTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmpFolder()));
    }

    void TearDown() override { qputenv("TMPDIR", savedTmp); }

    // Opening for writing empties an existing file, so a test can call this after SetUp to replace
    // one script and keep the other three. The file is closed when the function returns, which
    // puts the text on disk before creation reads it.
    void writeScript(const QString& name, const QString& text)
    {
        QFile file(root.filePath(QStringLiteral("scripts/") + name + QStringLiteral(".sql")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    QString databaseFolder() const { return root.filePath(QStringLiteral("DB_data files")); }
    QString tmpFolder() const { return root.filePath(QStringLiteral("tmp")); }

    CompanyCreationRequest request(ScriptTool tool) const
    {
        CompanyCreationRequest request;
        request.companyCode = QStringLiteral("ACME");
        request.companyName = QStringLiteral("Acme Freight");
        request.databaseFolder = databaseFolder();
        request.scriptsFolder = root.filePath(QStringLiteral("scripts"));
        // The quote and the space make the password a hard case for any text that has to quote it,
        // and the rare fragment adm'in is easy to look for in the log.
        request.administrator = {QStringLiteral("SYSDBA"), QStringLiteral("adm'in pw")};
        request.tool = tool;
        // This callback receives an open connection to the new database after the scripts have
        // built its tables; without the COMPANY table from the AC script the insert would fail.
        request.writeCompany = [](const QSqlDatabase& db) {
            execute(db, QStringLiteral("INSERT INTO COMPANY (COMPANY_CODE, COMPANY_NAME) VALUES (?, ?)"),
                    {QStringLiteral("ACME"), QStringLiteral("Acme Freight")});
        };
        return request;
    }

    CompanyCreationResult create(const CompanyCreationRequest& request)
    {
        return createCompanyDatabases(request, [this](const QString& line) { log << line; });
    }

    // Subfolders are left out and the names come sorted, which is the default order of QDir, so a
    // result can be compared with a fixed list.
    QStringList filesIn(const QString& folder) const { return QDir(folder).entryList(QDir::Files); }

    QTemporaryDir root;
    QByteArray savedTmp;
    QStringList log;
};

class CompanyCreationByTool : public CompanyCreation, public ::testing::WithParamInterface<ScriptTool>
{
protected:
    // GTEST_SKIP returns from this function at once, so on a machine without isql the scripts are
    // not written and the test body does not run. The in-process variant is not affected.
    void SetUp() override
    {
        if (GetParam() == ScriptTool::Isql && findIsql().isEmpty())
            GTEST_SKIP() << "isql-fb is not installed";
        CompanyCreation::SetUp();
    }
};

TEST_P(CompanyCreationByTool, CreatesTheCompanyAndItsDocumentDatabaseFromTheScripts)
{
    const CompanyCreationResult result = create(request(GetParam()));
    ASSERT_TRUE(result.created) << result.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(result.errors.isEmpty());
    EXPECT_EQ(log, successLog);
    EXPECT_EQ(result.companyDatabase.path, databaseFolder() + QStringLiteral("/DB_ACME.FDB"));
    EXPECT_EQ(result.documentDatabase.path, databaseFolder() + QStringLiteral("/DOC_ACME.FDB"));
    // The exact list also shows that creation leaves no helper or half-made file beside the two
    // databases.
    EXPECT_EQ(filesIn(databaseFolder()), (QStringList{QStringLiteral("DB_ACME.FDB"), QStringLiteral("DOC_ACME.FDB")}));
    // The script file is gone and the password was never logged.
    EXPECT_TRUE(filesIn(tmpFolder()).filter(QStringLiteral("zentu-create")).isEmpty());
    EXPECT_TRUE(log.filter(QStringLiteral("adm'in")).isEmpty());

    // The new company opens from two connections of this process at once.
    const Credentials credentials{QStringLiteral("SYSDBA"), {}};
    ScopedConnection first({result.companyDatabase, credentials});
    ScopedConnection second({result.companyDatabase, credentials});
    EXPECT_EQ(selectValue(first.database(), QStringLiteral("SELECT COMPANY_NAME FROM COMPANY WHERE COMPANY_CODE = ?"),
                          {QStringLiteral("ACME")}).toString(), QStringLiteral("Acme Freight"));
    // The script wrote this value as 'Khalifa; ''Bin'' Salman'. It arrives whole only if the
    // semicolon inside the quotes did not end the statement and each doubled quote became a single
    // one.
    EXPECT_EQ(selectValue(second.database(), QStringLiteral("SELECT NAME FROM S_PORTS WHERE CODE = 'BAH'")).toString(),
              QStringLiteral("Khalifa; 'Bin' Salman"));
    EXPECT_EQ(selectValue(second.database(), QStringLiteral("SELECT COUNT(*) FROM CURRENCY")).toInt(), 1);
    // A new generator stands at 0 and GEN_ID adds 1, so the first number is 1. The call also
    // proves that the procedure was created whole, although its body and its comment hold
    // semicolons: SET TERM had moved the end of a statement to the caret.
    EXPECT_EQ(executeProcedure(first.database(), QStringLiteral("NEXT_TRAN_NO")).value(0).toInt(), 1);
    // The value 1 means that Firebird writes changed pages straight through to disk.
    EXPECT_EQ(selectValue(first.database(), QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")).toInt(), 1);

    ScopedConnection documents({result.documentDatabase, credentials});
    const QSqlDatabase doc = documents.database();
    EXPECT_EQ(selectValue(doc, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'DOCUMENTS'")).toInt(), 16);
    // System names are padded with blanks, hence the TRIM. The inner query sorts the names so that
    // the joined text can be compared with one fixed string.
    EXPECT_EQ(selectValue(doc, QStringLiteral("SELECT LIST(TRIM(RDB$INDEX_NAME)) FROM (SELECT RDB$INDEX_NAME FROM RDB$INDICES "
                                              "WHERE RDB$RELATION_NAME = 'DOCUMENTS' ORDER BY RDB$INDEX_NAME)")).toString(),
              QStringLiteral("DOCUMENTS_IDX1,DOCUMENTS_IDX2,DOCUMENTS_IDX3,PK_DOCUMENTS"));
    EXPECT_EQ(selectValue(doc, QStringLiteral("SELECT GEN_ID(DOC_ID, 1) FROM RDB$DATABASE")).toInt(), 1);
    // The length is passed because the content starts with a zero byte, where a QByteArray built
    // from the bare literal would end. Reading back the same bytes shows that the column keeps
    // binary content and does not treat it as text.
    execute(doc, QStringLiteral("INSERT INTO DOCUMENTS (DOC_ID, ATTACH_NAME, ATTACH_DOC) VALUES (?, ?, ?)"),
            {1, QStringLiteral("Bill of lading"), QByteArray("\x00\x01binary", 8)});
    EXPECT_EQ(selectValue(doc, QStringLiteral("SELECT ATTACH_DOC FROM DOCUMENTS WHERE DOC_ID = 1")).toByteArray(),
              QByteArray("\x00\x01binary", 8));
    // Document number 1 was stored just above, so a second row with it must break the primary key.
    EXPECT_THROW(execute(doc, QStringLiteral("INSERT INTO DOCUMENTS (DOC_ID, ATTACH_NAME) VALUES (1, 'again')")), DbError);
}

TEST_P(CompanyCreationByTool, AFailingStatementFailsTheCreationAndLeavesNothingBehind)
{
    // Replaces the good SP script that SetUp wrote; the other scripts stay valid, so the errors
    // below come from this one.
    writeScript(QStringLiteral("SP"), brokenShippingScript);
    bool rowsWritten = false;
    CompanyCreationRequest broken = request(GetParam());
    // The flag shows whether creation went on to the company's rows. After a script error it must
    // stop before that step.
    broken.writeCompany = [&rowsWritten](const QSqlDatabase&) { rowsWritten = true; };

    const CompanyCreationResult result = create(broken);
    EXPECT_FALSE(result.created);
    EXPECT_FALSE(rowsWritten);
    const QString errors = result.errors.join(QLatin1Char('\n'));
    EXPECT_TRUE(errors.contains(QStringLiteral("SP.sql line 2"))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("CREATE TABLE S_PORTS (CODE VARCHAR(5))"))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("SP.sql line 3"))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("NO_SUCH_TABLE"))) << errors.toStdString();
    // The size is asserted first because the checks below rely on the opening four lines. What
    // follows them in the log is left open, as its wording may differ between the tools.
    ASSERT_GE(log.size(), 4);
    EXPECT_EQ(log.mid(0, 4), (QStringList{QStringLiteral("Preparing..."), QStringLiteral("Creating database.."),
                                          QStringLiteral("Error:"), QStringLiteral("Unable to create database for New company")}));
    // The filter matches the two success lines that contain Created but not the earlier Creating
    // database.., which is expected here.
    EXPECT_TRUE(log.filter(QStringLiteral("Created")).isEmpty());
    EXPECT_TRUE(filesIn(databaseFolder()).isEmpty());
    EXPECT_TRUE(filesIn(tmpFolder()).filter(QStringLiteral("zentu-create")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(BothRunners, CompanyCreationByTool, ::testing::Values(ScriptTool::Isql, ScriptTool::InProcess),
                         [](const ::testing::TestParamInfo<ScriptTool>& info) {
                             // The returned text becomes part of the test's name, where googletest
                             // accepts letters, digits and underscores.
                             return info.param == ScriptTool::Isql ? std::string("Isql") : std::string("InProcess");
                         });

// The log starts with the error and has no Preparing... line, unlike a failure inside a script.
// The missing file is thus noticed before any work on the databases begins.
TEST_F(CompanyCreation, AMissingCarriedScriptFailsBeforeAnythingIsCreated)
{
    QFile::remove(root.filePath(QStringLiteral("scripts/SP_DEFAULTS.sql")));
    const CompanyCreationResult result = create(request(ScriptTool::InProcess));
    EXPECT_FALSE(result.created);
    ASSERT_EQ(result.errors.size(), 1);
    EXPECT_TRUE(result.errors[0].contains(QStringLiteral("SP_DEFAULTS.sql is missing"))) << result.errors[0].toStdString();
    EXPECT_EQ(log.mid(0, 2), (QStringList{QStringLiteral("Error:"), QStringLiteral("Unable to create database for New company")}));
    EXPECT_TRUE(filesIn(databaseFolder()).isEmpty());
}

// The clean-up after a failure must tell files it made from files it found. The existing file
// holds plain text and not a database, so both its content and its presence can be checked, and
// the file list shows that no document database was made beside it.
TEST_F(CompanyCreation, AnExistingCompanyDatabaseIsNeitherOverwrittenNorRemoved)
{
    QFile existing(databaseFolder() + QStringLiteral("/DB_ACME.FDB"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("someone else's company");
    existing.close();

    const CompanyCreationResult result = create(request(ScriptTool::InProcess));
    EXPECT_FALSE(result.created);
    EXPECT_TRUE(result.errors.join(QString()).contains(QStringLiteral("already exists")));
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("someone else's company"));
    EXPECT_EQ(filesIn(databaseFolder()), QStringList{QStringLiteral("DB_ACME.FDB")});
}

TEST_F(CompanyCreation, AFailureWritingTheCompanyRowsRemovesTheNewDatabase)
{
    CompanyCreationRequest failing = request(ScriptTool::InProcess);
    // The insert succeeds first, so the exception strikes when the database already holds a row.
    // Creation has to catch it, pass its text on as the sole error and remove the file, even
    // though this connection was using it a moment before.
    failing.writeCompany = [](const QSqlDatabase& db) {
        execute(db, QStringLiteral("INSERT INTO COMPANY (COMPANY_CODE) VALUES (?)"), {QStringLiteral("ACME")});
        throw std::runtime_error("The financial year has no periods");
    };
    const CompanyCreationResult result = create(failing);
    EXPECT_FALSE(result.created);
    EXPECT_EQ(result.errors, QStringList{QStringLiteral("The financial year has no periods")});
    EXPECT_TRUE(log.filter(QStringLiteral("Created")).isEmpty());
    EXPECT_TRUE(filesIn(databaseFolder()).isEmpty());
}

TEST_F(CompanyCreation, ACompanyCodeThatIsNotLettersAndDigitsIsRefused)
{
    CompanyCreationRequest bad = request(ScriptTool::InProcess);
    bad.companyCode = QStringLiteral("../ACME");
    const CompanyCreationResult result = create(bad);
    EXPECT_FALSE(result.created);
    EXPECT_TRUE(filesIn(databaseFolder()).isEmpty());
    // The code points one folder up, so the parent is checked too. It normally holds subfolders
    // and no files, which means that any file found there would have been written outside the
    // database folder.
    EXPECT_TRUE(filesIn(root.path()).isEmpty());
}

} // namespace
