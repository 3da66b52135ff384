/*
 * Checks the calendar arithmetic at its edges: leap years, month ends and the turn of the year.
 */
#include "app/shared/DateProcs.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

TEST(DateProcs, MonthLengthsAndEnds)
{
    // 1900 is no leap year but 2000 is, by the century rule, and month 13 gives 0 days instead of
    // an error.
    const std::tuple<int, int, int> lengths[] = {
        {2, 2024, 29}, {2, 2023, 28}, {2, 1900, 28}, {2, 2000, 29}, {4, 2024, 30}, {12, 2024, 31}, {13, 2024, 0},
    };
    for (const auto& [month, year, days] : lengths) {
        EXPECT_EQ(DaysInMonthOf(month, year), days) << month << "/" << year;
        EXPECT_EQ(LastDayOfMonth(month, year), days) << month << "/" << year;
    }
    EXPECT_EQ(EndOfMonthOf(QDate(2024, 2, 10)), QDate(2024, 2, 29));
    EXPECT_EQ(StartOfMonthOf(QDate(2024, 2, 10)), QDate(2024, 2, 1));
}

TEST(DateProcs, MonthsAddedClampTheDay)
{
    // The day is cut to the length of the target month: January 31 plus one month is February 29
    // in 2024 and February 28 in 2023.
    const std::tuple<int, QDate, QDate> cases[] = {
        {1, QDate(2024, 1, 31), QDate(2024, 2, 29)},  {1, QDate(2023, 1, 31), QDate(2023, 2, 28)},
        {11, QDate(2024, 1, 15), QDate(2024, 12, 15)}, {12, QDate(2024, 12, 31), QDate(2025, 12, 31)},
        {13, QDate(2024, 12, 31), QDate(2026, 1, 31)}, {0, QDate(2024, 5, 31), QDate(2024, 5, 31)},
        {3, QDate(2024, 11, 30), QDate(2025, 2, 28)},
    };
    for (const auto& [months, date, expected] : cases)
        EXPECT_EQ(IncMonthClamped(months, date), expected) << months << " " << date.toString().toStdString();
}

// Days play no part: January 31 to February 1 counts as 1. November 2023 to February 2025 is 24 -
// 9 = 15.
TEST(DateProcs, MonthDiffCountsCalendarMonths)
{
    EXPECT_EQ(MonthDiff(QDate(2024, 1, 31), QDate(2024, 2, 1)), 1);
    EXPECT_EQ(MonthDiff(QDate(2024, 3, 1), QDate(2024, 3, 31)), 0);
    EXPECT_EQ(MonthDiff(QDate(2023, 11, 5), QDate(2025, 2, 5)), 15);
    EXPECT_EQ(MonthDiff(QDate(2025, 2, 5), QDate(2024, 12, 5)), -2);
}

} // namespace
