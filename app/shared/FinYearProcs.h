#pragma once
// Financial years (FINYEAR), their periods (PERIODS) and voucher dates, read on the accounts
// connection. Database errors reach the caller as DbError.
#include <QDate>
#include <QDateTime>

// Exactly one year has a code at or below it: opening balances may be entered only then. False
// for a code below every year.
bool IsFirstFinancialYear(int finYrCode);
// Exactly one year has a code at or above it. False for a code above every year.
bool IsLastFinancialYear(int finYrCode);
// The highest FIN_YR_CODE; 0 when there is no year.
int GetMaxFinYear();
// The year whose periods contain the date (dates compared without their times); 0 when none.
int GetFinYearOfDate(const QDate& date);
// The start date of the first period of the year that contains the date; a null date when the
// date is in no year.
QDate GetFinYearStart(const QDate& date);
// The nearest earlier year: the first day of its start month and the last day of its end month;
// false, the dates untouched, when there is no earlier year.
bool GetPrevFinYearDates(int finYrCode, QDate& startDate, QDate& endDate);
// The latest VOUCHER_DATE of all vouchers; a null date-time when there are none.
QDateTime GetLastVoucherDate();
