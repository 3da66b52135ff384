/*
 * Month calculations resting on QDate, which knows the month lengths and leap years.
 */
#include "app/shared/DateProcs.h"

int DaysInMonthOf(int month, int year)
{
    return QDate(year, month, 1).daysInMonth();
}

int LastDayOfMonth(int month, int year)
{
    return DaysInMonthOf(month, year);
}

QDate IncMonthClamped(int months, const QDate& date)
{
    // 31 January 2023 plus one month gives 28 February.
    return date.addMonths(months);
}

QDate EndOfMonthOf(const QDate& date)
{
    return QDate(date.year(), date.month(), date.daysInMonth());
}

QDate StartOfMonthOf(const QDate& date)
{
    return QDate(date.year(), date.month(), 1);
}

int MonthDiff(const QDate& first, const QDate& second)
{
    // Days don't count: 31 December 2023 to 1 January 2024 gives 24289 - 24288 = 1.
    return (second.year() * 12 + second.month()) - (first.year() * 12 + first.month());
}
