// The shipping invoice print: the header with its party, the job's particulars, the lines plain
// or consolidated, and the calculated texts of both.
#include "shipping/reports/VoucherPrintModule.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/AmountInWords.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/EInvoiceQr.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"
#include "app/shared/TextProcs.h"
#include "app/base/Exceptions.h"
#include "platform/db/DateFormat.h"
#include "platform/db/Query.h"
#include "platform/money/Money.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/reports/InvoicePrintRules.h"
#include "shipping/reports/ShippingTemplates.h"

#include <QSqlQuery>
#include <QSqlRecord>

using platform::db::ClientDataSet;
using platform::db::Field;
using platform::db::FieldType;

namespace {

Field& field(ClientDataSet& set, const char* name)
{
    return set.FieldByName(QLatin1String(name));
}

// Texts get a size of 1000 and the other types 0, so a text field added through here has that size
// whatever fills it.
void addCalc(ClientDataSet& set, std::initializer_list<const char*> names, FieldType type)
{
    for (const char* name : names)
        set.AddCalcField(QLatin1String(name), type, type == FieldType::String ? 1000 : 0);
}

// The header with its party, the party's second-language lines, the salesman, the job type's
// name, the job's category and agent, the job's first quotation, the house letter and the
// addressed shipping customer.
const char* const headerSelect =
    "SELECT H.*, P.AC_NAME, P.CONTACT_PERSON, P.ADDRESS1, P.ADDRESS2, P.ADDRESS3, P.CITY, P.STATE, P.COUNTRY, "
    "P.TELEPHONE1, P.TELEPHONE2, P.FACSIMILE, P.EMAIL, P.REGNO1, P.REGNO2, P.CR_PERIOD, "
    "CASE WHEN P.AC_CODE IS NULL THEN 0 ELSE 1 END AS PARTY_FOUND, "
    "(SELECT FIRST 1 M.AC_NAME FROM ACMASTER M WHERE M.AC_CODE = H.AC_CODE) AS ACCOUNT_NAME, "
    "R.AC_NAME11, R.ADDRESS11, R.ADDRESS12, R.ADDRESS13, R.REGNO11, S.SALESMAN_NAME, "
    "(SELECT FIRST 1 J.JOB_DESC FROM S_JOBNO J WHERE J.JOB_TYPE = H.JOB_TYPE AND J.FIN_YR_CODE = H.FIN_YR_CODE) "
    "AS JOB_DESC, "
    "(SELECT FIRST 1 V.JOB_CATEGORY FROM VI_S_JOBS V WHERE V.JOB_NO = H.JOB_NO) AS JOB_CATEGORY, "
    "(SELECT FIRST 1 V.AGENTNAME FROM VI_S_JOBS V WHERE V.JOB_NO = H.JOB_NO) AS AGENTNAME, "
    "(SELECT FIRST 1 Q.QUOTE_NO FROM S_QUOTEHDR Q WHERE Q.JOB_NO = H.JOB_NO ORDER BY Q.QUOTE_KEY) AS QUOTE_NO, "
    "ASCII_CHAR(H.HOUSE_KEY + 64) AS ALPHA_CODE, H.JOB_NO || '-' || ASCII_CHAR(H.HOUSE_KEY + 64) AS JOB_NO_EX, "
    "C.CUSTNAME, C.ADDRESS1 AS CUST_ADDRESS1, C.ADDRESS2 AS CUST_ADDRESS2, C.ADDRESS3 AS CUST_ADDRESS3, "
    "C.TELEPHONE1 AS CUST_TELEPHONE1, C.FACSIMILE AS CUST_FACSIMILE, C.CONTACT_PERSON AS CUST_CONTACT_PERSON, %1 "
    "FROM S_INVHDR H "
    "LEFT JOIN PARTYMAS P ON P.AC_CODE = H.AC_CODE "
    "LEFT JOIN ACREMARKS R ON R.AC_CODE = H.AC_CODE "
    "LEFT JOIN SALESMAN S ON S.SALESMAN_CODE = H.SMANCODE "
    "LEFT JOIN S_SHIPCUSTOMER C ON H.ADDR_TO = 'O' AND C.SHIPCUSTKEY = H.ADDR_KEY %2"
    "WHERE H.TRAN_CODE = :TRAN_CODE AND H.VOUCHER_NO = :VOUCHER_NO AND H.FIN_YR_CODE = :FIN_YR_CODE";

// The lines as stored, or one line per job, charge and tax of a consolidated invoice; with cost
// posting, lines of no amount are left out before they are numbered, so the numbers run without
// a gap.
QString linesSelect(bool consolidated)
{
    const QString plain = QStringLiteral(
        "SELECT L.INV_KEY, L.SL_KEY, CH.CHARGENAME, L.NARRATION, L.WEIGHT, L.RATE, L.FREIGHT, L.BAS, L.AGENCY, "
        "L.TOTAL, L.BUYAMOUNT, L.CHARGEKEY, L.TAX_CODE, L.TAX_PERC, T.TAX_NAME, L.JOB_NO, L.JOB_TYPE, L.UOM_CODE, "
        "U.UOM_NAME, CH.CHARGENAME2 FROM S_INVDET L LEFT JOIN S_CHARGE CH ON CH.CHARGEKEY = L.CHARGEKEY "
        "LEFT JOIN TAX T ON T.TAX_CODE = L.TAX_CODE LEFT JOIN S_UOM U ON U.UOM_CODE = L.UOM_CODE "
        "WHERE L.INV_KEY = :INV_KEY");
    // Gives the same columns in the same order as the plain select, so calcInvoiceLine and the
    // layout work on both; a column added to one has to be added to the other. Columns with no
    // single value in a group are constants, and the charge name moves to NARRATION, which also
    // serves for sorting.
    const QString grouped = QStringLiteral(
        "SELECT L.INV_KEY, 0 AS SL_KEY, CAST('' AS VARCHAR(40)) AS CHARGENAME, CH.CHARGENAME AS NARRATION, "
        "0e0 AS WEIGHT, 0e0 AS RATE, 0e0 AS FREIGHT, 0e0 AS BAS, 0e0 AS AGENCY, SUM(L.TOTAL) AS TOTAL, "
        "0e0 AS BUYAMOUNT, L.CHARGEKEY, CAST('' AS VARCHAR(5)) AS TAX_CODE, L.TAX_PERC, T.TAX_NAME, L.JOB_NO, "
        "CAST('' AS VARCHAR(2)) AS JOB_TYPE, CAST('' AS VARCHAR(10)) AS UOM_CODE, "
        "CAST('' AS VARCHAR(15)) AS UOM_NAME, CAST('' AS VARCHAR(100) CHARACTER SET UTF8) AS CHARGENAME2 "
        "FROM S_INVDET L LEFT JOIN S_CHARGE CH ON CH.CHARGEKEY = L.CHARGEKEY "
        "LEFT JOIN TAX T ON T.TAX_CODE = L.TAX_CODE WHERE L.INV_KEY = :INV_KEY "
        "GROUP BY L.INV_KEY, L.JOB_NO, L.CHARGEKEY, CH.CHARGENAME, L.TAX_PERC, T.TAX_NAME");
    // One ordering for the row numbers and for the result, so that SLNO runs in the printed order.
    const QString order = consolidated ? QStringLiteral("D.JOB_NO, D.NARRATION") : QStringLiteral("D.SL_KEY");
    // The filter works on the inner select's totals: with SHOW_ZERO 0, grouped charges of 100 and
    // -100 add up to 0 and drop out as one line. A null total drops out then too, since comparing
    // it with 0 gives unknown.
    return QStringLiteral("SELECT D.*, ROW_NUMBER() OVER (ORDER BY %1) AS SLNO FROM (%2) D "
                          "WHERE :SHOW_ZERO = 1 OR D.TOTAL <> 0 ORDER BY %1")
        .arg(order, consolidated ? grouped : plain);
}

QString plainNumber(double value)
{
    return Money::fromDouble(value).toString();
}

// A null or invalid date gives an empty text.
QString dateText(const QVariant& value)
{
    return value.toDate().toString(platform::db::DateDisplayFormat());
}

bool isLinerType(const QString& jobType)
{
    return jobType == QLatin1String("LI") || jobType == QLatin1String("LE");
}

// The job's particulars of each family, from its header and the invoiced house (the first house
// when the invoice names none): one row.
QString jobSelect(JobFamily family, bool withHouse)
{
    // The house condition goes into the join and not into WHERE, so a job without that house still
    // returns its header row, with the house's columns null. Without the condition, FIRST 1 and
    // the order by SLNO pick one house.
    const QString house = withHouse ? QStringLiteral(" AND D.SLNO = :HOUSE_KEY") : QString();
    switch (family) {
    case JobFamily::SeaImport:
    case JobFamily::SeaExport:
        // The aliases matter: readJobFields stores them in lower case and calcInvoiceHeader copies
        // those that name a calculated field. A renamed alias leaves its field unset without an
        // error.
        return QStringLiteral(
                   "SELECT FIRST 1 D.SHIPPER, D.CONSIGNEE, D.NOTIFY, D.DESC_GOODS, D.DESC_GOODS AS DESC_GOODS2, "
                   "D.MARKS_NO, H.VESSEL_NAME, H.VOYAGE_NO, H.CONTAINER, LP.PORTNAME AS LOADING_PORT, "
                   "DP.PORTNAME AS DISCHARGE_PORT, H.BOOKING_NO, H.ARRDEPDATE AS SAILING_DATE "
                   "FROM S_SEAHDR H LEFT JOIN S_SEADET D ON D.JOB_KEY = H.JOB_KEY%1 "
                   "LEFT JOIN S_PORT LP ON LP.PORTKEY = H.LOADING_PORTKEY "
                   "LEFT JOIN S_PORT DP ON DP.PORTKEY = H.DISCHARGE_PORTKEY "
                   "WHERE H.JOB_NO = :JOB_NO ORDER BY D.SLNO")
            .arg(house);
    case JobFamily::Misc:
        return QStringLiteral(
                   "SELECT FIRST 1 D.SHIPPER, D.CONSIGNEE, D.NOTIFY, D.DESC_GOODS, D.DESC_GOODS AS DESC_GOODS2, "
                   "D.MARKS_NO, LP.PORTNAME AS LOADING_PORT, "
                   "DP.PORTNAME AS DISCHARGE_PORT, H.BOOKING_NO, H.DATE_OF_SAIL AS SAILING_DATE "
                   "FROM S_MISCHDR H LEFT JOIN S_MISCDET D ON D.JOB_KEY = H.JOB_KEY%1 "
                   "LEFT JOIN S_PORT LP ON LP.PORTKEY = H.LOADING_PORTKEY "
                   "LEFT JOIN S_PORT DP ON DP.PORTKEY = H.DISCHARGE_PORTKEY "
                   "WHERE H.JOB_NO = :JOB_NO ORDER BY D.SLNO")
            .arg(house);
    case JobFamily::AirImport:
    case JobFamily::AirExport:
        // Parties come out three ways: the plain name is the house's or else the header's, the one
        // ending in 2 the house's alone, the HDR_ one the header's alone. addresseeOf needs the
        // last two to tell whose party it prints.
        return QStringLiteral(
                   "SELECT FIRST 1 COALESCE(D.SHIPPER, H.SHIPPER) AS SHIPPER, COALESCE(D.CONSIGNEE, H.CONSIGNEE) "
                   "AS CONSIGNEE, COALESCE(D.NOTIFY, H.NOTIFY) AS NOTIFY, H.ITEM_DESC AS DESC_GOODS, "
                   "D.ITEM_DESC AS DESC_GOODS2, D.SHIPPER AS SHIPPER2, D.CONSIGNEE AS CONSIGNEE2, "
                   "D.NOTIFY AS NOTIFY2, H.SHIPPER AS HDR_SHIPPER, H.CONSIGNEE AS HDR_CONSIGNEE, "
                   "H.NOTIFY AS HDR_NOTIFY, H.ROUTE, OP.PORTNAME AS LOADING_PORT, DP.PORTNAME AS DISCHARGE_PORT, "
                   "H.CHARGABLE_WT, H.FLIGHT_DATE AS SAILING_DATE "
                   "FROM S_AIRHDR H LEFT JOIN S_AIRDET D ON D.JOB_KEY = H.JOB_KEY%1 "
                   "LEFT JOIN S_AIRPORT OP ON OP.PORTKEY = H.ORIGIN_PORTKEY "
                   "LEFT JOIN S_AIRPORT DP ON DP.PORTKEY = H.DEST_PORTKEY "
                   "WHERE H.JOB_NO = :JOB_NO ORDER BY D.SLNO")
            .arg(house);
    }
    return {};
}

// The addressee of the kind ("S", "C", "N") among the house's parties; without a house the air
// header's own ones.
QString addresseeOf(const QHash<QString, QVariant>& job, const QString& kind, bool withHouse, bool air)
{
    // A kind other than these three gives no addressee, which covers "P" and "O", whose lines
    // addressBlock takes from the header row.
    const char* column = kind == QLatin1String("S")   ? "shipper"
                         : kind == QLatin1String("C") ? "consignee"
                         : kind == QLatin1String("N") ? "notify"
                                                      : nullptr;
    if (!column)
        return {};
    // The keys are those readJobFields has stored: kind "C" reads "consignee2" for an air house
    // and "consignee" for one of another family.
    if (withHouse)
        return job.value(air ? QLatin1String(column) + QLatin1Char('2') : QLatin1String(column)).toString();
    // A job that is not by air gives an empty text here, even when its query has returned the
    // parties of its first house.
    return air ? job.value(QStringLiteral("hdr_") + QLatin1String(column)).toString() : QString();
}

} // namespace

void TShippingVoucherPrint::buildInvoiceSets()
{
    UseAccountsConnection(cdsInvMasRpt, QLatin1String(headerSelect).arg(shiprpt::CompanyColumns, shiprpt::CompanyJoin));
    cdsInvMasRpt.SetReadOnly(true);
    addCalc(cdsInvMasRpt,
            {"shipper", "consignee", "notify", "shipper2", "consignee2", "notify2", "desc_goods", "desc_goods2",
             "marks_no", "vessel_name", "voyage_no", "container", "bl_no", "movement_type", "line_name",
             "loading_port", "discharge_port", "booking_no", "job_type_desc", "paymentterms", "BankName",
             "BankAccountName", "BankAccount", "BankIBAN", "BankSwift", "invno_ex", "qrcode_details",
             "voucher_no_ar", "voucher_date_ar", "total_amount_ar", "no_of_package_ar", "gross_wt_ar",
             "chargable_wt_ar", "amtbeforetax_ar", "tax_amount_ar"},
            FieldType::String);
    addCalc(cdsInvMasRpt, {"sailing_date"}, FieldType::DateTime);
    addCalc(cdsInvMasRpt, {"chargable_wt", "total_amount_base"}, FieldType::Float);
    cdsInvMasRpt.OnCalcFields = [this](ClientDataSet& set) { calcInvoiceHeader(set); };

    // The lines get their fields and handler here but no statement, as that depends on whether the
    // invoice is consolidated; readInvoiceLines sets it.
    cdsInvDetRpt.SetReadOnly(true);
    addCalc(cdsInvDetRpt,
            {"tax_desc", "chargename_narration", "slno_ar", "weight_ar", "rate_ar", "tax_amount_ar", "tax_desc_ar",
             "netamount_ar"},
            FieldType::String);
    // TAX_PERC_PRINTED stands beside the stored TAX_PERC because it can be null for print, while
    // the stored one feeds the calculation.
    addCalc(cdsInvDetRpt, {"tax_amount", "netamount", "amount", "TAX_PERC_PRINTED"}, FieldType::Float);
    cdsInvDetRpt.OnCalcFields = [this](ClientDataSet& set) { calcInvoiceLine(set); };
}

void TShippingVoucherPrint::readInvoiceLines(int invKey, bool consolidated)
{
    CloseDataSet(cdsInvDetRpt);
    UseAccountsConnection(cdsInvDetRpt, linesSelect(consolidated));
    // Only "Y" hides the lines of no amount; another value keeps them.
    const bool hideZero =
        platform::db::selectValue(AccountsConnection(), QStringLiteral("SELECT FIRST 1 COS_POSTING FROM S_SETUP"))
            .toString()
            .trimmed() == QLatin1String("Y");
    cdsInvDetRpt.SetParam(QStringLiteral("INV_KEY"), invKey);
    cdsInvDetRpt.SetParam(QStringLiteral("SHOW_ZERO"), hideZero ? 0 : 1);
    cdsInvDetRpt.Open();
    linesAmount_ = 0;
    linesTax_ = 0;
    Money amount, tax;
    // Adds up the calculated fields and not the stored totals, so the sums follow the rules of the
    // printed lines: a "CV" line of 200 at 5% adds 0 to the amount and 10 to the tax. The adding
    // is done in Money and turned to double once at the end.
    for (cdsInvDetRpt.First(); !cdsInvDetRpt.Eof(); cdsInvDetRpt.Next()) {
        amount += Money::fromDouble(field(cdsInvDetRpt, "amount").AsFloat());
        tax += Money::fromDouble(field(cdsInvDetRpt, "tax_amount").AsFloat());
    }
    cdsInvDetRpt.First();
    linesAmount_ = amount.toDouble();
    linesTax_ = tax.toDouble();
}

// Needs the header set open on its voucher. What is gathered here reaches the printed fields when
// that set is read again, as calcInvoiceHeader does the copying.
void TShippingVoucherPrint::readJobFields()
{
    jobFields_.clear();
    ClientDataSet& h = cdsInvMasRpt;
    const QString jobType = field(h, "JOB_TYPE").AsString().trimmed();
    QSqlQuery first = ExecuteWithParams(AccountsConnection(),
                                        QStringLiteral("SELECT FIRST 1 JOB_DESC FROM S_JOBNO WHERE JOB_TYPE = :JOB_TYPE"),
                                        {{QStringLiteral("JOB_TYPE"), jobType}});
    // Stored before the early returns, so a job type without particulars still prints its
    // description.
    if (first.next())
        jobFields_.insert(QStringLiteral("job_type_desc"), first.value(0));
    // A type of no family and the liner types stop with the description alone; the address block
    // then has no addressee.
    const std::optional<JobFamily> family = TdmShipping::FamilyOfJobType(jobType);
    if (!family || isLinerType(jobType))
        return;
    // A key of 0 counts as given here and is put to the query as house 0, while a null key lets
    // the query take the first house. For the addressee below, 0 and null both mean no house.
    const bool withHouse = !field(h, "HOUSE_KEY").IsNull();
    SqlParams params{{QStringLiteral("JOB_NO"), field(h, "JOB_NO").AsString()}};
    if (withHouse)
        params.insert(QStringLiteral("HOUSE_KEY"), field(h, "HOUSE_KEY").AsInteger());
    QSqlQuery job = ExecuteWithParams(AccountsConnection(), jobSelect(*family, withHouse), params);
    if (!job.next())
        return;
    const QSqlRecord row = job.record();
    // Lower-cased to match the calculated fields' names and the keys that addresseeOf builds.
    for (int i = 0; i < row.count(); ++i)
        jobFields_.insert(row.fieldName(i).toLower(), job.value(i));
    // The addressee lines the address block takes from the job: for a house its own parties,
    // without one only an air job's header names them.
    const bool air = *family == JobFamily::AirImport || *family == JobFamily::AirExport;
    const bool houseKnown = withHouse && field(h, "HOUSE_KEY").AsInteger() != 0;
    // Has to follow the loop, because the parties are looked up among the values just stored.
    jobFields_.insert(QStringLiteral("addressee"),
                      addresseeOf(jobFields_, field(h, "ADDR_TO").AsString().trimmed(), houseKnown, air));
    // The header's route is passed on for an air job without a house; otherwise the key stays
    // absent.
    if (air && !houseKnown)
        jobFields_.insert(QStringLiteral("route_text"), jobFields_.value(QStringLiteral("route")));
}

// Starts with the account code, adds one of three groups of lines or none, and ends with the
// addressee from the job. It reads the header row and jobFields_, so the voucher must have been
// prepared before the call. Blank values after the first line are left out, and the addressee
// alone has no line break after it.
QString TShippingVoucherPrint::addressBlock()
{
    ClientDataSet& h = cdsInvMasRpt;
    const auto text = [&h](const char* name) { return field(h, name).AsString(); };
    QString block = QStringLiteral("A/C Code : ") + text("AC_CODE") + QLatin1Char('\n');
    const QString addrTo = text("ADDR_TO").trimmed();
    // Tells an account without a party row from a party whose fields are blank.
    const bool found = field(h, "PARTY_FOUND").AsInteger() == 1;
    if (found && addrTo == QLatin1String("P")) {
        for (const char* line : {"AC_NAME", "ADDRESS1", "ADDRESS2", "ADDRESS3"})
            AppendAddressLine(block, QString(), text(line));
        AppendAddressLine(block, QStringLiteral("Tel: "), text("TELEPHONE1"));
        AppendAddressLine(block, QStringLiteral("Fax: "), text("FACSIMILE"));
        AppendAddressLine(block, QStringLiteral("Contact: "), text("CONTACT_PERSON"));
    } else if (found && addrTo == QLatin1String("O") && !field(h, "ADDR_KEY").IsNull()) {
        for (const char* line : {"CUSTNAME", "CUST_ADDRESS1", "CUST_ADDRESS2", "CUST_ADDRESS3"})
            AppendAddressLine(block, QString(), text(line));
        AppendAddressLine(block, QStringLiteral("Tel: "), text("CUST_TELEPHONE1"));
        AppendAddressLine(block, QStringLiteral("Fax: "), text("CUST_FACSIMILE"));
        AppendAddressLine(block, QStringLiteral("Contact: "), text("CUST_CONTACT_PERSON"));
    } else if (!found && addrTo == QLatin1String("P")) {
        // The account has no party row, so its name comes from the account master, without address
        // or telephone.
        AppendAddressLine(block, QString(), text("ACCOUNT_NAME"));
    }
    const QString addressee = jobFields_.value(QStringLiteral("addressee")).toString();
    if (!addressee.isEmpty())
        block += addressee;
    return block;
}

// Runs at both openings of the header in PrepareInvoice: at the first jobFields_ is empty and the
// sums of the lines are 0, at the second both are ready.
void TShippingVoucherPrint::calcInvoiceHeader(ClientDataSet& h)
{
    const auto set = [&h](const char* name, const QVariant& value) { field(h, name).SetValue(value); };
    // jobFields_ holds more than the header can show, such as "route" and "addressee". Only names
    // of calculated fields are copied, so a stored column that shares its name with a job value
    // keeps its own.
    for (auto it = jobFields_.cbegin(); it != jobFields_.cend(); ++it)
        if (const Field* target = h.FindField(it.key()); target && target->Kind() == platform::db::FieldKind::Calculated)
            set(it.key().toLatin1().constData(), it.value());
    // Without a party the terms stay unset, rather than printing "Cash" for a credit period that
    // is not known.
    if (field(h, "PARTY_FOUND").AsInteger() == 1)
        set("paymentterms", InvoicePaymentTerms(field(h, "CR_PERIOD").AsInteger()));
    set("BankName", FBankName);
    set("BankAccountName", FBankAccountName);
    set("BankAccount", FBankAccount);
    set("BankIBAN", FBankIBAN);
    set("BankSwift", FBankSwift);
    const QDateTime voucherDate = field(h, "VOUCHER_DATE").AsDateTime();
    const int voucherNo = field(h, "VOUCHER_NO").AsInteger();
    set("invno_ex", InvoiceNumberEx(voucherDate.date(), voucherNo));
    const double rate = field(h, "EXCH_RATE").AsFloat();
    // The amount times the voucher's rate gives the base currency, in which the e-invoice code
    // carries its total and tax: 100 at 3.75 becomes 375.
    const Money totalBase = Money::fromDouble(field(h, "TOTAL_AMOUNT").AsFloat()) * rate;
    const Money taxBase = Money::fromDouble(field(h, "TAX_AMOUNT").AsFloat()) * rate;
    set("total_amount_base", totalBase.toDouble());
    // A failure is noted in qrFailure_ and not thrown from the handler, so the rest of the row is
    // still calculated; PrepareInvoice raises it once the set is open.
    try {
        const int decimals = dmAccounts().AC_BaseCurrencyDecimals();
        set("qrcode_details", BuildTlvField(field(h, "COMPANY_NAME").AsString(), field(h, "COMPANY_VAT_REGNO").AsString(),
                                            InvoiceQrTimeStamp(voucherDate),
                                            QString::number(totalBase.toDouble(), 'f', decimals),
                                            QString::number(taxBase.toDouble(), 'f', decimals)));
    } catch (const std::invalid_argument& e) {
        qrFailure_ = QString::fromUtf8(e.what());
    }
    set("voucher_no_ar", ToArabicIndicDigits(QString::number(voucherNo)));
    set("voucher_date_ar", ToArabicIndicDigits(dateText(voucherDate)));
    set("total_amount_ar", ToArabicIndicDigits(plainNumber(field(h, "TOTAL_AMOUNT").AsFloat())));
    set("no_of_package_ar", ToArabicIndicDigits(field(h, "NO_OF_PACKAGE").AsString()));
    set("gross_wt_ar", ToArabicIndicDigits(field(h, "GROSS_WT").AsString()));
    set("chargable_wt_ar", ToArabicIndicDigits(field(h, "chargable_wt").AsString()));
    set("amtbeforetax_ar", ToArabicIndicDigits(plainNumber(linesAmount_)));
    set("tax_amount_ar", ToArabicIndicDigits(plainNumber(linesTax_)));
}

// Works on one line alone; readInvoiceLines adds up the results for the header. Null tax values
// from InvoiceLineAmounts are passed on as null, so an "N/A" line stays different from one taxed
// at zero.
void TShippingVoucherPrint::calcInvoiceLine(ClientDataSet& l)
{
    const auto set = [&l](const char* name, const QVariant& value) { field(l, name).SetValue(value); };
    const InvoiceLineTax tax =
        InvoiceLineAmounts(field(l, "TOTAL").AsFloat(), field(l, "TAX_PERC").AsFloat(), field(l, "TAX_CODE").AsString());
    set("tax_desc", tax.taxDesc);
    set("tax_amount", tax.taxAmount);
    set("netamount", tax.netAmount);
    set("amount", tax.amount);
    set("TAX_PERC_PRINTED", tax.taxPerc);
    set("chargename_narration", ChargeWithNarration(field(l, "CHARGENAME").AsString(), field(l, "NARRATION").AsString()));
    set("slno_ar", ToArabicIndicDigits(field(l, "SLNO").AsString()));
    set("weight_ar", ToArabicIndicDigits(field(l, "WEIGHT").AsString()));
    set("rate_ar", ToArabicIndicDigits(field(l, "RATE").AsString()));
    set("tax_amount_ar", tax.taxAmount.isNull() ? QString() : ToArabicIndicDigits(plainNumber(tax.taxAmount.toDouble())));
    set("tax_desc_ar", ToArabicIndicDigits(tax.taxDesc));
    set("netamount_ar", ToArabicIndicDigits(plainNumber(tax.netAmount)));
}

// Loads a voucher in two passes, because the header's calculated fields need values that are found
// through the header row itself. The first opening gives the invoice key, job and house; lines and
// job are read from those; the second opening calculates with them. The steps must keep this
// order.
void TShippingVoucherPrint::PrepareInvoice(int tranCode, int voucherNo)
{
    CloseDataSet(cdsInvDetRpt);
    CloseDataSet(cdsInvMasRpt);
    // The previous voucher's results are cleared before the header opens, since calcInvoiceHeader
    // would otherwise copy the earlier job's values.
    jobFields_.clear();
    linesAmount_ = linesTax_ = 0;
    qrFailure_.clear();
    cdsInvMasRpt.SetParam(QStringLiteral("TRAN_CODE"), tranCode);
    cdsInvMasRpt.SetParam(QStringLiteral("VOUCHER_NO"), voucherNo);
    cdsInvMasRpt.SetParam(QStringLiteral("FIN_YR_CODE"), dmAccounts().AC_ActiveFinYrCode());
    cdsInvMasRpt.Open();
    const bool found = !cdsInvMasRpt.IsEmpty();
    // Without a voucher the lines are still opened, with key -1, and the report is filled all the
    // same. INV_TYPE 1 asks for consolidated lines.
    readInvoiceLines(found ? field(cdsInvMasRpt, "INV_KEY").AsInteger() : -1,
                     found && field(cdsInvMasRpt, "INV_TYPE").AsInteger() == 1);
    if (found) {
        readJobFields();
        // The calculated fields read again with the job's particulars and the lines' sums.
        CloseDataSet(cdsInvMasRpt);
        qrFailure_.clear();
        cdsInvMasRpt.Open();
        // Thrown before the report is filled, so a voucher whose code could not be built goes no
        // further.
        if (!qrFailure_.isEmpty())
            throw EZnException(qrFailure_);
    }
    fillInvoiceReport(tranCode);
}
