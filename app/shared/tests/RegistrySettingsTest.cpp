/*
 * Exercises the settings procedures against a file in a temporary folder, so the user's own
 * settings are left alone. Values live at the root, under a sub-key such as a user, or under
 * company/package/form, where company and package come from the globals gvCompanyCode and
 * gvPkgCode. Reading can also write, because a missing value is stored with its default. The tests
 * therefore check the file through stored(), which goes around the procedures and has no such side
 * effect.
 */
#include "app/shared/Globals.h"
#include "app/shared/RegistrySettings.h"
#include "platform/sys/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

class RegistrySettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetRegistryFile(dir.filePath("Zentu.conf"));
        gvCompanyCode = "C01";
        gvPkgCode = "SP";
    }
    void TearDown() override
    {
        // An empty path ends the redirection to the temporary file. The last test in this file has
        // no fixture and relies on that.
        SetRegistryFile(QString());
        gvCompanyCode.clear();
        gvPkgCode = "SP";
        gvUserFolder.clear();
    }

    // What is on file, read past the procedures under test.
    QString stored(const QString& keyPath, const QString& name) const
    {
        // Gives an empty string for a missing value, so it cannot tell a missing value from an
        // empty one.
        return sys::UserSettings(RegistryFile()).value(keyPath, name);
    }

    QTemporaryDir dir;
};

TEST_F(RegistrySettingsTest, ReadingAMissingOrEmptyValueWritesTheDefaultBack)
{
    EXPECT_EQ(RegReadString("WindowState", "Normal"), "Normal");
    EXPECT_EQ(stored("", "WindowState"), "Normal");
    EXPECT_EQ(RegReadString("WindowState", "Maximized"), "Normal");  // now it exists

    ASSERT_TRUE(RegWriteString("LastUser", ""));
    EXPECT_EQ(RegReadString("LastUser", "ADMIN"), "ADMIN");  // empty counts as missing
    EXPECT_EQ(stored("", "LastUser"), "ADMIN");

    EXPECT_EQ(RegReadStringEx("FinancialYear", "ADMIN", "3"), "3");
    EXPECT_EQ(stored("ADMIN", "FinancialYear"), "3");
    ASSERT_TRUE(RegWriteStringEx("FinancialYear", "ADMIN", "4"));
    EXPECT_EQ(RegReadStringEx("FinancialYear", "ADMIN", "3"), "4");
    // A different sub-key does not see ADMIN's value of "4".
    EXPECT_EQ(RegReadStringEx("FinancialYear", "OTHER", ""), "");
    EXPECT_EQ(RegReadString("FinancialYear", ""), "");  // root and sub-key values stay apart
}

TEST_F(RegistrySettingsTest, PackageSettingsLiveUnderCompanyAndPackage)
{
    // Mode "R" reads and uses the third argument as default; "W" stores the fourth and returns it.
    // The first read already stores "Name" under C01/SP/Customer, and the write then replaces it
    // with "Code".
    EXPECT_EQ(RegPackageSetting("Customer", "Key#1", "Name", "", "R"), "Name");
    EXPECT_EQ(stored("C01/SP/Customer", "Key#1"), "Name");
    EXPECT_EQ(RegPackageSetting("Customer", "Key#1", "", "Code", "W"), "Code");
    EXPECT_EQ(RegPackageSetting("Customer", "Key#1", "Name", "", "R"), "Code");

    EXPECT_EQ(RegPackageSetting("Customer", "Mode", "", "", "R"), "");  // empty default: stays missing
    // The raw file is searched because stored() would return an empty string in either case.
    QFile file(RegistryFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("Mode"));

    // Changing either global moves the lookup to another path: under C01/AC the "Code" saved for
    // SP is not found, and under C02 neither is "Balance".
    gvPkgCode = "AC";
    EXPECT_EQ(RegPackageSetting("Customer", "Key#1", "Balance", "", "R"), "Balance");
    gvCompanyCode = "C02";
    EXPECT_EQ(RegPackageSetting("Customer", "Key#1", "", "", "R"), "");
}

TEST_F(RegistrySettingsTest, DeletingAFormKeyKeepsTheOtherForms)
{
    RegPackageSetting("Customer", "Key#1", "", "Code", "W");
    RegPackageSetting("Customer", "Key#2", "", "Name", "W");
    RegPackageSetting("Statement", "Mode", "", "1", "W");
    ASSERT_TRUE(DeleteSettingKey("Customer"));
    EXPECT_EQ(stored("C01/SP/Customer", "Key#1"), "");
    EXPECT_EQ(stored("C01/SP/Customer", "Key#2"), "");
    EXPECT_EQ(stored("C01/SP/Statement", "Mode"), "1");
    // An empty form name is refused. The check after it makes sure that it did not wipe the
    // settings of the whole package.
    EXPECT_FALSE(DeleteSettingKey(""));
    EXPECT_EQ(stored("C01/SP/Statement", "Mode"), "1");
}

TEST_F(RegistrySettingsTest, ClearLocalCacheRemovesCachesAndEverySetting)
{
    QTemporaryDir output;
    gvUserFolder = output.path();
    // Two of these must go: the .cds file and the grid file with a one-letter prefix. The grid
    // file with two letters and the PDF must stay.
    for (const char* name : {"Ledger.cds", "A_Grid.ini", "AB_Grid.ini", "Report.pdf"}) {
        QFile file(output.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    RegWriteString("LastUser", "ADMIN");
    RegWriteStringEx("WindowState", "ADMIN", "Maximized");
    RegPackageSetting("Customer", "Key#1", "", "Code", "W");

    ClearLocalCache();
    EXPECT_EQ(QDir(output.path()).entryList(QDir::Files, QDir::Name), QStringList({"AB_Grid.ini", "Report.pdf"}));
    EXPECT_EQ(stored("", "LastUser"), "");
    EXPECT_EQ(stored("ADMIN", "WindowState"), "");
    EXPECT_EQ(stored("C01/SP/Customer", "Key#1"), "");
    // The default coming back, and not "Maximized", shows that the value is really gone for the
    // reading procedure too.
    EXPECT_EQ(RegReadStringEx("WindowState", "ADMIN", "Normal"), "Normal");
}

TEST_F(RegistrySettingsTest, ReportsSettingsThatCannotBeWritten)
{
    // A plain file stands where the settings folder would have to be, so no folder can be created
    // there and the write fails whatever rights the user has.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SetRegistryFile(dir.filePath("blocker/Zentu.conf"));
    EXPECT_FALSE(RegWriteString("LastUser", "ADMIN"));
    // The default cannot be written back, and the read then gives an empty string, not "ADMIN".
    EXPECT_EQ(RegReadString("LastUser", "ADMIN"), "");
}

TEST(RegistryLocation, DefaultsToTheUsersConfigurationFolder)
{
    EXPECT_EQ(RegistryFile(), sys::UserSettings::defaultFile("Zentu", "Zentu"));
}

} // namespace
