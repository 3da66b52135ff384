// The quotation voucher and the letter quotation.
#include "shipping/reports/VoucherPrintModule.h"

#include "app/base/ReportOutput.h"
#include "app/shared/CurrencyLookup.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportFormats.h"
#include "platform/money/Money.h"
#include "shipping/reports/QuotationLayouts.h"
#include "shipping/reports/ShippingTemplates.h"

using platform::db::ClientDataSet;
using platform::db::Field;
using platform::db::FieldType;

namespace {

// Shortens the many lookups by literal column name below; it returns a reference, so callers can
// both read and set the field of the current row.
Field& field(ClientDataSet& set, const char* name)
{
    return set.FieldByName(QLatin1String(name));
}

// Job types whose route is named from the airport table. The commas keep neighbouring codes apart:
// a two-letter IA is not found in "AI,A1", but would be if the codes ran together.
const QString airJobTypes = QStringLiteral("AI,A1,A2,A5,A6,AE,A3,A4,A7,A8");

} // namespace

// Called once before any Prepare method: it gives the three data sets their SQL, calculated fields
// and pipelines but opens none of them. The Prepare methods then set the key and open them.
void TShippingVoucherPrint::buildQuoteSets()
{
    // The quote with its customer, job type, salesman, the users who prepared and approved it,
    // the shipper's name and the names of its origin and destination as ports and as airports.
    UseAccountsConnection(
        fdqQuoteHdr,
        QStringLiteral("SELECT Q.*, P.AC_NAME, P.ADDRESS1, P.ADDRESS2, P.ADDRESS3, P.TELEPHONE1, P.FACSIMILE, "
                       "P.CONTACT_PERSON, P.EMAIL, "
                       "(SELECT FIRST 1 J.JOB_DESC FROM S_JOBNO J WHERE J.FIN_YR_CODE = Q.FIN_YR_CODE AND "
                       "J.JOB_TYPE = Q.JOB_TYPE) AS JOB_DESC, S.SALESMAN_NAME, UP.USERNAME AS PREPARED_USER, "
                       "UA.USERNAME AS APPROVED_USER, SC.CUSTNAME AS SHIPPER, "
                       "(SELECT FIRST 1 A.PORTNAME FROM S_AIRPORT A WHERE A.PORTCODE = Q.ORIGIN_CODE) AS ORIGIN_AIRPORT, "
                       "(SELECT FIRST 1 A.PORTNAME FROM S_AIRPORT A WHERE A.PORTCODE = Q.DEST_CODE) AS DEST_AIRPORT, "
                       "(SELECT FIRST 1 S2.PORTNAME FROM S_PORT S2 WHERE S2.PORTCODE = Q.ORIGIN_CODE) AS ORIGIN_PORT, "
                       "(SELECT FIRST 1 S2.PORTNAME FROM S_PORT S2 WHERE S2.PORTCODE = Q.DEST_CODE) AS DEST_PORT, %1 "
                       "FROM S_QUOTEHDR Q LEFT JOIN PARTYMAS P ON P.AC_CODE = Q.AC_CODE "
                       "LEFT JOIN SALESMAN S ON S.SALESMAN_CODE = Q.SALESMAN_CODE "
                       "LEFT JOIN USERS UP ON UP.USERID = Q.PREPARED_BY LEFT JOIN USERS UA ON UA.USERID = Q.APPROVED_BY "
                       "LEFT JOIN S_SHIPCUSTOMER SC ON SC.SHIPCUSTKEY = Q.SHIPPERKEY %2"
                       "WHERE Q.QUOTE_KEY = :QUOTE_KEY")
            .arg(shiprpt::CompanyColumns, shiprpt::CompanyJoin));
    // The left joins keep the quote when a customer, salesman, user or shipper is not found, and
    // FIRST 1 in the subqueries stops several matching job types or ports from causing an error.
    fdqQuoteHdr.SetReadOnly(true);
    // These names are what the voucher layout prints as the route; calcQuoteHeader picks between
    // the port and airport names that the query fetched side by side.
    fdqQuoteHdr.AddCalcField(QStringLiteral("loading_port"), FieldType::String, 40);
    fdqQuoteHdr.AddCalcField(QStringLiteral("discharge_port"), FieldType::String, 40);
    fdqQuoteHdr.AddCalcField(QStringLiteral("total_amount_base"), FieldType::Float);
    fdqQuoteHdr.OnCalcFields = [this](ClientDataSet& set) { calcQuoteHeader(set); };

    // The lines in their order with a running number, the charge's name and the rate of the
    // line's tax code (none when the code is unknown).
    UseAccountsConnection(
        fdqQuoteCharges,
        QStringLiteral("SELECT L.*, ROW_NUMBER() OVER (ORDER BY L.SLNO) AS \"ROW_NUMBER\", C.CHARGENAME, "
                       "TRIM(COALESCE(C.CHARGENAME, '') || ' ' || COALESCE(L.NARRATION, '')) AS DESCRIPTION, "
                       "T.TAX_PERC AS TAX_RATE FROM S_QUOTECHARGES L LEFT JOIN S_CHARGE C ON C.CHARGEKEY = L.CHARGEKEY "
                       "LEFT JOIN TAX T ON T.TAX_CODE = L.TAX_CODE WHERE L.QUOTE_KEY = :QUOTE_KEY ORDER BY L.SLNO"));
    fdqQuoteCharges.SetReadOnly(true);
    // The tax table's rate arrives as TAX_RATE and is kept apart from the calculated tax_perc,
    // which calcQuoteLine fills only for lines with a tax code.
    for (const char* name : {"tax_perc", "tax_amount", "AMOUNT", "total", "total_local"})
        fdqQuoteCharges.AddCalcField(QLatin1String(name), FieldType::Float);
    fdqQuoteCharges.OnCalcFields = [this](ClientDataSet& set) { calcQuoteLine(set); };
    // The pipeline names must be the constants the layouts were built with, since that is the only
    // tie between a printed component and its data set.
    rptQuotation.setPipeline(shiprpt::QuoteHeader, &pipelineOf(fdqQuoteHdr));
    rptQuotation.setPipeline(shiprpt::QuoteCharges, &pipelineOf(fdqQuoteCharges));

    // The join text runs straight into WHERE, so a non-empty CompanyJoin has to end with a space.
    // The letter uses its own table and key, QUOTEKEY in S_QUOTE, not the voucher's QUOTE_KEY.
    UseAccountsConnection(cdsQuoteRpt, QStringLiteral("SELECT Q.*, %1 FROM S_QUOTE Q %2WHERE Q.QUOTEKEY = :QUOTEKEY")
                                           .arg(shiprpt::CompanyColumns, shiprpt::CompanyJoin));
    cdsQuoteRpt.SetReadOnly(true);
    RptQuote.setPipeline(shiprpt::QuoteLetter, &pipelineOf(cdsQuoteRpt));
}

void TShippingVoucherPrint::calcQuoteHeader(ClientDataSet& h)
{
    const QString jobType = field(h, "JOB_TYPE").AsString().trimmed();
    // The empty check is needed because contains() is true for an empty string, which would send a
    // quote without a job type to the airport names.
    const bool air = !jobType.isEmpty() && airJobTypes.contains(jobType, Qt::CaseInsensitive);
    field(h, "loading_port").SetValue(field(h, air ? "ORIGIN_AIRPORT" : "ORIGIN_PORT").AsString());
    field(h, "discharge_port").SetValue(field(h, air ? "DEST_AIRPORT" : "DEST_PORT").AsString());
    // An amount of 1000 at a rate of 0.5 gives 500 in base currency.
    field(h, "total_amount_base")
        .SetValue((Money::fromDouble(field(h, "AMOUNT").AsFloat()) * field(h, "EXCH_RATE").AsFloat()).toDouble());
}

// Works out one charge line. Quantity 2 at 50 with a 5 percent tax code gives amount 100, tax 5
// and total 105; at an exchange rate of 0.5 total_local is 52.5.
void TShippingVoucherPrint::calcQuoteLine(ClientDataSet& l)
{
    const Money amount = Money::fromDouble(field(l, "QTY").AsFloat()) * field(l, "PRICE").AsFloat();
    Money tax;
    double taxPerc = 0;
    // A line without a tax code keeps rate 0 and adds no tax. An unknown code has no TAX_RATE from
    // the left join, and only a rate above zero adds tax.
    if (!field(l, "TAX_CODE").AsString().trimmed().isEmpty()) {
        taxPerc = field(l, "TAX_RATE").AsFloat();
        if (taxPerc > 0)
            tax = amount * taxPerc / 100.0;
    }
    const Money total = amount + tax;
    field(l, "tax_perc").SetValue(taxPerc);
    field(l, "tax_amount").SetValue(tax.toDouble());
    field(l, "AMOUNT").SetValue(amount.toDouble());
    field(l, "total").SetValue(total.toDouble());
    // The rate comes from the header's current row, not from the line, so the header must be open
    // on the same quote before the lines are calculated.
    field(l, "total_local").SetValue((total * fdqQuoteHdr.FieldByName(QStringLiteral("EXCH_RATE")).AsFloat()).toDouble());
}

// Closes the lines before the header and opens them after it, because calcQuoteLine reads the
// header's exchange rate. Both sets are closed first so that they reopen with the new key.
void TShippingVoucherPrint::PrepareQuoteVoucher(int quoteKey)
{
    CloseDataSet(fdqQuoteCharges);
    CloseDataSet(fdqQuoteHdr);
    fdqQuoteHdr.SetParam(QStringLiteral("QUOTE_KEY"), quoteKey);
    fdqQuoteHdr.Open();
    fdqQuoteCharges.SetParam(QStringLiteral("QUOTE_KEY"), quoteKey);
    fdqQuoteCharges.Open();
    // The layout has to be in place before the formats below, which look up its components by
    // name.
    shiprpt::LoadShippingTemplate(rptQuotation, VchRtmName, shiprpt::QuoteVoucherLayout, {QStringLiteral("Quote")});
    rptQuotation.documentName = QStringLiteral("Quotation");
    const QString currency = field(fdqQuoteHdr, "CURR_CODE").AsString().trimmed();
    // With no such quote there is no currency to take decimals from, so the layout stays loaded
    // with its own formats.
    if (fdqQuoteHdr.IsEmpty())
        return;
    SetReportDrCrFormats(currency, rptQuotation);
    const int decimals = GetDecimal(currency);
    // These are the component names from the layout's column table, not column names of the query.
    // Quantity is left out because it does not follow the currency's decimals.
    for (const char* name : {"Price", "Amount", "QuoteTax", "Total"})
        SetReportDecimalFormats(QLatin1String(name), rptQuotation, decimals, false);
}

void TShippingVoucherPrint::PrintQuoteVoucher(int quoteKey)
{
    PrepareQuoteVoucher(quoteKey);
    PrintVoucher(rptQuotation, QStringLiteral("Quotation"), QString());
}

// Takes a key of the letter quotation, which is a different record from the voucher's quote.
// Closing first makes Open run the query again for the new key.
void TShippingVoucherPrint::PrepareQuotation(int quoteKey)
{
    CloseDataSet(cdsQuoteRpt);
    cdsQuoteRpt.SetParam(QStringLiteral("QUOTEKEY"), quoteKey);
    cdsQuoteRpt.Open();
    shiprpt::LoadShippingTemplate(RptQuote, QStringLiteral("Quotation.rtm"), shiprpt::QuoteLetterLayout,
                                  {QStringLiteral("Quotation")});
    RptQuote.documentName = QStringLiteral("Quotation");
}

void TShippingVoucherPrint::PrintQuotation(int quoteKey)
{
    PrepareQuotation(quoteKey);
    PrintReport(RptQuote, QStringLiteral("Quotation"), true);
}
