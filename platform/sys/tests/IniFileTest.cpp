/*
 * Reads and changes a sample INI file in the style of a hand-edited one, and checks that a write
 * leaves the other lines as they were. SetUp puts the same sample in place before each test.
 * Values are checked through readString, while contents() gives the raw text, where line ends,
 * order and spelling show too.
 */
#include "platform/sys/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The lines each bring a case of their own: blanks around the equals sign, backslashes and a comma
// that must stay literal, quotes that protect blanks, an empty value, a commented-out key, and a
// Version that exists only in the second section.
const char* handWritten = "; written by the administrator\r\n"
                          "[Settings]\r\n"
                          "IBDBFILE_PATH = SRV:D:\\Data\\new\r\n"
                          "SHARE_NAME=\\\\srv\\Zentu, main\r\n"
                          "Quoted=\"  padded  \"\r\n"
                          "Empty=\r\n"
                          ";Commented=yes\r\n"
                          "\r\n"
                          "[Other]\r\n"
                          "Version=other\r\n";

class IniFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile file(ini.path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(handWritten);
    }

    QString contents() const
    {
        QFile file(ini.path());
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }

    QTemporaryDir dir;
    // Must stay below dir: members are initialised in the order of declaration, and this one needs
    // the folder's path.
    sys::IniFile ini{dir.filePath("ZENTUS.ini")};
};

TEST_F(IniFileTest, ReadsValuesAsWrittenWithoutRegardToCase)
{
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // Empty gives an empty text and not the default, because its key is there. Version under
    // Settings gives the default, because a key must not be found in another section.
    const Case cases[] = {
        {"settings", "ibdbfile_path", "SRV:D:\\Data\\new"},
        {"Settings", "SHARE_NAME", "\\\\srv\\Zentu, main"},
        {"Settings", "Quoted", "  padded  "},
        {"Settings", "Empty", ""},
        {"Settings", "Commented", "default"},
        {"Settings", "Version", "default"},
        {"OTHER", "Version", "other"},
        {"Missing", "Version", "default"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.readString(c.section, c.key, "default"), QString::fromLatin1(c.expected)) << c.section << c.key;
    // Reading from a file that does not exist gives the default and does not throw.
    EXPECT_EQ(sys::IniFile(dir.filePath("none.ini")).readString("Settings", "Version", "default"), "default");
}

TEST_F(IniFileTest, WritesInPlaceAndKeepsEveryOtherLine)
{
    // Finds the existing line in spite of the different case; the line keeps its own spelling,
    // SHARE_NAME, and its place, and only the value changes.
    ini.writeString("SETTINGS", "share_name", "/srv/Zentu");
    // A new key goes after the section's last line of text, here the commented one, and before the
    // blank line that parts it from [Other].
    ini.writeString("Settings", "Version", "1.0.0.0");
    // A new section goes to the end of the file, with a blank line before it.
    ini.writeString("Geo", "GEOLOCATION_URL", "http://127.0.0.1:1/json");
    EXPECT_EQ(contents(), "; written by the administrator\r\n"
                          "[Settings]\r\n"
                          "IBDBFILE_PATH = SRV:D:\\Data\\new\r\n"
                          "SHARE_NAME=/srv/Zentu\r\n"
                          "Quoted=\"  padded  \"\r\n"
                          "Empty=\r\n"
                          ";Commented=yes\r\n"
                          "Version=1.0.0.0\r\n"
                          "\r\n"
                          "[Other]\r\n"
                          "Version=other\r\n"
                          "\r\n"
                          "[Geo]\r\n"
                          "GEOLOCATION_URL=http://127.0.0.1:1/json\r\n");
    EXPECT_EQ(ini.readString("Geo", "GEOLOCATION_URL"), "http://127.0.0.1:1/json");
}

TEST_F(IniFileTest, RefusesLineBreaksAndUnwritableFiles)
{
    // Written as it is, this value would start a section of its own; the read that follows checks
    // that none appeared.
    EXPECT_THROW(ini.writeString("Settings", "SHARE_NAME", "x\n[Injected]"), std::invalid_argument);
    EXPECT_EQ(ini.readString("Injected", "x", "none"), "none");
    // The path treats the INI file as a folder, so the write fails for every user, even one whom
    // file permissions would not stop.
    sys::IniFile unwritable(dir.filePath("ZENTUS.ini/inner.ini"));
    EXPECT_THROW(unwritable.writeString("Settings", "Version", "1"), std::runtime_error);
}

} // namespace
