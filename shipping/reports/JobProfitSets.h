#pragma once
// The rows of the job profit reports, each read with one query whose values are all bound.
// Job profit: the ledger lines booked to invoiced jobs, income from their invoices, cash memos
// and credit notes (one row per voucher and job) and expense from every other line (one row per
// line), all in the rounded ledger amount. Buying and selling: the jobs' own charge lines with
// their last invoice.
#include <QDate>
#include <QString>

#include <utility>

namespace platform::db {
class ClientDataSet;
}

namespace job_profit {

enum class DateBasis { JobDate, TransactionDate };
enum class SortOption { CustomerWise, DateWise, JobWise };

struct Criteria
{
    QDate from, to;
    DateBasis basis = DateBasis::TransactionDate;
    QString deptCode;      // empty: every department
    QString salesmanCode;  // empty: every salesman
    QString customerCode;  // empty: every customer
    SortOption sort = SortOption::JobWise;
};

// From the start of the working range to the working date, or to the range's end once today is
// past it.
std::pair<QDate, QDate> DefaultPeriod();

// Prepares the set once: the PROFIT field (income less expense, an empty expense counting as 0).
void PrepareJobProfit(platform::db::ClientDataSet& rows);
// Reopens the rows for the criteria, in the order of the sort option.
void OpenJobProfit(platform::db::ClientDataSet& rows, const Criteria& criteria);

// Prepares the set once: the profit field (selling less buying).
void PrepareBuySell(platform::db::ClientDataSet& rows);
// Reopens the jobs dated in the period that have charge lines; a job type and an agent (other
// than 0) narrow them when given.
void OpenBuySell(platform::db::ClientDataSet& rows, const QDate& from, const QDate& to, const QString& jobType,
                 int agentKey);

} // namespace job_profit
