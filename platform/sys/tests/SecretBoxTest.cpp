/*
 * Seals texts with a key kept in a file and checks that just the same key opens them unchanged.
 * Each test gets its own temporary directory, so the first fromKeyFile in a test has to make the
 * key and later calls find it. The private file functions are checked for replaced content and for
 * permissions.
 */
#include "platform/sys/SecretBox.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SecretBoxTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // The keys folder does not exist at first, so making the key includes making its folder.
    QString keyFile() const { return dir.filePath(QStringLiteral("keys/installation.key")); }
};

TEST_F(SecretBoxTest, KeyFileIsMadeOnceOwnerOnlyAndOpensWhatItSealed)
{
    const sys::SecretBox box = sys::SecretBox::fromKeyFile(keyFile());
    // Masks out the owner's read and write bits; any bit left over, such as group read, fails the
    // test.
    EXPECT_EQ(QFileInfo(keyFile()).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
              QFile::Permissions());
    EXPECT_EQ(QFileInfo(keyFile()).size(), sys::SecretBox::KeyBytes);

    const QString secret = QString::fromUtf8("smtp pässword");
    const QString sealed = box.seal(secret);
    EXPECT_TRUE(sys::SecretBox::isSealed(sealed));
    EXPECT_FALSE(sealed.contains(QStringLiteral("smtp")));
    EXPECT_NE(sealed, box.seal(secret)) << "a fresh nonce per seal";
    // The same file gives the same key to a later run.
    EXPECT_EQ(sys::SecretBox::fromKeyFile(keyFile()).open(sealed), secret);
    // A sealed empty text opens to an empty text, which differs from the nullopt of a failed open.
    EXPECT_EQ(box.open(box.seal(QString())), QString());
}

TEST_F(SecretBoxTest, AlteredTextOtherKeyAndPlainTextDoNotOpen)
{
    const sys::SecretBox box = sys::SecretBox::fromKeyFile(keyFile());
    const QString sealed = box.seal(QStringLiteral("api secret"));
    QString altered = sealed;
    const qsizetype at = altered.size() - 30;
    // Puts in a different character whatever stood there: A becomes B, anything else becomes A.
    altered[at] = altered[at] == u'A' ? u'B' : u'A';
    EXPECT_FALSE(box.open(altered).has_value());
    EXPECT_FALSE(box.open(sealed.left(sealed.size() - 4)).has_value());
    EXPECT_FALSE(sys::SecretBox(QByteArray(32, 'k')).open(sealed).has_value());
    EXPECT_FALSE(box.open(QStringLiteral("api secret")).has_value());
    EXPECT_FALSE(box.open(QStringLiteral("aes256gcm$")).has_value());
}

TEST_F(SecretBoxTest, RefusesKeysOfTheWrongSize)
{
    EXPECT_THROW(sys::SecretBox(QByteArray(16, 'k')), std::invalid_argument);
    ASSERT_TRUE(sys::writePrivateFile(keyFile(), "short"));
    EXPECT_THROW(sys::SecretBox::fromKeyFile(keyFile()), std::runtime_error);
}

TEST_F(SecretBoxTest, PrivateFileReplacesContentAndStaysOwnerOnly)
{
    const QString file = dir.filePath(QStringLiteral("user/remembered"));
    ASSERT_TRUE(sys::writePrivateFile(file, "first"));
    // Opens the file to others first, so the second write has to bring the permissions back.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    ASSERT_TRUE(sys::writePrivateFile(file, "second"));
    EXPECT_EQ(sys::readPrivateFile(file), QByteArray("second"));
    EXPECT_FALSE(QFileInfo(file).permissions() & (QFile::ReadOther | QFile::ReadGroup));
    EXPECT_FALSE(sys::readPrivateFile(dir.filePath(QStringLiteral("missing"))).has_value());
}

} // namespace
