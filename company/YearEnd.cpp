/*
 * Works out the next financial year as plain values and stores them only at the end.
 * proposeNextYear derives the year from the open year's last day, checkNewYear judges the values
 * once they may have been edited, and periodsOf and countersOf turn the accepted year into rows.
 * Up to that point the database is only read, so a caller can drop the year without undoing
 * anything; writeNewYear alone changes it. The counters must be read for the same year code that
 * is then written, because types already counted under that code are left out.
 */
#include "company/YearEnd.h"

#include "app/base/Exceptions.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QDateTime>
#include <QLocale>

namespace company {

using platform::db::execute;

NewFinancialYear proposeNextYear(const QSqlDatabase& db, const QDate& openYearEnd)
{
    // QDate counts years before 1 as valid, so the year is tested as well.
    if (!openYearEnd.isValid() || openYearEnd.year() < 1)
        throw InitError(QStringLiteral("Failed to create financial year."));
    NewFinancialYear year;
    // An empty FINYEAR gives 0 and so code 1. The code is not reserved here; it is taken only when
    // writeNewYear inserts the row.
    year.finYrCode = platform::db::selectValue(db, QStringLiteral("SELECT COALESCE(MAX(FIN_YR_CODE), 0) FROM FINYEAR"))
                         .toInt() + 1;
    // Only month and year are kept. An end of 31 March 2024 gives April 2024 to March 2025; 31
    // December 2024 gives January to December 2025.
    const QDate start = openYearEnd.addDays(1);
    year.startMonth = start.month();
    year.startYear = start.year();
    // For January, "month before the start" would be 0, and the year would wrongly run into the
    // next one.
    if (year.startMonth == 1) {
        year.endMonth = 12;
        year.endYear = year.startYear;
    } else {
        year.endMonth = year.startMonth - 1;
        year.endYear = year.startYear + 1;
    }
    return year;
}

void checkNewYear(const NewFinancialYear& year)
{
    const auto isMonth = [](int month) { return month >= 1 && month <= 12; };
    // The zero tests come before the range test so that a blank month gets its own message.
    if (year.endMonth == 0)
        throw InitError(QStringLiteral("Ending month cannot be blank."));
    if (year.endYear == 0)
        throw InitError(QStringLiteral("Ending year cannot be blank."));
    if (!isMonth(year.startMonth) || !isMonth(year.endMonth))
        throw InitError(QStringLiteral("Value must be from 1 to 12."));
    // The end year needs no such test, as the next check holds it at or above the start year.
    if (year.startYear < 1000)
        throw InitError(QStringLiteral("Invalid year."));
    if (year.endYear < year.startYear)
        throw InitError(QStringLiteral("Start year cannot be greater than ending year."));
    // Catches an end month before the start month within one year: April 2024 to March 2024 gives
    // 0 + 3 - 4 + 1 = 0.
    if (year.periods() < 1)
        throw InitError(QStringLiteral("Value must be greater than 0."));
}

QString newYearCaption(const NewFinancialYear& year)
{
    // A fixed locale keeps the month names English whatever the user's system language is.
    const QLocale english(QLocale::English);
    return english.monthName(year.startMonth, QLocale::ShortFormat) + QStringLiteral(" - ") +
           QString::number(year.startYear) + QStringLiteral(" - ") +
           english.monthName(year.endMonth, QLocale::ShortFormat) + QStringLiteral(" - ") +
           QString::number(year.endYear);
}

QList<YearPeriod> periodsOf(const NewFinancialYear& year)
{
    QList<YearPeriod> periods;
    const QDate first(year.startYear, year.startMonth, 1);
    for (int k = 1; k <= year.periods(); ++k) {
        // For a year from April 2024, k = 11 gives 1 to 28 February 2025; stepping a month and
        // going back a day finds each month's length.
        const QDate start = first.addMonths(k - 1);
        periods.append({k, start, start.addMonths(1).addDays(-1)});
    }
    return periods;
}

// The two halves of the query cannot return the same type: the second takes only types of TRANCTRL
// that have no counter in the open year. Type 0 is the exception to copying: its open counter is
// ignored in both halves, so if TRANCTRL lists it, it starts at 0 and 0. The parameters are
// positional and must keep the order open, new, open, new.
QList<YearCounter> countersOf(const QSqlDatabase& db, int openFinYrCode, int newFinYrCode)
{
    // Types the new year already counts keep their rows.
    QSqlQuery query = execute(db, QStringLiteral(
        "SELECT O.TRAN_CODE, COALESCE(O.TRAN_NO, 0), COALESCE(O.VR_NO, 0) FROM TRANNO O "
        "WHERE O.FIN_YR_CODE = ? AND O.TRAN_CODE <> 0 "
        "AND NOT EXISTS (SELECT 1 FROM TRANNO N WHERE N.FIN_YR_CODE = ? AND N.TRAN_CODE = O.TRAN_CODE) "
        "UNION ALL "
        "SELECT C.TRAN_CODE, 0, 0 FROM TRANCTRL C "
        "WHERE NOT EXISTS (SELECT 1 FROM TRANNO O WHERE O.FIN_YR_CODE = ? AND O.TRAN_CODE = C.TRAN_CODE "
        "                  AND O.TRAN_CODE <> 0) "
        "AND NOT EXISTS (SELECT 1 FROM TRANNO N WHERE N.FIN_YR_CODE = ? AND N.TRAN_CODE = C.TRAN_CODE) "
        "ORDER BY 1"),
        {openFinYrCode, newFinYrCode, openFinYrCode, newFinYrCode});
    QList<YearCounter> counters;
    while (query.next())
        counters.append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt()});
    return counters;
}

void writeNewYear(const QSqlDatabase& db, const NewFinancialYear& year, const QList<YearPeriod>& periods,
                  const QList<YearCounter>& counters)
{
    if (HasOpenTransaction(db))
        throw EZnException(QStringLiteral("Another save is still open on the company database; the new financial "
                                          "year was not written. Finish or close it and start again."));
    platform::db::Transaction save(db);
    execute(db, QStringLiteral("INSERT INTO FINYEAR (FIN_YR_CODE, START_MONTH, START_YEAR, END_MONTH, END_YEAR, "
                               "PERIODS, STATUS) VALUES (?, ?, ?, ?, ?, ?, 'O')"),
            {year.finYrCode, year.startMonth, year.startYear, year.endMonth, year.endYear, year.periods()});
    // Rows left behind under the new code would otherwise outlast the year's own months.
    execute(db, QStringLiteral("DELETE FROM PERIODS WHERE FIN_YR_CODE = ?"), {year.finYrCode});
    for (const YearPeriod& period : periods)
        execute(db, QStringLiteral("INSERT INTO PERIODS (FIN_YR_CODE, PERIOD, START_DATE, END_DATE, CLOSED) "
                                   "VALUES (?, ?, ?, ?, 0)"),
                {year.finYrCode, period.period, QDateTime(period.startDate, QTime(0, 0)),
                 QDateTime(period.endDate, QTime(0, 0))});
    // TRANNO is not cleared first as PERIODS is: counters already there stay, and countersOf has
    // left their types out.
    for (const YearCounter& counter : counters)
        execute(db, QStringLiteral("INSERT INTO TRANNO (FIN_YR_CODE, TRAN_CODE, TRAN_NO, VR_NO) VALUES (?, ?, ?, ?)"),
                {year.finYrCode, counter.tranCode, counter.tranNo, counter.vrNo});
    save.commit();
}

} // namespace company
