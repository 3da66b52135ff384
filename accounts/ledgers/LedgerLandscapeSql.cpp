#include "accounts/ledgers/LedgerLandscapeSql.h"

namespace {

// The restrictions of the whole voucher (header H): its branch, and no revaluation with the
// foreign amounts.
const QString voucherFilter = QStringLiteral(
    "(:ALL_BRANCHES = 1 OR H.BRANCH_CODE = :BRANCH_CODE) AND (:FC = 0 OR COALESCE(H.DOC_CR_REF, '') <> 'RVL')");

// A header row of the ledger that the run shows: an approved voucher of the range, neither an
// opening voucher nor a journal (whose header carries no amount), of the department when one is
// asked for. A header row has no job, so none is shown when a job is asked for. The dates are
// compared as stored (the last day up to its last instant) so that the headers are reached from
// the chosen accounts through their account and date index.
const QString shownHeader = QStringLiteral(
    "H.TRAN_STATUS = 'A' AND H.TRAN_CODE NOT IN (0, 5, 7) AND H.VOUCHER_DATE >= CAST(:FROM_DATE AS DATE) "
    "AND H.VOUCHER_DATE <= CAST(CAST(:TO_DATE AS DATE) || ' 23:59:59.9999' AS TIMESTAMP) AND ") + voucherFilter
    + QStringLiteral(" AND :ALL_JOBS = 1 AND (:ALL_DEPTS = 1 OR H.DEPTCODE = :DEPTCODE)");

// A line row (line D of header H) that the run shows, of a voucher of the range: of the job and
// the department when asked for.
const QString shownLine = QStringLiteral(
    "H.TRAN_STATUS = 'A' AND H.TRAN_CODE <> 0 AND CAST(H.VOUCHER_DATE AS DATE) BETWEEN :FROM_DATE AND :TO_DATE AND ")
    + voucherFilter
    + QStringLiteral(" AND (:ALL_JOBS = 1 OR D.JOB_NO = :JOB_NO) AND (:ALL_DEPTS = 1 OR D.DEPTCODE = :DEPTCODE)");

// The chosen accounts' headers and lines, through the account indexes. Compared with a copy of
// the code, TMPCUST's own key cannot be searched, so the engine does not read every header of
// the company to look each one up in the list instead.
const QString chosenHeaders = QStringLiteral("TMPCUST TC JOIN TRANHEAD H ON H.AC_CODE = TC.AC_CODE || ''");
const QString chosenLines = QStringLiteral("TMPCUST TD JOIN TRANDET D ON D.AC_CODE = TD.AC_CODE || '' "
                                           "JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = D.TRAN_NO");

// Debit and credit of a row of that alias: its ledger amount at the voucher's rate (that of
// header H unless given), rounded to the base decimals, or its foreign amount net of discount.
// The amount is written out as the ledger's amount function (LEDGER_AMOUNT) computes it, which
// would be called once for every row.
QString sides(const QString& alias, const QString& rate = QStringLiteral("H.CONV_RATE"))
{
    const QString side = QStringLiteral(
        "IIF(%1.DR_CR = '%2', IIF(:FC = 1, %1.FC_AMOUNT - COALESCE(%1.DISC_FC_AMOUNT, 0), COALESCE(ROUND(("
        "COALESCE(%1.FC_AMOUNT, 0) - COALESCE(%1.DISC_FC_AMOUNT, 0)) * %4, CAST(:DECIMALS AS SMALLINT)), 0)), 0) "
        "AS %3");
    return side.arg(alias, QStringLiteral("D"), QStringLiteral("DEBIT"), rate) + QStringLiteral(", ")
           + side.arg(alias, QStringLiteral("C"), QStringLiteral("CREDIT"), rate);
}

const QString lineNarration =
    QStringLiteral("IIF(D.NARRATION IS NULL OR D.NARRATION = '', H.NARRATION, D.NARRATION) AS NARRATION");

} // namespace

QString LandscapeRowFilter(const QString& alias)
{
    return QStringLiteral("(:ALL_BRANCHES = 1 OR %1.BRANCH_CODE = :BRANCH_CODE) "
                          "AND (:ALL_JOBS = 1 OR %1.JOB_NO = :JOB_NO) AND (:ALL_DEPTS = 1 OR %1.DEPTCODE = :DEPTCODE) "
                          "AND (:FC = 0 OR COALESCE(%1.DOC_CR_REF, '') <> 'RVL')")
        .arg(alias);
}

QString LandscapePeriodLinesSql(bool withCheque)
{
    // The serial of the voucher's first line is taken in the union, whose rows the engine keeps:
    // as a plain derived column it would be looked up again for the key of the line it joins and
    // for the check of that line.
    const QString firstSerial =
        withCheque ? QStringLiteral(", (SELECT MIN(F.SERIAL_NO) FROM TRANDET F WHERE F.TRAN_CODE = H.TRAN_CODE "
                                    "AND F.TRAN_NO = H.TRAN_NO) AS FIRST_SERIAL")
                   : QString();
    const QString rows =
        QStringLiteral("SELECT H.AC_CODE, CAST(H.VOUCHER_DATE AS DATE) AS VOUCHER_DATE, H.TRAN_CODE, H.VOUCHER_NO, "
                       "H.TRAN_NO, H.TRAN_CODE AS SERIAL_NO, H.REF_DOC_NO, H.REF_DOC_DATE, H.NARRATION, H.DEPTCODE, "
                       "CAST(NULL AS VARCHAR(15)) AS JOB_NO, ")
        + sides(QStringLiteral("H")) + firstSerial + QStringLiteral(" FROM ") + chosenHeaders
        + QStringLiteral(" WHERE ") + shownHeader
        + QStringLiteral(" UNION ALL SELECT D.AC_CODE, CAST(H.VOUCHER_DATE AS DATE), H.TRAN_CODE, H.VOUCHER_NO, H.TRAN_NO, "
                         "D.SERIAL_NO, H.REF_DOC_NO, H.REF_DOC_DATE, ")
        + lineNarration + QStringLiteral(", D.DEPTCODE, D.JOB_NO, ") + sides(QStringLiteral("D")) + firstSerial
        + QStringLiteral(" FROM ") + chosenLines + QStringLiteral(" WHERE ") + shownLine;
    return QStringLiteral("SELECT V.AC_CODE, V.VOUCHER_DATE, V.TRAN_CODE, V.VOUCHER_NO, V.TRAN_NO, V.SERIAL_NO, "
                          "V.REF_DOC_NO, V.REF_DOC_DATE, V.NARRATION, V.DEPTCODE, V.JOB_NO, ")
           + (withCheque ? QStringLiteral("F.CHEQUE_NO, IIF(F.CHEQUE_DATE > '1899-12-30', F.CHEQUE_DATE, NULL) AS CHEQUE_DATE, ")
                         : QStringLiteral("CAST(NULL AS VARCHAR(10)) AS CHEQUE_NO, CAST(NULL AS TIMESTAMP) AS CHEQUE_DATE, "))
           + QStringLiteral("V.DEBIT, V.CREDIT, CAST(0 AS DOUBLE PRECISION) AS BALANCE FROM (") + rows + QStringLiteral(") V")
           + (withCheque ? QStringLiteral(" LEFT JOIN TRANDET F ON F.TRAN_CODE = V.TRAN_CODE AND F.TRAN_NO = V.TRAN_NO "
                                          "AND F.SERIAL_NO = V.FIRST_SERIAL")
                         : QString());
}

QString LandscapeVoucherLinesSql()
{
    // The key of every voucher with a period line, found once: through its shown header row or
    // through one of its shown lines. The keys come sorted out of the union, and with them the
    // rows, in the order of the set's index. Each key gives the voucher's header row (X.S = 0)
    // and its lines (X.S = 1); left joins keep the keys the outer stream, read once.
    return QStringLiteral(
               "SELECT L.TRAN_CODE, L.TRAN_NO, L.SERIAL_NO, L.AC_CODE, L.NARRATION, L.DEPTCODE, L.JOB_NO, L.LINE_ROW, "
               "L.CHEQUE_NO, L.CHEQUE_DATE, ")
           + sides(QStringLiteral("L"), QStringLiteral("L.CONV_RATE"))
           + QStringLiteral(
               " FROM (SELECT H.TRAN_CODE, H.TRAN_NO, IIF(X.S = 0, H.TRAN_CODE, D.SERIAL_NO) AS SERIAL_NO, "
               "IIF(X.S = 0, H.AC_CODE, D.AC_CODE) AS AC_CODE, "
               "IIF(X.S = 0 OR D.NARRATION IS NULL OR D.NARRATION = '', H.NARRATION, D.NARRATION) AS NARRATION, "
               "IIF(X.S = 0, H.DEPTCODE, D.DEPTCODE) AS DEPTCODE, "
               "IIF(X.S = 0, CAST(NULL AS VARCHAR(15)), D.JOB_NO) AS JOB_NO, IIF(X.S = 0, H.DR_CR, D.DR_CR) AS DR_CR, "
               "IIF(X.S = 0, H.FC_AMOUNT, D.FC_AMOUNT) AS FC_AMOUNT, "
               "IIF(X.S = 0, H.DISC_FC_AMOUNT, D.DISC_FC_AMOUNT) AS DISC_FC_AMOUNT, H.CONV_RATE, "
               "H.BRANCH_CODE, H.DOC_CR_REF, X.S AS LINE_ROW, IIF(X.S = 0, NULL, D.CHEQUE_NO) AS CHEQUE_NO, "
               "IIF(X.S = 0, NULL, D.CHEQUE_DATE) AS CHEQUE_DATE FROM (SELECT H.TRAN_CODE, H.TRAN_NO FROM ")
           + chosenHeaders + QStringLiteral(" WHERE ") + shownHeader
           + QStringLiteral(" UNION SELECT D.TRAN_CODE, D.TRAN_NO FROM ") + chosenLines + QStringLiteral(" WHERE ")
           + shownLine
           + QStringLiteral(
               ") K JOIN TRANHEAD H ON H.TRAN_CODE = K.TRAN_CODE AND H.TRAN_NO = K.TRAN_NO "
               "LEFT JOIN (SELECT 0 AS S FROM RDB$DATABASE UNION ALL SELECT 1 FROM RDB$DATABASE) X ON 1 = 1 "
               "LEFT JOIN TRANDET D ON X.S = 1 AND D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO "
               "WHERE (X.S = 0 AND H.TRAN_CODE NOT IN (5, 7)) OR D.TRAN_NO IS NOT NULL) L WHERE ")
           + LandscapeRowFilter(QStringLiteral("L"));
}
