/*
 * Tests the password side of signing in: checking a typed password against the USERS table,
 * turning a typed name into a user ID, and keeping a remembered password on disk. The database
 * tests plant a stored value and read it back after a check, because a successful check may
 * rewrite it.
 */
#include "app/RememberedPassword.h"
#include "app/shared/UserAuthentication.h"
#include "platform/db/Query.h"
#include "platform/sys/PasswordHash.h"
#include "testkit/CompanyDatabase.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SignInTest : public ::testing::Test
{
protected:
    testkit::CompanyDatabase company;
    // Declared after company, since members are initialized in declaration order and this one uses
    // it.
    QSqlDatabase db = company.connection();

    // The password column is written as given, so a test can plant a hash or clear text.
    void addUser(const QString& id, const QString& stored)
    {
        platform::db::execute(db, "INSERT INTO USERS (USERID, USERNAME, UPASSWORD) VALUES (?, ?, ?)", {id, id, stored});
    }
    QString stored(const QString& id)
    {
        return platform::db::selectValue(db, "SELECT UPASSWORD FROM USERS WHERE USERID = ?", {id}).toString();
    }
};

TEST_F(SignInTest, HashedPasswordsMatchOnlyTheRightPassword)
{
    addUser("ADMIN", sys::hashPassword("Secret", 1000));
    EXPECT_TRUE(CheckUserPassword(db, "ADMIN", "Secret"));
    EXPECT_FALSE(CheckUserPassword(db, "ADMIN", "secret"));
    EXPECT_FALSE(CheckUserPassword(db, "NOBODY", "Secret"));
    EXPECT_TRUE(UserExists(db, "ADMIN"));
    EXPECT_FALSE(UserExists(db, "NOBODY"));
}

TEST_F(SignInTest, ClearPasswordOfAnOlderDatabaseIsAcceptedOnceAndRehashed)
{
    addUser("CLERK", "abc123");
    EXPECT_FALSE(CheckUserPassword(db, "CLERK", "abc124"));
    EXPECT_EQ(stored("CLERK"), "abc123") << "a failed attempt changes nothing";
    EXPECT_TRUE(CheckUserPassword(db, "CLERK", "abc123"));
    EXPECT_TRUE(sys::isPasswordHash(stored("CLERK")));
    // The second check runs against the new hash, which shows that it was made from the same
    // password.
    EXPECT_TRUE(CheckUserPassword(db, "CLERK", "abc123"));
    // Compared as clear text, the stored value would match itself; once it is recognized as a hash
    // it must not be compared that way.
    EXPECT_FALSE(CheckUserPassword(db, "CLERK", sys::isPasswordHash(stored("CLERK")) ? stored("CLERK") : QString()))
        << "the stored hash itself is no password";

    addUser("EMPTY", "");
    EXPECT_TRUE(CheckUserPassword(db, "EMPTY", "")) << "an empty stored password signs in with an empty field";
}

TEST(SignInUserIdTest, TrimsUpperCasesAndDropsTheDomain)
{
    EXPECT_EQ(SignInUserId("  jsmith "), "JSMITH");
    // What stands before the backslash is dropped, and the rest is upper-cased as usual.
    EXPECT_EQ(SignInUserId("DOM\\jsmith"), "JSMITH");
    EXPECT_EQ(SignInUserId(""), "");
}

TEST(RememberedPasswordTest, KeptEncryptedInAFileOnlyTheUserMayRead)
{
    QTemporaryDir dir;
    SetRememberedPasswordFolder(dir.path());
    // With nothing saved yet, loading gives an empty text and no error.
    EXPECT_EQ(LoadRememberedPassword(), "");
    ASSERT_TRUE(SaveRememberedPassword("wrong pw"));
    const QString file = dir.filePath("remembered-password");
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains("wrong pw"));
    EXPECT_FALSE(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther));
    EXPECT_FALSE(QFileInfo(dir.filePath("remembered-password.key")).permissions() & (QFile::ReadGroup | QFile::ReadOther));
    EXPECT_EQ(LoadRememberedPassword(), "wrong pw");
    // Saving an empty password is the way to forget the old one.
    ASSERT_TRUE(SaveRememberedPassword(""));
    EXPECT_EQ(LoadRememberedPassword(), "");
    // The folder setting outlives this test, so it is reset before the temporary folder is
    // deleted.
    SetRememberedPasswordFolder({});
}

} // namespace
