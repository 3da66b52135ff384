/*
 * Reads the rows of the job profit report and of the buying and selling report. For each there is
 * a Prepare function, which sets the connection and adds the calculated profit, and an Open
 * function, which builds the query text from the chosen criteria, sets the parameters and opens
 * the dataset. Prepare has to run before the first Open; Open can then be repeated with other
 * criteria. Criteria values travel as parameters, and only fixed pieces of SQL are joined into the
 * text.
 */
#include "shipping/reports/JobProfitSets.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/Session.h"
#include "platform/db/ClientDataSet.h"
#include "platform/money/Money.h"

#include <QStringList>

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace job_profit {

namespace {

// A job takes part once invoiced or cash-memoed: its first such voucher (lowest number) gives the
// customer and the salesman, and dates the job when the register has no date. Every ledger line
// booked to the job counts in the rounded ledger amount; the generated tax lines are the tax
// authority's, not the job's, and count in neither income nor expense.
const char* const selection = R"(
WITH B AS (SELECT BASE_DECIMALS() AS DECIMALS FROM RDB$DATABASE),
FIRSTINV AS (
  SELECT D.JOB_NO, H.AC_CODE, H.SALESMAN_CODE, H.VOUCHER_DATE,
         ROW_NUMBER() OVER (PARTITION BY D.JOB_NO ORDER BY H.TRAN_NO, H.TRAN_CODE) AS RN
  FROM TRANHEAD H
  JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO
  WHERE H.TRAN_STATUS = 'A' AND H.TRAN_CODE IN (1, 21) AND D.JOB_NO IS NOT NULL AND D.JOB_NO <> ''),
JOBS AS (
  SELECT F.JOB_NO, CAST(COALESCE(J.JOB_DATE, F.VOUCHER_DATE) AS DATE) AS JOB_DATE, F.AC_CODE AS CUST_CODE,
         TRIM(C.AC_NAME) AS CUST_NAME, F.SALESMAN_CODE, J.DEPTCODE, DP.DEPTNAME
  FROM FIRSTINV F
  JOIN JOB_DEPT J ON J.JOB_NO = F.JOB_NO
  LEFT JOIN ACMASTER C ON C.AC_CODE = F.AC_CODE
  LEFT JOIN DEPT DP ON DP.DEPTCODE = J.DEPTCODE
  WHERE F.RN = 1),
LINES AS (
  SELECT J.DEPTNAME, J.JOB_NO, CAST(H.VOUCHER_DATE AS DATE) AS VOUCHER_DATE, H.TRAN_CODE, H.TRAN_NO,
         T.TRAN_ABBREV, H.VOUCHER_NO, J.CUST_CODE, J.CUST_NAME,
         CASE WHEN H.TRAN_CODE IN (1, 2, 10, 11, 21) THEN HM.AC_NAME ELSE LM.AC_NAME END AS AC_NAME,
         LEDGER_AMOUNT(D.DR_CR, D.FC_AMOUNT, D.DISC_FC_AMOUNT, H.CONV_RATE, B.DECIMALS) AS LEDGER
  FROM B
  CROSS JOIN TRANDET D
  JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = D.TRAN_NO
  JOIN JOBS J ON J.JOB_NO = D.JOB_NO
  LEFT JOIN TRANCTRL T ON T.TRAN_CODE = H.TRAN_CODE
  LEFT JOIN ACMASTER HM ON HM.AC_CODE = H.AC_CODE
  LEFT JOIN ACMASTER LM ON LM.AC_CODE = D.AC_CODE
  WHERE H.TRAN_STATUS = 'A' AND H.TRAN_CODE <> 0 AND COALESCE(D.RECONCILED, '') <> 'A'
    AND NOT (COALESCE(D.TRAN_TYPE_ID, 0) = 99 AND COALESCE(D.TAX_CODE, '') <> '')
    %1)
SELECT DEPTNAME, JOB_NO, VOUCHER_DATE, TRAN_CODE, TRAN_ABBREV, VOUCHER_NO, CUST_CODE, CUST_NAME, AC_NAME,
       -SUM(LEDGER) AS INV_AMOUNT, CAST(NULL AS DOUBLE PRECISION) AS EXP_AMOUNT
FROM LINES WHERE TRAN_CODE IN (1, 11, 21)
GROUP BY DEPTNAME, JOB_NO, VOUCHER_DATE, TRAN_CODE, TRAN_NO, TRAN_ABBREV, VOUCHER_NO, CUST_CODE, CUST_NAME, AC_NAME
UNION ALL
SELECT DEPTNAME, JOB_NO, VOUCHER_DATE, TRAN_CODE, TRAN_ABBREV, VOUCHER_NO, CUST_CODE, CUST_NAME, AC_NAME,
       CAST(0 AS DOUBLE PRECISION), LEDGER
FROM LINES WHERE TRAN_CODE NOT IN (1, 11, 21)
ORDER BY %2)";

// Positions in the selection: 1 DEPTNAME, 2 JOB_NO, 3 VOUCHER_DATE, 4 TRAN_CODE, 6 VOUCHER_NO, 8 CUST_NAME.
const char* orderOf(SortOption sort)
{
    // The numbers are output positions, so a column inserted into the selection shifts them, and
    // both halves of the union must change alike. Each order starts with the fields its layout
    // groups by: 8 for the customer, 3 for the date, 1 and 2 for job type and job.
    switch (sort) {
    case SortOption::CustomerWise:
        return "8, 3, 4, 6";
    case SortOption::DateWise:
        return "3, 1, 2, 4, 6";
    case SortOption::JobWise:
        break;
    }
    return "1, 2, 3, 4, 6";
}

// One branch per job family: its header, master number and charge lines.
const char* const buySellFamily = R"(
  SELECT H.JOB_TYPE, H.JOB_KEY, H.JOB_NO, H.JOB_DATE, H.%2 AS MBL, H.AGENTKEY, C.BUYAMOUNT, C.SELLAMOUNT
  FROM %1 H
  JOIN (SELECT JOB_KEY, SUM(BUYAMOUNT) AS BUYAMOUNT, SUM(SELLAMOUNT) AS SELLAMOUNT FROM %3 GROUP BY JOB_KEY) C
    ON C.JOB_KEY = H.JOB_KEY
  WHERE H.JOB_DATE BETWEEN :FROMDATE AND :TODATE)";

// %1 takes the family branches and %2 the extra conditions, which can each start with AND because
// of 1 = 1. Invoices are summed per job before the join, so a job stays on one row. INVNO is the
// highest number but INVAMOUNT the total: invoices 101 for 40 and 105 for 60 show as 105 and 100.
// Jobs without invoices stay, with both empty.
const char* const buySell = R"(
SELECT J.JOB_TYPE, J.JOB_NO, J.JOB_DATE, J.MBL, J.AGENTKEY, J.BUYAMOUNT, J.SELLAMOUNT, I.INVNO, I.INVAMOUNT
FROM (%1) J
LEFT JOIN (SELECT JOB_TYPE, JOB_KEY, MAX(VOUCHER_NO) AS INVNO, SUM(AMOUNT) AS INVAMOUNT FROM S_INVHDR
           WHERE TRAN_CODE = 1 AND TRAN_STATUS = 'A' GROUP BY JOB_TYPE, JOB_KEY) I
  ON I.JOB_TYPE = J.JOB_TYPE AND I.JOB_KEY = J.JOB_KEY
WHERE 1 = 1 %2
ORDER BY J.JOB_DATE, J.JOB_NO)";

// Each family's branch joins its charges with an inner join, so a job without charge lines is left
// out. The charges are summed per job first, which keeps one row per job. UNION ALL keeps every
// branch's rows.
QString buySellSelection(const QString& conditions)
{
    // Header table, master number column and charges table, in the order of %1, %2 and %3 in
    // buySellFamily.
    static const char* const families[][3] = {{"S_SEAHDR", "MASTER_BL_NO", "S_SEACHARGES"},
                                              {"S_AIRHDR", "MAWB_NO", "S_AIRCHARGES"},
                                              {"S_MISCHDR", "MBL_NO", "S_MISCCHARGES"}};
    QStringList branches;
    for (const auto& family : families)
        branches << QString::fromLatin1(buySellFamily)
                        .arg(QLatin1String(family[0]), QLatin1String(family[1]), QLatin1String(family[2]));
    return QString::fromLatin1(buySell).arg(branches.join(QStringLiteral("\n  UNION ALL")), conditions);
}

double valueOf(const ClientDataSet& ds, const char* name)
{
    return ds.FieldByName(QLatin1String(name)).AsFloat();
}

} // namespace

// The period starts with the accounting period. It ends with that period once today is past its
// end; until then it ends on gvWorkDate, not on today's date.
std::pair<QDate, QDate> DefaultPeriod()
{
    const TdmAccounts& accounts = dmAccounts();
    const QDate to = QDate::currentDate() > accounts.AC_TrEnDate() ? accounts.AC_TrEnDate() : gvWorkDate;
    return {accounts.AC_TrStDate(), to};
}

// Call once for a dataset, before OpenJobProfit; the command text stays empty until then.
void PrepareJobProfit(ClientDataSet& rows)
{
    UseAccountsConnection(rows, QString());
    rows.SetReadOnly(true);
    rows.AddCalcField(QStringLiteral("PROFIT"), FieldType::Currency);
    // Runs per row, so the layout can sum PROFIT like a stored column. A cost line has income 0,
    // so an expense of 300 gives -300. The subtraction is done in Money because plain doubles
    // leave remainders: 0.3 - 0.1 is 0.19999999999999998.
    rows.OnCalcFields = [](ClientDataSet& ds) {
        const Money profit = Money::fromDouble(valueOf(ds, "INV_AMOUNT")) - Money::fromDouble(valueOf(ds, "EXP_AMOUNT"));
        ds.FieldByName(QStringLiteral("PROFIT")).SetValue(profit.toDouble());
    };
}

// The conditions are placed inside LINES, where J is the job and H the voucher. They do not reach
// FIRSTINV, so customer and salesman still come from the job's first invoice when that lies
// outside the range.
void OpenJobProfit(ClientDataSet& rows, const Criteria& criteria)
{
    // By job date, a chosen job brings in its vouchers of all dates; by voucher date, only
    // vouchers in the range count, whatever the job's date. The cast drops the time of day, so a
    // voucher entered during the last day is still included.
    QString conditions = criteria.basis == DateBasis::JobDate
                             ? QStringLiteral("AND J.JOB_DATE BETWEEN :FROMDATE AND :TODATE")
                             : QStringLiteral("AND CAST(H.VOUCHER_DATE AS DATE) BETWEEN :FROMDATE AND :TODATE");
    // An empty code means no restriction, so its condition is left out of the text.
    if (!criteria.deptCode.isEmpty())
        conditions += QStringLiteral(" AND J.DEPTCODE = :DEPTCODE");
    if (!criteria.salesmanCode.isEmpty())
        conditions += QStringLiteral(" AND J.SALESMAN_CODE = :SALESMAN_CODE");
    if (!criteria.customerCode.isEmpty())
        conditions += QStringLiteral(" AND J.CUST_CODE = :CUST_CODE");
    rows.Close();
    // Both pieces go in with one arg call. Income is negated and summed into one row per voucher,
    // while other vouchers give one row per ledger line with the sign unchanged.
    rows.SetCommandText(QString::fromLatin1(selection).arg(conditions, QLatin1String(orderOf(criteria.sort))));
    rows.SetParam(QStringLiteral("FROMDATE"), criteria.from);
    rows.SetParam(QStringLiteral("TODATE"), criteria.to);
    // Set even when the code is empty and the text has no such parameter, so SetParam has to
    // accept a name the text does not use.
    rows.SetParam(QStringLiteral("DEPTCODE"), criteria.deptCode);
    rows.SetParam(QStringLiteral("SALESMAN_CODE"), criteria.salesmanCode);
    rows.SetParam(QStringLiteral("CUST_CODE"), criteria.customerCode);
    rows.Open();
}

// The counterpart of PrepareJobProfit for OpenBuySell. Profit here is selling minus buying, so 90
// sold and 65 bought give 25; invoice amounts play no part in it.
void PrepareBuySell(ClientDataSet& rows)
{
    UseAccountsConnection(rows, QString());
    rows.SetReadOnly(true);
    rows.AddCalcField(QStringLiteral("profit"), FieldType::Currency);
    rows.OnCalcFields = [](ClientDataSet& ds) {
        const Money profit = Money::fromDouble(valueOf(ds, "SELLAMOUNT")) - Money::fromDouble(valueOf(ds, "BUYAMOUNT"));
        ds.FieldByName(QStringLiteral("profit")).SetValue(profit.toDouble());
    };
}

// The date range is applied to the job date inside each family's branch, and the type and agent to
// the combined rows.
void OpenBuySell(ClientDataSet& rows, const QDate& from, const QDate& to, const QString& jobType, int agentKey)
{
    // The job type and agent are compared as values, so a type holding a quote mark selects its jobs.
    QString conditions;
    if (!jobType.isEmpty())
        conditions += QStringLiteral(" AND J.JOB_TYPE = :JOB_TYPE");
    // 0 stands for all agents. With another key, jobs that have no agent drop out too, since a
    // null never equals it.
    if (agentKey != 0)
        conditions += QStringLiteral(" AND J.AGENTKEY = :AGENTKEY");
    rows.Close();
    rows.SetCommandText(buySellSelection(conditions));
    rows.SetParam(QStringLiteral("FROMDATE"), from);
    rows.SetParam(QStringLiteral("TODATE"), to);
    rows.SetParam(QStringLiteral("JOB_TYPE"), jobType);
    rows.SetParam(QStringLiteral("AGENTKEY"), agentKey);
    rows.Open();
}

} // namespace job_profit
