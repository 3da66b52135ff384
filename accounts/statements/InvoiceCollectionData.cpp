/*
 * Builds one SQL statement that spreads the receipts of each invoice over five day buckets, and
 * opens it on the caller's data set. The inner query adds up the allocations per invoice; the
 * outer one takes off the credit notes and, if asked, drops invoices without receipts.
 * OpenInvoiceCollection binds the criteria to the named parameters, and a calculation handler on
 * the set then derives the collected total and the balance of each row.
 */
#include "accounts/statements/InvoiceCollectionData.h"

#include "accounts/statements/TrialBalance.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Field.h"
#include "platform/money/Money.h"

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

// The receipts of one bucket: days from the invoice to the receipt within (low, high]; a receipt
// dated before its invoice (an advance allocated later) has negative days and so falls into the
// first bucket.
QString bucket(const QString& condition)
{
    // An allocation outside the condition adds 0 and its invoice stays. The same holds where the
    // join found no active voucher: A.TRAN_CODE is then null and the test fails.
    return QStringLiteral("ROUND(COALESCE(SUM(IIF(A.TRAN_CODE = 3 AND %1, B.APPL_AMOUNT, 0)), 0), "
                          "CAST(:DECIMALS AS SMALLINT))")
        .arg(condition);
}

// An invoice's allocations count only when the invoice is dated within the range; an allocating
// voucher counts only while it is active. Allocations name the invoice by its own code, so an
// opening and an invoice of one number never meet each other's receipts.
QString collectionSql()
{
    // Both casts drop the time of day, so the difference counts calendar days. With limits 30 and
    // 60, a receipt on day 30 falls in the first bucket and one on day 31 in the second.
    const QString days = QStringLiteral("DATEDIFF(DAY, CAST(P.VOUCHER_DATE AS DATE), CAST(A.VOUCHER_DATE AS DATE))");
    // Grouping by the invoice's key gives one row however many allocations join to it; ABS(%1) is
    // not aggregated, so the columns it uses must stay in the GROUP BY. The range test belongs to
    // the BILLALLO join: in WHERE it would remove earlier invoices instead of showing them without
    // receipts. COLLECTED leaves out credit notes, so an invoice settled by them alone is hidden
    // when HIDE_NO_RECEIPTS is 1. SALESMAN_CODE must lead the order because the report groups on
    // it.
    return QStringLiteral(
               "SELECT X.VOUCHER_DATE, X.VOUCHER_NO, X.AC_CODE, X.AC_NAME, X.SALESMAN_CODE, X.SALESMAN_NAME, "
               "IIF(X.RETAMOUNT > 0, ROUND(X.INVAMOUNT - X.RETAMOUNT, CAST(:DECIMALS AS SMALLINT)), X.INVAMOUNT) "
               "AS INVAMOUNT, X.RETAMOUNT, X.RV30, X.RV60, X.RV90, X.RV120, X.RVABOVE FROM ("
               "SELECT CAST(P.VOUCHER_DATE AS DATE) AS VOUCHER_DATE, P.VOUCHER_NO, P.AC_CODE, M.AC_NAME, "
               "P.SALESMAN_CODE, S.SALESMAN_NAME, ABS(%1) AS INVAMOUNT, "
               "ROUND(COALESCE(SUM(IIF(A.TRAN_CODE = 11, B.APPL_AMOUNT, 0)), 0), CAST(:DECIMALS AS SMALLINT)) "
               "AS RETAMOUNT, %2 AS RV30, %3 AS RV60, %4 AS RV90, %5 AS RV120, %6 AS RVABOVE, "
               "COALESCE(SUM(IIF(A.TRAN_CODE = 3, B.APPL_AMOUNT, 0)), 0) AS COLLECTED "
               "FROM TRANHEAD P JOIN ACMASTER M ON M.AC_CODE = P.AC_CODE "
               "JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE AND L3.SUBGROUP_TYPE = 'R' "
               "LEFT JOIN SALESMAN S ON S.SALESMAN_CODE = P.SALESMAN_CODE "
               "LEFT JOIN BILLALLO B ON B.ALLOC_TRAN_CODE = P.TRAN_CODE AND B.ALLOC_TRAN_NO = P.TRAN_NO "
               "AND CAST(P.VOUCHER_DATE AS DATE) BETWEEN :FROM_DATE AND :TO_DATE "
               "LEFT JOIN TRANHEAD A ON A.TRAN_CODE = B.TRAN_CODE AND A.TRAN_NO = B.TRAN_NO AND A.TRAN_STATUS = 'A' "
               "WHERE P.TRAN_STATUS = 'A' AND P.TRAN_CODE IN (0, 1) AND P.DR_CR = 'D' "
               "AND CAST(P.VOUCHER_DATE AS DATE) <= :TO_DATE "
               "AND (:ALL_SALESMEN = 1 OR P.SALESMAN_CODE = :SALESMAN_CODE) "
               "GROUP BY P.TRAN_CODE, P.TRAN_NO, P.VOUCHER_DATE, P.VOUCHER_NO, P.AC_CODE, M.AC_NAME, P.SALESMAN_CODE, "
               "S.SALESMAN_NAME, P.DR_CR, P.FC_AMOUNT, P.DISC_FC_AMOUNT, P.CONV_RATE) X "
               "WHERE :HIDE_NO_RECEIPTS = 0 OR ROUND(X.COLLECTED, 4) <> 0 "
               "ORDER BY X.SALESMAN_CODE, X.VOUCHER_DATE, X.VOUCHER_NO")
        .arg(LedgerAmountExpression, bucket(days + QStringLiteral(" <= :L1")),
             bucket(days + QStringLiteral(" > :L1 AND ") + days + QStringLiteral(" <= :L2")),
             bucket(days + QStringLiteral(" > :L2 AND ") + days + QStringLiteral(" <= :L3")),
             bucket(days + QStringLiteral(" > :L3 AND ") + days + QStringLiteral(" <= :L4")),
             bucket(days + QStringLiteral(" > :L4")));
}

Money moneyOf(const ClientDataSet& set, const char* field)
{
    return Money::fromDouble(set.FieldByName(QLatin1String(field)).AsFloat());
}

} // namespace

void OpenInvoiceCollection(ClientDataSet& cdsInvColl, const QSqlDatabase& db, const InvoiceCollectionCriteria& criteria)
{
    cdsInvColl.Close();
    // The calculated fields and their handler stay on the set between openings, so a later call
    // that finds RVTotal must not add them again.
    if (!cdsInvColl.FindField(QStringLiteral("RVTotal"))) {
        cdsInvColl.SetReadOnly(true);
        cdsInvColl.AddCalcField(QStringLiteral("RVTotal"), FieldType::Currency);
        cdsInvColl.AddCalcField(QStringLiteral("balamount"), FieldType::Currency);
        cdsInvColl.OnCalcFields = [](ClientDataSet& set) {
            // Added up as Money, not as doubles. INVAMOUNT already has the credit notes off: an
            // invoice of 1000 with 150 credited arrives as 850, and receipts of 300 and 200 give
            // an RVTotal of 500 and a balamount of 350.
            const Money collected = moneyOf(set, "RV30") + moneyOf(set, "RV60") + moneyOf(set, "RV90") +
                                    moneyOf(set, "RV120") + moneyOf(set, "RVABOVE");
            set.FieldByName(QStringLiteral("RVTotal")).SetAsFloat(collected.toDouble());
            set.FieldByName(QStringLiteral("balamount")).SetAsFloat((moneyOf(set, "INVAMOUNT") - collected).toDouble());
        };
    }
    cdsInvColl.SetConnection(db);
    cdsInvColl.SetCommandText(collectionSql());
    cdsInvColl.SetParam(QStringLiteral("DECIMALS"), criteria.decimals);
    cdsInvColl.SetParam(QStringLiteral("FROM_DATE"), criteria.from);
    cdsInvColl.SetParam(QStringLiteral("TO_DATE"), criteria.to);
    // An empty code switches the salesman test off; SALESMAN_CODE is still bound because the
    // statement names it either way.
    cdsInvColl.SetParam(QStringLiteral("ALL_SALESMEN"), criteria.salesmanCode.isEmpty() ? 1 : 0);
    cdsInvColl.SetParam(QStringLiteral("SALESMAN_CODE"), criteria.salesmanCode);
    cdsInvColl.SetParam(QStringLiteral("HIDE_NO_RECEIPTS"), criteria.hideNoReceipts ? 1 : 0);
    // The array counts from 0 and the parameters from 1, so limits[0] goes to L1 and limits[3] to
    // L4.
    for (size_t i = 0; i < criteria.limits.size(); ++i)
        cdsInvColl.SetParam(QStringLiteral("L%1").arg(i + 1), criteria.limits[i]);
    cdsInvColl.Open();
}
