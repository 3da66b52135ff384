// The account-voucher sets of the financial-report module, their calculated fields and the print
// of one account voucher.
#include "accounts/finrpt/dmFinRpt.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/FinRptLayouts.h"
#include "accounts/finrpt/FinRptVoucherFields.h"
#include "app/shared/AmountInWords.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/Rounding.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"
#include "app/shared/SystemProcs.h"
#include "app/shared/TextProcs.h"

#include <QSqlQuery>

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

// The ledger side of an amount column, the other side 0.
QString sideAmount(const char* table, const char* side, const char* column)
{
    // The arguments become SQL text and are not bound as parameters, so callers pass fixed names
    // only. For H, D and DEBITAMOUNT the result reads CASE WHEN H.DR_CR = 'D' THEN H.FC_AMOUNT
    // ELSE 0 END AS DEBITAMOUNT.
    return QStringLiteral("CASE WHEN %1.DR_CR = '%2' THEN %1.FC_AMOUNT ELSE 0 END AS %3")
        .arg(QLatin1String(table), QLatin1String(side), QLatin1String(column));
}

// Lines that are not generated tax lines.
const QString notTaxLine = QStringLiteral("(L.TRAN_TYPE_ID IS NULL OR L.TRAN_TYPE_ID <> 99)");

// The tax-line condition is written for the alias L, which the subqueries here and the lines'
// select must therefore use for TRANDET. Its null test matters: a null TRAN_TYPE_ID compared with
// 99 is unknown in SQL, and without the test lines with no type would drop out.
QString headerSelect()
{
    // The outer joins keep the voucher when a party, branch or remark is absent. The company
    // subselect yields at most one row and joins on 1 = 1, so it neither multiplies nor removes
    // the header. A voucher number is looked up within its type and financial year. The five extra
    // lines pass through COALESCE because joining text with a null gives null and would lose the
    // whole narration.
    return QStringLiteral(
               "SELECT H.*, M.PREFIX, M.AC_NAME, P.CONTACT_PERSON, P.ADDRESS1, P.ADDRESS2, P.ADDRESS3, P.CITY, "
               "P.STATE, P.COUNTRY, P.POSTAL_CODE, P.TELEPHONE1, P.TELEPHONE2, P.FACSIMILE, P.EMAIL, P.REGNO1, "
               "P.REGNO2, D.DEPTNAME, B.REGNO1 AS BRANCH_REGNO1, P.REGNO1 AS UFLD1, R.AC_NAME11, R.ADDRESS11, "
               "R.ADDRESS12, R.ADDRESS13, R.TELEPHONE11, R.REGNO11, %1, %2, "
               "(SELECT SUM(L.FC_AMOUNT) FROM TRANDET L WHERE L.TRAN_CODE = H.TRAN_CODE AND L.TRAN_NO = H.TRAN_NO "
               "AND L.DR_CR = 'C' AND %3) AS CREDITTOTAL3, "
               "(SELECT FIRST 1 L.AC_CODE FROM TRANDET L WHERE L.TRAN_CODE = H.TRAN_CODE AND L.TRAN_NO = H.TRAN_NO "
               "AND %3 ORDER BY L.SERIAL_NO) AS FIRST_AC_CODE, "
               "C.COMPANY_NAME, C.VAT_REGNO AS COMPANY_VAT_REGNO, A.LINE_1, A.LINE_2, A.LINE_3, A.LINE_4, A.LINE_5, "
               "TRIM(COALESCE(A.LINE_1, '') || ASCII_CHAR(10) || COALESCE(A.LINE_2, '') || ASCII_CHAR(10) || "
               "COALESCE(A.LINE_3, '') || ASCII_CHAR(10) || COALESCE(A.LINE_4, '') || ASCII_CHAR(10) || "
               "COALESCE(A.LINE_5, '')) AS ADDL_NARRATION "
               "FROM TRANHEAD H "
               "LEFT JOIN ACMASTER M ON M.AC_CODE = H.AC_CODE "
               "LEFT JOIN PARTYMAS P ON P.AC_CODE = H.AC_CODE "
               "LEFT JOIN DEPT D ON D.DEPTCODE = H.DEPTCODE "
               "LEFT JOIN BRANCH B ON B.BRANCH_CODE = H.BRANCH_CODE "
               "LEFT JOIN ACREMARKS R ON R.AC_CODE = H.AC_CODE "
               "LEFT JOIN ADDLNARR A ON A.TRAN_CODE = H.TRAN_CODE AND A.TRAN_NO = H.TRAN_NO "
               "LEFT JOIN (SELECT FIRST 1 COMPANY_NAME, VAT_REGNO FROM COMPANY) C ON 1 = 1 "
               "WHERE H.TRAN_CODE = :TRAN_CODE AND H.VOUCHER_NO = :VOUCHER_NO AND H.FIN_YR_CODE = :FIN_YR_CODE "
               "ORDER BY H.VOUCHER_NO")
        .arg(sideAmount("H", "D", "DEBITAMOUNT"), sideAmount("H", "C", "CREDITAMOUNT"), notTaxLine);
}

// SNO is numbered after the tax lines are filtered out, so it has no gaps: serials 1, 2 and 3 with
// 2 a tax line print as 1 and 2. The job's customer is limited to one row because a subquery in
// the column list may return no more.
QString linesSelect()
{
    return QStringLiteral(
               "SELECT L.TRAN_CODE, L.TRAN_NO, L.SERIAL_NO, L.TRAN_TYPE_ID, L.CHEQUE_NO, L.CHEQUE_DATE, "
               "L.EFFECT_DATE, L.BANK, L.JOB_NO, L.DEPTCODE, L.CCKEY, L.AC_CODE, L.AMOUNT, L.FC_AMOUNT, L.DR_CR, "
               "L.DISC_PERC, L.DISC_AMOUNT, L.DISC_FC_AMOUNT, L.NARRATION, L.RECONCILED, L.RECONCILED_DATE, "
               "L.TAX_CODE, ROW_NUMBER() OVER (ORDER BY L.SERIAL_NO) AS SNO, M.AC_NAME, P.CONTACT_PERSON, "
               "P.ADDRESS1, P.ADDRESS2, P.ADDRESS3, P.CITY, P.COUNTRY, P.TELEPHONE1, P.EMAIL, P.REGNO1, "
               "D.DEPTNAME, CC.CCCODE, CC.CCDESC, COALESCE(T.TAX_PERC, 0) AS TAX_PERC, T.TAX_NAME, "
               "(SELECT FIRST 1 JM.AC_NAME FROM JOB_DEPT J JOIN ACMASTER JM ON JM.AC_CODE = J.AC_CODE "
               "WHERE J.JOB_NO = L.JOB_NO) AS JOB_CUSTOMER, %1, %2 "
               "FROM TRANDET L "
               "LEFT JOIN ACMASTER M ON M.AC_CODE = L.AC_CODE "
               "LEFT JOIN PARTYMAS P ON P.AC_CODE = L.AC_CODE "
               "LEFT JOIN DEPT D ON D.DEPTCODE = L.DEPTCODE "
               "LEFT JOIN CCENTRE CC ON CC.CCKEY = L.CCKEY "
               "LEFT JOIN TAX T ON T.TAX_CODE = L.TAX_CODE "
               "WHERE L.TRAN_CODE = :TRAN_CODE AND L.TRAN_NO = :TRAN_NO AND %3 "
               "ORDER BY L.SERIAL_NO")
        .arg(sideAmount("L", "D", "DEBITAMOUNT"), sideAmount("L", "C", "CREDITAMOUNT"), notTaxLine);
}

void addCalc(ClientDataSet& set, const char* name, FieldType type)
{
    // One size of 400 serves all text fields, from amounts in words to the QR text; other types
    // are passed 0.
    set.AddCalcField(QLatin1String(name), type, type == FieldType::String ? 400 : 0);
}

QString plain(double value)
{
    // Up to 15 significant digits without trailing zeros: 1250.50 gives 1250.5, and 0.1 + 0.2
    // gives 0.3 despite its binary remainder. From 1e15 upwards the text switches to exponent
    // form.
    return QString::number(value, 'g', 15);
}

} // namespace

// Prepares the header and line sets once; PrintVoucher_TypeA then only sets parameters and opens
// them. The field names added here have to agree with those the two calculation handlers write.
void TdmFinRpt::buildVoucherSets()
{
    UseAccountsConnection(cdsTranHeadVchL, headerSelect());
    cdsTranHeadVchL.SetReadOnly(true);
    for (const char* name : {"NumToWords3", "numtowords", "NumToWords2", "NumToWords4", "AccountName", "IsCancelled",
                             "PrintStatus", "taxamount_inwords", "bc_inwords", "qrcode_details", "voucher_no_ar",
                             "voucher_date_ar", "fc_amount_ar", "tax_amount_ar", "net_before_tax_ar", "netamount_ar",
                             "samount_currency", "samount_inwords"})
        addCalc(cdsTranHeadVchL, name, FieldType::String);
    for (const char* name : {"netamount", "CurrentBalance", "net_before_tax", "net_before_taxb", "tax_amountb",
                             "total_amountb", "TAX1_AMOUNT", "TAX2_AMOUNT", "TAX3_AMOUNT", "samount"})
        addCalc(cdsTranHeadVchL, name, FieldType::Float);
    // The handler holds this module's address, so the module must stay where it is while the set
    // can still be read.
    cdsTranHeadVchL.OnCalcFields = [this](ClientDataSet& set) { calcVoucherHeader(set); };

    UseAccountsConnection(cdsTranDetVchL, linesSelect());
    cdsTranDetVchL.SetReadOnly(true);
    // The lines take TRAN_CODE and TRAN_NO from the header's current row. That is why no code sets
    // those two parameters on this set, and why the header has to be opened first.
    cdsTranDetVchL.SetMasterSource(&cdsTranHeadVchL, QStringLiteral("TRAN_CODE;TRAN_NO"));
    for (const char* name : {"ChequeDateExt", "adiscount_desc", "tax_perc_desc", "fc_amount_ar", "tax_amount_ar",
                             "anetamount_ar", "tax_perc_ar", "adiscount_ar"})
        addCalc(cdsTranDetVchL, name, FieldType::String);
    for (const char* name : {"BALAMOUNT", "total_amount", "tax_amount", "btaxamount", "bnetamount", "net_amount",
                             "aamount", "anetamount", "ataxamount", "adiscount", "samount"})
        addCalc(cdsTranDetVchL, name, FieldType::Float);
    cdsTranDetVchL.OnCalcFields = [this](ClientDataSet& set) { calcVoucherLine(set); };

    // The module owns both pipelines and the report only points to them. They are bound once here,
    // and the sets behind them are closed and reopened for each voucher.
    headPipeline_ = std::make_unique<report::ClientDataSetPipeline>(cdsTranHeadVchL);
    detPipeline_ = std::make_unique<report::ClientDataSetPipeline>(cdsTranDetVchL);
    AcVchReport.setPipeline(QStringLiteral("TranHeadVchLPipeline"), headPipeline_.get());
    AcVchReport.setPipeline(QStringLiteral("TranDetVchLPipeline"), detPipeline_.get());
}

// Works out the header's derived fields for the row being read. Apart from the row itself it
// depends on printed_, so whatever changes there shows only after the set has been read again.
void TdmFinRpt::calcVoucherHeader(ClientDataSet& h)
{
    auto f = [&h](const char* name) -> platform::db::Field& { return h.FieldByName(QLatin1String(name)); };
    const QString currency = f("CURRENCY_CODE").AsString();
    // The tax is contained in the net: 1100 less a discount of 50 is 1050, and with a tax of 50
    // the amount before tax is 1000. At a rate of 3.5 the base-currency fields become 3500, 175
    // and 3675.
    const double net = f("FC_AMOUNT").AsFloat() - f("DISC_FC_AMOUNT").AsFloat();
    const double tax = f("TAX_AMOUNT").AsFloat();
    const double rate = f("CONV_RATE").AsFloat();
    // These words spell the sum of the credit lines without tax lines, whereas the other variants
    // below spell the net amount.
    f("NumToWords3").SetAsString(AmountInWordsEx(currency, true, f("CREDITTOTAL3").AsFloat()));
    f("netamount").SetAsFloat(net);
    f("numtowords").SetAsString(AmountInWords(currency, net));
    f("NumToWords2").SetAsString(AmountInWordsEx(currency, false, net));
    f("NumToWords4").SetAsString(AmountInWordsStarred(currency, true, QStringLiteral("U"), net));
    f("AccountName").SetAsString((f("PREFIX").AsString() + QLatin1Char(' ') + f("AC_NAME").AsString()).trimmed());
    // The balance is looked up from an account in this same header, so it cannot be there on the
    // first opening; the second one brings it in.
    f("CurrentBalance").SetAsFloat(printed_.currentBalance);
    f("IsCancelled").SetAsString(f("TRAN_STATUS").AsString() == QLatin1String("C") ? QStringLiteral("CANCELLED") : QString());
    // A stored count of 0 leaves the mark blank; from 1 on the print reads DUPLICATE.
    f("PrintStatus").SetAsString(f("PRINTCOUNT").AsInteger() >= 1 ? QStringLiteral("DUPLICATE") : QString());
    f("net_before_tax").SetAsFloat(net - tax);
    const double taxBase = tax * rate;
    f("net_before_taxb").SetAsFloat((net - tax) * rate);
    f("tax_amountb").SetAsFloat(taxBase);
    f("total_amountb").SetAsFloat((net - tax) * rate + taxBase);
    // Splits the tax in the voucher's currency, not taxBase, although the currency passed along is
    // the base one. UFLD1 is the party's REGNO1 under a second name in the select.
    const TaxSplit split = SplitVoucherTax(accounts_.AC_BaseCurrency(), tax, f("BRANCH_REGNO1").AsString(),
                                           f("UFLD1").AsString());
    f("TAX1_AMOUNT").SetAsFloat(split.tax1);
    f("TAX2_AMOUNT").SetAsFloat(split.tax2);
    f("TAX3_AMOUNT").SetAsFloat(split.tax3);
    f("taxamount_inwords").SetAsString(AmountInWords(currency, tax));
    f("bc_inwords").SetAsString(AmountInWords(accounts_.AC_BaseCurrency(), f("AMOUNT").AsFloat()));
    // Total and tax are both given in the base currency. The time is the moment the print began,
    // kept in printed_, so reading the header twice still yields the same text.
    f("qrcode_details").SetAsString(VoucherQrText(f("COMPANY_NAME").AsString(), f("COMPANY_VAT_REGNO").AsString(),
                                                  printed_.moment, f("AMOUNT").AsFloat(), taxBase));
    // The fields from here on repeat values above with their digits replaced. Amounts go through
    // plain first, so 1050.00 shows as the digits of 1050 with no fixed decimals.
    f("voucher_no_ar").SetAsString(ToArabicIndicDigits(f("VOUCHER_NO").AsString()));
    f("voucher_date_ar").SetAsString(ToArabicIndicDigits(f("VOUCHER_DATE").AsDate().toString(QStringLiteral("dd/MM/yyyy"))));
    f("fc_amount_ar").SetAsString(ToArabicIndicDigits(plain(f("FC_AMOUNT").AsFloat())));
    f("tax_amount_ar").SetAsString(ToArabicIndicDigits(plain(tax)));
    f("net_before_tax_ar").SetAsString(ToArabicIndicDigits(plain(net - tax)));
    f("netamount_ar").SetAsString(ToArabicIndicDigits(plain(net)));
    // Without allocations these three fields stay unset, so a template can tell nothing settled
    // from a settled zero.
    if (printed_.allocatedTotal > 0) {
        f("samount").SetAsFloat(printed_.allocatedTotal);
        f("samount_currency").SetAsString(printed_.allocatedCurrency);
        f("samount_inwords").SetAsString(AmountInWords(printed_.allocatedCurrency, printed_.allocatedTotal));
    }
}

// Works out a line's derived fields, taking type, currency, discount percentage and tax mode from
// the header's current row. The header set must therefore be open and stand on the line's own
// voucher, which the master link keeps true.
void TdmFinRpt::calcVoucherLine(ClientDataSet& l)
{
    auto f = [&l](const char* name) -> platform::db::Field& { return l.FieldByName(QLatin1String(name)); };
    ClientDataSet& h = cdsTranHeadVchL;
    auto hf = [&h](const char* name) -> platform::db::Field& { return h.FieldByName(QLatin1String(name)); };
    const int tranCode = hf("TRAN_CODE").AsInteger();
    const QString drCr = f("DR_CR").AsString();
    const QString inclusive = hf("TAX_INCLUSIVE").AsString();
    const double taxPerc = f("TAX_PERC").AsFloat();
    // Signed with debit positive: a debit of 200 gives 200, a credit of 200 gives -200.
    f("BALAMOUNT").SetAsFloat(f("DEBITAMOUNT").AsFloat() - f("CREDITAMOUNT").AsFloat());
    f("ChequeDateExt").SetAsString(ChequeBoxDate(f("CHEQUE_DATE").AsDate()));

    // The tax on the discounted amount: the line's less the header's discount percentage.
    auto taxOf = [&](double amount) {
        // With a header discount of 10 percent, an amount of 200 becomes 180 and the tax is taken
        // on 180. The caller has already deducted the line's own discount, so the two discounts
        // apply one after the other.
        const Money discounted = Money::fromDouble(amount - hf("DISC_PERC").AsFloat() * amount / 100);
        return std::pair{discounted, TdmAccounts::GetTaxAmount(discounted, taxPerc, inclusive)};
    };
    // Stays 0 unless tax is switched on and the voucher's MODULECODE is A; the later fields that
    // use it then show no tax.
    double tax = 0;
    if (gvTaxEnabled && hf("MODULECODE").AsString() == QLatin1String("A")) {
        // A line of 210 with a discount of 10 enters as 200, before the header's percentage is
        // applied.
        const auto [discounted, lineTax] = taxOf(f("FC_AMOUNT").AsFloat() - f("DISC_FC_AMOUNT").AsFloat());
        f("total_amount").SetAsFloat((discounted + lineTax).toDouble());
        tax = lineTax.toDouble();
    } else {
        f("total_amount").SetAsFloat(0);
    }
    f("tax_amount").SetAsFloat(tax);
    // The base-currency pair is worked out from the line's own base amounts and not by converting
    // the result above, and it does not depend on the condition there.
    const auto [baseDiscounted, baseTax] = taxOf(f("AMOUNT").AsFloat() - f("DISC_AMOUNT").AsFloat());
    f("btaxamount").SetAsFloat(baseTax.toDouble());
    f("bnetamount").SetAsFloat((baseTax + baseDiscounted).toDouble());

    // Types outside the condition keep a net of 0, and anetamount follows from it.
    double net = 0;
    if (IsPartyHeaderType(tranCode) || tranCode == 4) {
        net = f("FC_AMOUNT").AsFloat() - f("DISC_FC_AMOUNT").AsFloat();
        // With tax included in the price, the amount already contains it and adding it would count
        // it twice. For 200 with a tax of 10 the net is 210, or 200 when the flag is Y; other
        // values of the flag, blank among them, add the tax.
        if (inclusive != QLatin1String("Y"))
            net += tax;
        // Rounded last, after the tax is added, to the decimals of the voucher's currency.
        net = RoundN(accounts_.GetDecimal(hf("CURRENCY_CODE").AsString()), net);
    }
    f("net_amount").SetAsFloat(net);
    // Amount, net and tax get their sign from the same type and side, so the three stay consistent
    // on the line.
    f("aamount").SetAsFloat(SignedVoucherAmount(tranCode, drCr, f("AMOUNT").AsFloat()));
    f("anetamount").SetAsFloat(SignedVoucherAmount(tranCode, drCr, net));
    f("ataxamount").SetAsFloat(SignedVoucherAmount(tranCode, drCr, tax));
    const double discount = f("DISC_AMOUNT").AsFloat();
    // Shown as a deduction: a discount of 15 prints as -15 with its description, while zero or
    // less prints 0 and no text.
    f("adiscount").SetAsFloat(discount > 0 ? -discount : 0);
    f("adiscount_desc").SetAsString(discount > 0 ? QStringLiteral("Less Discount") : QString());
    f("tax_perc_desc").SetAsString(TaxPercDescription(taxPerc));
    f("fc_amount_ar").SetAsString(ToArabicIndicDigits(plain(f("FC_AMOUNT").AsFloat())));
    f("tax_amount_ar").SetAsString(ToArabicIndicDigits(plain(tax)));
    // Reads back the field set a few lines above, so it has to stay after that assignment; the
    // same goes for adiscount_ar further down.
    f("anetamount_ar").SetAsString(ToArabicIndicDigits(plain(f("anetamount").AsFloat())));
    f("tax_perc_ar").SetAsString(ToArabicIndicDigits(plain(taxPerc)));
    f("adiscount_ar").SetAsString(ToArabicIndicDigits(plain(f("adiscount").AsFloat())));
    // A serial number without an allocation gives 0 from value(), and the line's samount is then
    // left unset.
    const double allocated = printed_.allocatedBySerial.value(f("SERIAL_NO").AsInteger());
    if (allocated > 0)
        f("samount").SetAsFloat(allocated);
}

// Fills the allocation part of printed_, which both calculation handlers read. It has to run
// before the reading of the sets that is meant to show its figures.
void TdmFinRpt::readAllocations(int tranCode, int tranNo)
{
    // Cleared first, so a voucher without allocations does not show those of the one before. In
    // the query a factor of 0 turns into null, which avoids a division by zero and is skipped by
    // SUM; 365 at a factor of 3.65 counts as 100.
    printed_.allocatedBySerial.clear();
    printed_.allocatedTotal = 0;
    printed_.allocatedCurrency.clear();
    // Per line, what its allocations settled in the allocated vouchers' currency; the currency
    // of the first allocation of the first line names the voucher's total.
    QSqlQuery query = ExecuteWithParams(
        AccountsConnection(),
        QStringLiteral("SELECT B.SERIAL_NO, SUM(B.APPL_FC_AMOUNT / NULLIF(B.CONV_FACTOR, 0)), "
                       "(SELECT FIRST 1 A.CURRENCY_CODE FROM BILLALLO B2 JOIN TRANHEAD A "
                       "ON A.TRAN_CODE = B2.ALLOC_TRAN_CODE AND A.TRAN_NO = B2.ALLOC_TRAN_NO "
                       "WHERE B2.TRAN_CODE = B.TRAN_CODE AND B2.TRAN_NO = B.TRAN_NO AND B2.SERIAL_NO = B.SERIAL_NO "
                       "AND B2.APPL_AMOUNT > 0 ORDER BY A.VOUCHER_DATE, A.TRAN_CODE) "
                       "FROM BILLALLO B WHERE B.TRAN_CODE = :TRAN_CODE AND B.TRAN_NO = :TRAN_NO "
                       "AND B.APPL_AMOUNT > 0 AND B.SERIAL_NO < 1000 - :TRAN_CODE "
                       "GROUP BY B.TRAN_CODE, B.TRAN_NO, B.SERIAL_NO ORDER BY B.SERIAL_NO"),
        {{QStringLiteral("TRAN_CODE"), tranCode}, {QStringLiteral("TRAN_NO"), tranNo}});
    while (query.next()) {
        const double amount = query.value(1).toDouble();
        if (amount <= 0)
            continue;
        // Tested before the insert below, so it holds just for the first line that is kept; a line
        // skipped above does not name the currency.
        if (printed_.allocatedBySerial.isEmpty())
            printed_.allocatedCurrency = query.value(2).toString();
        printed_.allocatedBySerial.insert(query.value(0).toInt(), amount);
        printed_.allocatedTotal += amount;
    }
}

// Collects the vouchers this one was allocated against into a single text in againstVch_. It looks
// only at allocations of the account on the current line, so the cursor's place decides the
// result; right after opening that is the first line.
void TdmFinRpt::GetAgainstVch()
{
    // Emptied before the early return, so a voucher without lines does not keep the text of the
    // previous one.
    againstVch_.clear();
    if (!cdsTranDetVchL.Active() || cdsTranDetVchL.IsEmpty())
        return;
    QSqlQuery query = ExecuteWithParams(
        AccountsConnection(),
        QStringLiteral("SELECT A.VOUCHER_NO, A.TRAN_CODE, A.REF_DOC_NO, A.CURRENCY_CODE, C.TRAN_ABBREV, B.APPL_AMOUNT "
                       "FROM BILLALLO B JOIN TRANHEAD A ON A.TRAN_CODE = B.ALLOC_TRAN_CODE AND A.TRAN_NO = B.ALLOC_TRAN_NO "
                       "LEFT JOIN TRANCTRL C ON C.TRAN_CODE = A.TRAN_CODE "
                       "WHERE B.AC_CODE = :AC_CODE AND B.TRAN_CODE = :TRAN_CODE AND B.TRAN_NO = :TRAN_NO "
                       "ORDER BY A.VOUCHER_DATE, A.TRAN_CODE, A.VOUCHER_NO"),
        {{QStringLiteral("AC_CODE"), cdsTranDetVchL.FieldByName(QStringLiteral("AC_CODE")).AsString()},
         {QStringLiteral("TRAN_CODE"), cdsTranDetVchL.FieldByName(QStringLiteral("TRAN_CODE")).AsInteger()},
         {QStringLiteral("TRAN_NO"), cdsTranDetVchL.FieldByName(QStringLiteral("TRAN_NO")).AsInteger()}});
    QStringList items;
    while (query.next()) {
        // Type 0 shows its reference alone. The others read like SI# 1045 USD 250.5 for an
        // abbreviation SI. The values are filled in by one arg call, so a percent sign inside the
        // data is not taken for a placeholder.
        if (query.value(1).toInt() == 0)
            items << QLatin1Char(' ') + query.value(2).toString();
        else
            items << QStringLiteral(" %1# %2 %3 %4")
                         .arg(query.value(4).toString(), query.value(0).toString(), query.value(3).toString(),
                              plain(query.value(5).toDouble()));
    }
    // Entries begin with a space of their own, so two spaces follow the comma and the whole text
    // starts with one.
    againstVch_ = items.join(QStringLiteral(", "));
}

// Opens the header twice. The first pass finds the voucher's TRAN_NO and account, from which the
// allocations and the balance are read; the second lets the calculated fields pick these up.
// Lines, template, formats and the printing itself follow.
void TdmFinRpt::PrintVoucher_TypeA(int tranCode, int vchNo)
{
    vchTranCode_ = tranCode;
    vchNo_ = vchNo;
    // Cleared at the start, so a print that ends early does not leave the previous voucher's file
    // behind as its result.
    lastOutputFile_.clear();
    printed_.moment = QDateTime::currentDateTime();
    // The lines depend on the header through the master link, so they are closed before it.
    CloseDataSet(cdsTranDetVchL);
    CloseDataSet(cdsTranHeadVchL);
    cdsTranHeadVchL.SetParam(QStringLiteral("TRAN_CODE"), tranCode);
    cdsTranHeadVchL.SetParam(QStringLiteral("VOUCHER_NO"), vchNo);
    cdsTranHeadVchL.SetParam(QStringLiteral("FIN_YR_CODE"), accounts_.AC_ActiveFinYrCode());
    // Values the calculated fields read must be there before the first row is read.
    const QDateTime moment = printed_.moment;
    // Removes the previous voucher's allocations and balance, which the first opening would
    // otherwise work into this one. The moment is set aside because the reset would wipe it too.
    printed_ = {};
    printed_.moment = moment;
    cdsTranHeadVchL.Open();
    struct CloseSets {
        TdmFinRpt& module;
        // Runs on the early return, on an exception and after a normal print alike, and closes in
        // reverse order of dependence: detail sets, lines, then header.
        ~CloseSets()
        {
            module.closeVoucherDetailSets();
            CloseDataSet(module.cdsTranDetVchL);
            CloseDataSet(module.cdsTranHeadVchL);
        }
    } closeSets{*this};
    if (cdsTranHeadVchL.IsEmpty()) {
        ShowNoRecordsFound();
        return;
    }
    // The caller knows the voucher by number, while lines, allocations and detail sets are keyed
    // by TRAN_NO, which only the header can supply.
    const int tranNo = cdsTranHeadVchL.FieldByName(QStringLiteral("TRAN_NO")).AsInteger();
    readAllocations(tranCode, tranNo);
    // For types 3 and 4 the balance is that of the account on the first line that is not a tax
    // line; for the others it is that of the header's account.
    const QString balanceAccount = tranCode == 3 || tranCode == 4
                                       ? cdsTranHeadVchL.FieldByName(QStringLiteral("FIRST_AC_CODE")).AsString()
                                       : cdsTranHeadVchL.FieldByName(QStringLiteral("AC_CODE")).AsString();
    printed_.currentBalance = accounts_.GetCurrentBalance(balanceAccount);
    // The calculated fields read again with the allocations and the balance.
    CloseDataSet(cdsTranHeadVchL);
    cdsTranHeadVchL.Open();
    // Comes after the header's second opening, which supplies this set's parameters and the values
    // calcVoucherLine reads.
    cdsTranDetVchL.Open();
    openVoucherDetailSets(tranCode, tranNo);
    GetAgainstVch();

    // Goes before the calls that place regions, bind pipelines and set formats or visibility,
    // since these work on the components of the loaded template.
    loadVoucherTemplate(AcVchReport, VoucherLayoutTypeA);
    placeFooterRegions(AcVchReport);
    bindSharedPipelines(AcVchReport, cdsTranHeadVchL.FieldByName(QStringLiteral("BRANCH_CODE")).AsString());
    const QString currency = cdsTranHeadVchL.FieldByName(QStringLiteral("CURRENCY_CODE")).AsString();
    SetReportDrCrFormats(currency, AcVchReport);

    QString email;
    QString contact;
    // Types with the party in the header take the recipient from there; for the rest it comes from
    // the party on the first line, hence the move to the first row.
    if (IsPartyHeaderType(tranCode)) {
        email = cdsTranHeadVchL.FieldByName(QStringLiteral("EMAIL")).AsString();
        contact = cdsTranHeadVchL.FieldByName(QStringLiteral("CONTACT_PERSON")).AsString();
    } else {
        cdsTranDetVchL.First();
        email = cdsTranDetVchL.FieldByName(QStringLiteral("EMAIL")).AsString();
        contact = cdsTranDetVchL.FieldByName(QStringLiteral("CONTACT_PERSON")).AsString();
    }
    SetReportDrCrFormats(printed_.allocatedCurrency, AcVchReport);
    // Set for both outcomes, so a report used again does not keep the image from an earlier
    // voucher.
    SetReportComponentVisible(QStringLiteral("PostedImage"),
                              cdsTranHeadVchL.FieldByName(QStringLiteral("VERIFIED")).AsString() == QLatin1String("Y"),
                              AcVchReport);
    // The sets are still open here and close when this function returns, so the report has to have
    // read its rows before this call ends.
    PrintVoucher(AcVchReport, currency, email, contact);
}
