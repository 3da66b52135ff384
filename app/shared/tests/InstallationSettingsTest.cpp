// The installation's settings file: defaults, write-backs and the server-settings path.
#include "QStringPrinter.h"

#include "app/shared/InstallationSettings.h"
#include "platform/sys/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// How the simulated user fills the dialog. A default one confirms with empty fields, which serves
// tests that expect no dialog.
struct PromptAnswer {
    bool confirmed = true;
    QString server, databasePath, sharedPath, dateFormat;
};

// What the dialog was handed, kept apart from the answers that overwrite it.
struct PromptShown {
    bool terminateOnCancel = false;
    QString server, databasePath, sharedPath, dateFormat;
};

class InstallationSettingsTest : public ::testing::Test
{
protected:
    // Replaces the whole file. It is closed on return, so the text is on disk before the settings
    // are loaded. A failed ASSERT leaves this helper but not the calling test.
    void write(const QString& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    // Opens the file anew to see what was really written. The fallback text tells a missing key
    // from an empty one.
    QString key(const char* name) const { return sys::IniFile(path).readString("Settings", name, "<absent>"); }

    // The dialog as a user fills it; remembers what it was shown.
    ServerSettingsPrompt prompt(const PromptAnswer& answer)
    {
        // The answer is copied, so the returned function does not depend on the caller's object.
        // It also holds this, so it must not outlive the fixture.
        return [this, answer](QString& server, QString& databasePath, QString& sharedPath, bool terminateOnCancel,
                              QString& dateFormat) {
            ++asked;
            // Must come before the assignments below: the parameters are references that bring the
            // suggestions in and carry the answers out.
            shown = {terminateOnCancel, server, databasePath, sharedPath, dateFormat};
            server = answer.server;
            databasePath = answer.databasePath;
            sharedPath = answer.sharedPath;
            dateFormat = answer.dateFormat;
            return answer.confirmed;
        };
    }

    QTemporaryDir folder;
    // Members are initialised in the order declared: the path needs the folder and the settings
    // file needs the path. The file itself does not exist until something writes it.
    QString path = folder.filePath("ZENTUS.ini");
    sys::IniFile ini{path};
    int asked = 0;
    PromptShown shown;
};

TEST_F(InstallationSettingsTest, AConfiguredInstallationReadsItsKeys)
{
    write("[Settings]\nIBDBFILE_PATH=SRV/3051:D:\\Data\nSHARE_NAME=\\\\SRV\\Zentu\nDATE_FORMAT=dd-mm-yyyy\n"
          "Version=1.0.0.1\nDATE_SEPARATOR=-.\nLOCATION_ID=4\nCHANGE_COMPANY=yes\nInvDetails=Y\n");
    ASSERT_TRUE(LoadInstallationSettings(ini, "1.0.0.1", prompt({})));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(gvDBPath, "SRV/3051:D:\\Data");
    EXPECT_EQ(gvShareName, "\\\\SRV\\Zentu");
    EXPECT_EQ(gvDateFormat, "dd-mm-yyyy");
    EXPECT_EQ(gvDateSeparator, QChar('-'));  // the first character only
    EXPECT_EQ(gvLocationID, "4");
    EXPECT_FALSE(gvChangeCompany);  // only exactly "YES"
    EXPECT_TRUE(gvInvDetails);
    EXPECT_EQ(gvIniVersion, "1.0.0.1");
}

TEST_F(InstallationSettingsTest, AnotherVersionIsRememberedAndWrittenBack)
{
    write("[Settings]\nIBDBFILE_PATH=/data\nSHARE_NAME=/share\nDATE_FORMAT=dd/mm/yyyy\nDATE_SEPARATOR=/\nVersion=1.0.0.1\n");
    ASSERT_TRUE(LoadInstallationSettings(ini, "1.2.0.0", prompt({})));
    // The global keeps the version found in the file while the file receives the new one, so the
    // change can still be noticed after loading.
    EXPECT_EQ(gvIniVersion, "1.0.0.1");
    EXPECT_EQ(key("Version"), "1.2.0.0");
    // The file has no such key, so this is the default. The globals outlive a test, and loading
    // has to overwrite a false left by an earlier one.
    EXPECT_TRUE(gvChangeCompany);
    EXPECT_EQ(gvLocationID, "1");
}

TEST_F(InstallationSettingsTest, ANewInstallationAsksForTheFoldersAndWritesThem)
{
    const PromptAnswer answer{true, "SRV", "D:\\Data", "\\\\SRV\\Zentu", "dd.mm.yyyy"};
    // Nothing was written beforehand, so the missing database path is what brings up the dialog.
    ASSERT_TRUE(LoadInstallationSettings(ini, "1.2.0.0", prompt(answer)));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(shown.terminateOnCancel);
    EXPECT_EQ(shown.server, "");
    EXPECT_EQ(shown.dateFormat, SystemDateFormat());
    // Server and folder are joined with a colon, giving "SRV:D:\Data".
    EXPECT_EQ(key("IBDBFILE_PATH"), "SRV:D:\\Data");
    EXPECT_EQ(gvDBPath, "SRV:D:\\Data");
    EXPECT_EQ(key("SHARE_NAME"), "\\\\SRV\\Zentu");
    EXPECT_EQ(key("DATE_FORMAT"), "dd.mm.yyyy");
    // Taken from the date format that was entered, not asked for separately.
    EXPECT_EQ(key("DATE_SEPARATOR"), ".");
    EXPECT_EQ(key("LOCATION_ID"), "1");
    EXPECT_EQ(key("CHANGE_COMPANY"), "YES");
    EXPECT_EQ(key("Version"), "1.2.0.0");
}

TEST_F(InstallationSettingsTest, ACancelledDialogEndsStartUpAndWritesNoFolder)
{
    write("[Settings]\nSHARE_NAME=/share\n");
    // The answers are filled in although the dialog is cancelled, so the checks below show that
    // they are discarded.
    EXPECT_FALSE(LoadInstallationSettings(ini, "1.2.0.0", prompt({false, "SRV", "/data", "/share", "dd/mm/yyyy"})));
    EXPECT_EQ(shown.sharedPath, "/share");
    EXPECT_EQ(key("IBDBFILE_PATH"), "<absent>");
    EXPECT_EQ(key("DATE_FORMAT"), SystemDateFormat());  // the default was written back on reading
    EXPECT_EQ(key("DATE_SEPARATOR"), QString(SystemDateSeparator()));
}

TEST(ServerSettingsRulesTest, SeparatorsAndLocations)
{
    EXPECT_EQ(DateSeparatorOf("dd-mm-yyyy"), QChar('-'));
    EXPECT_EQ(DateSeparatorOf("dd.mm.yyyy"), QChar('.'));
    EXPECT_EQ(DateSeparatorOf("d/MM/yy"), QChar('/'));
    // A space is not accepted as a separator, so the slash is the fallback.
    EXPECT_EQ(DateSeparatorOf("yyyy MM dd"), QChar('/'));
    // An empty server means a local folder, with no colon in front.
    EXPECT_EQ(DatabaseLocation("", "/srv/data"), "/srv/data");
    EXPECT_EQ(DatabaseLocation("SRV/3051", "/srv/data"), "SRV/3051:/srv/data");
}

TEST(ServerSettingsRulesTest, SharedFolderSuggestions)
{
    // A final Bin folder is cut off with either kind of slash, and with a trailing one too.
    EXPECT_EQ(DefaultSharedPath("/opt/Zentu/Bin"), "/opt/Zentu");
    EXPECT_EQ(DefaultSharedPath("C:\\Zentu\\Bin\\"), "C:\\Zentu");
    EXPECT_EQ(DefaultSharedPath("/opt/zentu"), "/opt/zentu/");  // no Bin: the program's folder
    EXPECT_EQ(SharedPathOfServer("  SRV01 "), "//SRV01/Zentu");
}

} // namespace
