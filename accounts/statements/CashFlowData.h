#pragma once
// The figures of the cash flow statement, without a window: the cash and bank accounts and their
// column keys, the statement's thirteen rows (opening balance, inflows and outflows by class) with
// one amount column per key, and the counter accounts of the receipt and payment vouchers by key
// or by department. Every amount is the one rounded ledger amount of a voucher row, read with one
// grouped statement per table, so each key's column sums to its accounts' closing balance.
#include "platform/money/Money.h"

#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <vector>

namespace platform::db {
class ClientDataSet;
}

namespace cashflow {

struct Range {
    QDate from;
    QDate to;
    int finYrCode = 0;  // the open year, whose rows before "from" open the statement
    QDate yearStart;    // its first working day
    int decimals = 2;   // the base currency's
};

// The column key of an account: its prefix, else "CASH" for a cash group and "BANK" for any
// other, without blanks and symbols (a prefix that keeps nothing takes the group's word).
QString ColumnKey(const QString& prefix, const QString& subGroupType);

struct CashAccount {
    QString acCode;
    QString key;
};
// The cash and bank accounts of the statement: the active ones and those that moved in the
// range although inactive, so that every movement has its column. Accounts by code; the keys
// once each, by group code and key.
struct CashAccounts {
    std::vector<CashAccount> accounts;
    QStringList keys;
};
CashAccounts ReadCashAccounts(const QSqlDatabase& db, const Range& range);

// The thirteen rows of the statement, Type and Description, in order.
struct SummaryRow {
    const char* type;
    const char* description;
};
extern const SummaryRow SummaryRows[13];

// The signed balance (debit positive) of each of the accounts before range.from: the earlier
// years' closing amounts, the open year's opening amount and its rows up to the day before.
// Accounts without any are left out.
QHash<QString, Money> GetOpeningBalance(const QSqlDatabase& db, const Range& range,
                                        const std::vector<CashAccount>& accounts);

// Fills the statement: Type, Description, one currency field per key, Total; the thirteen rows
// with the openings and the movements of the range added into the accounts' columns.
void GenerateSummary(platform::db::ClientDataSet& cdsCashFlow, const QSqlDatabase& db, const Range& range,
                     const CashAccounts& accounts);
// The empty statement over the keys.
void DefineSummary(platform::db::ClientDataSet& cdsCashFlow, const QStringList& keys);

// Total := the sum of the columns on every row; left empty where it is zero.
void AddRowTotals(platform::db::ClientDataSet& table, const QStringList& columns);
inline void AddAmountTotals(platform::db::ClientDataSet& table, const QStringList& keys)
{
    AddRowTotals(table, keys);
}
inline void AddDeptTotals(platform::db::ClientDataSet& table, const QStringList& departments)
{
    AddRowTotals(table, departments);
}

// The codes of the active vouchers dated in the range whose header is a cash or bank account on
// the side ("D" receipts, "C" payments), ascending; none: 3 for receipts, 4 for payments.
std::vector<int> GetTranCodeList(const QSqlDatabase& db, const Range& range, const QString& side);

// The counter accounts of the vouchers of those codes dated in the range: the lines' ledger
// amounts (unsigned) per account and column, the column being the header account's key or the
// line's department ("None" without one). Columns with a positive sum, in order.
enum class CounterColumns { HeaderKey, Department };
struct CounterAmount {
    QString group;
    QString acCode;
    QString acName;
    QString column;
    Money amount;
};
struct CounterAccounts {
    std::vector<CounterAmount> rows;  // by group name and account
    QStringList columns;
};
CounterAccounts ReadCounterAccounts(const QSqlDatabase& db, const Range& range, const std::vector<int>& codes,
                                    CounterColumns columns);
// The table AcGroup, AcCode, AcName, one currency field per column, Total: one row per account,
// totals added.
void FillCounterTable(platform::db::ClientDataSet& table, const CounterAccounts& counters);

} // namespace cashflow
