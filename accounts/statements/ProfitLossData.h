#pragma once
// The figures of the profit and loss statement for a range, laid out by a profit-and-loss
// schedule, optionally for one department: the period beside the year to date, its budget, or
// the same dates a year earlier as the column set asks. Every line is a level-3 group, its
// drill-down the group's accounts. All ledger figures and budgets come from one query that sums
// the ledger's rounded amounts per account.
#include "accounts/statements/FinStatementSets.h"

// The column sets of the statement ("Show").
enum class ProfitLossShow {
    Period = 0,
    PeriodAndToDate = 1,
    WithBudget = 2,
    WithBudgetAndToDate = 3,
    PreviousYear = 4,
};

struct ProfitLossRequest {
    int finSchKey = 0;
    int finYrCode = 0;
    QDate yearStart;
    QDate from;
    QDate to;
    bool allDepartments = true;
    QString deptCode;  // with allDepartments false; an empty code matches no ledger line
    ProfitLossShow show = ProfitLossShow::Period;
};

struct ProfitLoss {
    std::vector<StatementLine> lines;  // direct sub groups first, then by position and print orders
    std::vector<StatementAccount> accounts;
    QDate toDateFrom, toDateTo;        // the range of the second column (to date or previous year)
};

ProfitLoss BuildProfitLoss(const QSqlDatabase& db, const ProfitLossRequest& request);
