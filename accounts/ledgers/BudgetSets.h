#pragma once
// Budget against actual of the open year for every income or every expense account, without a
// window: the report table tblBudgetTemp with, per reported column nn (the last period of the
// column in two digits), the budget Bnn, the actual Ann and the variance Vnn = Bnn - Ann, and the
// year's TotalB, TotalA and TotalV.
//
// - Budgets are the BUDGET rows of the account whose calendar year and month are those of a
//   period's start; actuals are the ledger amounts of the account's active vouchers of the year
//   (opening vouchers and rows without a positive amount left out), debit positive for expense
//   accounts and credit positive for income accounts, each month counted in the period that
//   starts on its first day.
// - Columns: every period (monthly), periods 1-3, 4-6, 7-9 and 10-12 under 03, 06, 09 and 12
//   (quarterly), 1-6 and 7-12 under 06 and 12 (half-yearly), none (annual: the totals only).
// - An account whose three totals are zero is not reported.
// - The actuals of all accounts of the type are read with one statement.
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class TBudgetSets : public QObject
{
    Q_OBJECT
public:
    enum Option { Monthly = 0, Quarterly = 1, HalfYearly = 2, Annual = 3 };
    enum Type { Income = 0, Expense = 1 };

    struct Period
    {
        int period = 0;
        QDate start;
    };

    explicit TBudgetSets(QObject* parent = nullptr);
    ~TBudgetSets() override;

    // The report table of the last run; its fields follow the option, so every run makes it anew.
    platform::db::ClientDataSet& tblBudgetTemp() const { return *table_; }
    platform::db::ClientDataSet qryAcmaster;  // accounts of the type (parameter DR_CR)
    platform::db::ClientDataSet qryActuals;   // AC_CODE, CYEAR, CMONTH, AMOUNT of the type's accounts

    // The reported column numbers of the option for a year of that many periods.
    static std::vector<int> ReportedColumns(int option, int periods);
    // The periods summed into the column.
    static std::vector<int> PeriodsOfColumn(int option, int column);

    // Rebuilds the empty report table for the option.
    void CreateBudgetTable(int option, int periods);
    // Fills the table for the option and type from the periods of the year (in order), the
    // budget list (BUDGET rows) and the actuals of the open year.
    void Build(int option, int type, const std::vector<Period>& periods, platform::db::ClientDataSet& budgets);

private:
    std::unique_ptr<platform::db::ClientDataSet> table_;
};
