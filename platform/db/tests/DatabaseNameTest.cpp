/*
 * Checks how a database name is split into host, port and path and written back as text, and how
 * the file name of a company database is built. A table of names covers the local and the server
 * forms. The company tests then go through the same parsed form, with a folder in place of the
 * file. Bad ports and company codes must end in a DbError.
 */
#include "platform/db/DatabaseName.h"
#include "platform/db/DbError.h"

#include <gtest/gtest.h>

using namespace platform::db;

namespace {

// An empty host stands for an embedded database. The written form is kept apart from the input
// because the two can differ.
struct NameCase
{
    const char* text;
    const char* host;
    int port;
    const char* path;
    const char* written;
};

TEST(DatabaseName, ParsesEmbeddedAndServerForms)
{
    const NameCase cases[] = {
        {"/data/DB_ACME.FDB", "", 3050, "/data/DB_ACME.FDB", "/data/DB_ACME.FDB"},
        {"relative/x.fdb", "", 3050, "relative/x.fdb", "relative/x.fdb"},
        {"C:/Data/DB_ACME.FDB", "", 3050, "C:/Data/DB_ACME.FDB", "C:/Data/DB_ACME.FDB"},
        {"dbhost:/srv/fb/DB_ACME.FDB", "dbhost", 3050, "/srv/fb/DB_ACME.FDB", "dbhost:/srv/fb/DB_ACME.FDB"},
        {"dbhost/3051:/srv/fb/DB_ACME.FDB", "dbhost", 3051, "/srv/fb/DB_ACME.FDB", "dbhost/3051:/srv/fb/DB_ACME.FDB"},
        {"10.0.0.5/3050:C:\\Data\\DB_ACME.FDB", "10.0.0.5", 3050, "C:\\Data\\DB_ACME.FDB", "10.0.0.5:C:\\Data\\DB_ACME.FDB"},
        {"server:D:\\Zentu", "server", 3050, "D:\\Zentu", "server:D:\\Zentu"},
    };
    for (const NameCase& c : cases) {
        const DatabaseName name = DatabaseName::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(name.host, QString::fromUtf8(c.host)) << c.text;
        EXPECT_EQ(name.port, c.port) << c.text;
        EXPECT_EQ(name.path, QString::fromUtf8(c.path)) << c.text;
        // Being embedded follows from the empty host alone, whatever the path looks like.
        EXPECT_EQ(name.isEmbedded(), std::string(c.host).empty()) << c.text;
        EXPECT_EQ(name.toString(), QString::fromUtf8(c.written)) << c.text;
    }
}

TEST(DatabaseName, RefusesAPortOutOfRange)
{
    // One value lies above 65535, the highest port, and the other is zero.
    EXPECT_THROW(DatabaseName::parse(QStringLiteral("dbhost/99999:/x.fdb")), DbError);
    EXPECT_THROW(DatabaseName::parse(QStringLiteral("dbhost/0:/x.fdb")), DbError);
}

TEST(DatabaseName, CompanyFilesGetTheirPrefixOnTheFileNameOnly)
{
    // The folder itself contains DB_, which must stay as it is; only the file name gets the prefix
    // of its kind.
    EXPECT_EQ(companyDatabase(QStringLiteral("/data/DB_files"), CompanyFile::Accounts, QStringLiteral("ACME")).toString(),
              QStringLiteral("/data/DB_files/DB_ACME.FDB"));
    // A slash already at the end of the folder is not doubled.
    EXPECT_EQ(companyDatabase(QStringLiteral("/data/DB_files/"), CompanyFile::Documents, QStringLiteral("ACME")).toString(),
              QStringLiteral("/data/DB_files/DOC_ACME.FDB"));
    EXPECT_EQ(companyDatabase(QStringLiteral("dbhost/3052:/srv/DB_ACME"), CompanyFile::Timesheets, QStringLiteral("ACME")).toString(),
              QStringLiteral("dbhost/3052:/srv/DB_ACME/TS_ACME.FDB"));
    // A Windows folder on a server is joined with a backslash, following the path's own style.
    EXPECT_EQ(companyDatabase(QStringLiteral("dbhost:C:\\Zentu\\DB_"), CompanyFile::Documents, QStringLiteral("A1")).toString(),
              QStringLiteral("dbhost:C:\\Zentu\\DB_\\DOC_A1.FDB"));
}

TEST(DatabaseName, CompanyCodeMustBeLettersAndDigits)
{
    // The case of the code is kept. Letters outside ASCII are refused along with separators, dots,
    // spaces, hyphens and the empty code.
    EXPECT_EQ(companyFileName(CompanyFile::Accounts, QStringLiteral("Acme2")), QStringLiteral("DB_Acme2.FDB"));
    for (const char* code : {"", "../x", "A B", "A.B", "A/B", "Ä1", "A-1"})
        EXPECT_THROW(companyFileName(CompanyFile::Accounts, QString::fromUtf8(code)), DbError) << code;
}

} // namespace
