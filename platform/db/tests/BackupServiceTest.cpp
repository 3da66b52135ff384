/*
 * Runs backup and restore against a scratch database of 50 known rows. One test sends the rows
 * through a backup file into a new database and reads them there. The other feeds in a missing
 * source, damaged backup files and a target that exists, and expects a DbError from each. The
 * fixture's connection stays open throughout, so both services work beside a live user of the
 * source.
 */
#include "platform/db/BackupService.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include "testkit/ScratchDatabase.h"
#include "testkit/TestCredentials.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform::db;

namespace {

class BackupServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        execute(db, QStringLiteral("CREATE TABLE T (A INTEGER, B VARCHAR(20))"));
        // The row number is repeated in the text, so a restored row can be checked by its content
        // as well as counted.
        for (int i = 1; i <= 50; ++i)
            execute(db, QStringLiteral("INSERT INTO T VALUES (?, ?)"), {i, QStringLiteral("row %1").arg(i)});
    }

    // Members are built in the order they are declared, so scratch must stand before db, which
    // takes its connection from it.
    testkit::ScratchDatabase scratch;
    QSqlDatabase db = scratch.connection();
    QTemporaryDir folder;
};

TEST_F(BackupServiceTest, ABackupRestoresIntoANewFileWithTheSameRowsWhileTheSourceStaysOpen)
{
    const QString backup = folder.filePath(QStringLiteral("T.FBK"));
    QStringList lines;
    backupDatabase(DatabaseName::embedded(scratch.path()), testkit::testCredentials(), backup,
                   [&lines](const QString& line) { lines << line; });
    EXPECT_GT(QFileInfo(backup).size(), 0);
    EXPECT_FALSE(lines.isEmpty());  // the engine's verbose lines reach the caller

    const QString restored = folder.filePath(QStringLiteral("R.FDB"));
    restoreDatabase(backup, DatabaseName::embedded(restored), testkit::testCredentials());
    // The copy is read through a connection of its own, so the values come from the restored file
    // and not from the source.
    ScopedConnection copy({DatabaseName::embedded(restored), testkit::testCredentials()});
    EXPECT_EQ(selectValue(copy.database(), QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 50);
    EXPECT_EQ(selectValue(copy.database(), QStringLiteral("SELECT B FROM T WHERE A = 7")).toString(), "row 7");
}

TEST_F(BackupServiceTest, FailuresThrowAndLeaveNoDatabaseBehind)
{
    const QString target = folder.filePath(QStringLiteral("R.FDB"));
    // a backup of a database that is not there
    EXPECT_THROW(backupDatabase(DatabaseName::embedded(folder.filePath("none.FDB")), testkit::testCredentials(),
                                folder.filePath("none.FBK")),
                 DbError);
    // a backup file that is not one, whole or cut short
    const QString good = folder.filePath(QStringLiteral("T.FBK"));
    backupDatabase(DatabaseName::embedded(scratch.path()), testkit::testCredentials(), good);
    QFile source(good);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();
    // The first content fails from its first bytes. The second begins as a real backup and breaks
    // off halfway, so the restore can fail after it has started.
    for (const QByteArray& content : {QByteArray("not a backup at all"), whole.left(whole.size() / 2)}) {
        const QString bad = folder.filePath(QStringLiteral("bad.FBK"));
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        EXPECT_THROW(restoreDatabase(bad, DatabaseName::embedded(target), testkit::testCredentials()), DbError);
        // Both passes restore to the same target, so a file left by the first would also spoil the
        // second.
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    // an existing file is never overwritten
    EXPECT_THROW(restoreDatabase(good, DatabaseName::embedded(scratch.path()), testkit::testCredentials()), DbError);
    // The refused restore must leave the source's rows as they were.
    EXPECT_EQ(selectValue(db, QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 50);
}

} // namespace
