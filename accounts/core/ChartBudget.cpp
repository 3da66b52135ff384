/*
 * Turns one yearly amount into a budget row for each period of a financial year. PeriodsOfYear
 * supplies the periods, BudgetPerPeriod the share, and SpreadBudget writes both into the caller's
 * open set.
 */
#include "accounts/core/ChartBudget.h"

#include "app/shared/SessionConnections.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"

#include <QLocale>

namespace chart {

Money BudgetPerPeriod(Money yearly, int periods)
{
    // The check on periods also keeps the division below from a zero divisor. 100 over 3 periods
    // gives 33.3333 each, 99.9999 in total.
    if (periods <= 0 || yearly <= Money())
        return {};
    return yearly / Money(periods);
}

std::vector<BudgetPeriod> PeriodsOfYear(int finYrCode)
{
    QSqlQuery rows = platform::db::execute(
        AccountsConnection(), QStringLiteral("SELECT PERIOD, START_DATE FROM PERIODS WHERE FIN_YR_CODE = ? ORDER BY PERIOD"),
        {finYrCode});
    std::vector<BudgetPeriod> periods;
    while (rows.next())
        periods.push_back({rows.value(0).toInt(), rows.value(1).toDate()});
    return periods;
}

void SpreadBudget(platform::db::ClientDataSet& budget, const QString& acCode, const std::vector<BudgetPeriod>& periods,
                  Money yearly, const QString& drCr)
{
    const double amount = BudgetPerPeriod(yearly, int(periods.size())).toDouble();
    for (const BudgetPeriod& period : periods) {
        // The lookup goes by period alone, so the set must hold the rows of one account and one
        // year. A row found keeps its ACTAMOUNT and ACTDR_CR; only a new row starts them at zero
        // and the given side.
        if (budget.Locate(QStringLiteral("PERIOD"), period.period)) {
            budget.Edit();
        } else {
            budget.Append();
            budget.FieldByName(QStringLiteral("AC_CODE")).SetValue(acCode);
            budget.FieldByName(QStringLiteral("PERIOD")).SetValue(period.period);
            // The C locale keeps the month name in English whatever the system's language, as in
            // "Apr 2024".
            budget.FieldByName(QStringLiteral("MONTHYEAR"))
                .SetValue(QLocale::c().toString(period.startDate, QStringLiteral("MMM yyyy")));
            budget.FieldByName(QStringLiteral("CMONTH")).SetValue(period.startDate.month());
            budget.FieldByName(QStringLiteral("CYEAR")).SetValue(period.startDate.year());
            budget.FieldByName(QStringLiteral("ACTAMOUNT")).SetValue(0.0);
            budget.FieldByName(QStringLiteral("ACTDR_CR")).SetValue(drCr);
        }
        budget.FieldByName(QStringLiteral("AMOUNT")).SetValue(amount);
        budget.FieldByName(QStringLiteral("DR_CR")).SetValue(drCr);
        budget.Post();
    }
}

} // namespace chart
