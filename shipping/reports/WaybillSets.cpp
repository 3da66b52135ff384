// The master and house air waybill rows with the boxes the forms compute.
#include "shipping/reports/JobDocumentSets.h"

#include "app/shared/DataSetProcs.h"
#include "platform/money/Money.h"
#include "shipping/reports/DocumentFigures.h"

#include <QStringList>

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace job_documents {

namespace {

// Each caption of an amount box prints only beside an amount above 0.
QString captions(const char* table, std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    // Builds one select column per pair. For table H with WRS and XD_CAPT it gives "CASE WHEN
    // H.WRS > 0 THEN H.XD_CAPT END AS XD_CAPT". An amount that is NULL, zero or negative yields a
    // NULL caption, and the column keeps its own name for the reports.
    QStringList columns;
    for (const auto& [amount, caption] : pairs)
        columns << QStringLiteral("CASE WHEN %1.%2 > 0 THEN %1.%3 END AS %3").arg(QLatin1String(table), QLatin1String(amount),
                                                                                   QLatin1String(caption));
    return columns.join(QStringLiteral(", "));
}

// The amounts handed over for the total due to the carrier. Together with DueAgent these are the
// same twelve columns OtherCharges lists, so a new charge must go into one of the two and into
// OtherCharges, and its amount and caption into the master's select list.
const char* const DueCarrier[] = {"BAS_AMT_CARRIER", "DGR_AMT_CARRIER", "OTHER_AMT_CARRIER", "ITLEVY",
                                  "WRS",             "FSC",             "OTHER_AMT1",        "OTHER_AMT2"};
const char* const DueAgent[] = {"AGENCY_AMT_AGENT", "TPTN_AMT_AGENT", "DOC_AMT_AGENT", "OTHER_AMT_AGENT"};
// The other charges box of the master waybill: each amount with its caption.
const std::pair<const char*, const char*> OtherCharges[] = {
    {"BAS_AMT_CARRIER", "MC_CAPT"},  {"DGR_AMT_CARRIER", "RA_CAPT"},    {"OTHER_AMT_CARRIER", "SC_CAPT"},
    {"ITLEVY", "ITLEVY_CAPT"},       {"WRS", "XD_CAPT"},                {"FSC", "MY_CAPT"},
    {"OTHER_AMT1", "OTHER_AMT1_CAPTION"}, {"OTHER_AMT2", "OTHER_AMT2_CAPTION"}, {"AGENCY_AMT_AGENT", "AW_CAPT"},
    {"TPTN_AMT_AGENT", "TPTN_CAPT"}, {"DOC_AMT_AGENT", "CH_CAPT"},      {"OTHER_AMT_AGENT", "CCC_CAPT"}};

// Figures are worked out as Money and not as floating point; the double exists only at the border
// to the data set.
Money amount(ClientDataSet& ds, const char* name)
{
    return Money::fromDouble(ds.FieldByName(QLatin1String(name)).AsFloat());
}

QString text(ClientDataSet& ds, const char* name)
{
    return ds.FieldByName(QLatin1String(name)).AsString();
}

void set(ClientDataSet& ds, const char* name, const QVariant& value)
{
    ds.FieldByName(QLatin1String(name)).SetValue(value);
}

void setAmount(ClientDataSet& ds, const char* name, Money value)
{
    set(ds, name, value.toDouble());
}

// Must run before the set is opened. Numbers become Float fields, which is why setAmount writes
// doubles, and texts get room for 2000 characters because some, such as the other charges, hold
// several lines.
void declare(ClientDataSet& ds, std::initializer_list<const char*> numbers, std::initializer_list<const char*> texts)
{
    for (const char* name : numbers)
        ds.AddCalcField(QLatin1String(name), FieldType::Float);
    for (const char* name : texts)
        ds.AddCalcField(QLatin1String(name), FieldType::String, 2000);
}

// Writes the six term fields that master and house have in common; both declare lists must name
// all of them.
void setTerms(ClientDataSet& ds, const WaybillTerms& t)
{
    set(ds, "FreightPCDesc", t.freightDesc);
    set(ds, "FreightPCAbbrev", t.freightAbbrev);
    set(ds, "valuation_prepaid_X", t.valuationPrepaidX);
    set(ds, "others_prepaid_X", t.othersPrepaidX);
    set(ds, "valuation_collect_X", t.valuationCollectX);
    set(ds, "others_collect_X", t.othersCollectX);
}

// One flight of the route. masterFields chains three of them, each starting at the port where the
// one before ends. The date is passed as the field's raw value and not as text, which leaves its
// format to the route text.
FlightLeg leg(ClientDataSet& ds, const char* from, const char* to, const char* carrier, const char* flightNo,
              const char* date)
{
    return {text(ds, from), text(ds, to), text(ds, carrier), text(ds, flightNo), ds.FieldByName(QLatin1String(date)).Value()};
}

// Runs as the master set's calculation for a row: it reads the stored amounts and terms, has
// MasterWaybillFiguresOf split them into prepaid and collect, and writes the results into the
// calculated fields. Every column read here must be in the select list of OpenMasterWaybill.
void masterFields(ClientDataSet& ds)
{
    MasterWaybillAmounts a;
    a.freightPC = text(ds, "FREIGHT_PC");
    a.otherPC = text(ds, "OTHER_PC");
    a.weightCharge = amount(ds, "TOTAL_CHARGE");
    a.valuationCharge = amount(ds, "TOT_VAL_CHARGE");
    a.tax = amount(ds, "TOT_TAX");
    // The charges are passed as plain lists without their names, so the figures see only the
    // amounts due to each party.
    for (const char* name : DueCarrier)
        a.dueCarrier.push_back(amount(ds, name));
    for (const char* name : DueAgent)
        a.dueAgent.push_back(amount(ds, name));
    const MasterWaybillFigures f = MasterWaybillFiguresOf(a);
    setAmount(ds, "Total_Due_Carrier", f.totalDueCarrier);
    setAmount(ds, "Total_Due_Agent", f.totalDueAgent);
    setAmount(ds, "Total_Prepaid", f.totalPrepaid);
    setAmount(ds, "Total_Collect", f.totalCollect);
    setAmount(ds, "totalweightcharge_prepaid", f.weightPrepaid);
    setAmount(ds, "totalweightcharge_collect", f.weightCollect);
    setAmount(ds, "totalvaluation_prepaid", f.valuationPrepaid);
    setAmount(ds, "totalvaluation_collect", f.valuationCollect);
    setAmount(ds, "totaldueagent_prepaid", f.dueAgentPrepaid);
    setAmount(ds, "totaldueagent_collect", f.dueAgentCollect);
    setAmount(ds, "totalduecarrier_prepaid", f.dueCarrierPrepaid);
    setAmount(ds, "totalduecarrier_collect", f.dueCarrierCollect);
    setTerms(ds, f.terms);
    set(ds, "MAWB_NO1", WaybillNumberWithOrigin(text(ds, "MAWB_NO"), text(ds, "ORIGIN_PORTCODE")));
    set(ds, "flight_route",
        FlightRouteText(leg(ds, "ORIGIN_PORTCODE", "DEST_PORTCODE1", "SHORTNAME", "FLIGHT_NO", "FLIGHT_DATE"),
                        leg(ds, "DEST_PORTCODE1", "DEST_PORTCODE2", "FLIGHT_CODE2", "FLIGHT_NO2", "FLIGHT_DATE2"),
                        leg(ds, "DEST_PORTCODE2", "DEST_PORTCODE3", "FLIGHT_CODE3", "FLIGHT_NO3", "FLIGHT_DATE3")));
    // One line for each charge above zero, with two decimals: an amount of 25 captioned "ABC"
    // gives "ABC: 25.00". This is the same condition under which the query delivers a caption.
    // With no such charge the box is empty.
    QStringList others;
    for (const auto& [amountName, captionName] : OtherCharges)
        if (amount(ds, amountName) > Money())
            others << text(ds, captionName) + QStringLiteral(": ") + QString::number(amount(ds, amountName).toDouble(), 'f', 2);
    set(ds, "OTHER_CHARGES", others.join(u'\n'));
}

// The house counterpart of masterFields. The weight charge is not stored for a house waybill, so
// weight and rate go into the calculation and TOTAL_CHARGE comes back as a result, whereas the
// master reads it from its row.
void houseFields(ClientDataSet& ds)
{
    HouseWaybillAmounts a;
    a.freightPC = text(ds, "FREIGHT_PC");
    // The house query takes this caption as stored, without the test for an amount above zero that
    // the master's query makes.
    a.oceanFreightDiffCaption = ds.FieldByName(QStringLiteral("OCEAN_FREIGHT_DIFF_CAPT")).AsString();
    a.chargeableWeight = amount(ds, "CHARGABLE_WT");
    a.rate = amount(ds, "RATE");
    a.wrs = amount(ds, "WRS");
    a.misc = amount(ds, "MISC");
    a.originHandlingFee = amount(ds, "ORIGIN_HANDLING_FEE");
    a.oceanFreightDiff = amount(ds, "OCEAN_FREIGHT_DIFF");
    a.otherCharge = amount(ds, "OTHER_CHARGE");
    const HouseWaybillFigures f = HouseWaybillFiguresOf(a);
    setAmount(ds, "TOTAL_CHARGE", f.totalCharge);
    setAmount(ds, "TOTAL_PREPAID", f.totalPrepaid);
    setAmount(ds, "TOTAL_COLLECT", f.totalCollect);
    // The house fills only the shared term fields; it has no split columns per charge, and its
    // layout puts both sides of a charge on the same column.
    setTerms(ds, f.terms);
    set(ds, "MAWB_NO1", WaybillNumberWithOrigin(text(ds, "MAWB_NO"), text(ds, "ORGIN_PORT")));
}

void openKeyed(ClientDataSet& rows, const QString& sql, int jobKey)
{
    // The set may still be open from an earlier job, so it is closed before its SQL changes. The
    // parameter is set after the SQL that names it. Opening is left to the caller, which may have
    // another parameter to set and fields to declare first.
    rows.Close();
    UseAccountsConnection(rows, sql);
    rows.SetReadOnly(true);
    rows.SetParam(QStringLiteral("JOBKEY"), jobKey);
}

} // namespace

// Reads the job's header with one row for each of its house lines in SLNO order. The details are
// outer joined, so a job without house lines still gives one row; header values repeat on each
// row, and the layout prints them once from its title band.
void OpenMasterWaybill(ClientDataSet& rows, int jobKey)
{
    openKeyed(rows,
              QStringLiteral(
                  "SELECT H.JOB_KEY, H.JOB_NO, H.JOB_DATE, H.MAWB_NO, H.SHIPPER, H.CONSIGNEE, H.NOTIFY, H.ITEM_DESC, "
                  "H.NO_OF_PACKAGES, H.GROSS_WT, H.CHARGABLE_WT, H.HANDLING_INFO, H.RATE_CLASS, H.COMMODITY_CODE, H.RATE, "
                  "H.CARRIAGE_VALUE, H.CUSTOMS_VALUE, H.INSURANCE_AMT, H.CURR_CODE, H.ROUTE, AL.AIRLINE, AL.SHORTNAME, "
                  "AL.AGENTCODE, AL.AGENTACNO, AL.ADDRESS AS AIRLINE_ADDRESS, A.AGENTNAME, A.ACNO AS AGENT_ACNO, "
                  "A.IATACODE AS AGENT_IATACODE, A.CONTACT_PERSON AS AGENT_CONTACT, SM.SALESMAN_NAME, "
                  "OP.PORTNAME AS ORIGIN_PORTNAME, OP.PORTCODE AS ORIGIN_PORTCODE, DP.PORTNAME AS DEST_PORTNAME, "
                  "DP.PORTCODE AS DEST_PORTCODE, D1.PORTCODE AS DEST_PORTCODE1, H.DEST_PORTCODE2, H.DEST_PORTCODE3, "
                  "H.FLIGHT_CODE2, H.FLIGHT_CODE3, H.FLIGHT_NO, H.FLIGHT_NO2, H.FLIGHT_NO3, H.FLIGHT_DATE, "
                  "H.FLIGHT_DATE2, H.FLIGHT_DATE3, SC.CODE AS SHIPPER_CODE, CC.CODE AS CONS_CODE, H.FREIGHT_PC, "
                  "H.OTHER_PC, H.TOTAL_CHARGE, H.TOT_VAL_CHARGE, H.TOT_TAX, H.BAS_AMT_CARRIER, H.DGR_AMT_CARRIER, "
                  "H.OTHER_AMT_CARRIER, H.ITLEVY, H.WRS, H.FSC, H.OTHER_AMT1, H.OTHER_AMT2, H.AGENCY_AMT_AGENT, "
                  "H.TPTN_AMT_AGENT, H.DOC_AMT_AGENT, H.OTHER_AMT_AGENT, D.SLNO, ") +
                  captions("H", {{"BAS_AMT_CARRIER", "MC_CAPT"},
                                 {"DGR_AMT_CARRIER", "RA_CAPT"},
                                 {"OTHER_AMT_CARRIER", "SC_CAPT"},
                                 {"ITLEVY", "ITLEVY_CAPT"},
                                 {"WRS", "XD_CAPT"},
                                 {"FSC", "MY_CAPT"},
                                 {"AGENCY_AMT_AGENT", "AW_CAPT"},
                                 {"TPTN_AMT_AGENT", "TPTN_CAPT"},
                                 {"DOC_AMT_AGENT", "CH_CAPT"},
                                 {"OTHER_AMT_AGENT", "CCC_CAPT"},
                                 {"OTHER_AMT1", "OTHER_AMT1_CAPTION"},
                                 {"OTHER_AMT2", "OTHER_AMT2_CAPTION"}})
                      +
                  QStringLiteral(", ") +
                  captions("D", {{"WRS", "WRS_CAPT"},
                                 {"MISC", "MISC_CAPT"},
                                 {"OCEAN_FREIGHT_DIFF", "OCEAN_FREIGHT_DIFF_CAPT"},
                                 {"ORIGIN_HANDLING_FEE", "ORIGIN_HANDLING_FEE_CAPT"},
                                 {"OTHER_CHARGE", "OTHER_CHARGE_CAPT"}}) +
                  QStringLiteral(
                      " FROM S_AIRHDR H LEFT JOIN S_AIRDET D ON D.JOB_KEY = H.JOB_KEY "
                      "LEFT JOIN S_AIRLINE AL ON AL.FLIGHTKEY = H.FLIGHT_KEY "
                      "LEFT JOIN S_SHIPAGENT A ON A.AGENTKEY = H.AGENTKEY "
                      "LEFT JOIN SALESMAN SM ON SM.SALESMAN_CODE = H.SMAN_CODE "
                      "LEFT JOIN S_AIRPORT OP ON OP.PORTKEY = H.ORIGIN_PORTKEY "
                      "LEFT JOIN S_AIRPORT DP ON DP.PORTKEY = H.DEST_PORTKEY "
                      "LEFT JOIN S_AIRPORT D1 ON D1.PORTKEY = H.DEST_PORTKEY1 "
                      "LEFT JOIN S_SHIPCUSTOMER SC ON SC.SHIPCUSTKEY = H.SHIPPER_KEY "
                      "LEFT JOIN S_SHIPCUSTOMER CC ON CC.SHIPCUSTKEY = H.CONS_KEY "
                      "WHERE H.JOB_KEY = :JOBKEY ORDER BY D.SLNO"),
              jobKey);
    // MAWB_NO1 stands for the whole group of calculated fields. They are added the first time the
    // set is used and found again on later calls, so reopening it for another job does not declare
    // them twice.
    if (!rows.FindField(QStringLiteral("MAWB_NO1"))) {
        declare(rows,
                {"Total_Due_Carrier", "Total_Due_Agent", "Total_Prepaid", "Total_Collect", "totalweightcharge_prepaid",
                 "totalweightcharge_collect", "totalvaluation_prepaid", "totalvaluation_collect", "totaldueagent_prepaid",
                 "totaldueagent_collect", "totalduecarrier_prepaid", "totalduecarrier_collect"},
                {"FreightPCDesc", "FreightPCAbbrev", "valuation_prepaid_X", "others_prepaid_X", "valuation_collect_X",
                 "others_collect_X", "MAWB_NO1", "flight_route", "OTHER_CHARGES"});
        // Attached before the set opens, so that the calculation is in place when the first rows
        // arrive.
        rows.OnCalcFields = masterFields;
    }
    rows.Open();
}

// Reads the single house line of that job and SLNO. The details are inner joined here, so a number
// the job does not have gives an empty set and not a row of header values.
void OpenHouseWaybill(ClientDataSet& rows, int jobKey, int slno)
{
    openKeyed(rows,
              QStringLiteral(
                  "SELECT H.JOB_KEY, H.JOB_NO, H.JOB_DATE, H.MAWB_NO, D.SLNO, D.HAW_NO, D.HAWB_DATE, "
                  "OP.PORTCODE AS ORGIN_PORT, DP.PORTCODE AS DEST_PORT, OP.PORTNAME AS ORIGIN_PORTNAME, "
                  "DP.PORTNAME AS DEST_PORTNAME, D.FLIGHT_NO, D.FLIGHT_DATE, AL.AIRLINE, D.CURR_CODE, D.CARRIAGE_VALUE, "
                  "D.CUSTOMS_VALUE, D.INSURANCE_AMT, D.PO_NO, D.STYLE_NO, D.SHIPPER, D.CONSIGNEE, D.NOTIFY, D.ITEM_DESC, "
                  "D.NO_OF_PACKAGES, D.GROSS_WT, D.CHARGABLE_WT, D.COMMODITY_NO, D.RATE, D.METHOD_OF_PACKING, D.WRS, "
                  "D.OCEAN_FREIGHT_DIFF, D.MISC, D.ORIGIN_HANDLING_FEE, D.OTHER_CHARGE, D.WRS_CAPT, D.MISC_CAPT, "
                  "D.OCEAN_FREIGHT_DIFF_CAPT, D.ORIGIN_HANDLING_FEE_CAPT, D.OTHER_CHARGE_CAPT, D.FREIGHT_PC, D.OTHER_PC, "
                  "D.EXTRA_NOTIFIES, D.HANDLING_INFO, D.COMMERCIAL_INVNO, D.TOTAL_VOLUME "
                  "FROM S_AIRHDR H JOIN S_AIRDET D ON D.JOB_KEY = H.JOB_KEY "
                  "LEFT JOIN S_AIRPORT OP ON OP.PORTKEY = D.ORIGIN_PORTKEY "
                  "LEFT JOIN S_AIRPORT DP ON DP.PORTKEY = D.DEST_PORTKEY "
                  "LEFT JOIN S_AIRLINE AL ON AL.FLIGHTKEY = D.FLIGHT_KEY "
                  "WHERE H.JOB_KEY = :JOBKEY AND D.SLNO = :SLNO"),
              jobKey);
    // Set after openKeyed, because this parameter exists only in the SQL installed there.
    rows.SetParam(QStringLiteral("SLNO"), slno);
    // The master set declares the same field name, so rows must not be a set that
    // OpenMasterWaybill has used: the test would find the field and leave the master's calculation
    // attached.
    if (!rows.FindField(QStringLiteral("MAWB_NO1"))) {
        declare(rows, {"TOTAL_CHARGE", "TOTAL_PREPAID", "TOTAL_COLLECT"},
                {"FreightPCDesc", "FreightPCAbbrev", "valuation_prepaid_X", "others_prepaid_X", "valuation_collect_X",
                 "others_collect_X", "MAWB_NO1"});
        rows.OnCalcFields = houseFields;
    }
    // Opened last, when both parameters, the calculated fields and their handler are in place.
    rows.Open();
}

} // namespace job_documents
