/*
 * Answers questions about financial years, periods and voucher dates with one query per call on
 * the accounts connection. Most of them read a single value through firstValue, where a missing
 * row or a NULL ends up as 0 or a null date, which callers must take as "none". Nothing is cached,
 * so each answer reflects what the connection sees at that moment.
 */
#include "app/shared/FinYearProcs.h"

#include "app/shared/DateProcs.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"

namespace {

QVariant firstValue(const QString& sql, const SqlParams& params = {})
{
    // No row gives an invalid QVariant and an aggregate over no rows gives a null one; isNull() is
    // true and toInt() is 0 for both.
    QSqlQuery query = ExecuteWithParams(AccountsConnection(), sql, params);
    return query.next() ? query.value(0) : QVariant();
}

} // namespace

bool IsFirstFinancialYear(int finYrCode)
{
    // The code itself need not exist. With years 3 and 7, code 3 counts one year and is true, 5
    // also counts one and is true, 7 counts two and 2 counts none, so both are false.
    return firstValue(QStringLiteral("SELECT COUNT(*) FROM FINYEAR WHERE FIN_YR_CODE <= :CODE"),
                      {{QStringLiteral("CODE"), finYrCode}})
               .toInt() == 1;
}

bool IsLastFinancialYear(int finYrCode)
{
    return firstValue(QStringLiteral("SELECT COUNT(*) FROM FINYEAR WHERE FIN_YR_CODE >= :CODE"),
                      {{QStringLiteral("CODE"), finYrCode}})
               .toInt() == 1;
}

int GetMaxFinYear()
{
    return firstValue(QStringLiteral("SELECT MAX(FIN_YR_CODE) FROM FINYEAR")).toInt();
}

int GetFinYearOfDate(const QDate& date)
{
    // The casts drop the time of day: a period stored as starting at 08:00 would otherwise miss
    // its own first day, which is compared as midnight.
    return firstValue(QStringLiteral("SELECT FIRST 1 FIN_YR_CODE FROM PERIODS WHERE :DAY BETWEEN "
                                     "CAST(START_DATE AS DATE) AND CAST(END_DATE AS DATE)"),
                      {{QStringLiteral("DAY"), date}})
        .toInt();
}

QDate GetFinYearStart(const QDate& date)
{
    // The inner query finds the year of the date and the outer one takes its lowest PERIOD. When
    // no period contains the date the inner result is NULL, which equals no year, so no row comes
    // back.
    const QVariant start = firstValue(
        QStringLiteral("SELECT FIRST 1 P.START_DATE FROM PERIODS P WHERE P.FIN_YR_CODE = "
                       "(SELECT FIRST 1 Y.FIN_YR_CODE FROM PERIODS Y WHERE :DAY BETWEEN "
                       "CAST(Y.START_DATE AS DATE) AND CAST(Y.END_DATE AS DATE)) ORDER BY P.PERIOD"),
        {{QStringLiteral("DAY"), date}});
    return start.isNull() ? QDate() : start.toDateTime().date();
}

bool GetPrevFinYearDates(int finYrCode, QDate& startDate, QDate& endDate)
{
    // Descending order makes the first row the highest code below the given one; "earlier" is
    // judged by code, not by date.
    QSqlQuery query = ExecuteWithParams(AccountsConnection(),
                                        QStringLiteral("SELECT FIRST 1 START_MONTH, START_YEAR, END_MONTH, END_YEAR "
                                                       "FROM FINYEAR WHERE FIN_YR_CODE < :CODE ORDER BY FIN_YR_CODE DESC"),
                                        {{QStringLiteral("CODE"), finYrCode}});
    if (!query.next())
        return false;
    // The query lists month before year but QDate takes the year first, hence value(1) before
    // value(0). A row 4, 2023, 3, 2024 gives 1 April 2023 and 31 March 2024.
    startDate = QDate(query.value(1).toInt(), query.value(0).toInt(), 1);
    endDate = EndOfMonthOf(QDate(query.value(3).toInt(), query.value(2).toInt(), 1));
    return true;
}

QDateTime GetLastVoucherDate()
{
    const QVariant last = firstValue(QStringLiteral("SELECT MAX(VOUCHER_DATE) FROM TRANHEAD"));
    return last.isNull() ? QDateTime() : last.toDateTime();
}
