/*
 * Writes settings to a file in a temporary directory and reads them back by key path and name.
 * Values live under nested keys such as C01/SP/Statement, and the cases check that reading and
 * removing respect that nesting. The last case looks at the default path instead.
 */
#include "platform/sys/UserSettings.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class UserSettingsTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    sys::UserSettings settings{dir.filePath("Zentu/Zentu.conf")};
};

TEST_F(UserSettingsTest, KeepsTextsAsWrittenUnderNestedKeys)
{
    // The samples include characters with a meaning in QSettings INI files: backslashes, a comma
    // that separates lists, quotes, a semicolon and the @Variant prefix.
    const std::pair<const char*, QString> values[] = {
        {"Key#1", "Customer Name"},
        {"Path", "\\\\srv\\Zentu\\Reports, 2024"},
        {"Quoted", "\"a;b\" = c"},
        {"Variant", "@Variant(x)"},
        {"Arabic", QString::fromUtf8("شركة")},
    };
    for (const auto& [name, value] : values)
        ASSERT_TRUE(settings.setValue("C01/SP/TSearchExForm", name, value)) << name;
    sys::UserSettings reread(settings.file());
    for (const auto& [name, value] : values)
        EXPECT_EQ(reread.value("C01/SP/TSearchExForm", name), value) << name;
    // A value belongs to its exact key, so the parent key does not show it.
    EXPECT_EQ(reread.value("C01/SP", "Key#1"), QString());
}

TEST_F(UserSettingsTest, RemovingAKeyTakesItsValuesAndLeavesItsNeighbours)
{
    settings.setValue("", "LastUser", "ADMIN");
    settings.setValue("C01/SP/Statement", "Mode", "1");
    settings.setValue("C01/SP/Statement/Inner", "Mode", "2");
    settings.setValue("C01/SP/Other", "Mode", "3");

    // An empty path and a bare slash both name the root, and removeKey refuses them; clearing
    // everything takes removeAll.
    EXPECT_FALSE(settings.removeKey(""));
    EXPECT_FALSE(settings.removeKey("/"));
    EXPECT_EQ(settings.value("", "LastUser"), "ADMIN");

    ASSERT_TRUE(settings.removeKey("C01/SP/Statement"));
    EXPECT_EQ(settings.value("C01/SP/Statement", "Mode"), QString());
    EXPECT_EQ(settings.value("C01/SP/Statement/Inner", "Mode"), QString());
    EXPECT_EQ(settings.value("C01/SP/Other", "Mode"), "3");

    ASSERT_TRUE(settings.removeAll());
    EXPECT_EQ(settings.value("", "LastUser"), QString());
    EXPECT_EQ(settings.value("C01/SP/Other", "Mode"), QString());
}

TEST_F(UserSettingsTest, ReportsAFileThatCannotBeWritten)
{
    // A plain file stands where a folder would be needed, so the write fails even for a user whom
    // permissions do not stop.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    sys::UserSettings unwritable(dir.filePath("blocker/Zentu.conf"));
    EXPECT_FALSE(unwritable.setValue("", "LastUser", "ADMIN"));
}

TEST(UserSettingsLocation, FollowsTheTestLocationOfStandardPaths)
{
    const QString file = sys::UserSettings::defaultFile("Zentu", "Zentu");
    EXPECT_TRUE(file.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)));
    // Holds just when the test mode of QStandardPaths was switched on beforehand.
    EXPECT_TRUE(file.contains(".qttest")) << file.toStdString();
    EXPECT_TRUE(file.endsWith("/Zentu/Zentu.conf"));
}

} // namespace
