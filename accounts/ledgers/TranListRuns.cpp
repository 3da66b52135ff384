/*
 * Builds the SQL text and parameter values of the transaction list from a Request, without running
 * anything. The voucher statements share one condition builder, so the lines from DetailLines
 * belong to the same vouchers as the rows of DetailList. SummaryList and DetailList shape a common
 * table T and then filter it, DetailLines filters the voucher header directly, and AccountSummary
 * reads the ledger view with conditions of its own. A parameter is added in the same branch as the
 * condition that names it, so text and values stay in step.
 */
#include "accounts/ledgers/TranListRuns.h"

namespace tran_list {

namespace {

// RDB$DATABASE holds a single row, so this cross join adds DECIMALS without multiplying rows. A
// statement using headAmount or lineAmount must open its FROM with it, or B.DECIMALS is unknown.
const QString baseDecimals = QStringLiteral("(SELECT BASE_DECIMALS() AS DECIMALS FROM RDB$DATABASE) B CROSS JOIN ");

QString sides(const QString& signedAmount)
{
    // Splits one signed amount into columns: -12.5 gives AMOUNT 12.5, DRAMT 0, CRAMT 12.5 and
    // NETDRCRAMT -12.5, while zero falls on neither side.
    return QStringLiteral("ABS(%1) AS AMOUNT, CASE WHEN %1 > 0 THEN %1 ELSE 0 END AS DRAMT, "
                          "CASE WHEN %1 < 0 THEN -(%1) ELSE 0 END AS CRAMT, %1 AS NETDRCRAMT")
        .arg(signedAmount);
}

const QString headAmount =
    QStringLiteral("LEDGER_AMOUNT(H.DR_CR, H.FC_AMOUNT, H.DISC_FC_AMOUNT, H.CONV_RATE, B.DECIMALS)");
const QString lineAmount =
    QStringLiteral("LEDGER_AMOUNT(D.DR_CR, D.FC_AMOUNT, D.DISC_FC_AMOUNT, H.CONV_RATE, B.DECIMALS)");

QString verifiedCondition(Show show, const QString& alias)
{
    // A NULL flag counts as unverified and a NULL count as not printed; a plain comparison would
    // drop those vouchers from both choices.
    switch (show) {
    case Show::Verified: return QStringLiteral(" AND %1.VERIFIED = 'Y'").arg(alias);
    case Show::Unverified: return QStringLiteral(" AND COALESCE(%1.VERIFIED, '') <> 'Y'").arg(alias);
    case Show::Printed: return QStringLiteral(" AND %1.PRINTCOUNT > 0").arg(alias);
    case Show::NotPrinted: return QStringLiteral(" AND COALESCE(%1.PRINTCOUNT, 0) = 0").arg(alias);
    case Show::All: break;
    }
    return {};
}

// The conditions on the voucher rows of the alias (its date as the expression), and their values.
Statement conditions(const Request& r, const QString& alias, const QString& date)
{
    Statement s;
    s.sql = QStringLiteral("%1.TRAN_CODE = :TRAN_CODE AND %1.FIN_YR_CODE = :FIN_YR_CODE AND %1.TRAN_STATUS = :STATUS")
                .arg(alias);
    s.params = {{QStringLiteral("TRAN_CODE"), r.tranCode},
                {QStringLiteral("FIN_YR_CODE"), r.finYrCode},
                {QStringLiteral("STATUS"), r.cancelled ? QStringLiteral("C") : QStringLiteral("A")}};
    if (r.byNumber) {
        s.sql += QStringLiteral(" AND %1.VOUCHER_NO BETWEEN :FROM_NO AND :TO_NO").arg(alias);
        s.params.insert(QStringLiteral("FROM_NO"), r.fromNo);
        s.params.insert(QStringLiteral("TO_NO"), r.toNo);
    } else {
        s.sql += QStringLiteral(" AND %1 BETWEEN :FROM_DATE AND :TO_DATE").arg(date);
        s.params.insert(QStringLiteral("FROM_DATE"), r.from);
        s.params.insert(QStringLiteral("TO_DATE"), r.to);
    }
    // The column name doubles as the parameter name: salesman S1 adds "AND T.SALESMAN_CODE =
    // :SALESMAN_CODE" and binds S1, while an empty code adds neither.
    const struct {
        const QString& value;
        const char* column;
    } optional[] = {{r.salesmanCode, "SALESMAN_CODE"}, {r.deptCode, "DEPTCODE"}, {r.acCode, "AC_CODE"}};
    for (const auto& o : optional)
        if (!o.value.isEmpty()) {
            s.sql += QStringLiteral(" AND %1.%2 = :%2").arg(alias, QLatin1String(o.column));
            s.params.insert(QLatin1String(o.column), o.value);
        }
    s.sql += verifiedCondition(r.show, alias);
    return s;
}

// The rows of the common table T that the request chooses, with the voucher type's names.
Statement filtered(const Request& r, const QString& table, const QString& order)
{
    Statement s = conditions(r, QStringLiteral("T"), QStringLiteral("T.VOUCHER_DATE"));
    // One arg call fills the three places together, so a percent sign inside the inserted SQL is
    // not taken for a placeholder. The table passed in must offer the columns that conditions may
    // name, and the left join keeps vouchers whose type has no TRANCTRL row.
    s.sql = QStringLiteral("WITH T AS (%1) SELECT T.*, C.TRAN_ABBREV, C.TRAN_NAME_AC FROM T "
                           "LEFT JOIN TRANCTRL C ON C.TRAN_CODE = T.TRAN_CODE WHERE %2 ORDER BY %3")
                .arg(table, s.sql, order);
    return s;
}

const QString headerColumns = QStringLiteral(
    "H.TRAN_CODE, H.TRAN_NO, H.VOUCHER_NO, CAST(H.VOUCHER_DATE AS DATE) AS VOUCHER_DATE, H.REF_DOC_NO, ");
const QString headerTail = QStringLiteral(
    "H.SALESMAN_CODE, H.TRAN_STATUS, H.FIN_YR_CODE, H.PRINTCOUNT, H.VERIFIED");

} // namespace

Statement SummaryList(const Request& r)
{
    // Here AC_CODE is the line's own account, so an account filter picks single lines; in the
    // header half below it tests the voucher's account.
    const QString lines =
        QStringLiteral("SELECT %1D.AC_CODE, M.AC_NAME, H.DEPTCODE, D.NARRATION, %2, D.DR_CR, %3 FROM %4TRANDET D "
                       "JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = D.TRAN_NO "
                       "LEFT JOIN ACMASTER M ON M.AC_CODE = D.AC_CODE WHERE H.TRAN_CODE IN (3, 4, 5, 7, 12, 16, 23)")
            .arg(headerColumns, sides(lineAmount), headerTail, baseDecimals);
    const QString heads =
        QStringLiteral("SELECT %1H.AC_CODE, M.AC_NAME, H.DEPTCODE, H.NARRATION, %2, H.DR_CR, %3 FROM %4TRANHEAD H "
                       "LEFT JOIN ACMASTER M ON M.AC_CODE = H.AC_CODE "
                       "WHERE H.TRAN_CODE IN (1, 2, 10, 11, 13, 14, 15, 17, 21, 22)")
            .arg(headerColumns, sides(headAmount), headerTail, baseDecimals);
    // The two code lists share no code, so UNION ALL cannot repeat a voucher. Columns are matched
    // by position, so a change to one half must be made in the other.
    return filtered(r, lines + QStringLiteral(" UNION ALL ") + heads, QStringLiteral("T.TRAN_CODE"));
}

Statement DetailList(const Request& r)
{
    const QString heads =
        QStringLiteral("SELECT %1H.AC_CODE, M.AC_NAME, H.DEPTCODE, H.NARRATION, %2, H.DR_CR, %3 FROM %4TRANHEAD H "
                       "LEFT JOIN ACMASTER M ON M.AC_CODE = H.AC_CODE")
            .arg(headerColumns, sides(headAmount), headerTail, baseDecimals);
    return filtered(r, heads, QStringLiteral("T.TRAN_CODE"));
}

Statement DetailLines(const Request& r)
{
    // The account filter tests the header's AC_CODE, so a chosen voucher comes with its full set
    // of lines. The cast drops the time of day, which would otherwise put a voucher timed later on
    // the last day outside the range.
    Statement s = conditions(r, QStringLiteral("H"), QStringLiteral("CAST(H.VOUCHER_DATE AS DATE)"));
    s.sql = QStringLiteral("SELECT D.TRAN_CODE, D.TRAN_NO, D.SERIAL_NO, D.AC_CODE, M.AC_NAME, H.DEPTCODE, D.JOB_NO, "
                           "D.NARRATION, %1, D.DR_CR FROM %2TRANDET D "
                           "JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = D.TRAN_NO "
                           "LEFT JOIN ACMASTER M ON M.AC_CODE = D.AC_CODE WHERE %3 "
                           "ORDER BY D.TRAN_CODE, D.TRAN_NO, D.SERIAL_NO")
                .arg(sides(lineAmount), baseDecimals, s.sql);
    return s;
}

Statement AccountSummary(const Request& r)
{
    Statement s;
    // An account posted on both sides gives two rows: debits of 100 and 50 and a credit of 30 make
    // a D row of 150 and a C row of 30.
    s.sql = QStringLiteral("SELECT V.AC_CODE, V.AC_NAME, V.DR_CR, SUM(ABS(V.NET_AMOUNT)) AS AMOUNT, "
                           "SUM(CASE WHEN V.DR_CR = 'D' THEN ABS(V.NET_AMOUNT) ELSE 0 END) AS DRAMT, "
                           "SUM(CASE WHEN V.DR_CR = 'C' THEN ABS(V.NET_AMOUNT) ELSE 0 END) AS CRAMT, "
                           "SUM(V.NET_AMOUNT) AS NETDRCRAMT FROM VI_LEDGER V "
                           "WHERE V.TRAN_CODE = :TRAN_CODE AND V.FIN_YR_CODE = :FIN_YR_CODE "
                           "AND V.VOUCHER_DATE BETWEEN :FROM_DATE AND :TO_DATE");
    // The dates are bound even when the request is by number, so both must be set.
    s.params = {{QStringLiteral("TRAN_CODE"), r.tranCode},
                {QStringLiteral("FIN_YR_CODE"), r.finYrCode},
                {QStringLiteral("FROM_DATE"), r.from},
                {QStringLiteral("TO_DATE"), r.to}};
    if (!r.salesmanCode.isEmpty()) {
        // EXISTS tests the header without joining it, so the sums cannot be multiplied.
        s.sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM TRANHEAD H WHERE H.TRAN_CODE = V.TRAN_CODE "
                                "AND H.TRAN_NO = V.TRAN_NO AND H.SALESMAN_CODE = :SALESMAN_CODE)");
        s.params.insert(QStringLiteral("SALESMAN_CODE"), r.salesmanCode);
    }
    if (!r.deptCode.isEmpty()) {
        s.sql += QStringLiteral(" AND V.DEPTCODE = :DEPTCODE");
        s.params.insert(QStringLiteral("DEPTCODE"), r.deptCode);
    }
    s.sql += verifiedCondition(r.show, QStringLiteral("V"))
             + QStringLiteral(" GROUP BY V.AC_CODE, V.AC_NAME, V.DR_CR ORDER BY V.AC_CODE, V.AC_NAME, V.DR_CR");
    return s;
}

Statement VoucherTypes(const QString& groupId)
{
    Statement s;
    s.sql = QStringLiteral("SELECT T.* FROM TRANCTRL T WHERE T.ENABLED = 1 AND T.TRAN_CODE NOT IN (8, 9) "
                           "AND T.ISACTRAN = 1 AND COALESCE(T.TRAN_NAME_AC, '') <> ''");
    if (groupId != QLatin1String("ADMINISTRATOR")) {
        // The last two digits of the form number are the voucher type, as in 20000012 for type 12.
        s.sql += QStringLiteral(" AND T.TRAN_CODE IN (SELECT MOD(R.FORMNO, 100) FROM RIGHTS R WHERE R.FORMNO > 20000000 "
                                "AND R.PKGCODE = 'AC' AND R.GROUPID = :GROUPID AND R.CANVIEW = 1 AND R.CANPRINT = 1)");
        s.params.insert(QStringLiteral("GROUPID"), groupId);
    }
    s.sql += QStringLiteral(" ORDER BY T.TRAN_CODE");
    return s;
}

QString SortFields(int sortBy)
{
    const char* fields[] = {"VOUCHER_NO;VOUCHER_DATE;AC_CODE;AC_NAME", "VOUCHER_DATE;AC_CODE;AC_NAME",
                            "AC_CODE;AC_NAME;VOUCHER_NO;VOUCHER_DATE", "AC_NAME;VOUCHER_NO;VOUCHER_DATE"};
    // A choice outside 0 to 3 falls back to the first order instead of reading past the array.
    return QLatin1String(fields[sortBy >= 0 && sortBy < 4 ? sortBy : 0]);
}

bool HidesTotal(int tranCode)
{
    for (int code : {5, 6, 7, 20, 23, 41})
        if (tranCode == code)
            return true;
    return false;
}

} // namespace tran_list
