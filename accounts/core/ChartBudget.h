#pragma once
// The yearly budget of a profit-and-loss account spread over the periods of the active year:
// every period gets the yearly amount divided by the number of periods, to four decimals with
// ties to even; the rounding remainder is not spread.
#include "platform/money/Money.h"

#include <QDate>
#include <QString>

#include <vector>

namespace platform::db {
class ClientDataSet;
}

namespace chart {

struct BudgetPeriod
{
    int period = 0;
    QDate startDate;
};

// Zero for a yearly amount of zero or less, or no periods.
Money BudgetPerPeriod(Money yearly, int periods);
// The periods of the year, in order.
std::vector<BudgetPeriod> PeriodsOfYear(int finYrCode);
// Gives every period its budget row of the account in the set (BUDGET rows), appending the
// missing ones: AMOUNT the per-period amount, DR_CR the account type's side. Posted in the set
// only; the rows reach the database with the account's save.
void SpreadBudget(platform::db::ClientDataSet& budget, const QString& acCode, const std::vector<BudgetPeriod>& periods,
                  Money yearly, const QString& drCr);

} // namespace chart
