// The company list file: written and read as a data packet, the one-time rewrite of lists from
// before per-company database folders, and the list editor.
#include "QStringPrinter.h"

#include "app/shared/CompanyList.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataPacket.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::db;

namespace {

// Each test works in a temporary folder of its own, so a list written by one test cannot reach
// another.
class CompanyListTest : public ::testing::Test
{
protected:
    // The list lies in the System subfolder, which must exist before a list can be saved there.
    void SetUp() override { ASSERT_TRUE(QDir(folder.path()).mkpath("System")); }

    // The main window's copy of the list.
    static void define(ClientDataSet& list)
    {
        list.AddField("COMPANY_CODE", FieldType::String, 5);
        list.AddField("COMPANY_NAME", FieldType::String, 45);
    }

    static void add(ClientDataSet& list, const QString& code, const QString& name)
    {
        list.Append();
        list.FieldByName("COMPANY_CODE").SetValue(code);
        list.FieldByName("COMPANY_NAME").SetValue(name);
        list.Post();
    }

    // A file that cannot be opened reads as empty bytes, so the checks on its beginning fail
    // instead of passing unnoticed.
    QByteArray contents() const
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    // Initialised from folder, so it must stay declared after it: members are built in the order
    // of declaration.
    QString fileName = CompanyListFile(folder.path());
};

TEST_F(CompanyListTest, TheListRoundTrips)
{
    EXPECT_EQ(fileName, folder.path() + "/System/CompLib.xml");
    ClientDataSet list;
    define(list);
    list.CreateDataSet();
    // Markup characters, quotes and a non-ASCII letter show that the XML escaping and encoding
    // survive the round trip.
    add(list, "ALPHA", "Alpha & Sons <Freight>");
    add(list, "B2", "Bêta \"Logistik\"");
    SaveCompanyList(list, fileName);
    EXPECT_TRUE(contents().startsWith("<?xml"));
    EXPECT_TRUE(contents().contains("<DATAPACKET"));

    ClientDataSet read;
    define(read);
    ASSERT_TRUE(LoadCompanyList(read, fileName));
    ASSERT_EQ(read.RecordCount(), 2);
    EXPECT_EQ(read.FieldByName("COMPANY_NAME").AsString(), "Alpha & Sons <Freight>");
    read.Next();
    EXPECT_EQ(read.FieldByName("COMPANY_NAME").AsString(), "Bêta \"Logistik\"");
    // Rows that come from the file count as the saved state, not as pending changes.
    EXPECT_EQ(read.ChangeCount(), 0);
    EXPECT_FALSE(LoadCompanyList(read, folder.filePath("System/none.xml")));
}

TEST_F(CompanyListTest, AnOldListGainsTheDatabaseFolderOnce)
{
    // The old layout has no IBDBFILE_PATH. Converting it widens COMPANY_NAME from 50 to 100, drops
    // UTF8_ENABLED and adds the folder field, which stays NULL in the existing rows.
    DataPacket old;
    old.fields = {{"COMPANY_CODE", FieldType::String, 5, false},
                  {"COMPANY_NAME", FieldType::String, 50, false},
                  {"UTF8_ENABLED", FieldType::String, 1, false}};
    old.rows = {{QString("C01"), QString("First"), QString("Y")}, {QString("C02"), QString("Second"), QVariant()}};
    writeDataPacketFile(fileName, old);

    ClientDataSet list;
    ASSERT_TRUE(LoadCompanyListMigrating(list, fileName));
    const DataPacket rewritten = readDataPacketFile(fileName);
    ASSERT_EQ(rewritten.fields.size(), 3u);
    EXPECT_EQ(rewritten.fields[1].name, "COMPANY_NAME");
    EXPECT_EQ(rewritten.fields[1].size, 100);
    EXPECT_EQ(rewritten.fields[2].name, "IBDBFILE_PATH");
    EXPECT_EQ(rewritten.fields[2].size, 50);
    ASSERT_EQ(rewritten.rows.size(), 2u);
    EXPECT_EQ(rewritten.rows[1][1].toString(), "Second");
    EXPECT_TRUE(rewritten.rows[1][2].isNull());
    EXPECT_EQ(list.RecordCount(), 2);
    EXPECT_TRUE(list.FieldByName("IBDBFILE_PATH").IsNull());

    // The bytes are compared, not just the fields, so even a rewrite with a different layout of
    // the same data would show.
    const QByteArray once = contents();
    ASSERT_TRUE(LoadCompanyListMigrating(list, fileName));
    EXPECT_EQ(contents(), once);  // already converted: left alone
}

TEST_F(CompanyListTest, TheEditorWritesOnlyOnSave)
{
    ClientDataSet list;
    define(list);
    list.CreateDataSet();
    add(list, "C01", "FIRST");
    add(list, "C02", "SECOND");
    SaveCompanyList(list, fileName);
    const QByteArray saved = contents();

    CompanyListEditor editor(list, fileName);
    // The deletion changes the list in memory only; the file keeps both rows until Save is called.
    editor.Delete();
    editor.Close();
    EXPECT_EQ(contents(), saved);  // deleted and closed without saving

    editor.New();
    list.FieldByName("COMPANY_CODE").SetValue("C03");
    // A second New before saving discards C03. With one row left from the deletion above, C04
    // brings the saved list to two.
    editor.New();  // the unsaved row is dropped
    list.FieldByName("COMPANY_CODE").SetValue("C04");
    list.FieldByName("COMPANY_NAME").SetValue("FOURTH");
    // C04 is still being edited here, so Save has to post the row before it writes the file.
    editor.Save();  // posts first
    ClientDataSet read;
    ASSERT_TRUE(LoadCompanyList(read, fileName));
    ASSERT_EQ(read.RecordCount(), 2);
    EXPECT_FALSE(read.Locate("COMPANY_CODE", "C03"));
    EXPECT_TRUE(read.Locate("COMPANY_CODE", "C04"));

    list.EmptyDataSet();
    editor.Delete();  // an empty list: nothing to delete
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(CompanyListTest, AListThatCannotBeWrittenRaisesTheFileError)
{
    ClientDataSet list;
    define(list);
    list.CreateDataSet();
    // SaveCompanyList does not create the missing folder; the failure reaches the caller as
    // DataSetError.
    EXPECT_THROW(SaveCompanyList(list, folder.filePath("Missing/CompLib.xml")), DataSetError);
}

} // namespace
