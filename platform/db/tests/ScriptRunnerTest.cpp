/*
 * Runs whole SQL scripts from a string over an open connection and checks the result and the data
 * left behind. The runner works through the statements in order, counts those it ran and collects
 * errors with line, statement and message, without stopping at the first one. Commands such as SET
 * TERM, COMMIT and ROLLBACK steer the run itself. The tests read the outcome through the same
 * scratch connection.
 */
#include "platform/db/Query.h"
#include "platform/db/ScriptRunner.h"

#include "testkit/ScratchDatabase.h"

#include <gtest/gtest.h>

using namespace platform::db;

namespace {

// The trigger and procedure bodies contain semicolons, so the terminator changes to ^ around them
// and back afterwards. The data rows rely on the trigger for their ID, and the first name holds a
// semicolon and doubled quotes inside a literal.
const QString schemaScript = QStringLiteral(
    "SET SQL DIALECT 3;\n"
    "SET NAMES UTF8;\n"
    "CREATE GENERATOR GEN_T;\n"
    "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40));\n"
    "SET TERM ^ ;\n"
    "CREATE TRIGGER T_BI FOR T BEFORE INSERT AS\n"
    "BEGIN\n"
    "  IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_T, 1); -- keys from the generator\n"
    "END^\n"
    "CREATE PROCEDURE T_COUNT RETURNS (N INTEGER) AS\n"
    "DECLARE VARIABLE X INTEGER;\n"
    "BEGIN\n"
    "  SELECT COUNT(*) FROM T INTO :X;\n"
    "  N = X;\n"
    "END^\n"
    "SET TERM ; ^\n"
    "INSERT INTO T (NAME) VALUES ('one; with ''quotes''');\n"
    "INSERT INTO T (NAME) VALUES ('two');\n"
    "COMMIT;\n");

TEST(ScriptRunner, RunsDefinitionsProceduresAndDataInOrder)
{
    testkit::ScratchDatabase scratch;
    const ScriptResult result = runScript(scratch.connection(), schemaScript);
    ASSERT_TRUE(result.succeeded()) << result.errors.value(0).message.toStdString();
    // The six are the generator, the table, the trigger, the procedure and the two inserts. The
    // SET lines and COMMIT are not counted.
    EXPECT_EQ(result.statementsRun, 6);
    EXPECT_EQ(executeProcedure(scratch.connection(), QStringLiteral("T_COUNT")).value(0).toInt(), 2);
    // The first inserted row got ID 1 from the generator through the trigger. Its semicolon did
    // not split the statement, and each doubled quote was stored as a single one.
    EXPECT_EQ(selectValue(scratch.connection(), QStringLiteral("SELECT NAME FROM T WHERE ID = 1")).toString(),
              QStringLiteral("one; with 'quotes'"));
}

TEST(ScriptRunner, CollectsEveryFailingStatementAndGoesOn)
{
    testkit::ScratchDatabase scratch;
    const ScriptResult result = runScript(scratch.connection(), QStringLiteral(
        "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY);\n"
        "INSERT INTO NO_SUCH (ID) VALUES (1);\n"
        "INSERT INTO T (ID) VALUES (1);\n"
        "CREATE TABLE T (OTHER INTEGER);\n"
        "INSERT INTO T (ID) VALUES (1);\n"
        "INSERT INTO T (ID) VALUES (2);\n"
        "SET SQL DIALECT 1;\n"
        "INSERT INTO T (ID) VALUES ('unterminated);\n"));
    ASSERT_EQ(result.errors.size(), 5);
    const int lines[] = {2, 4, 5, 7, 8};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(result.errors[i].line, lines[i]) << i;
    EXPECT_EQ(result.errors[0].statement, QStringLiteral("INSERT INTO NO_SUCH (ID) VALUES (1)"));
    EXPECT_TRUE(result.errors[0].message.contains(QStringLiteral("NO_SUCH"))) << result.errors[0].message.toStdString();
    EXPECT_TRUE(result.errors[1].message.contains(QStringLiteral("already exists"))) << result.errors[1].message.toStdString();
    // The wording for a repeated key may name the primary key or uniqueness, so either is
    // accepted.
    EXPECT_TRUE(result.errors[2].message.contains(QStringLiteral("PRIMARY"), Qt::CaseInsensitive)
                || result.errors[2].message.contains(QStringLiteral("unique"), Qt::CaseInsensitive))
        << result.errors[2].message.toStdString();
    // The good statements around the failures were kept.
    EXPECT_EQ(selectValue(scratch.connection(), QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 2);
}

TEST(ScriptRunner, RollbackDiscardsDataSinceTheLastCommit)
{
    testkit::ScratchDatabase scratch;
    // Row 1 is committed, row 2 is discarded by ROLLBACK, and row 3 is kept although no COMMIT
    // follows it: the end of the script keeps open work.
    const ScriptResult result = runScript(scratch.connection(), QStringLiteral(
        "CREATE TABLE T (ID INTEGER);\n"
        "INSERT INTO T VALUES (1);\n"
        "COMMIT;\n"
        "INSERT INTO T VALUES (2);\n"
        "ROLLBACK;\n"
        "INSERT INTO T VALUES (3);\n"));
    ASSERT_TRUE(result.succeeded());
    EXPECT_EQ(selectValue(scratch.connection(), QStringLiteral("SELECT LIST(ID) FROM T")).toString(), QStringLiteral("1,3"));
}

} // namespace
