/*
 * Checks copying and deleting on real files in a temporary folder that each test gets fresh.
 * Sources are made with write() and results looked at with read(), both taking names relative to
 * that folder. The cases settle how copyFiles reads its target (an existing folder is copied into,
 * a new name becomes the copy) and which files a mask takes.
 */
#include "platform/sys/FileOps.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FileOpsTest : public ::testing::Test
{
protected:
    QString path(const QString& relative) const { return dir.filePath(relative); }

    void write(const QString& relative, const QByteArray& data) const
    {
        // Opening a file does not create its folders, so they are made first and a test can name a
        // nested file directly.
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    QByteArray read(const QString& relative) const
    {
        QFile file(path(relative));
        // The marker keeps a missing file apart from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
};

TEST_F(FileOpsTest, CopiesFilesIntoFoldersOrToNewNamesReplacingOldCopies)
{
    write("app/Zentu", "new program");
    // An older file of the same name already lies in the target folder; QFile::copy alone would
    // refuse to replace it.
    write("share/Updates/Zentu", "old program");
    ASSERT_TRUE(sys::copyFiles(path("app/Zentu"), path("share/Updates")));
    EXPECT_EQ(read("share/Updates/Zentu"), "new program");
    // Nothing exists under this name, so it is taken as the copy's file name and not as a folder.
    ASSERT_TRUE(sys::copyFiles(path("app/Zentu"), path("share/Updates/Zentu.bak")));
    EXPECT_EQ(read("share/Updates/Zentu.bak"), "new program");
    EXPECT_FALSE(sys::copyFiles(path("app/missing"), path("share/Updates")));
}

TEST_F(FileOpsTest, CopiesFoldersWholeAndFilesByMask)
{
    write("Reports/AC/Ledger.rtm", "ledger");
    write("Reports/SP/Invoice.RTM", "invoice");
    write("Reports/SP/notes.txt", "notes");

    ASSERT_TRUE(sys::copyFiles(path("Reports"), path("Backup")));  // a new name: the folder's copy
    EXPECT_EQ(read("Backup/AC/Ledger.rtm"), "ledger");
    EXPECT_EQ(read("Backup/SP/notes.txt"), "notes");

    QDir().mkpath(path("Existing"));
    ASSERT_TRUE(sys::copyFiles(path("Reports"), path("Existing")));  // an existing folder: inside it
    EXPECT_EQ(read("Existing/Reports/SP/Invoice.RTM"), "invoice");

    // The mask is in lower case and the file's extension in upper case, so a match shows that case
    // is ignored. Templates does not exist yet and, with a mask as the source, must become a
    // folder.
    ASSERT_TRUE(sys::copyFiles(path("Reports/SP/*.rtm"), path("Templates")));
    EXPECT_EQ(read("Templates/Invoice.RTM"), "invoice");
    EXPECT_FALSE(QFile::exists(path("Templates/notes.txt")));
}

TEST_F(FileOpsTest, RefusesToCopyAFolderIntoItself)
{
    write("Reports/AC/Ledger.rtm", "ledger");
    // The target lies below the source, so a recursive copy could meet its own output; the refusal
    // must leave nothing behind.
    EXPECT_FALSE(sys::copyFiles(path("Reports"), path("Reports/AC")));
    EXPECT_FALSE(QFile::exists(path("Reports/AC/Reports")));
}

TEST_F(FileOpsTest, DeletesMatchingFilesOnlyIgnoringCase)
{
    write("out/Ledger.cds", "");
    write("out/JOBS.CDS", "");
    write("out/A_Grid.ini", "");
    write("out/AB_Grid.ini", "");
    write("out/keep.txt", "");
    // A folder whose name fits the mask, which has to survive the deletion.
    QDir().mkpath(path("out/folder.cds"));

    EXPECT_TRUE(sys::deleteFiles(path("out"), "*.cds"));
    // The question mark stands for exactly one character: A_Grid.ini goes, AB_Grid.ini stays.
    EXPECT_TRUE(sys::deleteFiles(path("out"), "?_*.ini"));
    EXPECT_EQ(QDir(path("out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"AB_Grid.ini", "folder.cds", "keep.txt"}));
    // QDir takes an empty path as the current folder, so without a refusal the mask would be
    // applied there.
    EXPECT_FALSE(sys::deleteFiles("", "*.cds"));
}

} // namespace
