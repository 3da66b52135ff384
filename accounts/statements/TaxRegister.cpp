/*
 * Puts together the Firebird SQL of the tax registers and the column lists that go with it; apart
 * from a check for the inventory tables, nothing here runs a query. ChooseTaxRegister() picks a
 * kind, and the columns, the group field and the workbook test follow from it. The shipping
 * register is a union of parts that partSql() brings into one shape, while the accounts register
 * wraps the ledger rows of the tax accounts and works taxable amounts back from the rate. The
 * statements leave :FROMDATE and :TODATE to be bound by the caller, and the field names in the
 * column lists have to match the SQL's aliases.
 */
#include "accounts/statements/TaxRegister.h"

#include "platform/db/Query.h"

#include <QStringList>

namespace {

// The base currency's decimals, joined into every part so that each amount is rounded as the
// ledger rounds it.
const char* const baseDecimals = "CROSS JOIN (SELECT BASE_DECIMALS() AS DECIMALS FROM RDB$DATABASE) B ";

// The level-3, level-2 and level-1 groups of an account; an account without the whole chain
// leaves the register.
QString groupChain(const QString& account)
{
    // These are inner joins, which is what drops an account with a broken chain. The alias L1 they
    // introduce is read by partSql() for ISINCOME and by the journal test on income accounts, so a
    // part cannot do without them.
    return QStringLiteral("JOIN ACLEVEL3 L3 ON L3.L3_CODE = %1.PARENT_CODE "
                          "JOIN ACLEVEL2 L2 ON L2.L2_CODE = L3.PARENT_CODE "
                          "JOIN ACLEVE1 L1 ON L1.L1_CODE = L2.PARENT_CODE ")
        .arg(account);
}

// One part of the shipping register: its eighteen columns, typed alike in every part.
struct ShippingPart {
    // SQL expressions, not values: they go into the select list as they stand, so a literal brings
    // its own quotes, as 'COS' does. The tax type is the exception, as partSql() quotes it.
    QString taxType, account1, account2, deptcode, impexp, description;
    QString amount, taxCode, taxPerc, taxAmount, total, aTax, tranCode, regno, localOverseas;
    // Must end in a blank, because the join for the base decimals is appended directly to it.
    QString from;
    // Starts with the word WHERE and may use B.DECIMALS, since it follows that join.
    QString where;
};

// Reads H, C, P and L1 directly for the date, voucher number, registration number and income flag,
// so each part's FROM has to supply these aliases. The casts keep the parts of the union alike in
// type and width. They also set limits: "Output Tax" fills the ten characters of TAX_TYPE exactly,
// and a longer name would make the cast fail. The abbreviation is wrapped in COALESCE because a
// null in a concatenation would turn the whole voucher number into null.
QString partSql(const ShippingPart& p)
{
    // The first arg() fills %1 to %9 in one pass, the second %10 to %13. The second pass scans the
    // text already inserted as well, so none of the first nine expressions may contain a percent
    // sign followed by a digit.
    return QStringLiteral(
               "SELECT CAST('%1' AS VARCHAR(10)) AS TAX_TYPE, CAST(H.VOUCHER_DATE AS DATE) AS VOUCHER_DATE, "
               "CAST(TRIM(COALESCE(C.TRAN_ABBREV, '')) || ' ' || H.VOUCHER_NO AS VARCHAR(20)) AS VOUCHER_NO, "
               "CAST(%2 AS VARCHAR(100)) AS ACCOUNT1, CAST(%3 AS VARCHAR(100)) AS ACCOUNT2, "
               "CAST(%4 AS VARCHAR(10)) AS DEPTCODE, CAST(COALESCE(%5, '') AS VARCHAR(6)) AS IMPEXP, "
               "CAST(%6 AS VARCHAR(500)) AS DESCRIPTION, CAST(%7 AS DOUBLE PRECISION) AS AMOUNT, "
               "CAST(%8 AS VARCHAR(5)) AS TAX_CODE, CAST(%9 AS DOUBLE PRECISION) AS TAX_PERC, "
               "CAST(%10 AS DOUBLE PRECISION) AS TAX_AMOUNT, CAST(%11 AS DOUBLE PRECISION) AS TOTAL, "
               "CAST(%12 AS DOUBLE PRECISION) AS ATAX_AMOUNT, CAST(%13 AS INTEGER) AS TRAN_CODE, "
               "CAST(P.REGNO1 AS VARCHAR(25)) AS REGNO, CAST(P.LOCAL_OVERSEAS AS VARCHAR(1)) AS LOCAL_OVERSEAS, "
               "CAST(CASE WHEN L1.PL_BS = 'P' AND L1.DR_CR = 'C' THEN 'Y' ELSE 'N' END AS VARCHAR(1)) AS ISINCOME ")
               .arg(p.taxType, p.account1, p.account2, p.deptcode, p.impexp, p.description, p.amount, p.taxCode, p.taxPerc)
               .arg(p.taxAmount, p.total, p.aTax, p.tranCode) +
           p.from + QLatin1String(baseDecimals) + p.where;
}

// Voucher lines with a tax code of the tax list, in the range, of an active voucher.
const char* const voucherLines =
    "FROM TRANHEAD H JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO "
    "JOIN TAX T ON T.TAX_CODE = D.TAX_CODE "
    "LEFT JOIN TRANCTRL C ON C.TRAN_CODE = H.TRAN_CODE "
    "LEFT JOIN CURRENCY CU ON CU.CURRENCY_CODE = H.CURRENCY_CODE "
    "LEFT JOIN ACMASTER HA ON HA.AC_CODE = H.AC_CODE "
    "JOIN ACMASTER LA ON LA.AC_CODE = D.AC_CODE ";
// Casting to DATE removes any time of day, so vouchers of the last day count in full; both ends of
// the range are included. Lines of zero or less are dropped, which means that the signs in the
// register come from the transaction code or the debit/credit mark, not from the stored amount.
const char* const voucherFilter =
    "WHERE H.TRAN_STATUS = 'A' AND CAST(H.VOUCHER_DATE AS DATE) BETWEEN :FROMDATE AND :TODATE AND D.FC_AMOUNT > 0 ";
// The line's base amount and its tax, each rounded as the voucher's tax line and the ledger round
// them: the tax in four-decimal money rounded half away from zero to the voucher's currency
// first (an exact decimal, so that a tie rounds as the voucher rounded it), then at the rate.
const char* const base = "ROUND(D.FC_AMOUNT * H.CONV_RATE, B.DECIMALS)";
// With 100.10 at 5 percent, two decimals and a rate of 3.75, the tax is 5.0050, rounded to 5.01,
// and 5.01 * 3.75 = 18.7875 gives 18.79. Without the first rounding it would come to 18.77 and
// differ from the ledger. A currency that is not found falls back to the base decimals, a missing
// rate to 0.
const char* const tax =
    "ROUND(ROUND(CAST(D.FC_AMOUNT * COALESCE(T.TAX_PERC, 0) / 100 AS DECIMAL(18,4)), COALESCE(CU.DECIMALS, B.DECIMALS)) "
    "* H.CONV_RATE, B.DECIMALS)";
// FIRST 1 keeps the subquery to a single row, as a second one would make the statement fail. A
// line without a matching job yields null, which partSql() turns into a blank.
const char* const lineJob = "(SELECT FIRST 1 J.IMPEXP FROM VI_S_JOBS2 J WHERE J.JOB_NO = D.JOB_NO)";

// Sales and purchase lines: a credit (or debit) note turns amount and tax round, its total is the
// amount less the tax.
ShippingPart voucherSide(const char* type, const char* codes, int noteCode, bool cashCustomer)
{
    const QString b = QLatin1String(base);
    const QString t = QLatin1String(tax);
    // The one condition that decides the sign in the expressions below. For a line of 100 with a
    // tax of 5, an ordinary voucher shows 100, 5 and a calculated tax of -5; a note shows -100, -5
    // and 5.
    const QString note = QStringLiteral("H.TRAN_CODE = %1").arg(noteCode);
    ShippingPart p;
    p.taxType = QLatin1String(type);
    // Transaction code 21 shows a fixed text in place of the header account's name.
    p.account1 = cashCustomer ? QStringLiteral("CASE WHEN H.TRAN_CODE = 21 THEN 'CASH CUSTOMER' ELSE HA.AC_NAME END")
                              : QStringLiteral("HA.AC_NAME");
    p.account2 = QStringLiteral("LA.AC_NAME");
    p.deptcode = QStringLiteral("D.DEPTCODE");
    p.impexp = QLatin1String(lineJob);
    p.description = QStringLiteral("D.NARRATION");
    p.amount = QStringLiteral("CASE WHEN %1 THEN -%2 ELSE %2 END").arg(note, b);
    p.taxCode = QStringLiteral("T.TAX_CODE");
    p.taxPerc = QStringLiteral("T.TAX_PERC");
    p.taxAmount = QStringLiteral("CASE WHEN %1 THEN -%2 ELSE %2 END").arg(note, t);
    p.total = QStringLiteral("CASE WHEN %1 THEN %2 - %3 ELSE %2 + %3 END").arg(note, b, t);
    p.aTax = QStringLiteral("CASE WHEN %1 THEN %2 ELSE -%2 END").arg(note, t);
    p.tranCode = QStringLiteral("H.TRAN_CODE");
    // The party comes from the voucher's header account but the group chain from the line's
    // account, so ISINCOME describes the line, not the customer or supplier.
    p.from = QLatin1String(voucherLines) + QStringLiteral("LEFT JOIN PARTYMAS P ON P.AC_CODE = H.AC_CODE ") +
             groupChain(QStringLiteral("LA"));
    // IS DISTINCT FROM treats null as an ordinary value, so vouchers without a module code and
    // lines without a type stay in; with <> they would drop out. The codes are pasted into the IN
    // list as given and have to be a comma-separated list of numbers.
    p.where = QLatin1String(voucherFilter) +
              QStringLiteral("AND H.MODULECODE IS DISTINCT FROM 'S' AND D.TRAN_TYPE_ID IS DISTINCT FROM 99 "
                             "AND H.TRAN_CODE IN (%1)")
                  .arg(QLatin1String(codes));
    return p;
}

// Journal lines on income or cost-of-sales accounts: listed with their amount, no rate, no tax.
ShippingPart journalSide(const char* type, const char* job, const char* plus, const QString& accountTest)
{
    // The plus argument names the side that counts as positive: "C" for income, "D" for cost of
    // sales. A debit of 100 on an income account is therefore listed as -100, and the same debit
    // on a cost account as 100.
    const QString signedBase = QStringLiteral("CASE WHEN D.DR_CR = '%1' THEN %2 ELSE -%2 END").arg(QLatin1String(plus), QLatin1String(base));
    ShippingPart p;
    p.taxType = QLatin1String(type);
    p.account1 = QStringLiteral("LA.AC_NAME");
    p.account2 = QStringLiteral("''");
    p.deptcode = QStringLiteral("D.DEPTCODE");
    // A fixed job type takes the place of the lookup through the line's job that voucherSide()
    // uses.
    p.impexp = QStringLiteral("'%1'").arg(QLatin1String(job));
    p.description = QStringLiteral("D.NARRATION");
    p.amount = signedBase;
    p.taxCode = QStringLiteral("T.TAX_CODE");
    p.taxPerc = p.taxAmount = QStringLiteral("0");
    p.total = signedBase;
    p.aTax = QStringLiteral("-(%1)").arg(signedBase);
    p.tranCode = QStringLiteral("H.TRAN_CODE");
    // Here the party is looked up by the line's own account, not by the header's as in
    // voucherSide(). The shared joins still require a tax code from the tax list, so a journal
    // line without one is not listed although its rate and tax are shown as 0.
    p.from = QLatin1String(voucherLines) + QStringLiteral("LEFT JOIN PARTYMAS P ON P.AC_CODE = D.AC_CODE ") +
             groupChain(QStringLiteral("LA"));
    // The account test is appended without parentheses, so a test that contains OR has to bring
    // its own; otherwise it would bypass the date and status conditions before it.
    p.where = QLatin1String(voucherFilter) + QStringLiteral("AND H.TRAN_CODE = 5 AND ") + accountTest;
    return p;
}

} // namespace

// The order of the tests matters: modules holding both SP and IV give the shipping register
// whatever the currency is. The codes are found anywhere in the text and in either case, while the
// currency has to be exactly INR. So "iv" with INR gives Gst, "iv" with USD gives Inventory, and a
// text with neither code gives Accounts.
TaxRegisterKind ChooseTaxRegister(const QString& modules, const QString& baseCurrency)
{
    if (modules.contains(QLatin1String("SP"), Qt::CaseInsensitive))
        return TaxRegisterKind::Shipping;
    if (modules.contains(QLatin1String("IV"), Qt::CaseInsensitive))
        return baseCurrency == QLatin1String("INR") ? TaxRegisterKind::Gst : TaxRegisterKind::Inventory;
    return TaxRegisterKind::Accounts;
}

bool HasReturnWorkbook(TaxRegisterKind kind)
{
    return kind != TaxRegisterKind::Gst;
}

// Looks the names up in Firebird's own catalogue and is true only when all five are found, so a
// partly installed set counts as absent. Relation names are unique there, which is why a plain
// count is enough.
bool InventoryTablesPresent(const QSqlDatabase& db)
{
    const QStringList tables{QStringLiteral("I_INVMAS"), QStringLiteral("I_INVDET"), QStringLiteral("I_INVACC"),
                             QStringLiteral("I_PCHMAS"), QStringLiteral("I_PCHDET")};
    QVariantList names;
    for (const QString& t : tables)
        names << t;
    // The names are trimmed because the catalogue stores them padded with blanks. The number of
    // question marks has to equal the number of tables above.
    const int found = platform::db::selectValue(
                          db,
                          QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE TRIM(RDB$RELATION_NAME) IN (?, ?, ?, ?, ?)"),
                          names)
                          .toInt();
    return found == int(tables.size());
}

// Joins six selects of the same shape into one statement, with :FROMDATE and :TODATE occurring in
// each of them. The invoice part reads the shipping tables; the other five read the voucher lines
// and share their filter.
QString ShippingRegisterSql()
{
    // Shipping invoices: every shipping document, its lines in the invoice's currency.
    ShippingPart invoices;
    const QString note = QStringLiteral("H.TRAN_CODE = 11");
    const QString amount = QStringLiteral("ROUND(D.TOTAL * H.EXCH_RATE, B.DECIMALS)");
    // Rounded once, after the exchange rate, unlike the tax of voucher lines: 100.10 at 5 percent
    // and a rate of 3.75 gives 18.77 here, where the voucher expression gives 18.79.
    const QString invoiceTax = QStringLiteral("ROUND(CAST(D.TOTAL * COALESCE(D.TAX_PERC, 0) / 100 * H.EXCH_RATE AS DECIMAL(18,4)), B.DECIMALS)");
    invoices.taxType = QStringLiteral("Output Tax");
    invoices.account1 = QStringLiteral("CASE WHEN H.TRAN_CODE = 21 THEN 'CASH CUSTOMER' ELSE HA.AC_NAME END");
    invoices.account2 = QStringLiteral("SA.AC_NAME");
    // The department follows the job of the line, while the job type below follows the job of the
    // invoice header, so the two can come from different jobs.
    invoices.deptcode = QStringLiteral("(SELECT FIRST 1 J.DEPTCODE FROM VI_S_JOBS2 J WHERE J.JOB_NO = D.JOB_NO)");
    invoices.impexp = QStringLiteral("(SELECT FIRST 1 J.IMPEXP FROM VI_S_JOBS2 J WHERE J.JOB_NO = H.JOB_NO)");
    invoices.description = QStringLiteral("CH.CHARGENAME");
    invoices.amount = QStringLiteral("CASE WHEN %1 THEN -%2 ELSE %2 END").arg(note, amount);
    invoices.taxCode = QStringLiteral("D.TAX_CODE");
    invoices.taxPerc = QStringLiteral("COALESCE(D.TAX_PERC, 0)");
    invoices.taxAmount = QStringLiteral("CASE WHEN %1 THEN -%2 ELSE %2 END").arg(note, invoiceTax);
    // The whole sum is negated for a credit note: 100 with a tax of 5 is listed as -105.
    invoices.total = QStringLiteral("CASE WHEN %1 THEN -(%2 + %3) ELSE %2 + %3 END").arg(note, amount, invoiceTax);
    invoices.aTax = invoices.taxAmount;
    invoices.tranCode = QStringLiteral("H.TRAN_CODE");
    // The sales account is an inner join and carries the group chain, so an invoice whose sales
    // account is unknown or outside the chain is left out. A missing header account, charge or
    // party merely leaves its column empty.
    invoices.from = QStringLiteral("FROM S_INVHDR H JOIN S_INVDET D ON D.INV_KEY = H.INV_KEY "
                                   "LEFT JOIN TRANCTRL C ON C.TRAN_CODE = H.TRAN_CODE "
                                   "LEFT JOIN ACMASTER HA ON HA.AC_CODE = H.AC_CODE "
                                   "JOIN ACMASTER SA ON SA.AC_CODE = H.SALESAC_CODE "
                                   "LEFT JOIN S_CHARGE CH ON CH.CHARGEKEY = D.CHARGEKEY "
                                   "LEFT JOIN PARTYMAS P ON P.AC_CODE = H.AC_CODE ") +
                    groupChain(QStringLiteral("SA"));
    // No condition on the tax code, in contrast to the voucher parts, so untaxed invoice lines are
    // listed as well.
    invoices.where = QStringLiteral("WHERE H.TRAN_STATUS = 'A' AND CAST(H.VOUCHER_DATE AS DATE) BETWEEN :FROMDATE AND :TODATE "
                                    "AND D.TOTAL > 0 ");

    // Cost-of-sales payments and purchases: the header account in the cost-of-sales group.
    ShippingPart costs;
    const QString b = QLatin1String(base);
    const QString t = QLatin1String(tax);
    const QString debit = QStringLiteral("D.DR_CR = 'D'");
    costs.taxType = QStringLiteral("Input Tax");
    // Cut to 100 characters because ACCOUNT1 is cast to that width and a longer narration would
    // make the cast fail.
    costs.account1 = QStringLiteral("CASE WHEN H.TRAN_CODE = 4 THEN SUBSTRING(H.NARRATION FROM 1 FOR 100) ELSE HA.AC_NAME END");
    costs.account2 = QStringLiteral("LA.AC_NAME");
    costs.deptcode = QStringLiteral("D.DEPTCODE");
    costs.impexp = QStringLiteral("'COS'");
    costs.description = QStringLiteral("D.NARRATION");
    costs.amount = QStringLiteral("CASE WHEN %1 THEN %2 ELSE -%2 END").arg(debit, b);
    costs.taxCode = QStringLiteral("T.TAX_CODE");
    costs.taxPerc = QStringLiteral("T.TAX_PERC");
    costs.taxAmount = QStringLiteral("CASE WHEN %1 THEN -%2 ELSE %2 END").arg(debit, t);
    costs.total = QStringLiteral("CASE WHEN %1 THEN %2 - %3 ELSE %2 + %3 END").arg(debit, b, t);
    costs.aTax = QStringLiteral("CASE WHEN %1 THEN %2 ELSE -%2 END").arg(debit, t);
    costs.tranCode = QStringLiteral("H.TRAN_CODE");
    // The chain hangs on the header account here, the same one the filter below tests, so ISINCOME
    // speaks of the header in this part. It also removes vouchers without a header account,
    // although that account is only left-joined.
    costs.from = QLatin1String(voucherLines) + QStringLiteral("LEFT JOIN PARTYMAS P ON P.AC_CODE = H.AC_CODE ") +
                 groupChain(QStringLiteral("HA"));
    costs.where = QLatin1String(voucherFilter) + QStringLiteral("AND H.TRAN_CODE IN (2, 4, 10) AND HA.PARENT_CODE = '5101'");

    const std::vector<ShippingPart> parts{
        invoices,
        voucherSide("Output Tax", "1, 11, 21", 11, true),
        voucherSide("Input Tax", "2, 10", 10, false),
        journalSide("Output Tax", "INC", "C", QStringLiteral("L1.PL_BS = 'P' AND L1.DR_CR = 'C'")),
        journalSide("Input Tax", "COS", "D", QStringLiteral("LA.PARENT_CODE = '5101'")),
        costs,
    };
    QStringList selects;
    for (const ShippingPart& p : parts)
        selects << partSql(p);
    // UNION ALL keeps identical rows, so two equal lines of one voucher are both listed. The
    // numbers in ORDER BY are positions in partSql(): tax type, voucher number, date. Moving a
    // column there changes the sort, and the tax type has to stay first to keep the rows of a
    // group together. The voucher number sorts as text, so one ending in 10 comes before the same
    // prefix with 9.
    return selects.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 1, 3, 2");
}

// Collects both account columns of the tax list and leaves one row per account: an account used at
// 5 and at 10 percent appears once, with 10. A second row would repeat its ledger entries in the
// join of TaxLedgerRowsSql(). The test > '' removes blank and null accounts.
QString TaxAccountsSql()
{
    return QStringLiteral("SELECT A.AC_CODE, MAX(A.TAX_PERC) AS TAX_PERC FROM "
                          "(SELECT PAC_CODE AS AC_CODE, TAX_PERC FROM TAX WHERE TAX_CODE <> 'N/A' AND PAC_CODE > '' "
                          "UNION ALL SELECT RAC_CODE, TAX_PERC FROM TAX WHERE TAX_CODE <> 'N/A' AND RAC_CODE > '') A "
                          "GROUP BY A.AC_CODE");
}

// The taxAccounts text is a select that yields AC_CODE and TAX_PERC, and TAX_CODE too when
// matchCode is set. It is used twice, as the join that finds the tax rows and as the NOT IN list
// that leaves tax lines out of NONTAX. It must not yield a null account, because NOT IN would then
// accept no line and NONTAX would be 0.
QString TaxLedgerRowsSql(const QString& taxAccounts, bool matchCode, bool itemDetails)
{
    // The voucher's other lines are its taxable amount. The posted discount lines are among those
    // lines, so the amount is already net of the voucher's discount.
    const QString firstLineNarration = QStringLiteral("(SELECT FIRST 1 F.NARRATION FROM TRANDET F "
                                                      "WHERE F.TRAN_CODE = L.TRAN_CODE AND F.TRAN_NO = L.TRAN_NO ORDER BY F.SERIAL_NO)");
    // With item details the first line's narration is preferred, and NULLIF makes a blank one fall
    // back to the ledger's. Otherwise it replaces the ledger's narration for the listed
    // transaction codes only, with no fallback.
    const QString narration =
        itemDetails ? QStringLiteral("COALESCE(NULLIF(%1, ''), L.NARRATION)").arg(firstLineNarration)
                    : QStringLiteral("CASE WHEN L.TRAN_CODE IN (5, 19, 3, 4, 14, 16) THEN %1 ELSE L.NARRATION END").arg(firstLineNarration);
    return QStringLiteral(
               "SELECT L.TRAN_CODE, L.TRAN_NO, C.TRAN_NAME_AC AS TRAN_DESC, L.TRAN_ABBREV, L.VOUCHER_NO, "
               "L.VOUCHER_DATE, L.JOB_NO, "
               "CAST(CASE WHEN L.TRAN_CODE = 14 THEN (SELECT FIRST 1 M.AC_NAME FROM TRANDET F JOIN ACMASTER M ON M.AC_CODE = F.AC_CODE "
               "  WHERE F.TRAN_CODE = L.TRAN_CODE AND F.TRAN_NO = L.TRAN_NO ORDER BY F.SERIAL_NO) "
               "  WHEN L.TRAN_CODE IN (5, 19, 3, 4, 16) THEN L.AC_NAME ELSE HA.AC_NAME END AS VARCHAR(100)) AS AC_NAME, "
               "CAST(%3 AS VARCHAR(500)) AS NARRATION, "
               "TA.TAX_PERC, P.REGNO1 AS REGNO, L.TAX_CODE, "
               "CAST(CASE WHEN L.TRAN_CODE IN (5, 19) THEN 0 ELSE COALESCE((SELECT SUM(LEDGER_AMOUNT(F.DR_CR, F.FC_AMOUNT, "
               "  F.DISC_FC_AMOUNT, H.CONV_RATE, B.DECIMALS)) FROM TRANDET F WHERE F.TRAN_CODE = L.TRAN_CODE "
               "  AND F.TRAN_NO = L.TRAN_NO AND F.AC_CODE NOT IN (SELECT X.AC_CODE FROM (%1) X)), 0) END "
               "  AS DOUBLE PRECISION) AS NONTAX, "
               "CAST(CASE WHEN L.DR_CR = 'D' THEN L.AMOUNT - L.DISC_AMOUNT ELSE 0 END AS DOUBLE PRECISION) AS DEBIT, "
               "CAST(CASE WHEN L.DR_CR = 'C' THEN L.AMOUNT - L.DISC_AMOUNT ELSE 0 END AS DOUBLE PRECISION) AS CREDIT "
               "FROM VI_LEDGER L JOIN (%1) TA ON TA.AC_CODE = L.AC_CODE %4"
               "JOIN TRANHEAD H ON H.TRAN_CODE = L.TRAN_CODE AND H.TRAN_NO = L.TRAN_NO "
               "LEFT JOIN TRANCTRL C ON C.TRAN_CODE = L.TRAN_CODE "
               "LEFT JOIN ACMASTER HA ON HA.AC_CODE = H.AC_CODE "
               "LEFT JOIN PARTYMAS P ON P.AC_CODE = H.AC_CODE "
               "%2"
               "WHERE L.VOUCHER_DATE BETWEEN :FROMDATE AND :TODATE")
        .arg(taxAccounts, QLatin1String(baseDecimals), narration,
             matchCode ? QStringLiteral("AND TA.TAX_CODE = L.TAX_CODE ") : QString());
}

// For a rate of 5 and a credit of 7.50, the taxable amount is 7.50 * 100 / 5 = 150; the same sum
// as a debit gives -150. AMOUNT drops the sign and uses this calculation for codes 5 and 19, whose
// NONTAX is 0, and the voucher's other lines for the rest. The test for a rate above 0 prevents a
// division by zero. Codes are not matched, as TaxAccountsSql() has no TAX_CODE column.
QString AccountsRegisterSql()
{
    // The tax accounts with the highest rate among their codes; then every ledger row on them.
    return QStringLiteral(
               "SELECT R.TRAN_CODE, R.TRAN_DESC, R.TRAN_ABBREV, R.VOUCHER_NO, R.VOUCHER_DATE, R.AC_NAME, R.NARRATION, "
               "R.REGNO, R.TAX_CODE, "
               "CAST(ABS(CASE WHEN R.TRAN_CODE IN (5, 19) AND R.TAX_PERC > 0 THEN (R.CREDIT - R.DEBIT) * 100 / R.TAX_PERC "
               "ELSE R.NONTAX END) AS DOUBLE PRECISION) AS AMOUNT, "
               "CAST(CASE WHEN R.TAX_PERC > 0 THEN (R.CREDIT - R.DEBIT) * 100 / R.TAX_PERC ELSE 0 END AS DOUBLE PRECISION) "
               "AS TAXABLE_AMOUNT, R.DEBIT, R.CREDIT, CAST(R.DEBIT - R.CREDIT AS DOUBLE PRECISION) AS TOTAL "
               "FROM (%1) R ORDER BY R.TRAN_CODE, R.TRAN_ABBREV, R.VOUCHER_NO")
        .arg(TaxLedgerRowsSql(TaxAccountsSql(), false, false));
}

std::vector<TaxRegisterColumn> TaxRegisterColumns(TaxRegisterKind kind, const QString& regCaption)
{
    // The same eighteen fields in the same order as partSql() selects them. This branch does not
    // use regCaption.
    if (kind == TaxRegisterKind::Shipping)
        return {
            {"TAX_TYPE", QStringLiteral("Type"), 0, false},
            {"VOUCHER_DATE", QStringLiteral("Date"), 130},
            {"VOUCHER_NO", QStringLiteral("Voucher No"), 90},
            {"ACCOUNT1", QStringLiteral("Account 1"), 200},
            {"ACCOUNT2", QStringLiteral("Account 2"), 200},
            {"DEPTCODE", QStringLiteral("Dept"), 60},
            {"IMPEXP", QStringLiteral("Job Type"), 90, false},
            {"DESCRIPTION", QStringLiteral("Description"), 200},
            {"AMOUNT", QStringLiteral("Amount (Excl.Tax)"), 90, true, true},
            {"TAX_CODE", QStringLiteral("Tax Code"), 60},
            {"TAX_PERC", QStringLiteral("Tax Perc"), 60},
            {"TAX_AMOUNT", QStringLiteral("Tax Amount"), 90, true, true},
            {"TOTAL", QStringLiteral("Total Amount"), 90, true, true},
            {"ATAX_AMOUNT", QStringLiteral("Tax (Calc)"), 90, false, true, true},
            {"TRAN_CODE", {}, 0, false},
            {"REGNO", {}, 0, false},
            {"LOCAL_OVERSEAS", {}, 0, false},
            {"ISINCOME", QStringLiteral("Is Income"), 0, false},
        };
    // Follows the select list of AccountsRegisterSql() field by field.
    std::vector<TaxRegisterColumn> columns{
        {"TRAN_CODE", {}, 0, false},
        {"TRAN_DESC", QStringLiteral("Transaction"), 100, false},
        {"TRAN_ABBREV", QStringLiteral(" "), 50},
        {"VOUCHER_NO", QStringLiteral("No"), 70},
        {"VOUCHER_DATE", QStringLiteral("Date"), 80},
        {"AC_NAME", QStringLiteral("Account Name"), 200},
        {"NARRATION", QStringLiteral("Narration"), 200},
        {"REGNO", regCaption, 120},
        {"TAX_CODE", QStringLiteral("Tax Code"), 60},
        {"AMOUNT", QStringLiteral("Amount"), 100, true, true},
        {"TAXABLE_AMOUNT", QStringLiteral("Taxable Amount"), 100, true, true},
        {"DEBIT", QStringLiteral("Debit"), 100, true, true, true},
        {"CREDIT", QStringLiteral("Credit"), 100, true, true, true},
        {"TOTAL", QStringLiteral("Total"), 100, true, true, true},
    };
    if (kind == TaxRegisterKind::Inventory)
        columns.insert(columns.begin() + 11, {"NON_TAXABLE", QStringLiteral("Non Taxable Amount"), 100, true, true});
    return columns;
}

// The field has to agree with the leading sort key of the register's SQL, or the rows of a group
// would be scattered. The shipping SQL sorts by TAX_TYPE itself, the accounts SQL by TRAN_CODE,
// from which TRAN_DESC is looked up. Kinds without a case of their own are grouped by transaction.
QString TaxRegisterGroupField(TaxRegisterKind kind)
{
    switch (kind) {
    case TaxRegisterKind::Shipping: return QStringLiteral("TAX_TYPE");
    case TaxRegisterKind::Gst: return QStringLiteral("TAXDESC");
    default: return QStringLiteral("TRAN_DESC");
    }
}
