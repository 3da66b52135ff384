#include "shipping/reports/ShippingProfitRows.h"

namespace {

// One description and department per job type: the first of its series under a department.
const char* const jobTypes =
    "SELECT S.JOB_TYPE, MIN(S.JOB_DESC) AS JOB_DESC, MIN(S.DEPTCODE) AS DEPTCODE FROM S_JOBNO S "
    "WHERE EXISTS (SELECT 1 FROM DEPT X WHERE X.DEPTCODE = S.DEPTCODE) GROUP BY S.JOB_TYPE";


// The job headers of the sea, air and miscellaneous registers, each family with the job types
// that the job view lists for it.
const char* const jobHeaders =
    "SELECT JOB_NO, JOB_TYPE, SMANCODE AS SMAN FROM S_SEAHDR "
    "  WHERE JOB_TYPE IN ('SI', 'SL', 'S1', 'S2', 'S5', 'S6', 'SE', 'SF', 'S3', 'S4', 'S7', 'S8') "
    "UNION ALL SELECT JOB_NO, JOB_TYPE, SMAN_CODE FROM S_AIRHDR "
    "  WHERE JOB_TYPE IN ('AI', 'A1', 'A2', 'A5', 'A6', 'AE', 'A3', 'A4', 'A7', 'A8') "
    "UNION ALL SELECT JOB_NO, JOB_TYPE, SMANCODE FROM S_MISCHDR";

} // namespace

QString ShippingJobTypesSql()
{
    return QLatin1String(jobTypes);
}

QString ShippingProfitSql()
{
    // Set-based throughout: the jobs (header, type, salesman, the party when all their invoices
    // name one) are worked out once each and hash-joined to the lines; only a job invoiced to
    // several parties (or to none) looks up, per line, the party of the line's own invoice. The
    // jobs and their invoices are gathered by one grouping rather than an outer join, which would
    // read a grouped table again for every job.
    // The base decimals are taken as an aggregate, which the engine works out once: a plain
    // derived column would call the function again for every line that reads it. The ledger
    // amount is written out as the ledger's amount function (LEDGER_AMOUNT) computes it, which
    // would be called once for every line.
    // The job types with a series are joined to the headers inside that grouping and the job
    // register is only tested: joined to the jobs, either would be joined again to every line.
    return QStringLiteral(
        "WITH B AS (SELECT MIN(BASE_DECIMALS()) AS DECIMALS FROM RDB$DATABASE), "
        "T AS (%1), "
        "G AS (SELECT JOB_NO, MIN(JOB_TYPE) AS JOB_TYPE, MIN(SMAN) AS SMAN, "
        "  MIN(AC_CODE) AS MIN_AC, MAX(AC_CODE) AS MAX_AC, COUNT(INV_KEY) - COUNT(AC_CODE) AS NO_AC "
        "  FROM (SELECT X.JOB_NO, X.JOB_TYPE, X.SMAN, CAST(NULL AS INTEGER) AS INV_KEY, CAST(NULL AS VARCHAR(8)) AS AC_CODE "
        "    FROM (%2) X JOIN T ON T.JOB_TYPE = X.JOB_TYPE "
        "    UNION ALL SELECT JOB_NO, NULL, NULL, INV_KEY, AC_CODE FROM S_INVHDR) Y GROUP BY JOB_NO), "
        // ONLY_AC: the party of a job whose invoices all name the same one, else none.
        "J AS (SELECT G.JOB_NO, G.JOB_TYPE, G.SMAN, "
        "  IIF(G.MIN_AC = G.MAX_AC AND G.NO_AC = 0, G.MIN_AC, NULL) AS ONLY_AC "
        "  FROM G WHERE G.JOB_TYPE IS NOT NULL "
        "  AND EXISTS (SELECT 1 FROM JOB_DEPT JD WHERE JD.JOB_NO = G.JOB_NO)), "
        // A generated line (tax, header discount, rounding) of an invoice, credit note or cash
        // memo carries no job: it counts with the voucher's first job line.
        "L AS (SELECT D.TRAN_CODE, D.TRAN_NO, CAST(H.VOUCHER_DATE AS DATE) AS VOUCHER_DATE, "
        "  CASE D.DR_CR WHEN 'D' THEN 1 WHEN 'C' THEN -1 ELSE 0 END "
        "    * COALESCE(ROUND((COALESCE(D.FC_AMOUNT, 0) - COALESCE(D.DISC_FC_AMOUNT, 0)) * H.CONV_RATE, B.DECIMALS), 0) AS NET, "
        "  COALESCE(NULLIF(D.JOB_NO, ''), CASE WHEN D.TRAN_TYPE_ID = 99 AND H.TRAN_CODE IN (1, 11, 21) THEN "
        "    (SELECT FIRST 1 X.JOB_NO FROM TRANDET X WHERE X.TRAN_CODE = D.TRAN_CODE AND X.TRAN_NO = D.TRAN_NO "
        "      AND X.JOB_NO > '' AND X.DEPTCODE > '' ORDER BY X.SERIAL_NO) END) AS JOB_NO, "
        "  COALESCE(NULLIF(D.DEPTCODE, ''), CASE WHEN D.TRAN_TYPE_ID = 99 AND H.TRAN_CODE IN (1, 11, 21) THEN "
        "    (SELECT FIRST 1 X.DEPTCODE FROM TRANDET X WHERE X.TRAN_CODE = D.TRAN_CODE AND X.TRAN_NO = D.TRAN_NO "
        "      AND X.JOB_NO > '' AND X.DEPTCODE > '' ORDER BY X.SERIAL_NO) END) AS DEPTCODE "
        "  FROM B CROSS JOIN TRANHEAD H JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO "
        "  WHERE H.TRAN_STATUS = 'A' AND H.TRAN_CODE <> 0 AND COALESCE(D.RECONCILED, '') <> 'A' "
        "    AND CAST(H.VOUCHER_DATE AS DATE) BETWEEN :fromdate AND :todate) "
        // Grouped on the codes; the names are looked up on the client (ShippingProfitSet), as
        // joining them here would search them again for every group.
        "SELECT S.DEPTCODE, S.JOB_NO, S.JOB_TYPE, S.VOUCHER_DATE, S.INV_AMOUNT, S.EXP_AMOUNT, S.AC_CODE, S.SMAN "
        "FROM (SELECT R.DEPTCODE, R.JOB_NO, R.VOUCHER_DATE, R.AC_CODE, "
        "  SUM(CASE WHEN R.TRAN_CODE IN (1, 11, 21) OR (R.TRAN_CODE = 5 AND R.NET < 0) THEN -R.NET ELSE 0 END) AS INV_AMOUNT, "
        "  SUM(CASE WHEN R.TRAN_CODE NOT IN (1, 11, 21) AND R.NET > 0 THEN R.NET ELSE 0 END) AS EXP_AMOUNT, "
        "  MIN(R.JOB_TYPE) AS JOB_TYPE, MIN(R.SMAN) AS SMAN "
        "  FROM (SELECT L.DEPTCODE, L.JOB_NO, J.JOB_TYPE, L.VOUCHER_DATE, L.TRAN_CODE, L.NET, J.SMAN, "
        // The party of the line's own invoice, else of the job's first one. The engine works the
        // party out again for every use of the grouped column, so it is kept to one test.
        "    COALESCE(J.ONLY_AC, (SELECT FIRST 1 I.AC_CODE FROM S_INVHDR I WHERE I.JOB_NO = L.JOB_NO "
        "      ORDER BY IIF(I.TRAN_CODE = L.TRAN_CODE AND I.TRAN_NO = L.TRAN_NO AND L.TRAN_CODE IN (1, 11, 21), 0, 1), "
        "      I.INV_KEY + 0)) AS AC_CODE "
        "    FROM L JOIN J ON J.JOB_NO = L.JOB_NO) R "
        "  GROUP BY R.DEPTCODE, R.JOB_NO, R.VOUCHER_DATE, R.AC_CODE) S "
        "WHERE EXISTS (SELECT 1 FROM DEPT DP WHERE DP.DEPTCODE = S.DEPTCODE)")
        .arg(QLatin1String(jobTypes), QLatin1String(jobHeaders));
}

QString ShippingIncomeSql()
{
    return QStringLiteral(
        "SELECT JT.DEPTCODE, DP.DEPTNAME, J.JOB_TYPE, JT.JOB_DESC, J.JOB_DATE, J.JOB_NO, J.JOB_CATEGORY, "
        "SUM(CASE I.TRAN_CODE WHEN 11 THEN -1 ELSE 1 END "
        "    * ROUND(COALESCE(I.AMOUNT, 0) * COALESCE(I.EXCH_RATE, 1), B.DECIMALS)) AS AMOUNT "
        "FROM (SELECT MIN(BASE_DECIMALS()) AS DECIMALS FROM RDB$DATABASE) B "
        "CROSS JOIN (SELECT DISTINCT JOB_KEY, JOB_TYPE, JOB_NO, CAST(JOB_DATE AS DATE) AS JOB_DATE, JOB_CATEGORY "
        "  FROM VI_S_JOBS WHERE CAST(JOB_DATE AS DATE) BETWEEN :fromdate AND :todate) J "
        "JOIN (%1) JT ON JT.JOB_TYPE = J.JOB_TYPE "
        "JOIN DEPT DP ON DP.DEPTCODE = JT.DEPTCODE "
        "JOIN S_INVHDR I ON I.JOB_KEY = J.JOB_KEY AND I.JOB_TYPE = J.JOB_TYPE AND I.TRAN_STATUS = 'A' "
        "GROUP BY JT.DEPTCODE, DP.DEPTNAME, J.JOB_TYPE, JT.JOB_DESC, J.JOB_DATE, J.JOB_NO, J.JOB_CATEGORY "
        "ORDER BY JT.DEPTCODE, DP.DEPTNAME, J.JOB_TYPE, JT.JOB_DESC, J.JOB_DATE, J.JOB_NO, J.JOB_CATEGORY")
        .arg(QLatin1String(jobTypes));
}
