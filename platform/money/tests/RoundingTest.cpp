/*
 * Checks RoundN with one table of results and one of refused arguments. The results centre on
 * ties, on both signs and on values whose scaled double falls just beside a tie.
 */
#include "platform/money/Rounding.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

namespace {

struct RoundCase {
    int decimals;
    double value;
    double expected;
};

TEST(RoundN, RoundsHalfAwayFromZeroAfterScaling)
{
    // 2.675 is stored slightly below its decimal value, but its product with 100 comes out as
    // 267.5 and so rounds up, unlike 1.005. With -12 decimals, 1e11 scales to 0.1 and gives 0.
    const RoundCase cases[] = {
        {0, 2.5, 3},           {0, -2.5, -3},          {0, 2.4999, 2},       {0, 0.0, 0},
        {2, 1.005, 1.00},      // 100.49999999999999 once scaled: the stored double decides
        {2, -1.235, -1.24},    {2, 1.235, 1.24},       {2, 2.675, 2.68},     {3, 1234.5675, 1234.568},
        {4, 0.00005, 0.0001},  {2, 0.125, 0.13},       {2, -0.125, -0.13},   {1, 0.04, 0.0},
        {-2, 1250, 1300},      {-2, -1250, -1300},     {-1, 14.9, 10},       {-3, 499.99, 0},
        {12, 0.1234567890125, 0.123456789013},        {-12, 1e11, 0},
        {2, 1e11, 1e11},       {2, -1e11, -1e11},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RoundN(c.decimals, c.value), c.expected) << c.decimals << " " << c.value;
}

TEST(RoundN, RefusesValuesAndDecimalsOutOfRange)
{
    struct Bad {
        int decimals;
        double value;
        const char* message;
    };
    // The limits 1e11 and 12 are themselves accepted, as the table above shows, so these cases
    // start just past them.
    const Bad cases[] = {
        {2, 1e11 + 1, "RoundN: Invalid value"},
        {2, -1e12, "RoundN: Invalid value"},
        {2, std::numeric_limits<double>::quiet_NaN(), "RoundN: Invalid value"},
        {2, std::numeric_limits<double>::infinity(), "RoundN: Invalid value"},
        {13, 1.0, "RoundN: Value must be in -12..12"},
        {-13, 1.0, "RoundN: Value must be in -12..12"},
    };
    for (const auto& c : cases) {
        try {
            RoundN(c.decimals, c.value);
            ADD_FAILURE() << "no error for " << c.decimals << " " << c.value;
        } catch (const std::range_error& e) {
            // Both refusals throw the same type, so only the text tells them apart.
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

} // namespace
