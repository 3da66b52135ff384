/*
 * Checks generated passwords by drawing many of them, since a single random result proves little.
 * One test looks at the mix of characters and at repeats, the other at lengths too short to hold
 * each requested kind. Both classify characters through hasAny and the four alphabets below.
 */
#include "app/shared/RandomPassword.h"

#include <QSet>
#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

bool hasAny(const QString& text, QStringView characters)
{
    // An empty text has no character to find, so the answer is false.
    for (QChar c : text)
        if (characters.contains(c))
            return true;
    return false;
}

const QStringView lower = u"abcdefghijklmnopqrstuvwxyz";
const QStringView upper = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const QStringView digits = u"0123456789";
const QStringView signs = u"_.";

TEST(GenerateRandomPassword, HoldsEveryKindAskedForAndNothingElse)
{
    const std::set<PasswordKind> all = {PasswordKind::LowerCase, PasswordKind::UpperCase, PasswordKind::Digit,
                                        PasswordKind::Sign};
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString password = GenerateRandomPassword(10, all);
        ASSERT_EQ(password.size(), 10);
        EXPECT_TRUE(hasAny(password, lower) && hasAny(password, upper) && hasAny(password, digits)
                    && hasAny(password, signs))
            << password.toStdString();
        EXPECT_FALSE(password.contains(u' '));
        seen.insert(password);
    }
    // At least 196 of the 200 passwords must differ. A few repeats are tolerated, while a
    // generator stuck on a small set of results fails.
    EXPECT_GT(seen.size(), 195);

    for (int i = 0; i < 50; ++i) {
        const QString password = GenerateRandomPassword(8, {PasswordKind::Digit});
        EXPECT_TRUE(hasAny(password, digits));
        EXPECT_FALSE(hasAny(password, upper) || hasAny(password, signs)) << password.toStdString();
    }
}

TEST(GenerateRandomPassword, ShortLengthsEndAndKeepTheFirstKinds)
{
    const std::set<PasswordKind> all = {PasswordKind::LowerCase, PasswordKind::UpperCase, PasswordKind::Digit,
                                        PasswordKind::Sign};
    // Two places cannot hold four kinds. The set hands its kinds over in enum order, however they
    // were listed, and the first two, lower and upper case, must win the places. The loop also
    // shows that the call returns when there are more kinds than characters.
    for (int i = 0; i < 50; ++i) {
        const QString two = GenerateRandomPassword(2, all);
        ASSERT_EQ(two.size(), 2);
        EXPECT_TRUE(hasAny(two, lower) && hasAny(two, upper)) << two.toStdString();
        EXPECT_EQ(GenerateRandomPassword(1, {PasswordKind::Sign, PasswordKind::Digit}).size(), 1);
    }
    // Zero or negative length and an empty set of kinds all give an empty password, even when 10
    // characters were asked for.
    EXPECT_EQ(GenerateRandomPassword(0, all), "");
    EXPECT_EQ(GenerateRandomPassword(-1, all), "");
    EXPECT_EQ(GenerateRandomPassword(10, {}), "");
}

} // namespace
