/*
 * Runs SQL script files through the external isql tool and compares what the tool did with what
 * the runner reports. Each test writes a script into its own temporary folder, calls runIsqlScript
 * and checks the ScriptResult. Where a database is involved, a connection of this process then
 * reads the data, which shows that the tool's work reached the same file. Failures of statements,
 * of starting the tool and of its exit code must all end up in the same error list. The tests are
 * skipped where the tool is not installed.
 */
#include "platform/db/Connection.h"
#include "platform/db/CreateDatabase.h"
#include "platform/db/IsqlRunner.h"
#include "platform/db/Query.h"

#include "testkit/ScratchDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::db;

namespace {

// Writes the script as UTF-8 and returns its path. The local QFile closes when the function
// returns, so the text is on disk before the tool starts. A second call with the same folder
// overwrites the first script. The open check is an EXPECT because gtest's ASSERT macros need a
// function that returns void.
QString writeScript(const QTemporaryDir& folder, const QString& text)
{
    // A folder name with blanks: the path must reach the tool as one argument.
    QDir(folder.path()).mkpath(QStringLiteral("my scripts"));
    const QString path = folder.filePath(QStringLiteral("my scripts/run me.sql"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    return path;
}

class IsqlRunnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so the bodies need no check of
        // their own.
        if (findIsql().isEmpty())
            GTEST_SKIP() << "isql-fb is not installed";
    }
    // Every test gets a new fixture object and with it a new folder, which is deleted with its
    // contents when the test ends.
    QTemporaryDir folder;
};

TEST_F(IsqlRunnerTest, CreatesADatabaseThatThisProcessThenOpens)
{
    const QString database = folder.filePath(QStringLiteral("made by isql.fdb"));
    // The script names its own database in CREATE DATABASE, so runIsqlScript gets no options here.
    // The umlaut in the inserted row checks the encoding all the way from the script file to the
    // value read back.
    const QString script = writeScript(folder, QStringLiteral(
        "CREATE DATABASE '%1' USER 'SYSDBA' PAGE_SIZE 16384 DEFAULT CHARACTER SET UTF8;\n"
        "CREATE TABLE T (NAME VARCHAR(20));\n"
        "INSERT INTO T VALUES ('Überfahrt');\n"
        "COMMIT;\n").arg(database));
    const ScriptResult result = runIsqlScript(script);
    ASSERT_TRUE(result.succeeded()) << result.errors.value(0).message.toStdString();
    ScopedConnection connection({DatabaseName::embedded(database), {QStringLiteral("SYSDBA"), {}}});
    EXPECT_EQ(selectValue(connection.database(), QStringLiteral("SELECT NAME FROM T")).toString(), QStringLiteral("Überfahrt"));
}

TEST_F(IsqlRunnerTest, RunsOnADatabaseThisProcessHoldsOpen)
{
    testkit::ScratchDatabase scratch;
    execute(scratch.connection(), QStringLiteral("CREATE TABLE T (A INTEGER)"));
    // The tool works in a connection of its own, so the row must be committed before the scratch
    // connection can see it.
    const QString script = writeScript(folder, QStringLiteral("INSERT INTO T VALUES (7);\nCOMMIT;\n"));
    IsqlOptions options;
    options.database = DatabaseName::embedded(scratch.path());
    options.credentials = {QStringLiteral("SYSDBA"), QStringLiteral("any")};
    const ScriptResult result = runIsqlScript(script, options);
    ASSERT_TRUE(result.succeeded()) << result.errors.value(0).message.toStdString();
    EXPECT_EQ(selectValue(scratch.connection(), QStringLiteral("SELECT A FROM T")).toInt(), 7);
}

TEST_F(IsqlRunnerTest, CollectsEachFailureWithItsStatement)
{
    testkit::ScratchDatabase scratch;
    execute(scratch.connection(), QStringLiteral("CREATE TABLE T (A INTEGER NOT NULL PRIMARY KEY)"));
    const QString script = writeScript(folder, QStringLiteral(
        "INSERT INTO T VALUES (1);\n"
        "INSERT INTO NO_SUCH VALUES (1);\n"
        "\n"
        "INSERT INTO T VALUES (1);\n"
        "SET TERM ^ ;\n"
        "CREATE PROCEDURE BROKEN AS\nBEGIN\n  NOT VALID PSQL;\nEND^\n"
        "SET TERM ; ^\n"
        "INSERT INTO T VALUES (2);\n"
        "COMMIT;\n"));
    IsqlOptions options;
    options.database = DatabaseName::embedded(scratch.path());
    const ScriptResult result = runIsqlScript(script, options);
    ASSERT_EQ(result.errors.size(), 3) << result.output.toStdString();
    // The statement is reported without its terminator.
    EXPECT_EQ(result.errors[0].statement, QStringLiteral("INSERT INTO NO_SUCH VALUES (1)"));
    EXPECT_EQ(result.errors[0].line, 2);
    EXPECT_TRUE(result.errors[0].message.contains(QStringLiteral("NO_SUCH")));
    EXPECT_EQ(result.errors[1].statement, QStringLiteral("INSERT INTO T VALUES (1)"));
    EXPECT_EQ(result.errors[1].line, 4);
    EXPECT_EQ(result.errors[2].line, 6);
    EXPECT_TRUE(result.errors[2].statement.startsWith(QStringLiteral("CREATE PROCEDURE BROKEN")));
    // Rows 1 and 2 show that the statements before and after the failures ran and were committed.
    EXPECT_EQ(selectValue(scratch.connection(), QStringLiteral("SELECT LIST(A) FROM T")).toString(), QStringLiteral("1,2"));
}

TEST_F(IsqlRunnerTest, AMissingToolOrScriptIsAnError)
{
    IsqlOptions options;
    options.program = folder.filePath(QStringLiteral("no-such-isql"));
    // The script itself is valid here, so the missing program is the one possible cause of
    // failure; the next check reverses this with the default program and a missing script.
    EXPECT_FALSE(runIsqlScript(writeScript(folder, QStringLiteral("COMMIT;\n")), options).succeeded());
    EXPECT_FALSE(runIsqlScript(folder.filePath(QStringLiteral("missing.sql"))).succeeded());
}

TEST_F(IsqlRunnerTest, ANonZeroExitCodeIsAFailureEvenWithoutAReport)
{
    // A shell stand-in that prints nothing recognisable and fails.
    const QString fake = folder.filePath(QStringLiteral("fake-isql"));
    QFile file(fake);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\necho something odd\nexit 3\n");
    // The file must be closed first: this writes out its buffer, and Linux refuses to run a
    // program that is still open for writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    IsqlOptions options;
    options.program = fake;
    const ScriptResult result = runIsqlScript(writeScript(folder, QStringLiteral("COMMIT;\n")), options);
    // One error stands for the whole run, since no statement can be blamed. Its message carries
    // both the exit code and the tool's output, so that the cause can be found.
    ASSERT_EQ(result.errors.size(), 1);
    EXPECT_TRUE(result.errors[0].message.contains(QStringLiteral("exit code 3"))) << result.errors[0].message.toStdString();
    EXPECT_TRUE(result.errors[0].message.contains(QStringLiteral("something odd")));
}

} // namespace
