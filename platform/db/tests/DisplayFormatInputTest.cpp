// Display formats on numbers beyond what a double rounds exactly, and patterns as layouts may
// carry them after hand edits: random mutations of valid patterns give a text, never a crash
// (the sanitizer build checks that they read no memory but their own).
#include "platform/db/DisplayFormat.h"
#include "testkit/InputMutations.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <limits>

using platform::db::formatNumber;
using platform::db::formatValue;

namespace {

// Each case goes through formatValue as a QVariant, so a row says which stored type it covers:
// plain doubles, qint64, quint64 and int.
TEST(DisplayFormatInput, LargeNumbersShowTheirOwnDigits)
{
    struct Case
    {
        QVariant value;
        const char* pattern;
        std::string expected;
    };
    // The qint64 value 9007199254740993 is 2^53 + 1, which a double cannot hold, so its digits
    // come out right only if the integer is not converted to double on the way. The smallest
    // qint64 has no positive counterpart in its own type, so its sign cannot simply be flipped. In
    // the row with three sections, -1e-7 rounds to 0.00 and takes the third one, "zero", not the
    // negative one.
    const Case cases[] = {
        {1e15, "0", "1000000000000000"},
        {1e15, "#,0.00", "1,000,000,000,000,000.00"},
        {6e14, "0.0", "600000000000000.0"},
        {123456789012345.67, "0.00", "123456789012345.67"},
        {-1e15, "0;(0)", "(1000000000000000)"},
        {9.5, "0", "10"},
        {0.995, "0.00", "1.00"},
        {999.995, "#,0.00", "1,000.00"},
        {1.005, "0.00", "1.01"},
        {1e-7, "0.000000", "0.000000"},
        {-1e-7, "0.00;(0.00);zero", "zero"},
        {1e300, "0", "1" + std::string(300, '0')},
        {QVariant(qint64(9007199254740993LL)), "0", "9007199254740993"},
        {QVariant(qint64(9007199254740993LL)), "#,0.00", "9,007,199,254,740,993.00"},
        {QVariant(std::numeric_limits<qint64>::min()), "0", "-9223372036854775808"},
        {QVariant(std::numeric_limits<quint64>::max()), "#,0", "18,446,744,073,709,551,615"},
        {QVariant(qint64(-5)), "0;(0)", "(5)"},
        {QVariant(0), "0;(0);-", "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatValue(c.value, QString::fromLatin1(c.pattern)).toStdString(), c.expected)
            << c.value.toString().toStdString() << " with " << c.pattern;
    // Values without digits ignore the pattern and give a fixed word, with the sign kept for
    // infinity.
    EXPECT_EQ(formatNumber(std::numeric_limits<double>::quiet_NaN(), "0.00"), "nan");
    EXPECT_EQ(formatNumber(-std::numeric_limits<double>::infinity(), "0.00"), "-inf");
}

TEST(DisplayFormatInput, MutatedPatternsGiveAText)
{
    testkit::InputMutator mutator(6, {"0", "#", ",", ".", ";", "\"", "'", "am/pm", "a/p", "dddd", "mmmm", "yyyy", "hh",
                                      "nn", "zzz"});
    const QByteArrayList patterns = {"#,0.00;(#,0.00);-", "$#,0.000 'kg'", "0.0#", "dd/mm/yyyy hh:nn:ss",
                                     "dddd, mmmm d \"at\" h:mm am/pm", "d-mmm-yy z"};
    // Number, date and text values all meet every mutated pattern, so a date pattern also runs on
    // numbers and the reverse. The invalid QDate() and the year 1 cover the ends of the date
    // range.
    const QVariant values[] = {1234.5, -0.004, 0.0, 1e300, -1e-300, qint64(-9007199254740993LL), QDate(2024, 2, 29),
                               QDateTime(QDate(1, 1, 1), QTime(0, 0)), QTime(23, 59, 59, 999), QDate(), QString("ABC")};
    // Six patterns over 300 rounds give each one 50 mutations, each starting from the valid text
    // and not from the previous mutation.
    for (int i = 0; i < 300; ++i) {
        const QString pattern = QString::fromUtf8(mutator.mutate(patterns[i % patterns.size()]));
        // The results are dropped on purpose: a broken pattern has no defined text, so returning
        // at all is what counts.
        for (const QVariant& value : values)
            formatValue(value, pattern);
        formatNumber(-2.5, pattern);
    }
}

} // namespace
