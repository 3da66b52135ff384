/*
 * Compares budget with actual per account and leaves the result in an in-memory table. Build first
 * recreates the table for the option, then collects actuals and budgets into maps keyed by
 * account, and finally walks the accounts of the chosen side to write one row for each that has
 * something to report. Calendar months are the link between the sources: ledger sums and budget
 * rows carry year and month, and monthKey ties them to the periods of the year. ReportedColumns
 * and PeriodsOfColumn decide how periods fold into columns, and the layouts use the same column
 * list.
 */
#include "accounts/ledgers/BudgetSets.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/DataSetProcs.h"
#include "platform/money/Money.h"

#include <QHash>

#include <map>
#include <tuple>

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

QString nn(int column)
{
    return QStringLiteral("%1").arg(column, 2, 10, QLatin1Char('0'));
}

// A null amount counts as zero, so it can be added to a sum without a check by the caller.
Money moneyOf(const ClientDataSet& set, const char* name)
{
    const platform::db::Field& f = set.FieldByName(QLatin1String(name));
    return f.IsNull() ? Money() : Money::fromDouble(f.AsFloat());
}

// Gives every calendar month its own number, with consecutive months one apart: December 2024 is
// 24300 and January 2025 is 24301. A year that crosses the calendar year therefore never mixes up
// two months.
int monthKey(int year, int month)
{
    return year * 12 + month;
}

// The accounts of the profit-and-loss groups of one side, through their level-3 and level-2
// groups to the level-1 group that holds the type.
const QString AccountsOfType = QStringLiteral(
    "FROM ACMASTER M JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE "
    "JOIN ACLEVEL2 L2 ON L2.L2_CODE = L3.PARENT_CODE JOIN ACLEVE1 L1 ON L1.L1_CODE = L2.PARENT_CODE "
    "WHERE L1.PL_BS = 'P' AND L1.DR_CR = :DR_CR");

} // namespace

TBudgetSets::TBudgetSets(QObject* parent) : QObject(parent), table_(std::make_unique<ClientDataSet>())
{
    UseAccountsConnection(qryAcmaster, QStringLiteral("SELECT M.AC_CODE, M.AC_NAME, L1.PL_BS, L1.DR_CR ") +
                                           AccountsOfType + QStringLiteral(" ORDER BY M.AC_CODE"));
    qryAcmaster.SetReadOnly(true);
    // Ledger amounts as every balance takes them: each row's own, rounded to the base decimals,
    // debit positive.
    UseAccountsConnection(
        qryActuals,
        QStringLiteral("SELECT L.AC_CODE, EXTRACT(YEAR FROM L.VOUCHER_DATE) AS CYEAR, "
                       "EXTRACT(MONTH FROM L.VOUCHER_DATE) AS CMONTH, SUM(L.NET_AMOUNT) AS AMOUNT FROM VI_LEDGER L "
                       "WHERE L.FIN_YR_CODE = :FIN_YR_CODE AND L.TRAN_CODE <> 0 AND L.AMOUNT > 0 "
                       "AND L.AC_CODE IN (SELECT M.AC_CODE ") +
            AccountsOfType +
            QStringLiteral(") GROUP BY L.AC_CODE, EXTRACT(YEAR FROM L.VOUCHER_DATE), EXTRACT(MONTH FROM L.VOUCHER_DATE) "
                           "ORDER BY 1, 2, 3"));
    qryActuals.SetReadOnly(true);
}

TBudgetSets::~TBudgetSets() = default;

std::vector<int> TBudgetSets::ReportedColumns(int option, int periods)
{
    // Quarterly and half-yearly columns are fixed and ignore the number of periods; the monthly
    // list grows with it. A column whose periods do not exist still gets its fields and shows
    // zero.
    switch (option) {
    case Monthly: {
        std::vector<int> all;
        for (int p = 1; p <= periods; ++p)
            all.push_back(p);
        return all;
    }
    case Quarterly:
        return {3, 6, 9, 12};
    case HalfYearly:
        return {6, 12};
    default:
        return {};
    }
}

std::vector<int> TBudgetSets::PeriodsOfColumn(int option, int column)
{
    // A column is named after its last period, so its first one lies span - 1 earlier: quarterly
    // column 6 covers 6 - 3 + 1 = 4 up to 6, and half-yearly column 12 covers 7 to 12.
    const int span = option == Quarterly ? 3 : option == HalfYearly ? 6 : 1;
    std::vector<int> periods;
    for (int p = column - span + 1; p <= column; ++p)
        periods.push_back(p);
    return periods;
}

void TBudgetSets::CreateBudgetTable(int option, int periods)
{
    // The old table is destroyed here, so a reference taken from tblBudgetTemp() before this call
    // is no longer valid and has to be fetched again. The fields must all be added before
    // CreateDataSet.
    table_ = std::make_unique<ClientDataSet>();
    ClientDataSet& tblBudgetTemp = *table_;
    tblBudgetTemp.AddField(QStringLiteral("Ac_Code"), FieldType::String, 8);
    tblBudgetTemp.AddField(QStringLiteral("Ac_Name"), FieldType::String, 40);
    for (int column : ReportedColumns(option, periods))
        for (const char* kind : {"B", "A", "V"})
            tblBudgetTemp.AddField(QLatin1String(kind) + nn(column), FieldType::Currency);
    for (const char* total : {"TotalB", "TotalA", "TotalV"})
        tblBudgetTemp.AddField(QLatin1String(total), FieldType::Currency);
    tblBudgetTemp.SetIndexFieldNames(QStringLiteral("Ac_Code"));
    tblBudgetTemp.CreateDataSet();
}

void TBudgetSets::Build(int option, int type, const std::vector<Period>& periods, ClientDataSet& budgets)
{
    const int periodCount = int(periods.size());
    CreateBudgetTable(option, periodCount);
    ClientDataSet& tblBudgetTemp = *table_;
    TdmAccounts& dm = dmAccounts();
    const QString side = type == Income ? QStringLiteral("C") : QStringLiteral("D");
    // Income shows its credits as positive amounts.
    const int sign = type == Income ? -1 : 1;

    // The period whose start is the first day of a calendar month.
    QHash<int, int> periodOfMonth;
    for (const Period& p : periods)
        if (p.start.day() == 1)
            periodOfMonth.insert(monthKey(p.start.year(), p.start.month()), p.period);

    // Actuals are kept twice: by period for the columns and as a plain sum for the year. The sum
    // also takes months that match no period start, so TotalA can differ from the sum of the
    // columns.
    std::map<QString, std::map<int, Money>> actualByPeriod;
    std::map<QString, Money> actualTotal;
    qryActuals.Close();
    qryActuals.SetParam(QStringLiteral("FIN_YR_CODE"), dm.AC_ActiveFinYrCode());
    qryActuals.SetParam(QStringLiteral("DR_CR"), side);
    qryActuals.Open();
    for (qryActuals.First(); !qryActuals.Eof(); qryActuals.Next()) {
        const QString account = qryActuals.FieldByName(QStringLiteral("AC_CODE")).AsString().trimmed();
        // The query returns debits as positive. An income account with a net credit of 1000
        // arrives as -1000 and becomes 1000 here, which makes it comparable with its budget.
        const Money amount = moneyOf(qryActuals, "AMOUNT") * Money(sign);
        actualTotal[account] += amount;
        const int key = monthKey(qryActuals.FieldByName(QStringLiteral("CYEAR")).AsInteger(),
                                 qryActuals.FieldByName(QStringLiteral("CMONTH")).AsInteger());
        if (const auto period = periodOfMonth.constFind(key); period != periodOfMonth.constEnd())
            actualByPeriod[account][*period] += amount;
    }
    qryActuals.Close();

    // Several budget rows for the same account and month add up. Codes are trimmed here as in the
    // other two loops, because padding on one side would keep the keys from matching.
    std::map<std::tuple<QString, int>, Money> budgetOf;
    if (!budgets.Active())
        budgets.Open();
    for (budgets.First(); !budgets.Eof(); budgets.Next()) {
        const int key = monthKey(budgets.FieldByName(QStringLiteral("CYEAR")).AsInteger(),
                                 budgets.FieldByName(QStringLiteral("CMONTH")).AsInteger());
        budgetOf[{budgets.FieldByName(QStringLiteral("AC_CODE")).AsString().trimmed(), key}] += moneyOf(budgets, "AMOUNT");
    }

    const std::vector<int> columns = ReportedColumns(option, periodCount);
    qryAcmaster.Close();
    qryAcmaster.SetParam(QStringLiteral("DR_CR"), side);
    qryAcmaster.Open();
    for (qryAcmaster.First(); !qryAcmaster.Eof(); qryAcmaster.Next()) {
        const QString account = qryAcmaster.FieldByName(QStringLiteral("AC_CODE")).AsString().trimmed();
        std::map<int, Money> budget;
        Money totalB;
        // Only budget rows whose month is the start month of a period are picked up, so budgets of
        // other years in the list have no effect on totalB.
        for (const Period& p : periods) {
            const auto found = budgetOf.find({account, monthKey(p.start.year(), p.start.month())});
            if (found != budgetOf.end()) {
                budget[p.period] = found->second;
                totalB += found->second;
            }
        }
        const Money totalA = actualTotal[account];
        const Money totalV = totalB - totalA;
        // Accounts are judged by their year totals, not by their months: without a budget, actuals
        // of 500 in one month and -500 in another cancel out and the account is left out.
        if (totalB.isZero() && totalA.isZero() && totalV.isZero())
            continue;
        const std::map<int, Money>& actual = actualByPeriod[account];
        tblBudgetTemp.Append();
        tblBudgetTemp.FieldByName(QStringLiteral("Ac_Code")).SetValue(account);
        tblBudgetTemp.FieldByName(QStringLiteral("Ac_Name")).SetValue(qryAcmaster.FieldByName(QStringLiteral("AC_NAME")).AsString());
        for (int column : columns) {
            Money b;
            Money a;
            // A period without a budget or an actual has no map entry and adds nothing. With
            // budgets of 100, 100 and 200 in periods 1 to 3 and actuals of 350, quarterly column
            // 03 gets B 400, A 350 and V 50.
            for (int p : PeriodsOfColumn(option, column)) {
                if (const auto it = budget.find(p); it != budget.end())
                    b += it->second;
                if (const auto it = actual.find(p); it != actual.end())
                    a += it->second;
            }
            tblBudgetTemp.FieldByName(QStringLiteral("B") + nn(column)).SetValue(b.toDouble());
            tblBudgetTemp.FieldByName(QStringLiteral("A") + nn(column)).SetValue(a.toDouble());
            tblBudgetTemp.FieldByName(QStringLiteral("V") + nn(column)).SetValue((b - a).toDouble());
        }
        tblBudgetTemp.FieldByName(QStringLiteral("TotalB")).SetValue(totalB.toDouble());
        tblBudgetTemp.FieldByName(QStringLiteral("TotalA")).SetValue(totalA.toDouble());
        tblBudgetTemp.FieldByName(QStringLiteral("TotalV")).SetValue(totalV.toDouble());
        tblBudgetTemp.Post();
    }
    qryAcmaster.Close();
    tblBudgetTemp.First();
}
