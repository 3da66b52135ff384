#pragma once
// What the balance sheet and the profit and loss statement share: the lines of a schedule (one
// per level-3 group placed on it), the account rows of their drill-downs, the in-memory sets the
// layouts print (cdsPLBS and cdsDetails). Amounts are base
// currency, debit positive, summed exactly from the ledger's rounded amounts.
#include "platform/money/Money.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <vector>

namespace platform::db {
class ClientDataSet;
}

struct StatementLine {
    int finSchKey = 0;
    int slNo = 0;
    int subSlNo = 0;
    int printOrder1 = 0;  // the group's print order
    int printOrder2 = 0;  // the sub group's print order
    QString plBsType;     // "1" above, "2" below
    QString plGroup;      // "Y": the profit-and-loss (or direct income and expense) sub group
    QString groupName;
    QString subGroupName;
    QString parentCode;   // the level-3 group
    QString l3Name;       // its name as printed
    // The balance sheet uses curbal for the line's balance.
    Money curbal, uptobal, budgeted, uptobudgeted, variance, varianceupto;
};

struct StatementAccount {
    QString parentCode;
    QString acCode;
    QString acName;
    // The balance sheet uses opbal for the account's balance.
    Money opbal, uptototal, budgeted, uptobudgeted, variance, varianceupto;
};

// One line per schedule line of the schedule, in the order group print order, sub group print
// order, level-3 group; names of level-3 groups in proper case.
std::vector<StatementLine> LoadScheduleLines(const QSqlDatabase& db, int finSchKey);

// The first line of the level-3 group, or null.
StatementLine* FirstLineOf(std::vector<StatementLine>& lines, const QString& parentCode);
StatementAccount* FindAccount(std::vector<StatementAccount>& accounts, const QString& acCode);

// By PARENT_CODE, AC_NAME, AC_CODE, as the drill-downs list them.
void SortAccounts(std::vector<StatementAccount>& accounts);

// The amount rounded to the decimals, half away from zero.
Money RoundedMoney(Money amount, int decimals);

// The sets the layouts print: cdsPLBS in the order of the lines given (LINENO) and cdsDetails
// (index PARENT_CODE;AC_NAME;AC_CODE), with the captions of the group and sub group totals
// ("Total " and the name).
void DefineStatementSets(platform::db::ClientDataSet& cdsPLBS, platform::db::ClientDataSet& cdsDetails);
void FillStatementSets(platform::db::ClientDataSet& cdsPLBS, const std::vector<StatementLine>& lines,
                       platform::db::ClientDataSet& cdsDetails, const std::vector<StatementAccount>& accounts);

// The previous year's range of a range: from the same day a year earlier (29 February gives 28
// February) to one day before the day a year before the day after the end, so that a month's end
// gives the end of the same month a year earlier.
QDate PreviousYearStart(const QDate& from);
QDate PreviousYearEnd(const QDate& to);
