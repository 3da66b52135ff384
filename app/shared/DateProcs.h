#pragma once
// Month arithmetic for periods, instalments and statements.
#include <QDate>

// Number of the last day of the month (1 to 12) of the year; 0 for a month outside 1..12.
int DaysInMonthOf(int month, int year);
int LastDayOfMonth(int month, int year);
// The date moved forward by the months, its day lowered to the target month's last day when larger.
QDate IncMonthClamped(int months, const QDate& date);
QDate EndOfMonthOf(const QDate& date);
QDate StartOfMonthOf(const QDate& date);
// Calendar months from the first date to the second: (year * 12 + month) of the second minus that of the first.
int MonthDiff(const QDate& first, const QDate& second);
