// Opening balances of an account at a date and the budget of a job, read from the balances
// (ACBALANCE) and the ledger view (VI_LEDGER), each with one statement.
#include "accounts/finrpt/dmFinRpt.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/FinRptOpenings.h"
#include "app/shared/FinYearProcs.h"
#include "app/shared/Rounding.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"

#include <QSqlQuery>

namespace {

// The account's top group is a balance-sheet group.
QString balanceSheetAccount(const QString& account)
{
    return QStringLiteral(
               "EXISTS (SELECT 1 FROM ACMASTER M JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE "
               "JOIN ACLEVEL2 L2 ON L2.L2_CODE = L3.PARENT_CODE JOIN ACLEVE1 L1 ON L1.L1_CODE = L2.PARENT_CODE "
               "WHERE M.AC_CODE = %1 AND L1.PL_BS = 'B')")
        .arg(account);
}

// Whose balance: the account bound as :AC_CODE, or each account in TMPCUST (a row each, its code
// first).
enum class BalanceAccounts { Bound, TempCustomers };

// The earlier years' closing amounts of a balance-sheet account (0 for a profit-and-loss one),
// the year's opening amount and the ledger movements of the filter, as the last three columns of
// the account's row.
QString balanceParts(const QString& movementFilter, BalanceAccounts accounts = BalanceAccounts::Bound)
{
    const bool chosen = accounts == BalanceAccounts::TempCustomers;
    const QString account = chosen ? QStringLiteral("T.AC_CODE") : QStringLiteral(":AC_CODE");
    return QStringLiteral(
               "SELECT %4(SELECT COALESCE(SUM(COALESCE(B.OP_AMOUNT, 0) + COALESCE(B.CUR_AMOUNT, 0)), 0) FROM ACBALANCE B "
               "WHERE B.AC_CODE = %3 AND B.FIN_YR_CODE < :FIN_YR_CODE AND %1), "
               "(SELECT COALESCE(SUM(B.OP_AMOUNT), 0) FROM ACBALANCE B WHERE B.AC_CODE = %3 "
               "AND B.FIN_YR_CODE = :OPEN_YR_CODE), "
               "(SELECT COALESCE(SUM(COALESCE(V.NET_AMOUNT, 0)), 0) FROM VI_LEDGER V WHERE V.AC_CODE = %3 AND %2) "
               "FROM %5")
        .arg(balanceSheetAccount(account), movementFilter, account, chosen ? QStringLiteral("T.AC_CODE, ") : QString(),
             chosen ? QStringLiteral("TMPCUST T") : QStringLiteral("RDB$DATABASE"));
}

// The balance of the three parts that start at column `first` of the query's row.
double partsSum(const QSqlQuery& query, int first, int baseDecimals)
{
    const double earlier = RoundN(baseDecimals, query.value(first).toDouble());
    return RoundN(baseDecimals, earlier + query.value(first + 1).toDouble() + query.value(first + 2).toDouble());
}

double sumOfParts(const QString& movementFilter, const SqlParams& params, int baseDecimals)
{
    QSqlQuery query = ExecuteWithParams(AccountsConnection(), balanceParts(movementFilter), params);
    return query.next() ? partsSum(query, 0, baseDecimals) : 0;
}

double splitBySide(double balance, double& debitTotal, double& creditTotal)
{
    debitTotal = 0;
    creditTotal = 0;
    (balance >= 0 ? debitTotal : creditTotal) = std::abs(balance);
    return balance;
}

// Opening vouchers (type 0) are in the opening amounts already, so the movements leave them out.
// Dates before every year: all movements count.
const QDate beforeAllYears(1899, 12, 30);

} // namespace

double TdmFinRpt::GetOpeningBalance(const QString& acCode, const QDate& asOnDate, QString& balDrCr)
{
    const int year = accounts_.AC_ActiveFinYrCode();
    const double balance = sumOfParts(
        QStringLiteral("V.TRAN_CODE <> 0 AND V.FIN_YR_CODE = :OPEN_YR_CODE AND V.VOUCHER_DATE >= :FROM_DATE AND V.VOUCHER_DATE < :AS_ON"),
        {{QStringLiteral("AC_CODE"), acCode}, {QStringLiteral("FIN_YR_CODE"), year},
         {QStringLiteral("OPEN_YR_CODE"), year}, {QStringLiteral("FROM_DATE"), accounts_.AC_TrStDate()},
         {QStringLiteral("AS_ON"), asOnDate}},
        accounts_.AC_BaseCurrencyDecimals());
    balDrCr = balance >= 0 ? QStringLiteral("D") : QStringLiteral("C");
    return std::abs(balance);
}

// Movements of the year holding the date, up to the day before it.
const char* const yearMovements = "V.TRAN_CODE <> 0 AND V.VOUCHER_DATE >= :FROM_DATE AND V.VOUCHER_DATE < :AS_ON";

double TdmFinRpt::GetOpeningBalance(const QString& acCode, const QDate& asOnDate, double& debitTotal,
                                    double& creditTotal)
{
    // The year that holds the date; none gives year 0: no earlier years, no opening amount,
    // every movement before the date.
    const int year = GetFinYearOfDate(asOnDate);
    const QDate start = year == 0 ? beforeAllYears : GetFinYearStart(asOnDate);
    const double balance = sumOfParts(
        QLatin1String(yearMovements),
        {{QStringLiteral("AC_CODE"), acCode}, {QStringLiteral("FIN_YR_CODE"), year},
         {QStringLiteral("OPEN_YR_CODE"), year}, {QStringLiteral("FROM_DATE"), start.isValid() ? start : beforeAllYears},
         {QStringLiteral("AS_ON"), asOnDate}},
        accounts_.AC_BaseCurrencyDecimals());
    return splitBySide(balance, debitTotal, creditTotal);
}

QHash<QString, double> TdmFinRpt::openingBalancesOfTempCustomers(const QDate& asOnDate)
{
    const int year = GetFinYearOfDate(asOnDate);
    const QDate start = year == 0 ? beforeAllYears : GetFinYearStart(asOnDate);
    const int decimals = accounts_.AC_BaseCurrencyDecimals();
    QSqlQuery query = ExecuteWithParams(
        AccountsConnection(), balanceParts(QLatin1String(yearMovements), BalanceAccounts::TempCustomers),
        {{QStringLiteral("FIN_YR_CODE"), year}, {QStringLiteral("OPEN_YR_CODE"), year},
         {QStringLiteral("FROM_DATE"), start.isValid() ? start : beforeAllYears}, {QStringLiteral("AS_ON"), asOnDate}});
    QHash<QString, double> balances;
    while (query.next())
        balances.insert(query.value(0).toString(), partsSum(query, 1, decimals));
    return balances;
}

double TdmFinRpt::GetOpeningBalance(const QString& acCode, const QString& deptCode, const QString& jobNo,
                                    const QString& branchCode, const QDate& asOnDate, double& debitTotal,
                                    double& creditTotal)
{
    SqlParams params = LedgerOpeningParams(asOnDate, accounts_.AC_TrStDate(), accounts_.AC_BaseCurrencyDecimals(),
                                           deptCode, jobNo, branchCode);
    params.insert(QStringLiteral("AC_CODE"), acCode);
    QSqlQuery query = ExecuteWithParams(AccountsConnection(), LedgerOpeningsSql(LedgerAccounts::Bound), params);
    double sum = 0;
    while (query.next())
        sum += query.value(1).toDouble();
    const double balance = RoundN(accounts_.AC_BaseCurrencyDecimals(), sum);
    return splitBySide(balance, debitTotal, creditTotal);
}

double TdmFinRpt::GetBudgetAmount(const QString& acCode, const QString& jobNo)
{
    QSqlQuery query = ExecuteWithParams(
        AccountsConnection(),
        QStringLiteral("SELECT FIRST 1 BUDGETAMT FROM JOB_BUDG WHERE JOB_NO = :JOB_NO AND ACCODE = :AC_CODE"),
        {{QStringLiteral("JOB_NO"), jobNo}, {QStringLiteral("AC_CODE"), acCode}});
    return query.next() ? query.value(0).toDouble() : 0;
}
