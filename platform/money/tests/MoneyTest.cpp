/*
 * Checks Money through its raw count of ten-thousandths, so that the expected values are exact
 * integers and no rounding of doubles blurs the comparison. The tests cover conversion from
 * double, ties in products and quotients, long sums, the limits of the 64-bit count, and the
 * decimal text.
 */
#include "platform/money/Money.h"

#include <QString>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

namespace {

TEST(Money, ConvertsFromDoubleToTheNearestTenThousandth)
{
    struct Case {
        double value;
        std::int64_t raw;
    };
    // 1.23456789 scales to 12345.6789 and gives 12346; 0.00004999 scales to 0.4999 and gives 0.
    const Case cases[] = {
        {0.1, 1000},              {1.23456789, 12346},   {-1.23454, -12345},
        {1234.5678, 12345678},    {-2.5, -25000},        {0.00004999, 0},
        {1e11, 1000000000000000LL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Money::fromDouble(c.value).raw(), c.raw) << c.value;
}

TEST(Money, ProductsAndQuotientsRoundTiesToEven)
{
    // 0.0025 * 0.1 = 0.00025 exactly: a tie, to even 0.0002; 0.0035 * 0.1 ties to 0.0004.
    EXPECT_EQ((Money::fromRaw(25) * Money::fromRaw(1000)).raw(), 2);
    EXPECT_EQ((Money::fromRaw(35) * Money::fromRaw(1000)).raw(), 4);
    // A negative tie also goes to the even neighbour: -3.5 becomes -4.
    EXPECT_EQ((Money::fromRaw(-35) * Money::fromRaw(1000)).raw(), -4);
    // 1 / 3 and 2 / 3 to four decimals; 0.0001 / 2 ties to 0, 0.0003 / 2 ties to 0.0002.
    EXPECT_EQ((Money(1) / Money(3)).raw(), 3333);
    EXPECT_EQ((Money(2) / Money(3)).raw(), 6667);
    EXPECT_EQ((Money::fromRaw(1) / Money(2)).raw(), 0);
    EXPECT_EQ((Money::fromRaw(3) / Money(2)).raw(), 2);
    EXPECT_EQ((Money::fromRaw(-3) / Money(2)).raw(), -2);
    // Factors: 0.0003 and 0.0005 halved are ties, both to 0.0002; 100.25 at 0.375 is 37.59375.
    EXPECT_EQ((Money::fromRaw(3) * 0.5).raw(), 2);
    EXPECT_EQ((Money::fromRaw(5) * 0.5).raw(), 2);
    // 1002500 * 0.375 is exactly 375937.5, a tie between 375937 and 375938.
    EXPECT_EQ((Money::fromRaw(1002500) * 0.375).raw(), 375938);
    EXPECT_EQ((Money(10) / 4.0).raw(), 25000);
}

TEST(Money, SumsStayExactWhereDoublesDrift)
{
    // The double 0.1 is not exact, but each conversion gives 1000 ticks, so a thousand of them
    // make exactly 1000000, which is 100.
    Money total;
    for (int i = 0; i < 1000; ++i)
        total += Money::fromDouble(0.1);
    EXPECT_EQ(total, Money(100));
    EXPECT_EQ(Money(5) - Money::fromDouble(0.0001), Money::fromRaw(49999));
    EXPECT_LT(Money::fromDouble(-0.5), Money(0));
    EXPECT_EQ(Money::fromDouble(-7.25).abs(), Money::fromDouble(7.25));
}

TEST(Money, RefusesOverflowNotANumberAndDivisionByZero)
{
    const Money largest = Money::fromRaw(std::numeric_limits<std::int64_t>::max());
    EXPECT_THROW(largest + Money::fromRaw(1), std::range_error);
    EXPECT_THROW(-Money::fromRaw(std::numeric_limits<std::int64_t>::min()), std::range_error);
    EXPECT_THROW(largest * Money(2), std::range_error);
    // Scaled this is 1e20, beyond the limit of about 9.22e18.
    EXPECT_THROW(Money::fromDouble(1e16), std::range_error);
    EXPECT_THROW(Money::fromDouble(std::numeric_limits<double>::quiet_NaN()), std::range_error);
    // Dividing by an amount and dividing by a double are separate code with separate zero checks,
    // so both are tried.
    EXPECT_THROW(Money(1) / Money(0), std::domain_error);
    EXPECT_THROW(Money(1) / 0.0, std::domain_error);
}

TEST(Money, WritesPlainDecimalText)
{
    struct Case {
        std::int64_t raw;
        const char* text;
    };
    // The last case is the lowest count, whose magnitude does not fit into 64 signed bits.
    const Case cases[] = {
        {0, "0"},          {1150000, "115"},    {11505000, "1150.5"},  {-2500, "-0.25"},
        {1, "0.0001"},     {-12345678, "-1234.5678"},
        {std::numeric_limits<std::int64_t>::min(), "-922337203685477.5808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Money::fromRaw(c.raw).toString(), QString::fromLatin1(c.text));
}

} // namespace
