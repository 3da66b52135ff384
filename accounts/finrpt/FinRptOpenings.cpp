#include "accounts/finrpt/FinRptOpenings.h"

QString AccountsInTempCustomers(const QString& column)
{
    // Looked up per ledger row by the key: the ledger's header rows have no index by account,
    // so a run over many accounts reads the ledger once rather than once per account.
    return QStringLiteral("EXISTS (SELECT 1 FROM TMPCUST TC WHERE TC.AC_CODE = %1)").arg(column);
}

QString AccountBound(const QString& column)
{
    return column + QStringLiteral(" = CAST(:AC_CODE AS VARCHAR(8))");
}

QString LedgerOpeningsSql(QString (*accounts)(const QString& column))
{
    return QStringLiteral(
               "SELECT B.AC_CODE, B.OP_AMOUNT FROM ACBALANCE B WHERE B.FIN_YR_CODE = 1 AND %1 "
               "UNION ALL "
               "SELECT OV.AC_CODE, SUM(OV.NET_AMOUNT) FROM VI_LEDGER OV "
               "LEFT JOIN ACMASTER OM ON OM.AC_CODE = OV.AC_CODE "
               "LEFT JOIN ACLEVEL3 OL3 ON OL3.L3_CODE = OM.PARENT_CODE "
               "LEFT JOIN ACLEVEL2 OL2 ON OL2.L2_CODE = OL3.PARENT_CODE "
               "LEFT JOIN ACLEVE1 OL1 ON OL1.L1_CODE = OL2.PARENT_CODE "
               "WHERE %2 AND OV.TRAN_CODE <> 0 AND OV.VOUCHER_DATE < :OPENING_AS_ON "
               "AND (OL1.PL_BS IS NOT DISTINCT FROM 'B' OR OV.VOUCHER_DATE >= :OPENING_YEAR_START) "
               "AND (:OPENING_ALL_DEPTS = 1 OR OV.DEPTCODE = :OPENING_DEPTCODE) "
               "AND (:OPENING_ALL_JOBS = 1 OR OV.JOB_NO = :OPENING_JOB_NO) "
               "AND (:OPENING_ALL_BRANCHES = 1 OR OV.BRANCH_CODE = :OPENING_BRANCH_CODE) "
               "GROUP BY OV.AC_CODE")
        .arg(accounts(QStringLiteral("B.AC_CODE")), accounts(QStringLiteral("OV.AC_CODE")));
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
