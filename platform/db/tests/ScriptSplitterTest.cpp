/*
 * Feeds whole scripts to splitScript and compares the statements, line numbers, kinds and errors
 * that come back with fixed expectations; no database is involved. The first two tests fix where a
 * statement begins and ends, the third which kind and argument it is given, and the last which
 * line an error names and how many statements are still delivered beside it.
 */
#include "platform/db/ScriptSplitter.h"

#include <gtest/gtest.h>

using namespace platform::db;
using Kind = ScriptStatement::Kind;

namespace {

// Reduces the result to its texts, so one comparison covers the number, order and wording of the
// statements.
QStringList texts(const SplitScript& split)
{
    QStringList result;
    for (const ScriptStatement& statement : split.statements)
        result << statement.text;
    return result;
}

TEST(ScriptSplitter, SplitsAtTerminatorsOutsideCommentsAndQuotes)
{
    const SplitScript split = splitScript(QStringLiteral(
        "-- leading comment; not a statement\n"
        "CREATE TABLE \"A;B\" (X VARCHAR(10) DEFAULT 'a;b', Y VARCHAR(10) DEFAULT 'it''s;');\n"
        "/* block; comment\n spanning lines */ INSERT INTO T VALUES (q'{x;'y}');\n"
        "INSERT INTO T VALUES ('--not a comment'); -- trailing; comment\n"
        ";\n"
        "select 1 from rdb$database;"));
    EXPECT_TRUE(split.errors.isEmpty());
    EXPECT_EQ(texts(split), (QStringList{
        QStringLiteral("CREATE TABLE \"A;B\" (X VARCHAR(10) DEFAULT 'a;b', Y VARCHAR(10) DEFAULT 'it''s;')"),
        QStringLiteral("INSERT INTO T VALUES (q'{x;'y}')"),
        QStringLiteral("INSERT INTO T VALUES ('--not a comment')"),
        QStringLiteral("select 1 from rdb$database")}));
    // ASSERT rather than EXPECT: the indexed reads below need all four entries.
    ASSERT_EQ(split.statements.size(), 4);
    EXPECT_EQ(split.statements[0].firstLine, 2);
    EXPECT_EQ(split.statements[1].firstLine, 4);
    EXPECT_EQ(split.statements[2].firstLine, 5);
    EXPECT_EQ(split.statements[3].firstLine, 7);
}

TEST(ScriptSplitter, SetTermChangesTheTerminatorForProcedureBodies)
{
    // While "^" is the terminator, the semicolons in the body stay in its text. Both SET TERM
    // commands are consumed by the splitter, so four commands give two statements.
    const SplitScript split = splitScript(QStringLiteral(
        "SET TERM ^ ;\n"
        "CREATE PROCEDURE P RETURNS (X INTEGER) AS\nBEGIN\n  X = 1;\n  SUSPEND;\nEND^\n"
        "set term ; ^\n"
        "COMMIT;\n"));
    EXPECT_TRUE(split.errors.isEmpty());
    ASSERT_EQ(split.statements.size(), 2);
    EXPECT_EQ(split.statements[0].text, QStringLiteral("CREATE PROCEDURE P RETURNS (X INTEGER) AS\nBEGIN\n  X = 1;\n  SUSPEND;\nEND"));
    EXPECT_EQ(split.statements[0].firstLine, 2);
    EXPECT_EQ(split.statements[0].lastLine, 6);
    EXPECT_EQ(split.statements[1].kind, Kind::Commit);
}

TEST(ScriptSplitter, ClassifiesClientCommands)
{
    struct Case
    {
        const char* statement;
        Kind kind;
        const char* argument;
    };
    // The first word does not decide the kind: COMMIT RETAIN, ROLLBACK TO SAVEPOINT and SET
    // GENERATOR are expected as Sql. The argument of SET NAMES comes back in upper case, utf8 as
    // UTF8.
    const Case cases[] = {
        {"COMMIT", Kind::Commit, ""},
        {"commit work", Kind::Commit, ""},
        {"ROLLBACK", Kind::Rollback, ""},
        {"SET SQL DIALECT 3", Kind::SetSqlDialect, "3"},
        {"SET NAMES utf8", Kind::SetNames, "UTF8"},
        {"SET AUTODDL ON", Kind::ClientSetting, ""},
        {"SET ECHO OFF", Kind::ClientSetting, ""},
        {"SET GENERATOR DOC_ID TO 44", Kind::Sql, ""},
        {"SET STATISTICS INDEX IDX1", Kind::Sql, ""},
        {"ROLLBACK TO SAVEPOINT S1", Kind::Sql, ""},
        {"COMMIT RETAIN", Kind::Sql, ""},
    };
    for (const Case& c : cases) {
        // The terminator is added here because a statement without one is reported as an error, as
        // the next test shows.
        const SplitScript split = splitScript(QString::fromUtf8(c.statement) + QStringLiteral(";"));
        ASSERT_EQ(split.statements.size(), 1) << c.statement;
        EXPECT_EQ(split.statements[0].kind, c.kind) << c.statement;
        EXPECT_EQ(split.statements[0].argument, QString::fromUtf8(c.argument)) << c.statement;
    }
}

TEST(ScriptSplitter, ReportsWhatCannotBeSplit)
{
    struct Case
    {
        const char* script;
        int line;
        int statementsBefore;
    };
    const Case cases[] = {
        {"SELECT 1 FROM RDB$DATABASE;\nINSERT INTO T VALUES ('open\n);\n", 2, 1},
        {"SELECT 1 FROM RDB$DATABASE;\n\n/* open comment", 3, 1},
        {"SELECT 1 FROM RDB$DATABASE;\nSELECT 2 FROM RDB$DATABASE", 2, 1},
        {"SET TERM ^ ;\nSELECT 1 FROM RDB$DATABASE;\n", 2, 0},
        {"SELECT \"open FROM T;", 1, 0},
        {"SET TERM ;\n", 1, 0},
    };
    for (const Case& c : cases) {
        const SplitScript split = splitScript(QString::fromUtf8(c.script));
        ASSERT_EQ(split.errors.size(), 1) << c.script;
        EXPECT_EQ(split.errors[0].line, c.line) << c.script;
        EXPECT_FALSE(split.errors[0].message.isEmpty());
        EXPECT_EQ(split.statements.size(), c.statementsBefore) << c.script;
    }
}

} // namespace
