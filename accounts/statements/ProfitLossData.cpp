#include "accounts/statements/ProfitLossData.h"

#include "app/shared/SqlParams.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

// Per account: the earlier years' closing amounts (balance-sheet accounts only), the period's
// ledger amount, the second range's (to date or the previous year) with its number of rows, and
// the budget of the months from the period's first to its last. %1 is the ledger's rows with
// their department: the posting rows of the vouchers with their ledger amount for all
// departments (without the ledger view's lookups, which would cost most of the time), the ledger
// view for one.
const char* const accountFigures =
    "SELECT X.AC_CODE, M.AC_NAME, M.PARENT_CODE, IIF(L1.PL_BS = 'B', X.EARLIER, 0), X.PERIOD_AMOUNT, "
    "X.SECOND_AMOUNT, X.SECOND_ROWS, X.BUDGET, X.BUDGET_ROWS, IIF(L1.PL_BS = 'B' AND X.EARLIER_ROWS > 0, 1, 0) "
    "FROM (SELECT AC_CODE, SUM(EARLIER) AS EARLIER, SUM(EARLIER_ROWS) AS EARLIER_ROWS, "
    "  SUM(PERIOD_AMOUNT) AS PERIOD_AMOUNT, SUM(SECOND_AMOUNT) AS SECOND_AMOUNT, SUM(SECOND_ROWS) AS SECOND_ROWS, "
    "  SUM(BUDGET) AS BUDGET, SUM(BUDGET_ROWS) AS BUDGET_ROWS FROM ("
    "    SELECT AC_CODE, COALESCE(OP_AMOUNT, 0) + COALESCE(CUR_AMOUNT, 0) AS EARLIER, 1 AS EARLIER_ROWS, "
    "      CAST(0 AS DOUBLE PRECISION) AS PERIOD_AMOUNT, CAST(0 AS DOUBLE PRECISION) AS SECOND_AMOUNT, "
    "      0 AS SECOND_ROWS, CAST(0 AS DOUBLE PRECISION) AS BUDGET, 0 AS BUDGET_ROWS "
    "    FROM ACBALANCE WHERE FIN_YR_CODE < :FIN_YR_CODE "
    "    UNION ALL "
    "    SELECT AC_CODE, 0, 0, IIF(ROW_DATE BETWEEN :FROM_DATE AND :TO_DATE, AMOUNT, 0), "
    "      IIF(ROW_DATE BETWEEN :SECOND_FROM AND :SECOND_TO, AMOUNT, 0), "
    "      IIF(ROW_DATE BETWEEN :SECOND_FROM AND :SECOND_TO, 1, 0), 0, 0 "
    "    FROM (%1) R "
    "    WHERE ROW_DATE BETWEEN :FROM_DATE AND :TO_DATE OR ROW_DATE BETWEEN :SECOND_FROM AND :SECOND_TO "
    "    UNION ALL "
    "    SELECT AC_CODE, 0, 0, 0, 0, 0, IIF(DR_CR = 'D', 1, -1) * COALESCE(AMOUNT, 0), 1 "
    "    FROM BUDGET WHERE CYEAR * 12 + CMONTH BETWEEN :FIRST_MONTH AND :LAST_MONTH) "
    "  GROUP BY AC_CODE) X "
    // The accounts joined to the sums, not the sums to each account: the sums are made once.
    "LEFT JOIN ACMASTER M ON M.AC_CODE = X.AC_CODE "
    "LEFT JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE "
    "LEFT JOIN ACLEVEL2 L2 ON L2.L2_CODE = L3.PARENT_CODE "
    "LEFT JOIN ACLEVE1 L1 ON L1.L1_CODE = L2.PARENT_CODE "
    "ORDER BY M.PARENT_CODE, M.AC_NAME, X.AC_CODE";

const char* const allDepartments =
    "SELECT P.AC_CODE, CAST(P.VOUCHER_DATE AS DATE) AS ROW_DATE, "
    "LEDGER_AMOUNT(P.DR_CR, P.FC_AMOUNT, P.DISC_FC_AMOUNT, P.CONV_RATE, D.DECIMALS) AS AMOUNT "
    "FROM (SELECT BASE_DECIMALS() AS DECIMALS FROM RDB$DATABASE) D CROSS JOIN VI_POSTINGS P "
    "WHERE P.TRAN_CODE <> 0";
const char* const oneDepartment =
    "SELECT V.AC_CODE, V.VOUCHER_DATE AS ROW_DATE, V.NET_AMOUNT AS AMOUNT FROM VI_LEDGER V "
    "WHERE V.TRAN_CODE <> 0 AND V.DEPTCODE = :DEPTCODE";

struct AccountFigures {
    QString acCode, acName, parentCode;
    Money earlier, period, second, budget;
    bool inSecond = false;  // a row of the second range's query
    bool budgeted = false;
};

int monthIndex(const QDate& date)
{
    return date.year() * 12 + date.month();
}

bool hasSecondRange(ProfitLossShow show)
{
    return show == ProfitLossShow::PeriodAndToDate || show == ProfitLossShow::WithBudgetAndToDate ||
           show == ProfitLossShow::PreviousYear;
}

bool hasBudget(ProfitLossShow show)
{
    return show == ProfitLossShow::WithBudget || show == ProfitLossShow::WithBudgetAndToDate;
}

std::vector<AccountFigures> readFigures(const QSqlDatabase& db, const ProfitLossRequest& request, const QDate& secondFrom,
                                        const QDate& secondTo)
{
    const bool second = hasSecondRange(request.show);
    const bool budget = hasBudget(request.show);
    SqlParams params{{QStringLiteral("FIN_YR_CODE"), request.finYrCode},
                     {QStringLiteral("FROM_DATE"), request.from},
                     {QStringLiteral("TO_DATE"), request.to},
                     // Without a second column its range is the period's, which reads no further row.
                     {QStringLiteral("SECOND_FROM"), second ? secondFrom : request.from},
                     {QStringLiteral("SECOND_TO"), second ? secondTo : request.to},
                     {QStringLiteral("FIRST_MONTH"), budget ? monthIndex(request.from) : 1},
                     {QStringLiteral("LAST_MONTH"), budget ? monthIndex(request.to) : 0}};
    if (!request.allDepartments)
        params.insert(QStringLiteral("DEPTCODE"), request.deptCode);
    QSqlQuery query = ExecuteWithParams(
        db, QLatin1String(accountFigures).arg(QLatin1String(request.allDepartments ? allDepartments : oneDepartment)),
        params);
    std::vector<AccountFigures> figures;
    while (query.next()) {
        if (query.value(2).isNull())
            continue;  // rows of accounts that are no longer in the chart belong to no group
        AccountFigures f;
        f.acCode = query.value(0).toString();
        f.acName = query.value(1).toString();
        f.parentCode = query.value(2).toString();
        f.earlier = Money::fromDouble(query.value(3).toDouble());
        f.period = Money::fromDouble(query.value(4).toDouble());
        f.second = Money::fromDouble(query.value(5).toDouble());
        f.inSecond = second && (query.value(6).toInt() > 0 || query.value(9).toInt() == 1);
        f.budget = Money::fromDouble(query.value(7).toDouble());
        f.budgeted = budget && query.value(8).toInt() > 0;
        figures.push_back(std::move(f));
    }
    return figures;
}

// Direct income and expense first, then by position, group and sub group print order.
void sortLines(std::vector<StatementLine>& lines)
{
    std::stable_sort(lines.begin(), lines.end(), [](const StatementLine& a, const StatementLine& b) {
        const bool aDirect = a.plGroup == QLatin1String("Y");
        const bool bDirect = b.plGroup == QLatin1String("Y");
        if (aDirect != bDirect)
            return aDirect;
        if (a.plBsType != b.plBsType)
            return a.plBsType < b.plBsType;
        if (a.printOrder1 != b.printOrder1)
            return a.printOrder1 < b.printOrder1;
        return a.printOrder2 < b.printOrder2;
    });
}

StatementAccount& accountRow(std::vector<StatementAccount>& accounts, const AccountFigures& f)
{
    if (StatementAccount* found = FindAccount(accounts, f.acCode))
        return *found;
    accounts.push_back({f.parentCode, f.acCode, f.acName, {}, {}, {}, {}, {}, {}});
    return accounts.back();
}

} // namespace

ProfitLoss BuildProfitLoss(const QSqlDatabase& db, const ProfitLossRequest& request)
{
    ProfitLoss statement;
    if (request.show == ProfitLossShow::PreviousYear) {
        statement.toDateFrom = PreviousYearStart(request.from);
        statement.toDateTo = PreviousYearEnd(request.to);
    } else {
        statement.toDateFrom = request.yearStart;
        statement.toDateTo = request.to;
    }
    const std::vector<AccountFigures> figures = readFigures(db, request, statement.toDateFrom, statement.toDateTo);
    statement.lines = LoadScheduleLines(db, request.finSchKey);
    sortLines(statement.lines);
    std::vector<StatementAccount>& accounts = statement.accounts;

    // The period: accounts whose amount is not zero, each on the first line of its group (a
    // group on no line adds to nothing).
    for (const AccountFigures& f : figures) {
        const Money amount = f.earlier + f.period;
        if (amount.isZero())
            continue;
        accountRow(accounts, f).opbal = amount;
        if (StatementLine* line = FirstLineOf(statement.lines, f.parentCode))
            line->curbal += amount;
    }
    // The year to date or the previous year: every account of that range, zeros kept.
    if (hasSecondRange(request.show)) {
        for (const AccountFigures& f : figures) {
            if (!f.inSecond)
                continue;
            const Money amount = f.earlier + f.second;
            accountRow(accounts, f).uptototal = amount;
            if (StatementLine* line = FirstLineOf(statement.lines, f.parentCode))
                line->uptobal += amount;
        }
    }
    // Both budget columns cover the months of the period.
    if (hasBudget(request.show)) {
        for (const AccountFigures& f : figures) {
            if (!f.budgeted)
                continue;
            if (StatementLine* line = FirstLineOf(statement.lines, f.parentCode)) {
                line->budgeted += f.budget;
                line->uptobudgeted += f.budget;
            }
            StatementAccount& account = accountRow(accounts, f);
            account.budgeted += f.budget;
            account.uptobudgeted += f.budget;
        }
        for (StatementLine& line : statement.lines) {
            line.variance = line.curbal - line.budgeted;
            line.varianceupto = line.uptobal - line.uptobudgeted;
        }
        for (StatementAccount& account : accounts) {
            account.variance = account.opbal - account.budgeted;
            account.varianceupto = account.uptototal - account.uptobudgeted;
        }
    }
    SortAccounts(accounts);
    return statement;
}
