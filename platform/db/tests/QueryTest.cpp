/*
 * Checks the small set of query functions against a scratch database that each test creates for
 * itself. Statements run through execute, single values come back through selectValue, and
 * procedures go through executeProcedure, with values passed as bound parameters. A failure
 * arrives as a DbError that carries the statement and the database's own message.
 */
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include "testkit/ScratchDatabase.h"

#include <gtest/gtest.h>

using namespace platform::db;

namespace {

TEST(Query, BoundValuesWithQuotesArriveUnchanged)
{
    testkit::ScratchDatabase scratch;
    const QSqlDatabase db = scratch.connection();
    execute(db, QStringLiteral("CREATE TABLE PARTY (CODE VARCHAR(10), NAME VARCHAR(60))"));
    // The value holds both kinds of quote, a semicolon and a comment mark. Pasted into the
    // statement text it would end the literal early; bound, it is plain data.
    const QString name = QStringLiteral("O'Brien's \"Freight\"; DROP TABLE PARTY; --");
    execute(db, QStringLiteral("INSERT INTO PARTY (CODE, NAME) VALUES (?, ?)"), {QStringLiteral("P1"), name});
    execute(db, QStringLiteral("INSERT INTO PARTY (CODE, NAME) VALUES (?, ?)"), {QStringLiteral("P2"), QStringLiteral("Zentu Überseefracht")});

    EXPECT_EQ(selectValue(db, QStringLiteral("SELECT NAME FROM PARTY WHERE CODE = ?"), {QStringLiteral("P1")}).toString(), name);
    EXPECT_EQ(selectValue(db, QStringLiteral("SELECT CODE FROM PARTY WHERE NAME = ?"), {name}).toString(), QStringLiteral("P1"));
    EXPECT_EQ(selectValue(db, QStringLiteral("SELECT NAME FROM PARTY WHERE CODE = ?"), {QStringLiteral("P2")}).toString(),
              QStringLiteral("Zentu Überseefracht"));
    // No matching row gives a null value and not an exception.
    EXPECT_TRUE(selectValue(db, QStringLiteral("SELECT NAME FROM PARTY WHERE CODE = ?"), {QStringLiteral("none")}).isNull());
    EXPECT_EQ(selectValue(db, QStringLiteral("SELECT COUNT(*) FROM PARTY")).toInt(), 2);
}

TEST(Query, AFailingStatementThrowsWithTheStatementAndTheDatabaseText)
{
    testkit::ScratchDatabase scratch;
    try {
        execute(scratch.connection(), QStringLiteral("SELECT * FROM NO_SUCH_TABLE"));
        // Reached only if execute returns normally, which would mean that the error was lost.
        FAIL() << "no error";
    } catch (const DbError& error) {
        EXPECT_EQ(error.statement(), QStringLiteral("SELECT * FROM NO_SUCH_TABLE"));
        EXPECT_TRUE(error.message().contains(QStringLiteral("NO_SUCH_TABLE"))) << error.what();
    }
}

TEST(Query, ProceduresTakeBoundInputsAndReturnTheirOutputs)
{
    testkit::ScratchDatabase scratch;
    const QSqlDatabase db = scratch.connection();
    execute(db, QStringLiteral("CREATE PROCEDURE GREET (NAME VARCHAR(40), TIMES INTEGER) RETURNS (TEXT VARCHAR(60), DOUBLED INTEGER) "
                               "AS BEGIN TEXT = 'Hello ' || NAME; DOUBLED = TIMES * 2; END"));
    // Inputs are bound by position, and the outputs come back in the order of the RETURNS list:
    // the text first, then 21 * 2 = 42.
    const QVariantList outputs = executeProcedure(db, QStringLiteral("GREET"), {QStringLiteral("d'Arcy"), 21});
    ASSERT_EQ(outputs.size(), 2);
    EXPECT_EQ(outputs[0].toString(), QStringLiteral("Hello d'Arcy"));
    EXPECT_EQ(outputs[1].toInt(), 42);
    // A procedure name cannot be bound like a value, so a name that carries more SQL must be
    // refused with an error.
    EXPECT_THROW(executeProcedure(db, QStringLiteral("GREET; DROP TABLE X"), {}), DbError);

    execute(db, QStringLiteral("CREATE TABLE CALLS (N INTEGER)"));
    execute(db, QStringLiteral("CREATE PROCEDURE RECORD_CALL AS BEGIN INSERT INTO CALLS VALUES (7); END"));
    // A procedure without RETURNS gives an empty list, which is no sign of failure; the row read
    // next proves that it ran.
    EXPECT_TRUE(executeProcedure(db, QStringLiteral("RECORD_CALL"), {}).isEmpty());
    EXPECT_EQ(selectValue(db, QStringLiteral("SELECT N FROM CALLS")).toInt(), 7);
}

} // namespace
