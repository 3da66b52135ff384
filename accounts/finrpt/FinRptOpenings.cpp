#include "accounts/finrpt/FinRptOpenings.h"

QString LedgerOpeningsSql(const QString& accountSource)
{
    return QStringLiteral(
               "SELECT A.AC_CODE, COALESCE(OB.OP_AMOUNT, 0) + COALESCE(MV.AMOUNT, 0) FROM %1 A "
               "LEFT JOIN (SELECT B.AC_CODE, SUM(B.OP_AMOUNT) AS OP_AMOUNT FROM ACBALANCE B WHERE B.FIN_YR_CODE = 1 "
               "  GROUP BY B.AC_CODE) OB ON OB.AC_CODE = A.AC_CODE "
               "LEFT JOIN (SELECT OV.AC_CODE, SUM(OV.NET_AMOUNT) AS AMOUNT FROM %1 OA "
               "  JOIN VI_LEDGER OV ON OV.AC_CODE = OA.AC_CODE "
               "  LEFT JOIN ACMASTER OM ON OM.AC_CODE = OA.AC_CODE "
               "  LEFT JOIN ACLEVEL3 OL3 ON OL3.L3_CODE = OM.PARENT_CODE "
               "  LEFT JOIN ACLEVEL2 OL2 ON OL2.L2_CODE = OL3.PARENT_CODE "
               "  LEFT JOIN ACLEVE1 OL1 ON OL1.L1_CODE = OL2.PARENT_CODE "
               "  WHERE OV.TRAN_CODE <> 0 AND OV.VOUCHER_DATE < :OPENING_AS_ON "
               "  AND (OL1.PL_BS IS NOT DISTINCT FROM 'B' OR OV.VOUCHER_DATE >= :OPENING_YEAR_START) "
               "  AND (:OPENING_ALL_DEPTS = 1 OR OV.DEPTCODE = :OPENING_DEPTCODE) "
               "  AND (:OPENING_ALL_JOBS = 1 OR OV.JOB_NO = :OPENING_JOB_NO) "
               "  AND (:OPENING_ALL_BRANCHES = 1 OR OV.BRANCH_CODE = :OPENING_BRANCH_CODE) "
               "  GROUP BY OV.AC_CODE) MV ON MV.AC_CODE = A.AC_CODE")
        .arg(accountSource);
}

SqlParams LedgerOpeningParams(const QDate& asOnDate, const QDate& yearStart, const QString& deptCode,
                              const QString& jobNo, const QString& branchCode)
{
    auto all = [](const QString& value) { return value.isEmpty() ? 1 : 0; };
    return {{QStringLiteral("OPENING_AS_ON"), asOnDate},
            {QStringLiteral("OPENING_YEAR_START"), yearStart},
            {QStringLiteral("OPENING_ALL_DEPTS"), all(deptCode)},
            {QStringLiteral("OPENING_DEPTCODE"), deptCode},
            {QStringLiteral("OPENING_ALL_JOBS"), all(jobNo)},
            {QStringLiteral("OPENING_JOB_NO"), jobNo},
            {QStringLiteral("OPENING_ALL_BRANCHES"), all(branchCode)},
            {QStringLiteral("OPENING_BRANCH_CODE"), branchCode}};
}
