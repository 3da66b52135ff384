// One-statement updates, inserts, deletes and single-value reads with their failure contracts.
#include "QStringPrinter.h"
#include "SessionDatabase.h"

#include "app/shared/DataSetCache.h"
#include "app/shared/ExecScript.h"
#include "app/shared/Globals.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlStatements.h"
#include "platform/db/DataPacket.h"
#include "platform/db/DbError.h"
#include "platform/ui/DialogHook.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sessiontest;
using platform::db::DbError;

namespace {

// Gives each test its own database with three known rows in NOTES, and a dialog recorder that lets
// a test count the messages a call has shown.
class SqlStatementsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database.exec("CREATE TABLE NOTES (ID INTEGER NOT NULL PRIMARY KEY, NOTE VARCHAR(40), FIN_YR_CODE INTEGER, "
                      "PRINTCOUNT INTEGER, MODIFIEDON TIMESTAMP)");
        // The rows differ where the tests need it: years 7, 7 and 8, print counts NULL, 4 and
        // NULL, and a NULL timestamp in the third.
        database.exec("INSERT INTO NOTES VALUES (1, 'one', 7, NULL, '2024-01-01 10:00:00')");
        database.exec("INSERT INTO NOTES VALUES (2, 'two', 7, 4, '2024-03-01 10:00:00')");
        database.exec("INSERT INTO NOTES VALUES (3, 'three', 8, NULL, NULL)");
    }

    int notes() const { return database.value("SELECT COUNT(*) FROM NOTES").toInt(); }

    SessionDatabase database;
    // Collects what the called code would show on screen; shown() keeps the order, so a test can
    // tie a message to the call that caused it.
    ui::DialogAnswers dialogs;
};

TEST_F(SqlStatementsTest, UpdatesReportChangedRowsAndSwallowErrors)
{
    // The apostrophes would end the literal early if the value were pasted into the statement, so
    // reading it back unchanged shows that it is bound.
    EXPECT_TRUE(UpdateField(AccountsConnection(), "NOTES", "NOTE = :NOTE", " WHERE ID = 1", {{"NOTE", "O'Brien's"}}));
    EXPECT_EQ(database.value("SELECT NOTE FROM NOTES WHERE ID = 1").toString(), "O'Brien's");
    // No matching row: false, except through the second connection, which only reports that it ran.
    EXPECT_FALSE(UpdateField(AccountsConnection(), "NOTES", "NOTE = 'x'", " WHERE ID = 99"));
    EXPECT_FALSE(UpdateFieldEx(AccountsConnection(), "NOTES", "NOTE = 'x' WHERE ID = 99"));
    EXPECT_TRUE(UpdateFieldFD("NOTES", "NOTE = 'x'", " WHERE ID = 99"));
    // Parameter names work with or without the leading colon: NOTE and :ID are mixed in one call.
    EXPECT_TRUE(UpdateFieldEx(AccountsConnection(), "NOTES", "NOTE = :NOTE WHERE ID = :ID", {{"NOTE", "y"}, {":ID", 2}}));
    EXPECT_EQ(database.value("SELECT NOTE FROM NOTES WHERE ID = 2").toString(), "y");
    // Database refusals and names that are not identifiers: false, without a message.
    EXPECT_FALSE(UpdateField(AccountsConnection(), "NOTES", "NO_SUCH_COLUMN = 1", " WHERE ID = 1"));
    EXPECT_FALSE(UpdateFieldFD("NOTES", "NO_SUCH_COLUMN = 1", ""));
    // Pasted in as it stands, this table name would set NOTE to 'z' in all rows and comment out
    // the rest. The count below therefore looks for 'z' as well as 'w'.
    EXPECT_FALSE(UpdateField(AccountsConnection(), "NOTES SET NOTE = 'z' --", "NOTE = 'w'", ""));
    EXPECT_EQ(database.value("SELECT COUNT(*) FROM NOTES WHERE NOTE IN ('z', 'w')").toInt(), 0);
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(SqlStatementsTest, StatementsOnTheAccountsConnectionShowTheDatabaseError)
{
    // The semicolon belongs to the bound value, so the text is stored whole and does not start a
    // second statement.
    EXPECT_TRUE(InsertRow("NOTES", "ID, NOTE", ":ID, :NOTE", {{"ID", 4}, {"NOTE", "four; DROP TABLE NOTES"}}));
    EXPECT_EQ(database.value("SELECT NOTE FROM NOTES WHERE ID = 4").toString(), "four; DROP TABLE NOTES");
    // ID 1 is taken by SetUp, so the primary key refuses the row. This is the first of the two
    // expected messages.
    EXPECT_FALSE(InsertRow("NOTES", "ID, NOTE", "1, 'again'"));
    EXPECT_TRUE(ExecAcctSQL("UPDATE NOTES SET NOTE = :NOTE WHERE ID = 3", {{"NOTE", "3"}}));
    EXPECT_FALSE(ExecAcctSQL("UPDATE NO_SUCH_TABLE SET X = 1"));
    // Two of the four calls fail, and only those leave a message. ASSERT stops the test here,
    // because the lines below index into the list.
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].type, ui::MsgType::Error);
    EXPECT_TRUE(dialogs.shown()[0].text.contains("PRIMARY or UNIQUE KEY", Qt::CaseInsensitive));
    EXPECT_TRUE(dialogs.shown()[1].text.contains("NO_SUCH_TABLE"));
}

TEST_F(SqlStatementsTest, DeleteRowsNeverTakesABlankConditionForEveryRow)
{
    // A null string and one of spaces only must both be refused with a message. Run without a
    // condition, the statement would empty the table, so the count has to stay at 3.
    for (const QString& blank : {QString(), QString("   ")}) {
        EXPECT_FALSE(DeleteRows("NOTES", blank));
        EXPECT_EQ(notes(), 3);
    }
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].type, ui::MsgType::Error);
    EXPECT_TRUE(DeleteRows("NOTES", "WHERE NOTE = :NOTE", {{"NOTE", "two"}}));
    EXPECT_EQ(notes(), 2);
    // The name carries a second statement, so it is refused as a whole: row 1, which the condition
    // would match, is still there.
    EXPECT_FALSE(DeleteRows("NOTES; DELETE FROM USERS", "WHERE ID = 1"));
    EXPECT_EQ(notes(), 2);
}

TEST_F(SqlStatementsTest, PrintCountsStartFromZeroInTheOpenYear)
{
    // IncPrintCount is not given a year and takes it from this global. Row 1 goes from NULL to 1
    // and row 2 from 4 to 5, while row 3 belongs to year 8 and keeps its NULL.
    gvFinYrCode = 7;
    IncPrintCount("NOTES", "ID", 1);
    IncPrintCount("NOTES", "ID", 2);
    IncPrintCount("NOTES", "ID", 3);  // another year's row
    EXPECT_EQ(database.value("SELECT PRINTCOUNT FROM NOTES WHERE ID = 1").toInt(), 1);
    EXPECT_EQ(database.value("SELECT PRINTCOUNT FROM NOTES WHERE ID = 2").toInt(), 5);
    EXPECT_TRUE(database.value("SELECT PRINTCOUNT FROM NOTES WHERE ID = 3").isNull());
    // Here a database error reaches the caller as an exception, unlike UpdateField, which turns it
    // into false.
    EXPECT_THROW(IncPrintCount("NOTES", "NO_SUCH_COLUMN", 1), DbError);
}

TEST_F(SqlStatementsTest, SingleValuesAndCounts)
{
    QVariant value;
    // The value is picked by field name, not by position or by being the only column.
    GetSingleValue("SELECT NOTE, ID FROM NOTES WHERE ID = :ID", "NOTE", value, {{"ID", 2}});
    EXPECT_EQ(value.toString(), "two");
    // value still holds "two" from the call before, so this shows that a query without rows resets
    // it to null.
    GetSingleValue("SELECT NOTE FROM NOTES WHERE ID = 99", "NOTE", value);
    EXPECT_TRUE(value.isNull());
    EXPECT_THROW(GetSingleValue("SELECT NOTE FROM NOTES", "NO_SUCH_FIELD", value), DbError);
    // No order is asked for, so the test relies only on some ID coming back, not on which one.
    GetFirstValue("NOTES", "ID", value);
    EXPECT_FALSE(value.isNull());
    database.exec("DELETE FROM NOTES");
    GetFirstValue("NOTES", "ID", value);
    EXPECT_TRUE(value.isNull());
    database.exec("INSERT INTO NOTES (ID, MODIFIEDON) VALUES (1, '2024-01-01 10:00:00')");
    database.exec("INSERT INTO NOTES (ID, MODIFIEDON) VALUES (2, '2024-03-01 10:00:00')");
    // The limit is inclusive: the row stamped exactly 10:00:00 counts, which gives 2. One second
    // later it drops out and 1 is left.
    EXPECT_EQ(CountModifiedSince("NOTES", QDateTime(QDate(2024, 1, 1), QTime(10, 0))), 2);
    EXPECT_EQ(CountModifiedSince("NOTES", QDateTime(QDate(2024, 1, 1), QTime(10, 0, 1))), 1);
}

TEST_F(SqlStatementsTest, HiddenFormsLeaveTheMenus)
{
    // Emptied first so that each package has a single row and the lookups by PKGCODE below are
    // unambiguous.
    database.exec("DELETE FROM MODULES");
    database.exec("INSERT INTO MODULES (PKGCODE, FORMNO, FORMDESCRIPTION, SHOWITEM) VALUES ('AC', 106, 'Cost Centre', 1)");
    // Shares form number 106 with the accounts row, so hiding by number alone would be noticed.
    database.exec("INSERT INTO MODULES (PKGCODE, FORMNO, FORMDESCRIPTION, SHOWITEM) VALUES ('SP', 106, 'Other', 1)");
    HideModuleForm("AC", 106);
    EXPECT_EQ(database.value("SELECT SHOWITEM FROM MODULES WHERE PKGCODE = 'AC'").toInt(), 0);
    EXPECT_EQ(database.value("SELECT SHOWITEM FROM MODULES WHERE PKGCODE = 'SP'").toInt(), 1);
}

TEST_F(SqlStatementsTest, ScriptsRunFromTextOrFile)
{
    // With true the first argument is the script itself; with false it is the path of a file to
    // read.
    EXPECT_TRUE(ExecScript("CREATE TABLE EXTRA (A INTEGER);\nINSERT INTO EXTRA VALUES (1);\n", true));
    EXPECT_EQ(database.value("SELECT COUNT(*) FROM EXTRA").toInt(), 1);
    // One failing statement makes the whole call false, even though the one before it is valid.
    EXPECT_FALSE(ExecScript("INSERT INTO EXTRA VALUES (2);\nINSERT INTO NO_SUCH_TABLE VALUES (3);\n", true));
    QTemporaryDir folder;
    QFile script(folder.filePath("upgrade.sql"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // SET TERM makes ^ the terminator, so the semicolons inside the procedure body do not split
    // it. The script then switches back to the semicolon for the closing EXECUTE.
    script.write("SET TERM ^ ;\nCREATE PROCEDURE P_EXTRA AS BEGIN INSERT INTO EXTRA VALUES (9); END^\nSET TERM ; ^\n"
                 "EXECUTE PROCEDURE P_EXTRA;\n");
    // Closing flushes the buffered text; ExecScript opens the file by name and could otherwise
    // read it incomplete.
    script.close();
    EXPECT_TRUE(ExecScript(script.fileName(), false));
    // Filters on 9, the value only the procedure inserts, so rows from the earlier scripts do not
    // matter.
    EXPECT_EQ(database.value("SELECT COUNT(*) FROM EXTRA WHERE A = 9").toInt(), 1);
    EXPECT_FALSE(ExecScript(folder.filePath("missing.sql"), false));
    // Three scripts ran with a mix of success and failure, yet failure is reported through the
    // return value alone.
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(SqlStatementsTest, QueryResultsAreCachedAsDataPackets)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("notes.cds");
    // Year 7 selects rows 1 and 2, and the ORDER BY makes rows[1] dependably the note "two".
    SaveDataSetCache(file, "SELECT ID, NOTE FROM NOTES WHERE FIN_YR_CODE = :YEAR ORDER BY ID", {{"YEAR", 7}});
    const platform::db::DataPacket cache = platform::db::readDataPacketFile(file);
    ASSERT_EQ(cache.rows.size(), 2u);
    EXPECT_EQ(cache.rows[1][cache.fieldIndex("NOTE")].toString(), "two");
    EXPECT_THROW(SaveDataSetCache(file, "SELECT * FROM NO_SUCH_TABLE"), DbError);
}

} // namespace
