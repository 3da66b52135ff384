/*
 * Builds the SQL for ledger rows and opening balances, and fills the list of accounts that this
 * SQL can read. LedgerRowsSql gives a derived table of voucher headers and lines with signed
 * amounts; LedgerOpeningsSql sums that table up to the day before the ledger starts and adds the
 * stored opening of year 1, with LedgerOpeningParams supplying the values. With TempCustomers,
 * FillTempCustomers must run first on the same connection, or the SQL joins to whatever the list
 * held before. With Bound, the caller has to bind AC_CODE itself, as LedgerOpeningParams does not
 * include it.
 */
#include "accounts/finrpt/FinRptOpenings.h"

#include "platform/db/DbError.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The dates of every year: the openings read all rows before their date.
const QDate firstDay(1899, 12, 30);

} // namespace

QString LedgerRowsSql(LedgerAccounts accounts, const QString& fromParam, const QString& toParam, LedgerRows rows)
{
    // Decides the first value of the header filter: NOT IN (0, 5, 7) drops the headers of opening
    // vouchers, NOT IN (-1, 5, 7) lets them in. Headers with codes 5 and 7 are dropped either way,
    // though their lines still come through the second SELECT.
    const bool withOpenings = rows == LedgerRows::WithOpeningVouchers;
    const bool chosen = accounts == LedgerAccounts::TempCustomers;
    // The headers are reached from the chosen accounts through their account and date index, so
    // the dates are compared as stored (the last day up to its last instant), not cast. Compared
    // with a copy of the code, TMPCUST's own key cannot be searched, so the engine does not read
    // every header of the company to look each one up in the list instead.
    const QString headers = chosen ? QStringLiteral("TMPCUST TC JOIN TRANHEAD H ON H.AC_CODE = TC.AC_CODE || ''")
                                   : QStringLiteral("TRANHEAD H");
    // With a list the join already picks the accounts, so a condition that is always true fills
    // the place in the shared WHERE clause.
    const QString headerAccount = chosen ? QStringLiteral("1 = 1") : QStringLiteral("H.AC_CODE = CAST(:AC_CODE AS VARCHAR(8))");
    // The lines likewise through the lines' account index.
    const QString lines = chosen ? QStringLiteral("TMPCUST TD JOIN TRANDET D ON D.AC_CODE = TD.AC_CODE || ''")
                                 : QStringLiteral("TRANDET D");
    const QString lineAccount = chosen ? QStringLiteral("1 = 1") : QStringLiteral("D.AC_CODE = CAST(:AC_CODE AS VARCHAR(8))");
    // A 'D' row of 100 with discount 10 at rate 0.5 gives a NET_AMOUNT of 45, a 'C' row gives -45
    // and any other DR_CR gives 0. A missing rate makes NET_AMOUNT 0 but leaves AMOUNT null. Both
    // SELECTs must keep the same column order, because UNION ALL matches columns by position. A
    // header has no job, so its JOB_NO is null and a filter on a job leaves it out. A voucher
    // entered at 17:30 on the last day is included by both date tests.
    return QStringLiteral(
               "(SELECT R.*, "
               "IIF(R.DR_CR = 'D', 1, IIF(R.DR_CR = 'C', -1, 0)) * COALESCE(ROUND((COALESCE(R.FC_AMOUNT, 0) "
               "- COALESCE(R.DISC_FC_AMOUNT, 0)) * R.CONV_RATE, CAST(:DECIMALS AS SMALLINT)), 0) AS NET_AMOUNT, "
               "ROUND(R.FC_AMOUNT * R.CONV_RATE, CAST(:DECIMALS AS SMALLINT)) AS AMOUNT FROM ("
               "SELECT H.AC_CODE, CAST(H.VOUCHER_DATE AS DATE) AS VOUCHER_DATE, H.TRAN_CODE, H.TRAN_NO, "
               "H.TRAN_CODE AS SERIAL_NO, H.VOUCHER_NO, H.REF_DOC_NO, H.REF_DOC_DATE, H.DOC_CR_REF, H.CURRENCY_CODE, "
               "H.CONV_RATE, H.FC_AMOUNT, H.DR_CR, H.DISC_FC_AMOUNT, H.NARRATION, H.DEPTCODE, "
               "CAST(NULL AS VARCHAR(15)) AS JOB_NO, H.BRANCH_CODE FROM %7 "
               "WHERE %1 AND H.TRAN_STATUS = 'A' AND H.TRAN_CODE NOT IN (%6, 5, 7) "
               "AND H.VOUCHER_DATE >= CAST(:%4 AS DATE) "
               "AND H.VOUCHER_DATE <= CAST(CAST(:%5 AS DATE) || ' 23:59:59.9999' AS TIMESTAMP) "
               "UNION ALL "
               "SELECT D.AC_CODE, CAST(H.VOUCHER_DATE AS DATE), H.TRAN_CODE, H.TRAN_NO, D.SERIAL_NO, H.VOUCHER_NO, "
               "H.REF_DOC_NO, H.REF_DOC_DATE, H.DOC_CR_REF, H.CURRENCY_CODE, H.CONV_RATE, D.FC_AMOUNT, D.DR_CR, "
               "D.DISC_FC_AMOUNT, IIF(D.NARRATION IS NULL OR D.NARRATION = '', H.NARRATION, D.NARRATION), "
               "D.DEPTCODE, D.JOB_NO, H.BRANCH_CODE FROM %2 "
               "JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = D.TRAN_NO "
               "WHERE %3 AND H.TRAN_STATUS = 'A' AND H.TRAN_CODE <> 0 "
               "AND CAST(H.VOUCHER_DATE AS DATE) BETWEEN :%4 AND :%5) R)")
        .arg(headerAccount, lines, lineAccount, fromParam, toParam,
             withOpenings ? QStringLiteral("-1") : QStringLiteral("0"), headers);
}

QString LedgerOpeningsSql(LedgerAccounts accounts)
{
    const QString balanceAccount = accounts == LedgerAccounts::TempCustomers
                                       ? QStringLiteral("EXISTS (SELECT 1 FROM TMPCUST TB WHERE TB.AC_CODE = B.AC_CODE)")
                                       : QStringLiteral("B.AC_CODE = CAST(:AC_CODE AS VARCHAR(8))");
    // UNION ALL matters: an account with a stored opening of 500 and movements of 500 would give
    // two equal rows, which a plain UNION would merge into one. The left joins keep movements of
    // accounts without a full chart path; their PL_BS is null, so they count from the start of the
    // year like profit-and-loss accounts. The department, job and branch tests apply to movements
    // alone, never to the stored opening.
    return QStringLiteral(
               "SELECT B.AC_CODE, B.OP_AMOUNT FROM ACBALANCE B WHERE B.FIN_YR_CODE = 1 AND %1 "
               "UNION ALL "
               "SELECT OV.AC_CODE, SUM(OV.NET_AMOUNT) FROM %2 OV "
               "LEFT JOIN ACMASTER OM ON OM.AC_CODE = OV.AC_CODE "
               "LEFT JOIN ACLEVEL3 OL3 ON OL3.L3_CODE = OM.PARENT_CODE "
               "LEFT JOIN ACLEVEL2 OL2 ON OL2.L2_CODE = OL3.PARENT_CODE "
               "LEFT JOIN ACLEVE1 OL1 ON OL1.L1_CODE = OL2.PARENT_CODE "
               "WHERE (OL1.PL_BS IS NOT DISTINCT FROM 'B' OR OV.VOUCHER_DATE >= :OPENING_YEAR_START) "
               "AND (:OPENING_ALL_DEPTS = 1 OR OV.DEPTCODE = :OPENING_DEPTCODE) "
               "AND (:OPENING_ALL_JOBS = 1 OR OV.JOB_NO = :OPENING_JOB_NO) "
               "AND (:OPENING_ALL_BRANCHES = 1 OR OV.BRANCH_CODE = :OPENING_BRANCH_CODE) "
               "GROUP BY OV.AC_CODE")
        .arg(balanceAccount, LedgerRowsSql(accounts, QStringLiteral("OPENING_FIRST_DAY"), QStringLiteral("OPENING_LAST_DAY")));
}

SqlParams LedgerOpeningParams(const QDate& asOnDate, const QDate& yearStart, int decimals, const QString& deptCode,
                              const QString& jobNo, const QString& branchCode)
{
    auto all = [](const QString& value) { return value.isEmpty() ? 1 : 0; };
    return {{QStringLiteral("OPENING_FIRST_DAY"), firstDay},
            {QStringLiteral("OPENING_LAST_DAY"), asOnDate.addDays(-1)},
            {QStringLiteral("OPENING_YEAR_START"), yearStart},
            {QStringLiteral("DECIMALS"), decimals},
            {QStringLiteral("OPENING_ALL_DEPTS"), all(deptCode)},
            {QStringLiteral("OPENING_DEPTCODE"), deptCode},
            {QStringLiteral("OPENING_ALL_JOBS"), all(jobNo)},
            {QStringLiteral("OPENING_JOB_NO"), jobNo},
            {QStringLiteral("OPENING_ALL_BRANCHES"), all(branchCode)},
            {QStringLiteral("OPENING_BRANCH_CODE"), branchCode}};
}

void FillTempCustomers(const QSqlDatabase& db, const std::vector<QString>& codes)
{
    // Runs even for an empty list, so no codes of an earlier run stay behind.
    ExecuteWithParams(db, QStringLiteral("DELETE FROM TMPCUST"));
    if (codes.empty())
        return;
    QSqlQuery insert(db);
    // MATCHING turns a repeated code into an update of its own row. A second row would join to the
    // same vouchers again and double the account's amounts.
    insert.prepare(QStringLiteral("UPDATE OR INSERT INTO TMPCUST (AC_CODE) VALUES (?) MATCHING (AC_CODE)"));
    for (const QString& code : codes) {
        insert.bindValue(0, code);
        // The first code that fails ends the fill with an exception, so a normal return means that
        // the whole list is in.
        if (!insert.exec())
            throw platform::db::DbError::fromSqlError(insert.lastError(), insert.lastQuery());
    }
}
