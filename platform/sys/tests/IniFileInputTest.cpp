// INI files as administrators and their editors leave them: names that would smuggle in lines,
// files in Latin-1, UTF-8 with a byte order mark or UTF-16, values that need quotes, and random
// mutations of a hand-written file, after which a value written reads back and no other changes.
#include "platform/sys/IniFile.h"
#include "testkit/InputMutations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A memory file system when there is one: the tests write hundreds of files, and a disk under
// load takes milliseconds for each.
QString scratchFolder()
{
    return QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm/ini-input-XXXXXX")
                                                              : QDir::temp().filePath(QStringLiteral("ini-input-XXXXXX"));
}

class IniFileInput : public ::testing::Test
{
protected:
    void put(const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray bytes() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir{scratchFolder()};
    QString path = dir.filePath("ZENTUS.ini");
    sys::IniFile ini{path};
};

TEST_F(IniFileInput, NamesThatWouldNotReadBackAreRefusedNamingTheKey)
{
    put("[Mail]\r\nServer=mail.example\r\n");
    struct Case
    {
        const char* section;
        const char* key;
        const char* value;
        const char* error;  // part of the message
    };
    const Case cases[] = {
        {"Mail]\n[Settings", "Server", "evil", "The INI section name \"Mail]\n[Settings\" holds a line break"},
        {"Mail\r", "Server", "evil", "section name"},
        {" Mail", "Server", "x", "surrounding blanks"},
        {"Mail", "Server\n[Settings]\nServer", "evil", "cannot be an INI key in section [Mail]"},
        {"Mail", "Host=evil", "x", "\"Host=evil\" cannot be an INI key"},
        {"Mail", ";Server", "x", "cannot be an INI key"},
        {"Mail", "[Settings]", "x", "cannot be an INI key"},
        {"Mail", "", "x", "cannot be an INI key"},
        {"Mail", " Server", "x", "cannot be an INI key"},
        {"Mail", "Server", "a\r[Settings]", "The value of INI key Server in section [Mail] holds a line break"},
    };
    for (const Case& c : cases) {
        try {
            ini.writeString(c.section, c.key, c.value);
            ADD_FAILURE() << "accepted " << c.section << " / " << c.key;
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(bytes(), "[Mail]\r\nServer=mail.example\r\n");
    EXPECT_EQ(ini.readString("Settings", "Server", "none"), "none");
}

TEST_F(IniFileInput, ValuesReadBackAsWritten)
{
    for (const QString& value : {QStringLiteral("  padded  "), QStringLiteral("\"quoted\""), QStringLiteral("'"),
                                 QStringLiteral(""), QStringLiteral("a = b ; c"), QStringLiteral("\"a\" and \"b\"")}) {
        ini.writeString("Settings", "Value", value);
        EXPECT_EQ(ini.readString("Settings", "Value"), value);
    }
}

TEST_F(IniFileInput, TheFileKeepsItsEncodingAndItsOtherLinesByteForByte)
{
    struct Case
    {
        QByteArray before;
        const char* section;
        const char* value;
        QByteArray after;
        const char* read;  // the value of Company
    };
    const auto utf16 = [](const char16_t* text) {  // little-endian, as the machines that build are
        return QByteArray("\xff\xfe") + QByteArray(reinterpret_cast<const char*>(text), std::char_traits<char16_t>::length(text) * 2);
    };
    const Case cases[] = {
        // Latin-1 edited by hand
        {"; Soci\xe9t\xe9 Z\r\n[Settings]\r\nCompany=Soci\xe9t\xe9\r\n", "Settings", "Caf\xc3\xa9",
         "; Soci\xe9t\xe9 Z\r\n[Settings]\r\nCompany=Soci\xe9t\xe9\r\nKey=Caf\xe9\r\n", "Soci\xc3\xa9t\xc3\xa9"},
        // UTF-8 with a byte order mark, and a last line without a line end
        {"\xef\xbb\xbf[Settings]\nCompany=Soci\xc3\xa9t\xc3\xa9", "Settings", "Caf\xc3\xa9",
         "\xef\xbb\xbf[Settings]\nCompany=Soci\xc3\xa9t\xc3\xa9\nKey=Caf\xc3\xa9\n", "Soci\xc3\xa9t\xc3\xa9"},
        // UTF-16 with a byte order mark
        {utf16(u"[S]\r\nCompany=\u00e9\r\n"), "S", "\xe2\x82\xac", utf16(u"[S]\r\nCompany=\u00e9\r\nKey=\u20ac\r\n"),
         "\xc3\xa9"},
        // bare CR line ends, and a byte order mark that the rest does not live up to
        {"\xef\xbb\xbf[Settings]\rCompany=\xe9\r", "Settings", "x", "\xef\xbb\xbf[Settings]\rCompany=\xe9\rKey=x\r", "\xc3\xa9"},
        // a UTF-16 mark over Latin-1 lines (of an odd length, so no UTF-16): the mark goes, and
        // the lines written after them cannot turn the file into UTF-16 by making it even
        {"\xff\xfe[S]\r\nCompany=\xe9x\r\n", "S", "xy", "[S]\r\nCompany=\xe9x\r\nKey=xy\r\n", "\xc3\xa9x"},
        {"\xfe\xff[S]\nCompany=\xe9\r\n", "S", "x", "[S]\nCompany=\xe9\r\nKey=x\n", "\xc3\xa9"},
    };
    for (const Case& c : cases) {
        put(c.before);
        const QString section = QString::fromLatin1(c.section);
        EXPECT_EQ(ini.readString(section, "Company"), QString::fromUtf8(c.read)) << c.before.toHex().constData();
        ini.writeString(section, "Key", QString::fromUtf8(c.value));
        EXPECT_EQ(bytes().toHex(), c.after.toHex());
        EXPECT_EQ(ini.readString(section, "Key"), QString::fromUtf8(c.value));
        // A second value, whatever the length turns to, leaves both readable.
        ini.writeString(section, "Other", "1");
        EXPECT_EQ(ini.readString(section, "Company"), QString::fromUtf8(c.read));
        EXPECT_EQ(ini.readString(section, "Key"), QString::fromUtf8(c.value));
    }

    // What the file's encoding cannot hold is refused, and the file stays as it was.
    put("[Settings]\r\nCompany=Soci\xe9t\xe9\r\n");
    EXPECT_THROW(ini.writeString("Settings", "Currency", QString::fromUtf8("\xe2\x82\xac")), std::invalid_argument);
    EXPECT_EQ(bytes(), "[Settings]\r\nCompany=Soci\xe9t\xe9\r\n");
}

TEST_F(IniFileInput, MutatedFilesKeepTheirOtherValuesWhenAKeyIsWritten)
{
    const QByteArray handWritten = "; written by the administrator\r\n[Settings]\r\nIBDBFILE_PATH = SRV:D:\\Data\r\n"
                                   "SHARE_NAME=\\\\srv\\Zentu\r\nQuoted=\"  padded  \"\r\n;Commented=yes\r\n\r\n"
                                   "[Mail]\nServer=Soci\xc3\xa9t\xc3\xa9\n";
    testkit::InputMutator mutator(4, {"[", "]", "=", ";", "[Settings]", "[Mail]", "Server=", "SHARE_NAME=", "\xef\xbb\xbf"});
    const std::pair<const char*, const char*> keys[] = {
        {"Settings", "IBDBFILE_PATH"}, {"Settings", "SHARE_NAME"}, {"Settings", "Quoted"}, {"Mail", "Server"}, {"Mail", "Port"}};
    for (int i = 0; i < 300; ++i) {
        put(mutator.mutate(handWritten));
        std::vector<QString> before;
        for (const auto& [section, key] : keys)
            before.push_back(ini.readString(section, key, "<none>"));
        const size_t written = size_t(i) % std::size(keys);
        const QString value = QString("v%1 ").arg(i) + QString::fromUtf8("\xc3\xa9");
        ini.writeString(keys[written].first, keys[written].second, value);  // every encoding holds the value
        for (size_t k = 0; k < std::size(keys); ++k)
            EXPECT_EQ(ini.readString(keys[k].first, keys[k].second, "<none>"), k == written ? value : before[k])
                << bytes().constData();
    }
}

} // namespace
