/*
 * Takes embedded databases through their life: creating, opening, sharing between connections and
 * dropping. The tests that create or miss a file use a temporary folder of their own, and the one
 * about overwriting starts from a scratch database that already exists. Failures are expected as
 * DbError, and what is left afterwards is checked with a query or databaseExists.
 */
#include "platform/db/Connection.h"
#include "platform/db/CreateDatabase.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include "testkit/ScratchDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::db;

namespace {

const Credentials embedded{QStringLiteral("SYSDBA"), QString()};

TEST(Connection, CreatedDatabaseOpensFromASecondConnectionInTheSameProcess)
{
    QTemporaryDir folder;
    const DatabaseName name = DatabaseName::embedded(folder.filePath(QStringLiteral("x.fdb")));
    createDatabase(name, embedded);

    // This connection stays open while the second one opens the same file, and the row it inserted
    // must already be visible there.
    ScopedConnection first({name, embedded});
    execute(first.database(), QStringLiteral("CREATE TABLE T (A INTEGER)"));
    execute(first.database(), QStringLiteral("INSERT INTO T VALUES (?)"), {42});

    ScopedConnection second({name, embedded});
    EXPECT_EQ(selectValue(second.database(), QStringLiteral("SELECT A FROM T")).toInt(), 42);
    // The engine pads its system names with blanks, hence the trimmed().
    EXPECT_EQ(selectValue(second.database(), QStringLiteral("SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE")).toString().trimmed(),
              QStringLiteral("UTF8"));
    EXPECT_EQ(selectValue(second.database(), QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE")).toInt(), DefaultPageSize);
}

TEST(Connection, CreatingOverAnExistingFileFailsAndKeepsIt)
{
    testkit::ScratchDatabase scratch;
    execute(scratch.connection(), QStringLiteral("CREATE TABLE KEEP_ME (A INTEGER)"));
    EXPECT_THROW(createDatabase(DatabaseName::embedded(scratch.path()), embedded), DbError);
    // The count is 1 only if the table made before the refused creation is still there.
    EXPECT_EQ(selectValue(scratch.connection(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'KEEP_ME'")).toInt(), 1);
}

TEST(Connection, OpeningAMissingDatabaseThrowsWithTheEnginesMessage)
{
    QTemporaryDir folder;
    try {
        openConnection(uniqueConnectionName(QStringLiteral("missing")),
                       {DatabaseName::embedded(folder.filePath(QStringLiteral("none.fdb"))), embedded});
        // Reached only when the opening did not throw, which would otherwise pass unnoticed.
        FAIL() << "no error";
    } catch (const DbError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("none.fdb"))) << error.what();
    }
}

TEST(Connection, DropRemovesTheFile)
{
    QTemporaryDir folder;
    const DatabaseName name = DatabaseName::embedded(folder.filePath(QStringLiteral("gone.fdb")));
    createDatabase(name, embedded);
    // Without this check, the false after the drop could also mean that the file was never made.
    ASSERT_TRUE(databaseExists(name, embedded));
    dropDatabase(name, embedded);
    EXPECT_FALSE(databaseExists(name, embedded));
}

} // namespace
