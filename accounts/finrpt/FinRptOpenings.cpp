#include "accounts/finrpt/FinRptOpenings.h"

QString LedgerOpeningSql(const QString& accountColumn, const QString& plBsColumn)
{
    return QStringLiteral(
               "(COALESCE((SELECT SUM(OB.OP_AMOUNT) FROM ACBALANCE OB WHERE OB.AC_CODE = %1 AND OB.FIN_YR_CODE = 1), 0) "
               "+ COALESCE((SELECT SUM(OV.NET_AMOUNT) FROM VI_LEDGER OV WHERE OV.AC_CODE = %1 AND OV.TRAN_CODE <> 0 "
               "AND OV.VOUCHER_DATE < :OPENING_AS_ON "
               "AND (%2 IS NOT DISTINCT FROM 'B' OR OV.VOUCHER_DATE >= :OPENING_YEAR_START) "
               "AND (:OPENING_ALL_DEPTS = 1 OR OV.DEPTCODE = :OPENING_DEPTCODE) "
               "AND (:OPENING_ALL_JOBS = 1 OR OV.JOB_NO = :OPENING_JOB_NO) "
               "AND (:OPENING_ALL_BRANCHES = 1 OR OV.BRANCH_CODE = :OPENING_BRANCH_CODE)), 0))")
        .arg(accountColumn, plBsColumn);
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

QString LedgerOpeningGroupJoin(const QString& accountColumn)
{
    return QStringLiteral("LEFT JOIN ACMASTER OM ON OM.AC_CODE = %1 "
                          "LEFT JOIN ACLEVEL3 OL3 ON OL3.L3_CODE = OM.PARENT_CODE "
                          "LEFT JOIN ACLEVEL2 OL2 ON OL2.L2_CODE = OL3.PARENT_CODE "
                          "LEFT JOIN ACLEVE1 OL1 ON OL1.L1_CODE = OL2.PARENT_CODE")
        .arg(accountColumn);
}
