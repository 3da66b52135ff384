/*
 * Checks the two database fixtures against real files. The scratch database is examined through
 * the engine's system tables while it is open and on disk once it is gone; the company database is
 * tested for separate copies and for the error on an unknown script.
 */
#include "testkit/CompanyDatabase.h"
#include "testkit/ScratchDatabase.h"

#include "platform/db/Query.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using platform::db::execute;
using platform::db::selectValue;

namespace {

// The name must be given in upper case, because the engine stores unquoted names that way and the
// comparison is exact.
bool hasTable(const QSqlDatabase& db, const char* table)
{
    return selectValue(db, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"),
                       {QString::fromUtf8(table)}).toInt() == 1;
}

TEST(ScratchDatabase, IsAnOpenEmptyUtf8DatabaseRemovedAfterwards)
{
    // Kept outside the block because the path is still needed after the fixture has been
    // destroyed.
    QString path;
    {
        testkit::ScratchDatabase scratch;
        path = scratch.path();
        ASSERT_TRUE(QFileInfo::exists(path));
        ASSERT_TRUE(scratch.connection().isOpen());
        EXPECT_EQ(selectValue(scratch.connection(), QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE")).toString(),
                  QStringLiteral("UTF8"));
        EXPECT_EQ(selectValue(scratch.connection(), QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE")).toInt(), 16384);
        // System flag 0 marks relations that users created, so the engine's own tables do not
        // count.
        EXPECT_EQ(selectValue(scratch.connection(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0")).toInt(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    // The parent folder is checked too, since deleting the file alone would leave the temporary
    // folder behind.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).path()));
}

TEST(CompanyDatabase, EachObjectGetsItsOwnCopyOfTheTemplate)
{
    testkit::CompanyDatabase first(QStringList{});
    // The table is created before the second object exists, so it would show up there if both
    // shared one file or if the first had written into the template.
    execute(first.connection(), QStringLiteral("CREATE TABLE WRITTEN_BY_FIRST (A INTEGER)"));
    testkit::CompanyDatabase second(QStringList{});
    EXPECT_NE(first.path(), second.path());
    EXPECT_TRUE(hasTable(first.connection(), "WRITTEN_BY_FIRST"));
    EXPECT_FALSE(hasTable(second.connection(), "WRITTEN_BY_FIRST"));
}

TEST(CompanyDatabase, AMissingScriptFailsWithItsName)
{
    try {
        testkit::CompanyDatabase company(QStringList{QStringLiteral("NO_SUCH_SCRIPT")});
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        // The script is passed without an extension, yet the message must contain the full file
        // name. An exception not derived from std::runtime_error is not caught here and fails the
        // test.
        EXPECT_NE(std::string(error.what()).find("NO_SUCH_SCRIPT.sql"), std::string::npos) << error.what();
    }
}

} // namespace
