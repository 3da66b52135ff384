#pragma once
// The figures of the balance sheet on a date, laid out by a balance-sheet schedule: each line the
// balance of a level-3 group's balance-sheet accounts (earlier years, the year's opening and the
// year's movement to the date), retained earnings and the year's result to the date on the
// profit-and-loss anchor line, and the drill-down's account rows. After rounding the lines sum to
// zero: whatever keeps them from it goes to the anchor line. All figures come from one query
// that sums the ledger's rounded amounts per account.
#include "accounts/statements/FinStatementSets.h"

struct BalanceSheetRequest {
    int finSchKey = 0;
    int finYrCode = 0;     // the open year; earlier years are those with lower codes
    QDate yearStart;
    QDate asOn;
    int baseDecimals = 2;
    double suppressDecimal = 0;  // account parts within this amount are left out of the drill-down
};

struct BalanceSheet {
    std::vector<StatementLine> lines;        // in print order
    std::vector<StatementAccount> accounts;  // by PARENT_CODE, AC_NAME, AC_CODE
    Money retainedEarnings;  // the earlier years' and the opening amounts that no line balances
    Money periodResult;      // profit-and-loss accounts from the year start to the date; a loss is positive
    Money correction;        // what the rounding step put on the anchor line
};

BalanceSheet BuildBalanceSheet(const QSqlDatabase& db, const BalanceSheetRequest& request);
