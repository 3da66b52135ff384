/*
 * Builds the SQL texts of the tax lists and the tax summary from the chosen options, and shapes
 * their rows for showing and export. The dates stay named parameters, so the caller binds FROMDATE
 * and TODATE. Rows of VoucherTaxListSql get their signs from the calculated fields of
 * AddVoucherTaxCalcFields, rows of TaxLineListSql have the columns that TaxExportTable copies, and
 * TaxSummaryCaption turns the codes of TaxSummarySql into captions.
 */
#include "accounts/statements/TaxDetailData.h"

#include "accounts/statements/TaxRegister.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Field.h"
#include "platform/money/Money.h"

#include <tuple>
#include <vector>

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

// The side's transaction codes as a condition on the column; empty for both sides.
QString sideTest(TaxListOptions::Side side, const QString& column)
{
    // The text begins with AND, so it can only follow an existing WHERE. A code in neither list,
    // such as 19, appears only when both sides are asked for.
    switch (side) {
    case TaxListOptions::Side::Input: return QStringLiteral(" AND %1 IN (2, 10, 4, 5)").arg(column);
    case TaxListOptions::Side::Output: return QStringLiteral(" AND %1 IN (1, 11, 21, 14)").arg(column);
    case TaxListOptions::Side::Both: break;
    }
    return {};
}

} // namespace

// An account can serve several taxes, so the inner query groups by account and takes the highest
// rate: one used at 5 and at 10 counts once, at 10. The test against the empty string drops null
// and empty account codes alike.
QString VoucherTaxListSql(const TaxListOptions& options)
{
    // The tax accounts, "N/A" included unless it is hidden; a rate of 0 takes the tax as the
    // taxable amount's hundredth.
    const QString taxAccounts = QStringLiteral(
        "SELECT A.AC_CODE, MAX(A.TAX_PERC) AS TAX_PERC FROM "
        "(SELECT PAC_CODE AS AC_CODE, TAX_PERC FROM TAX WHERE PAC_CODE > ''%1 "
        "UNION ALL SELECT RAC_CODE, TAX_PERC FROM TAX WHERE RAC_CODE > ''%1) A GROUP BY A.AC_CODE")
                                    .arg(options.hideNA ? QStringLiteral(" AND TAX_CODE <> 'N/A'") : QString());
    // Debit plus credit is the size of the posting when one of the two is zero. A tax of 25 at
    // rate 5 gives 25 * 100 / 5 = 500; at rate 0, or with no rate, it gives 2500.
    const QString taxable = QStringLiteral("CASE WHEN R.TAX_PERC > 0 THEN (R.DEBIT + R.CREDIT) * 100 / R.TAX_PERC "
                                           "ELSE (R.DEBIT + R.CREDIT) * 100 END");
    // Both texts go in through one arg call, which replaces %1 and %2 in a single pass, so a
    // percent sign followed by a digit inside the inserted SQL is left alone. For codes 5 and 19
    // the taxable amount also serves as AMOUNT, in place of NONTAX.
    QString sql = QStringLiteral(
                      "SELECT X.* FROM (SELECT R.TRAN_CODE, R.TRAN_DESC, R.TRAN_ABBREV, R.VOUCHER_NO, R.VOUCHER_DATE, "
                      "HA.AC_CODE, R.AC_NAME, R.NARRATION, R.REGNO, R.TAX_CODE, "
                      "CAST(ABS(CASE WHEN R.TRAN_CODE IN (5, 19) THEN %2 ELSE R.NONTAX END) AS DOUBLE PRECISION) AS AMOUNT, "
                      "CAST(%2 AS DOUBLE PRECISION) AS TAXABLE_AMOUNT, R.DEBIT, R.CREDIT "
                      "FROM (%1) R JOIN TRANHEAD HH ON HH.TRAN_CODE = R.TRAN_CODE AND HH.TRAN_NO = R.TRAN_NO "
                      "LEFT JOIN ACMASTER HA ON HA.AC_CODE = HH.AC_CODE WHERE R.DEBIT + R.CREDIT > 0")
                      .arg(TaxLedgerRowsSql(taxAccounts, false, false), taxable);
    // UNION ALL matches columns by position, so this half must keep the same fourteen columns in
    // the same order as the first; the casts give its null and zero columns a type. A missing
    // TAX_AMOUNT counts as zero. RDB$DATABASE holds one row, so the cross join adds DECIMALS
    // without multiplying the vouchers.
    if (!options.hideZeroTax)
        // Invoices and purchases without tax, with their amount only.
        sql += QStringLiteral(
            " UNION ALL SELECT H.TRAN_CODE, C.TRAN_NAME_AC, C.TRAN_ABBREV, H.VOUCHER_NO, CAST(H.VOUCHER_DATE AS DATE), "
            "H.AC_CODE, CAST(HA.AC_NAME AS VARCHAR(100)), CAST(H.NARRATION AS VARCHAR(500)), P.REGNO1, "
            "CAST(NULL AS VARCHAR(5)), CAST(ABS(LEDGER_AMOUNT(H.DR_CR, H.FC_AMOUNT, H.DISC_FC_AMOUNT, H.CONV_RATE, "
            "B.DECIMALS)) AS DOUBLE PRECISION), CAST(0 AS DOUBLE PRECISION), CAST(0 AS DOUBLE PRECISION), "
            "CAST(0 AS DOUBLE PRECISION) "
            "FROM TRANHEAD H LEFT JOIN TRANCTRL C ON C.TRAN_CODE = H.TRAN_CODE "
            "LEFT JOIN ACMASTER HA ON HA.AC_CODE = H.AC_CODE LEFT JOIN PARTYMAS P ON P.AC_CODE = H.AC_CODE "
            "CROSS JOIN (SELECT BASE_DECIMALS() AS DECIMALS FROM RDB$DATABASE) B "
            "WHERE H.TRAN_STATUS = 'A' AND H.TRAN_CODE IN (1, 2) AND COALESCE(H.TAX_AMOUNT, 0) = 0 "
            "AND CAST(H.VOUCHER_DATE AS DATE) BETWEEN :FROMDATE AND :TODATE");
    // The side test stands outside the union and so applies to both halves; WHERE 1 = 1 gives its
    // AND something to follow.
    return sql + QStringLiteral(") X WHERE 1 = 1") + sideTest(options.side, QStringLiteral("X.TRAN_CODE")) +
           QStringLiteral(" ORDER BY X.VOUCHER_DATE, X.TRAN_CODE, X.VOUCHER_NO");
}

void AddVoucherTaxCalcFields(ClientDataSet& rows)
{
    for (const char* name : {"amount2", "taxable_amount2", "tax_amount2", "total"})
        rows.AddCalcField(QLatin1String(name), FieldType::Currency);
    // 700 leaves room for a name of 100, a line break and a narration of 500, the widths cast in
    // the zero-tax half of the query.
    rows.AddCalcField(QStringLiteral("narrationex"), FieldType::String, 700);
    rows.OnCalcFields = [](ClientDataSet& set) {
        const auto money = [&set](const char* name) { return Money::fromDouble(set.FieldByName(QLatin1String(name)).AsFloat()); };
        const int code = set.FieldByName(QStringLiteral("TRAN_CODE")).AsInteger();
        // AMOUNT arrives as an absolute value, so the transaction code sets the sign here, while
        // the tax takes its own from debit less credit. A code 1 row with amount and taxable
        // amount 500 and credit 25 becomes -500, -500 and -25 with a total of -525; a code 2 row
        // with amount 100 and debit 5 totals 105.
        const bool asStored = code == 2 || code == 4 || code == 5 || code == 11;
        const Money amount = asStored ? money("AMOUNT") : -money("AMOUNT");
        const Money taxable = asStored ? money("TAXABLE_AMOUNT") : -money("TAXABLE_AMOUNT");
        Money tax = money("DEBIT");
        tax -= money("CREDIT");
        Money total = amount;
        total += tax;
        set.FieldByName(QStringLiteral("amount2")).SetAsFloat(amount.toDouble());
        set.FieldByName(QStringLiteral("taxable_amount2")).SetAsFloat(taxable.toDouble());
        set.FieldByName(QStringLiteral("tax_amount2")).SetAsFloat(tax.toDouble());
        set.FieldByName(QStringLiteral("total")).SetAsFloat(total.toDouble());
        QString text = set.FieldByName(QStringLiteral("AC_NAME")).AsString().trimmed();
        const QString narration = set.FieldByName(QStringLiteral("NARRATION")).AsString().trimmed();
        // Generated tax lines say only that they post tax.
        if (!narration.isEmpty() && narration.toUpper() != QLatin1String("TAX POSTING"))
            text += QLatin1Char('\n') + narration;
        set.FieldByName(QStringLiteral("narrationex")).SetAsString(text);
    };
}

// The conditions apply to single lines before they are summed. Lines that agree in all the grouped
// columns merge, so two of 100 and 50 on one voucher with the same code and rate come out as one
// of 150.
QString TaxLineListSql(const TaxListOptions& options)
{
    QString sql = QStringLiteral(
        "SELECT VOUCHER_DATE, TRAN_ABBREV, TRAN_CODE, VOUCHER_NO, INV_NO, INV_DATE, AC_NAME, VAT_NO, CR_NO, "
        "CAST(NARRATION AS VARCHAR(500)) AS NARRATION, TAX_CODE, TAX_PERC, "
        "CAST(SUM(AMOUNT) AS DOUBLE PRECISION) AS AMOUNT, CAST(SUM(TAX_AMOUNT) AS DOUBLE PRECISION) AS TAX_AMOUNT, "
        "CAST(SUM(NET_AMOUNT) AS DOUBLE PRECISION) AS NET_AMOUNT FROM VI_TAX2 "
        "WHERE VOUCHER_DATE BETWEEN :FROMDATE AND :TODATE");
    if (options.hideNA)
        sql += QStringLiteral(" AND NOT ((TAX_CODE IS NULL) OR (TAX_CODE = 'N/A') OR (TAX_CODE = ''))");
    if (options.hideZVAT)
        sql += QStringLiteral(" AND (TAX_CODE <> 'ZVAT')");
    if (options.hideZeroTax)
        sql += QStringLiteral(" AND TAX_AMOUNT <> 0");
    sql += sideTest(options.side, QStringLiteral("TRAN_CODE"));
    sql += QStringLiteral(" GROUP BY VOUCHER_DATE, TRAN_ABBREV, TRAN_CODE, VOUCHER_NO, INV_NO, INV_DATE, AC_NAME, VAT_NO, "
                          "CR_NO, NARRATION, TAX_CODE, TAX_PERC");
    // The field being grouped by comes first in the order, which keeps the rows of a group
    // together. ByType leaves the switch and takes the last return.
    switch (options.grouping) {
    case TaxListOptions::Grouping::None: return sql + QStringLiteral(" ORDER BY VOUCHER_DATE, TRAN_ABBREV, VOUCHER_NO");
    case TaxListOptions::Grouping::ByTax:
        return sql + QStringLiteral(" ORDER BY TAX_CODE, VOUCHER_DATE, TRAN_ABBREV, VOUCHER_NO");
    case TaxListOptions::Grouping::ByType: break;
    }
    return sql + QStringLiteral(" ORDER BY TRAN_ABBREV, VOUCHER_DATE, VOUCHER_NO");
}

// Joins three kinds of total per transaction type: tax by code, amounts of untaxed lines by code,
// and amounts of taxed lines under ' Taxable'. Lines of 100 with tax 5 and 200 with tax 10 under
// VAT, and one of 50 without tax under ZVAT, give VAT 15, ' Taxable' 300 and ZVAT 50.
QString TaxSummarySql(const TaxListOptions& options)
{
    // The trailing blank is needed, because the query text below continues with AND directly after
    // %1.
    const QString range = QStringLiteral("FROM VI_TAX2 WHERE VOUCHER_DATE BETWEEN :FROMDATE AND :TODATE ");
    QString sql = QStringLiteral(
                      "SELECT S.TAX, S.TRAN_CODE, S.TRAN_ABBREV, S.AMOUNT FROM ("
                      "SELECT TAX_CODE AS TAX, TRAN_CODE, TRAN_ABBREV, SUM(TAX_AMOUNT) AS AMOUNT %1AND TAX_AMOUNT <> 0 "
                      "GROUP BY TAX_CODE, TRAN_CODE, TRAN_ABBREV UNION ALL "
                      "SELECT COALESCE(TAX_CODE, 'N/A'), TRAN_CODE, TRAN_ABBREV, SUM(AMOUNT) %1AND TAX_AMOUNT = 0 "
                      "GROUP BY 1, TRAN_CODE, TRAN_ABBREV UNION ALL "
                      "SELECT CAST(' Taxable' AS VARCHAR(10)), TRAN_CODE, TRAN_ABBREV, SUM(AMOUNT) %1AND AMOUNT <> 0 "
                      "AND TAX_AMOUNT <> 0 GROUP BY TRAN_CODE, TRAN_ABBREV) S WHERE 1 = 1")
                      .arg(range);
    sql += sideTest(options.side, QStringLiteral("S.TRAN_CODE"));
    // The chosen code is compared as a value, whatever characters it holds.
    if (!options.taxCode.isEmpty()) {
        // The TAX parameter exists only in this case, so the caller binds it only when a code is
        // chosen. The hide options are then skipped, and N/A or ZVAT can still be asked for by
        // name.
        sql += QStringLiteral(" AND S.TAX = :TAX");
    } else {
        if (options.hideNA)
            sql += QStringLiteral(" AND NOT ((S.TAX IS NULL) OR (S.TAX = 'N/A') OR (S.TAX = ''))");
        if (options.hideZVAT)
            sql += QStringLiteral(" AND (S.TAX <> 'ZVAT')");
    }
    return sql + QStringLiteral(" ORDER BY S.TAX, S.TRAN_CODE, S.TRAN_ABBREV");
}

// Codes without a caption of their own pass through, and ' Taxable' is matched with the leading
// blank that TaxSummarySql writes. Short captions are padded on the left to 16 characters: VAT 5%
// gets ten blanks, while Taxable Purchase already has 16.
QString TaxSummaryCaption(const QString& code, TaxListOptions::Side side)
{
    QString caption = code;
    if (code == QLatin1String("VAT") || code == QLatin1String("VAT5"))
        caption = QStringLiteral("VAT 5%");
    else if (code == QLatin1String("VAT10"))
        caption = QStringLiteral("VAT 10%");
    else if (code == QLatin1String("ZVAT"))
        caption = QStringLiteral("VAT 0%");
    else if (code == QLatin1String(" Taxable"))
        caption = side == TaxListOptions::Side::Input    ? QStringLiteral("Taxable Purchase")
                  : side == TaxListOptions::Side::Output ? QStringLiteral("Taxable Sales")
                                                         : code;
    return caption.size() < 16 ? caption.rightJustified(16) : caption;
}

// Copies the lines into a new table that the caller owns. The walk moves the cursor of lines and
// leaves it at the end, and lines must have each of the fields named here.
std::unique_ptr<ClientDataSet> TaxExportTable(ClientDataSet& lines)
{
    auto result = std::make_unique<ClientDataSet>();
    ClientDataSet& table = *result;
    const std::vector<std::tuple<const char*, FieldType, int>> fields{
        {"VOUCHER_DATE", FieldType::Date, 0},    {"TRAN_ABBREV", FieldType::String, 5},
        {"VOUCHER_NO", FieldType::Integer, 0},   {"INV_NO", FieldType::String, 20},
        {"INV_DATE", FieldType::Date, 0},        {"AC_NAME", FieldType::String, 100},
        {"VAT_NO", FieldType::String, 25},       {"CR_NO", FieldType::String, 25},
        {"NARRATION", FieldType::String, 200},   {"AMOUNT", FieldType::Float, 0},
        {"TAX_CODE", FieldType::String, 10},     {"TAX_PERC", FieldType::Float, 0},
        {"TAX_AMOUNT", FieldType::Float, 0},     {"NET_AMOUNT", FieldType::Float, 0}};
    for (const auto& [name, type, size] : fields)
        table.AddField(QLatin1String(name), type, size);
    table.CreateDataSet();
    for (lines.First(); !lines.Eof(); lines.Next()) {
        table.Append();
        for (const auto& [name, type, size] : fields) {
            const QString field = QLatin1String(name);
            QVariant value = lines.FieldByName(field).Value();
            // Registration numbers stay text in the workbook, leading zeros and all.
            if (field == QLatin1String("VAT_NO") || field == QLatin1String("CR_NO"))
                value = value.isNull() ? value : QVariant(QLatin1Char('\'') + value.toString());
            else if (field == QLatin1String("NARRATION"))
                value = value.toString().trimmed();
            // The cut comes after the changes above, so a narration loses its outer blanks before
            // it is held to 200 characters, and the apostrophe counts towards the 25 of VAT_NO and
            // CR_NO.
            if (type == FieldType::String && !value.isNull())
                value = value.toString().left(size);
            table.FieldByName(field).SetValue(value);
        }
        table.Post();
    }
    // Hands the table over at its first row rather than at the last one posted.
    table.First();
    return result;
}
