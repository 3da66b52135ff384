/*
 * Composes the SELECT texts of two tax registers from shared SQL fragments. The first joins ledger
 * rows on tax accounts to untaxed vouchers with a UNION; the second gives one row per voucher,
 * with an extra column for each tax code found in the range. For the second, BuildGstRegister runs
 * a query to find those codes and then writes the text, and SetGstRegister binds the values
 * afterwards. The fragments rely on the alias H for the voucher header and B for the base
 * decimals, so a select that uses them has to define both.
 */
#include "accounts/statements/TradingTaxRegisters.h"

#include "app/shared/TextProcs.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"

#include <QStringList>

namespace {

// RDB$DATABASE holds a single row, so the cross join adds B.DECIMALS to each voucher without
// multiplying the rows.
const char* const baseDecimals = "CROSS JOIN (SELECT BASE_DECIMALS() AS DECIMALS FROM RDB$DATABASE) B ";
// The cast drops the time of day, so both end dates count in full. The same status, voucher codes
// and date test are written out again in BuildGstRegister's query for the tax codes; change them
// together, or the columns no longer fit the vouchers listed. The closing space matters, because
// more text is joined on directly.
const char* const salesAndPurchases =
    "H.TRAN_STATUS = 'A' AND H.TRAN_CODE IN (1, 2, 10, 11, 21) "
    "AND CAST(H.VOUCHER_DATE AS DATE) BETWEEN :FROMDATE AND :TODATE ";
// The voucher's amount in the base currency net of its discount: its ledger amount.
const char* const headerAmount = "ABS(LEDGER_AMOUNT(H.DR_CR, H.FC_AMOUNT, H.DISC_FC_AMOUNT, H.CONV_RATE, B.DECIMALS))";

// The tax the voucher posted to the tax accounts of a code (every code when codeTest is empty),
// in the base currency: the ledger amounts of its generated lines on those accounts, so that the
// register's tax is what the tax accounts hold.
QString postedTax(const QString& codeTest = {})
{
    // EXISTS counts a line once even if it matches both accounts of a code or several TAX rows,
    // where a join would repeat it. COALESCE gives 0 for a voucher without such lines, so the
    // amounts computed from it do not turn NULL. A codeTest has to end in a space, since AND
    // follows it directly.
    return QStringLiteral("COALESCE((SELECT SUM(ABS(LEDGER_AMOUNT(X.DR_CR, X.FC_AMOUNT, X.DISC_FC_AMOUNT, H.CONV_RATE, "
                          "B.DECIMALS))) FROM TRANDET X WHERE X.TRAN_CODE = H.TRAN_CODE AND X.TRAN_NO = H.TRAN_NO "
                          "AND X.TRAN_TYPE_ID = 99 %1AND EXISTS (SELECT 1 FROM TAX XT WHERE XT.TAX_CODE = X.TAX_CODE "
                          "AND X.AC_CODE IN (XT.PAC_CODE, XT.RAC_CODE))), 0)")
        .arg(codeTest);
}

} // namespace

// The taxable amount is worked back from the tax: a tax of 50 at 5 percent gives 50 * 100 / 5 =
// 1000. For codes 5 and 19 the amount is that same figure, so NON_TAXABLE is 0; other codes take
// it from NONTAX. In the second half of the union the taxable amount is 0, so the voucher's whole
// amount is non-taxable, and a NULL TAX_AMOUNT counts as untaxed. Grouping the tax accounts leaves
// one row per code and account, even where both accounts of a code are the same.
QString InventoryRegisterSql(bool itemDetails)
{
    // The tax accounts per code, and every account of a tax group under "N/A": a ledger row is
    // listed when both its account and its code match.
    const QString taxAccounts = QStringLiteral(
        "SELECT A.TAX_CODE, A.AC_CODE, MAX(A.TAX_PERC) AS TAX_PERC FROM "
        "(SELECT TAX_CODE, PAC_CODE AS AC_CODE, CAST(TAX_PERC AS DOUBLE PRECISION) AS TAX_PERC FROM TAX "
        "WHERE TAX_CODE <> 'N/A' AND PAC_CODE > '' "
        "UNION ALL SELECT TAX_CODE, RAC_CODE, CAST(TAX_PERC AS DOUBLE PRECISION) FROM TAX WHERE TAX_CODE <> 'N/A' AND RAC_CODE > '' "
        "UNION ALL SELECT CAST('N/A' AS VARCHAR(5)), M.AC_CODE, CAST(0 AS DOUBLE PRECISION) FROM ACMASTER M "
        "JOIN ACLEVEL3 G ON G.L3_CODE = M.PARENT_CODE WHERE G.SUBGROUP_TYPE = 'T') A "
        "GROUP BY A.TAX_CODE, A.AC_CODE");
    // NULLIF turns an empty narration into NULL, so COALESCE falls back to the header's. Only the
    // line with the lowest SERIAL_NO is looked at; a narration on a later line is not used.
    const QString narration =
        itemDetails ? QStringLiteral("COALESCE(NULLIF((SELECT FIRST 1 F.NARRATION FROM TRANDET F WHERE F.TRAN_CODE = H.TRAN_CODE "
                                     "AND F.TRAN_NO = H.TRAN_NO ORDER BY F.SERIAL_NO), ''), H.NARRATION)")
                    : QStringLiteral("H.NARRATION");
    // The untaxed sales and purchases follow with their amount only, under their first tax code.
    return QStringLiteral(
               "SELECT X.*, CAST(ROUND(X.AMOUNT - X.TAXABLE_AMOUNT, 4) AS DOUBLE PRECISION) AS NON_TAXABLE FROM ("
               "SELECT R.TRAN_CODE, R.TRAN_DESC, R.TRAN_ABBREV, R.VOUCHER_NO, R.VOUCHER_DATE, R.AC_NAME, R.NARRATION, "
               "R.REGNO, R.TAX_CODE, "
               "CAST(ABS(CASE WHEN R.TRAN_CODE IN (5, 19) AND R.TAX_PERC > 0 THEN (R.DEBIT + R.CREDIT) * 100 / R.TAX_PERC "
               "ELSE R.NONTAX END) AS DOUBLE PRECISION) AS AMOUNT, "
               "CAST(CASE WHEN R.TAX_PERC > 0 THEN (R.DEBIT + R.CREDIT) * 100 / R.TAX_PERC ELSE 0 END AS DOUBLE PRECISION) "
               "AS TAXABLE_AMOUNT, R.DEBIT, R.CREDIT, CAST(R.DEBIT - R.CREDIT AS DOUBLE PRECISION) AS TOTAL "
               "FROM (%1) R WHERE R.DEBIT + R.CREDIT > 0 "
               "UNION ALL "
               "SELECT H.TRAN_CODE, C.TRAN_NAME_AC, C.TRAN_ABBREV, H.VOUCHER_NO, CAST(H.VOUCHER_DATE AS DATE), "
               "CAST(HA.AC_NAME AS VARCHAR(100)), CAST(%2 AS VARCHAR(500)), P.REGNO1, "
               "(SELECT MIN(F.TAX_CODE) FROM TRANDET F WHERE F.TRAN_CODE = H.TRAN_CODE AND F.TRAN_NO = H.TRAN_NO "
               "AND F.TAX_CODE > ''), CAST(%3 AS DOUBLE PRECISION), 0, 0, 0, 0 "
               "FROM TRANHEAD H LEFT JOIN TRANCTRL C ON C.TRAN_CODE = H.TRAN_CODE "
               "LEFT JOIN ACMASTER HA ON HA.AC_CODE = H.AC_CODE LEFT JOIN PARTYMAS P ON P.AC_CODE = H.AC_CODE %4"
               "WHERE %5AND COALESCE(H.TAX_AMOUNT, 0) = 0) X "
               "ORDER BY X.TRAN_CODE, X.TRAN_ABBREV, X.VOUCHER_NO")
        .arg(TaxLedgerRowsSql(taxAccounts, true, itemDetails), narration, QLatin1String(headerAmount),
             QLatin1String(baseDecimals), QLatin1String(salesAndPurchases));
}

// The query for the tax codes runs here, while the register's own select is only composed and
// returned. With two codes found, the select gains TAX1 and TAX2, fed by :CODE1 and :CODE2, and
// r.codes holds their values in that order.
GstRegister BuildGstRegister(const QSqlDatabase& db, const QDate& from, const QDate& to, const QString& branchCode,
                             const QString& regCaption)
{
    // Vouchers with a NULL or empty branch code are listed together with those of the chosen
    // branch.
    const QString branchTest = branchCode.isEmpty() ? QString() : QStringLiteral("AND COALESCE(H.BRANCH_CODE, '') IN (:BRANCH, '') ");
    // The taxed codes of the branch's vouchers in the range, each a column of its own.
    QVariantList params{from, to};
    // These parameters are positional: the branch comes last because its question mark is added to
    // the text after the two dates, under the same condition.
    if (!branchCode.isEmpty())
        params << branchCode;
    // Grouping gives one row per code however many lines carry it, and the join on TAX leaves out
    // codes whose rate is 0. MIN just picks a value for the columns that are not grouped.
    QSqlQuery codes = platform::db::execute(
        db,
        QStringLiteral("SELECT D.TAX_CODE, MIN(T.TAX_NAME), MIN(BR.REGNO1) FROM TRANHEAD H "
                       "JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO "
                       "JOIN TAX T ON T.TAX_CODE = D.TAX_CODE AND T.TAX_PERC > 0 "
                       "LEFT JOIN BRANCH BR ON BR.BRANCH_CODE = H.BRANCH_CODE "
                       "WHERE H.TRAN_STATUS = 'A' AND H.TRAN_CODE IN (1, 2, 10, 11, 21) "
                       "AND CAST(H.VOUCHER_DATE AS DATE) BETWEEN ? AND ? %1"
                       "GROUP BY D.TAX_CODE ORDER BY D.TAX_CODE")
            .arg(branchCode.isEmpty() ? QString() : QStringLiteral("AND H.BRANCH_CODE = ? ")),
        params);
    GstRegister r;
    QStringList taxColumns;
    std::vector<TaxRegisterColumn> codeColumns;
    bool first = true;
    while (codes.next()) {
        // With a branch given, each row joins that same branch, so the first row's number is
        // enough. It stays empty when the range has no taxed code.
        if (first)
            r.branchRegNo = codes.value(2).toString().trimmed();
        first = false;
        // taxColumns, codeColumns and r.codes grow by one entry per pass, which keeps column TAXn,
        // parameter :CODEn and the nth code in step.
        const QString name = QStringLiteral("TAX%1").arg(taxColumns.size() + 1);
        // The code is bound as a value (:CODE1, ...), never written into the text.
        taxColumns << QStringLiteral("CAST(%1 AS DOUBLE PRECISION) AS %2")
                          .arg(postedTax(QStringLiteral("AND X.TAX_CODE = :CODE%1 ").arg(taxColumns.size() + 1)), name);
        codeColumns.push_back({name, codes.value(1).toString().trimmed(), 135, true, true});
        r.codes << codes.value(0).toString();
    }
    // The party's registration under the caption's name; a name that another column of the
    // register holds would hide that column.
    QString regField = MakeSafeName(regCaption).toUpper();
    if (regField.isEmpty())
        regField = QStringLiteral("TIN");
    // This has to hold each fixed column name of the select below; add a new one here too. The
    // numbered tax columns vary in count, so the test on the prefix TAX covers them. A field
    // REGNO1, for example, becomes PARTY_REGNO1.
    static const QStringList taken{"TAXDESC", "TRAN_CODE", "TRAN_ABBREV", "VOUCHER_NO", "VOUCHER_DATE", "AC_NAME",
                                   "DOC_CR_REF", "UFLD1", "PLACE_OF_DELIVERY", "STATE_CODE", "NET_AMOUNT", "ATAX_AMOUNT",
                                   "TAX_AMOUNT", "AMOUNT", "MODULECODE", "REGNO1", "PLACE_OF_DELIVERY2", "CGST", "SGST", "IGST"};
    if (taken.contains(regField) || regField.startsWith(QLatin1String("TAX")))
        regField.prepend(QStringLiteral("PARTY_"));

    // The state is the first two characters of the party's registration; the branch's decides
    // whether the tax is shared between centre and state or integrated.
    const QString state = QStringLiteral("SUBSTRING(TRIM(COALESCE(P.REGNO1, '')) FROM 1 FOR 2)");
    const QString tax = postedTax();
    // A party numbered "27A" and a branch numbered "27B" both give "27" and count as the same
    // state. The cast gives the parameter a type, which SUBSTRING over a bare parameter would
    // lack.
    const QString sameState = QStringLiteral("%1 = SUBSTRING(CAST(:BRANCHREG AS VARCHAR(20)) FROM 1 FOR 2)").arg(state);
    // The last filled address line wins: ADDRESS3, then ADDRESS2, then ADDRESS1.
    const QString address = QStringLiteral("COALESCE(NULLIF(P.ADDRESS3, ''), NULLIF(P.ADDRESS2, ''), P.ADDRESS1)");
    // For a voucher of 1180 with tax 180, NET_AMOUNT is 1000. In the same state CGST and SGST are
    // 90 each and IGST is 0; otherwise IGST is 180 and the other two are NULL. Without tax all
    // three are NULL. ATAX_AMOUNT is -180 for codes 1, 10 and 21, and 180 for the rest. ORDER BY
    // goes by position, so moving one of the first four columns changes the sorting. IS DISTINCT
    // FROM keeps vouchers whose MODULECODE is NULL, which a plain <> would drop.
    r.sql = QStringLiteral(
                "SELECT CASE WHEN H.TRAN_CODE IN (1, 21, 10) THEN CAST('Output Tax' AS VARCHAR(10)) "
                "ELSE CAST('Input Tax' AS VARCHAR(10)) END AS TAXDESC, "
                "H.TRAN_CODE, C.TRAN_ABBREV, H.VOUCHER_NO, CAST(H.VOUCHER_DATE AS DATE) AS VOUCHER_DATE, "
                "CAST(HA.AC_NAME AS VARCHAR(100)) AS AC_NAME, H.DOC_CR_REF, P.REGNO1 AS \"%1\", "
                "CAST(P.REGNO1 AS VARCHAR(25)) AS UFLD1, CAST(%2 AS VARCHAR(100)) AS PLACE_OF_DELIVERY, "
                "CAST(CASE WHEN %3 > 0 THEN %4 ELSE P.A_CODE END AS VARCHAR(10)) AS STATE_CODE, "
                "CAST(%5 - %3 AS DOUBLE PRECISION) AS NET_AMOUNT, "
                "CAST(CASE WHEN H.TRAN_CODE IN (1, 21, 10) THEN -%3 ELSE %3 END AS DOUBLE PRECISION) AS ATAX_AMOUNT, "
                "CAST(%3 AS DOUBLE PRECISION) AS TAX_AMOUNT, CAST(%5 AS DOUBLE PRECISION) AS AMOUNT, H.MODULECODE, P.REGNO1, "
                "CAST(%2 AS VARCHAR(100)) AS PLACE_OF_DELIVERY2, "
                "CAST(CASE WHEN %3 > 0 AND %6 THEN ROUND(%3 / 2, 4) END AS DOUBLE PRECISION) AS CGST, "
                "CAST(CASE WHEN %3 > 0 AND %6 THEN ROUND(%3 / 2, 4) END AS DOUBLE PRECISION) AS SGST, "
                "CAST(CASE WHEN %3 > 0 THEN CASE WHEN %6 THEN 0 ELSE %3 END END AS DOUBLE PRECISION) AS IGST%7 "
                "FROM TRANHEAD H LEFT JOIN TRANCTRL C ON C.TRAN_CODE = H.TRAN_CODE "
                "LEFT JOIN ACMASTER HA ON HA.AC_CODE = H.AC_CODE LEFT JOIN PARTYMAS P ON P.AC_CODE = H.AC_CODE %8"
                "WHERE %9")
                .arg(regField, address, tax, state, QLatin1String(headerAmount), sameState,
                     taxColumns.isEmpty() ? QString() : QStringLiteral(", ") + taxColumns.join(QStringLiteral(", ")),
                     QLatin1String(baseDecimals), QLatin1String(salesAndPurchases)) +
            branchTest + QStringLiteral("AND H.MODULECODE IS DISTINCT FROM 'S' ORDER BY 1, 2, 4");

    // The names have to match the select's aliases, which is why regField is used here as worked
    // out above. It and UFLD1 both carry the party's REGNO1, but only UFLD1 gets the caption.
    r.columns = {
        {"TAXDESC", QStringLiteral("Type"), 0, false},
        {"TRAN_CODE", QStringLiteral(" "), 60},
        {"TRAN_ABBREV", QStringLiteral(" "), 70},
        {"VOUCHER_NO", QStringLiteral("No")},
        {"VOUCHER_DATE", QStringLiteral("Date"), 130},
        {"AC_NAME", QStringLiteral("Account Name"), 400},
        {"DOC_CR_REF", QStringLiteral("Ref")},
        {regField, {}, 0, false},
        {"UFLD1", regCaption.isEmpty() ? QStringLiteral("TIN") : regCaption, 190},
        {"STATE_CODE", QStringLiteral("State Code"), 70},
        {"PLACE_OF_DELIVERY", QStringLiteral("Place of Delivery"), 170},
        {"NET_AMOUNT", QStringLiteral("Net Amount"), 130, true, true},
        {"ATAX_AMOUNT", QStringLiteral("aTax Amount"), 0, false, true, true},
        {"TAX_AMOUNT", QStringLiteral("Tax Amount"), 0, true, true, true},
        {"AMOUNT", QStringLiteral("Total Amount"), 0, true, true},
        {"CGST", QStringLiteral("CGST"), 130, true, true},
        {"SGST", QStringLiteral("SGST"), 130, true, true},
        {"IGST", QStringLiteral("IGST"), 130, true, true},
        {"MODULECODE", {}, 0, false},
        {"REGNO1", {}, 0, false},
        {"PLACE_OF_DELIVERY2", {}, 0, false},
    };
    r.columns.insert(r.columns.end(), codeColumns.begin(), codeColumns.end());
    return r;
}

// Pass the dates and branch that BuildGstRegister was given: the code columns were chosen for
// them, and the text contains :BRANCH only if a branch was set then.
void SetGstRegister(platform::db::ClientDataSet& rows, const GstRegister& r, const QDate& from, const QDate& to,
                    const QString& branchCode)
{
    rows.SetCommandText(r.sql);
    rows.SetParam(QStringLiteral("FROMDATE"), from);
    rows.SetParam(QStringLiteral("TODATE"), to);
    rows.SetParam(QStringLiteral("BRANCHREG"), r.branchRegNo);
    if (!branchCode.isEmpty())
        rows.SetParam(QStringLiteral("BRANCH"), branchCode);
    // Parameters count from 1 and the list from 0, so :CODE1 takes r.codes[0].
    for (int k = 0; k < int(r.codes.size()); ++k)
        rows.SetParam(QStringLiteral("CODE%1").arg(k + 1), r.codes[k]);
}
