/*
 * Follows a password hash from making to checking, in its stored form of scheme, iteration count,
 * salt and hash parted by dollar signs. Valid results of hashPassword are taken apart and put
 * together again to get texts that are wrong in one place. Both isPasswordHash and verifyPassword
 * must turn those down, without a throw.
 */
#include "platform/sys/PasswordHash.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Few iterations keep the tests fast; the count travels inside the stored text.
constexpr int FastIterations = 1000;

TEST(PasswordHashTest, StoredFormNamesSchemeAndCountAndVerifiesOnlyTheSamePassword)
{
    const QString stored = sys::hashPassword(QStringLiteral("Secret 1"), FastIterations);
    const QStringList parts = stored.split(u'$');
    // Ends the test when the count is wrong, since the indexing below would run past the end of a
    // shorter list.
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], "pbkdf2-sha256");
    EXPECT_EQ(parts[1], "1000");
    EXPECT_TRUE(sys::isPasswordHash(stored));
    EXPECT_TRUE(sys::verifyPassword(QStringLiteral("Secret 1"), stored));
    // Each differs in one respect, namely case, a trailing blank, no text at all or a missing end,
    // so folding, trimming or cutting the password would show.
    for (const QString wrong : {"secret 1", "Secret 1 ", "", "Secret"})
        EXPECT_FALSE(sys::verifyPassword(wrong, stored)) << wrong.toStdString();
}

TEST(PasswordHashTest, SaltMakesEveryHashDifferentAndNonAsciiPasswordsWork)
{
    const QString password = QString::fromUtf8("كلمة-Straße");
    const QString a = sys::hashPassword(password, FastIterations);
    const QString b = sys::hashPassword(password, FastIterations);
    // Password and count are the same, so only the random salt can make the two texts differ; both
    // must still verify.
    EXPECT_NE(a, b);
    EXPECT_TRUE(sys::verifyPassword(password, a));
    EXPECT_TRUE(sys::verifyPassword(password, b));
    // An empty password is hashed and verified like any other.
    EXPECT_TRUE(sys::verifyPassword(QString(), sys::hashPassword(QString(), FastIterations)));
}

TEST(PasswordHashTest, MalformedOrPlainStoredTextsNeverMatch)
{
    const QString good = sys::hashPassword(QStringLiteral("pw"), FastIterations);
    const QStringList parts = good.split(u'$');
    // The first row equals the password tried below, so comparing the texts directly would let it
    // in. The count 99999999999 is beyond a 32-bit integer, whose largest value is 2147483647.
    // AAAA is valid base64 but gives only 3 bytes, where SHA-256 has 32. The last row has five
    // parts instead of four.
    const QString cases[] = {
        QStringLiteral("pw"),                                                  // an old clear password
        QString(),
        QStringLiteral("pbkdf2-sha1$1000$") + parts[2] + u'$' + parts[3],      // other scheme
        QStringLiteral("pbkdf2-sha256$0$") + parts[2] + u'$' + parts[3],       // no iterations
        QStringLiteral("pbkdf2-sha256$99999999999$") + parts[2] + u'$' + parts[3], // absurd count
        QStringLiteral("pbkdf2-sha256$1000$!!$") + parts[3],                   // bad base64
        QStringLiteral("pbkdf2-sha256$1000$") + parts[2] + QStringLiteral("$AAAA"), // short hash
        good + QStringLiteral("$x"),
    };
    for (const QString& stored : cases) {
        EXPECT_FALSE(sys::isPasswordHash(stored)) << stored.toStdString();
        // Asked separately, so that verifyPassword has to refuse by itself, even for a caller that
        // did not ask isPasswordHash first.
        EXPECT_FALSE(sys::verifyPassword(QStringLiteral("pw"), stored)) << stored.toStdString();
    }
}

TEST(PasswordHashTest, ConstantTimeEqualsComparesWholeValues)
{
    EXPECT_TRUE(sys::constantTimeEquals("abc", "abc"));
    EXPECT_TRUE(sys::constantTimeEquals({}, {}));
    EXPECT_FALSE(sys::constantTimeEquals("abc", "abd"));
    // The two bytes they share agree, so only the difference in length can make this false.
    EXPECT_FALSE(sys::constantTimeEquals("abc", "ab"));
}

} // namespace
