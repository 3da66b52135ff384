#pragma once
// Opening the next financial year of a company: its FINYEAR row directly after the last year, one
// PERIODS row per month and the voucher counters (TRANNO) of the new year, prepared in memory and
// written in one transaction. No voucher or balance is written and the old year is left as it is.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace company {

struct NewFinancialYear
{
    int finYrCode = 0;
    int startMonth = 0;
    int startYear = 0;
    int endMonth = 0;
    int endYear = 0;

    // Calendar months from the start month to the end month inclusive (below 1 when the end lies
    // before the start).
    int periods() const { return 12 * (endYear - startYear) + endMonth - startMonth + 1; }
};

struct YearPeriod
{
    int period = 0;
    QDate startDate;
    QDate endDate;
};

struct YearCounter
{
    int tranCode = 0;
    int tranNo = 0;
    int vrNo = 0;
};

// The year after the open one, whose last day is openYearEnd: code one above the highest year,
// starting the month after, and by default twelve months long (January to December when it starts
// in January). Throws InitError "Failed to create financial year." for an invalid end date.
NewFinancialYear proposeNextYear(const QSqlDatabase& db, const QDate& openYearEnd);

// The checks of the new year's values, in the order the wizard applies them; throws InitError
// with the first failure's message.
void checkNewYear(const NewFinancialYear& year);

// "Apr - 2024 - Mar - 2025".
QString newYearCaption(const NewFinancialYear& year);

// One row per month: period k starts on the first of the k-th month from the start month and ends
// the day before the next one begins.
QList<YearPeriod> periodsOf(const NewFinancialYear& year);

// The new year's counters: every counter of the open year but the opening type's, copied with its
// numbers (numbering runs on), then 0 and 0 for every voucher type still without one. Read with
// one query.
QList<YearCounter> countersOf(const QSqlDatabase& db, int openFinYrCode, int newFinYrCode);

// Writes the year, its periods and counters in one transaction; any failure rolls all of it back
// and throws DbError. Refused with EZnException while another transaction is open on the
// connection: the write would otherwise join it or be lost with it.
void writeNewYear(const QSqlDatabase& db, const NewFinancialYear& year, const QList<YearPeriod>& periods,
                  const QList<YearCounter>& counters);

} // namespace company
