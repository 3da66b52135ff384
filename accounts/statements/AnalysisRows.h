#pragma once
// The rows of the accounting analysis pivots: the statements that load them (every amount the
// rounded ledger amount of its line, signed as each analysis shows it), the calculated fields of
// the rows, and the job cost rows joined from income and cost. Run without a window.
#include <QString>

namespace platform::db {
class ClientDataSet;
}

enum class AcGroupLevel { Level1 = 1, Level2 = 2, Level3 = 3 };

// The chart groups of a level (LNAME, LCODE, DR_CR of their level-1 group), ordered by name.
QString AcLevelSql(AcGroupLevel level);
// Lines of the accounts under the group :LCODE of the level, AMOUNT positive on the side
// :NATURE; parameters fromdate, todate.
QString AccountsAnalysisSql(AcGroupLevel level);
// Profit-and-loss lines as INCOME (credits) and EXPENSE (debits) by department.
QString DeptAnalysisSql();
// Customer-side headers of sales documents by salesman; parameters fromdate and afterdate (the
// day after the range).
QString SalesmanAnalysisSql();
// Lines charged to jobs of the sides :dr_cr1 and :dr_cr2, credits positive.
QString JobAnalysisSql();
// Income of each job per date, department and party; cost of each job.
QString JobIncomeSql();
QString JobCostSql();
// Profit-and-loss lines as INCOME of credit groups and EXPENSE of debit groups.
QString SalesDataAnalysisSql();

// "Month" (the month name of VOUCHER_DATE) and, where the rows have the year, "FinYear"
// ("2023 - 2023"); added to the dataset before it opens.
void AddMonthCalcFields(platform::db::ClientDataSet& rows, bool finYear);

// The memory table of the job cost analysis: one row per income row with the job's cost on the
// job's first income row only (0 on its others), so that sums count a job's cost once. Jobs
// with cost and no income do not appear.
void DefineJobCostTable(platform::db::ClientDataSet& table);
void FillJobCostTable(platform::db::ClientDataSet& income, platform::db::ClientDataSet& cost,
                      platform::db::ClientDataSet& table);

// The thousands format of the base currency's decimals on every float field of the rows.
void SetAmountFormats(platform::db::ClientDataSet& rows, const QString& format);
