/*
 * Turns a table of register descriptions into report layouts. RegisterLayout looks up a
 * description by name and builds the title, column line, detail, optional group, totals and page
 * footer from it, while RegisterTemplate gives the template file name from the same entry. Columns
 * are laid out by adding up their widths, and the captions, values and totals repeat that same
 * walk so that they stay in line. Labels with no text are placeholders which the printing code
 * finds by name and fills.
 */
#include "shipping/reports/RegisterLayouts.h"

#include "platform/report/GraphicComponents.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

using namespace report;

namespace register_layouts {

namespace {

constexpr double RowHeight = 5;
constexpr double NumberGap = 3;  // between a right-aligned number and the column after it

// One column of a register, its left edge being the sum of the widths before it. The format also
// decides the alignment: empty or dd/mm/yyyy means left-aligned text, and anything else is treated
// as a number and set to the right.
struct Column
{
    const char* field;    // a field of the pipeline, or the name of a label the code fills per row
    const char* caption;
    // In millimetres, and it includes the gap to the next column, so the component itself is a
    // little narrower.
    double width;
    const char* format = "";
    bool total = false;   // summed in the group and grand totals
    bool label = false;   // `field` names a label, not a field
    const char* name = "";  // the component's name when the code points it at another field
};

// A pipeline with the columns printed from it, used both for a register's main rows and for the
// lines nested under a row or a group.
struct Lines
{
    const char* pipeline;
    std::vector<Column> columns;
    const char* totalCaption = "";  // a total line of the summed columns under the lines
};

// The table fills these members by position, so a new member belongs at the end with a default;
// one put in the middle would shift the values of the entries. Optional texts are switched off by
// an empty string and tested by their first character, so they must not be null.
struct Register
{
    const char* layout;
    const char* file;      // the template that replaces the built-in layout
    Lines rows;
    const char* title;
    std::vector<const char*> captions;  // labels under the title that the code fills
    QPageSize::PageSizeId paper = QPageSize::A4;
    bool landscape = false;
    // When empty there is no group, and the other group members, including the group total and the
    // lines under each group, are not looked at.
    const char* groupField = "";
    const char* groupCaption = "";   // printed before the group's value
    const char* groupLabel = "";     // a label the code fills instead of the group's value
    std::vector<Column> groupHeader{}; // further fields of the group's first row
    const char* groupTotal = "";     // the caption of the group's totals
    const char* grandTotal = "";     // the caption of the report's totals
    // Switched on by having columns, not by having a pipeline name.
    Lines underEachRow{"", {}};      // the lines of each row, printed under it
    // The first label is printed bold, as the company name; the ones after it follow in normal
    // type, one row each.
    std::vector<const char*> companyLabels{"CompanyName"};
    Lines underEachGroup{"", {}};    // lines of the group's key, printed under its totals
};

// The houses of the tonnage registers, one line each, with their weights and invoiced amounts.
Lines tonnageLines(const char* pipeline)
{
    // The widths before PACKAGES add up to 172 and the whole line to 274, which is why the tonnage
    // registers are landscape. Only the pipeline differs between air, sea and other cargo.
    return {pipeline,
            {{"JOB_DATE", "Job Date", 18, "dd/mm/yyyy"}, {"JOB_NO", "Job No", 24}, {"MASTER_NO", "Master BL/AWB", 28},
             {"HOUSE_NO", "House BL/AWB", 28}, {"CONSIGNEE", "Consignee", 30}, {"ORIGIN", "Origin", 22},
             {"DESTINATION", "Destination", 22}, {"PACKAGES", "Pkg", 12, "0", true},
             {"GROSS_WT", "Gross Wt", 20, "#,0.000;-#,0.000", true},
             {"CHARGABLE_WT", "Chargeable Wt", 24, "#,0.000;-#,0.000", true}, {"INVOICE_NOS", "Inv. No.", 22},
             {"AMOUNT", "Amount", 24, "#,0.000;-#,0.000", true}}};
}

// The table of built-in registers. A column marked as a total is summed only where the register
// also gives a caption for that total: RptJobStat has a group total but no grand total, and
// RptJobCharges has both.
const std::vector<Register>& registers()
{
    // Built on the first call and kept until the program ends, so the references that find()
    // returns stay valid. Two entries may share a pipeline, as RptJobCharges and RptJobchargesSumm
    // do, but the layout name has to be unique because the first match wins.
    static const std::vector<Register> all = {
        {"RptDailySales", "Daily Sales Report.rtm",
         {"plDSR",
          {{"MASTER_NO", "MAWB NO", 30}, {"HOUSE_NO", "HAWB/BL NO", 30}, {"DEST_CODE", "DEST", 14},
           {"NO_OF_PACKAGE", "PKGS", 14, "0"}, {"GROSS_WT", "WEIGHT", 22, "0.00", true}, {"LblINVDSR", "", 10, "", false, true},
           {"VOUCHER_NO", "VCH NO", 18}, {"TOTALAMT", "AMOUNT", 26, "0.000", true}, {"JOB_NO", "JOB NO", 26},
           {"JOB_DATE", "JOB DATE", 20, "dd/mm/yyyy"}, {"REMARKS", "AMT PAYABLE NET REVENUE REMARKS", 60}}},
         "DAILY SALES REPORT", {"LblCaptDSR"}, QPageSize::A4, true, "JOB_TYPE", "", "LblJtypeDSR", {}, "Total :",
         "Grant Total :"},
        {"RptJobNAcc", "Job List - Not Invoiced.rtm",
         {"plJobNAcc",
          {{"JOB_NO", "Job No", 26}, {"JOB_DATE", "Job Date", 20, "dd/mm/yyyy"}, {"SALESMAN_NAME", "Sales Person", 30},
           {"MASTERNO", "Reference", 28}, {"SHIPPER", "Shipper", 42}, {"AC_NAME", "Customer / Invoice to", 42}}},
         "JOB LIST NOT INVOICED", {"LblJstatJNAcc"}, QPageSize::Letter, false, "JOB_TYPE", "", "LblJtypeJNAcc", {}, "", "",
         {"", {}}, {"CompanyNameJNac", "Add1JNac", "Add2JNac"}},
        {"RptJobStat", "Job Status Report.rtm",
         {"plJobStat",
          {{"BL_NO", "BL#", 32, "", false, false, "dbJstatHouse"}, {"MOVEMENT", "Mvmnt", 18}, {"PKGS", "Pkgs", 14, "0", true},
           {"Volume", "Vol", 18, "0.000", true}, {"GROSS_WT", "Gross Wt", 22, "0.00", true}, {"CONSIGNEE", "Consignee", 76}}},
         "JOB STATUS REPORT", {"lblCaptJstat"}, QPageSize::A4, false, "JOB_NO", "Job No : ", "",
         {{"JOB_DATE", "Date", 30, "dd/mm/yyyy"}, {"MASTER_BL_NO", "Master", 60, "", false, false, "dbJstatMaster"}},
         "Total", "",
         {"plJobStatInv",
          {{"VOUCHER_NO", "Vch#", 20}, {"VOUCHER_DATE", "Date", 22, "dd/mm/yyyy"}, {"TRAN_ABBREV", "Type", 12},
           {"TOTAL_AMOUNT", "Amount", 28, "0.000", true}},
          "House Total"}},
        {"RptCustPerformImp", "CustPerformIMP.rtm",
         {"plCustPerformImp",
          {{"JOB_NO", "Job No", 24}, {"JOB_DATE", "Job Date", 19, "dd/mm/yyyy"}, {"SHIPPER", "Shipper", 40},
           {"PORTNAME", "Origin", 26}, {"NO_PACKAGES", "No.of.packs", 16, "0.000", true}, {"UNIT", "Unit", 10},
           {"GROSS_WT", "Weight", 18, "0.000", true}, {"VOLUME", "Volume", 17, "0.000", true},
           {"CHARGE", "Amt.Collect", 20, "0.000", true}}},
         "", {"lblHeadCustPerfIMP", "lblDateCustPerfIMP"}, QPageSize::Letter, false, "CONSIGNEE", "Consignee : ", "", {},
         "Total", "Grand Total"},
        {"RptCustPerformExp", "CustPerformEXP.rtm",
         {"plCustPerformExp",
          {{"JOB_NO", "Job No", 24}, {"JOB_DATE", "Job Date", 19, "dd/mm/yyyy"}, {"CONSIGNEE", "Consignee", 40},
           {"PORTNAME1", "Destination", 26}, {"NO_PACKAGES", "No.of.packs", 16, "0.000", true, false, "dbCPPkgs"},
           {"MUNIT", "Unit", 10, "", false, false, "dbCPUnit"}, {"GROSS_WT", "Weight", 18, "0.000", true},
           {"MEASUREMENT", "Volume", 17, "0.000", true, false, "dbCPVolume"},
           {"COLLECT_CHARGE", "Amt.Collect", 20, "0.000", true, false, "dbCPCharge"}}},
         "", {"lblHeadCustPerfEXP", "lblDateCustPerfEXP"}, QPageSize::Letter, false, "SHIPPER", "Shipper : ", "", {},
         "Total", "Grand Total"},
        {"RptCustPerformMisc", "CustPerformMisc.rtm",
         {"plCustPerformMisc",
          {{"JOB_NO", "Job No", 24}, {"JOB_DATE", "Job Date", 19, "dd/mm/yyyy"}, {"SHIPPER", "Shipper", 40},
           {"PORTNAME", "Origin", 26}, {"NO_PACKAGES", "No.of.packs", 16, "0.000", true}, {"MUNIT", "Unit", 10},
           {"GROSS_WT", "Weight", 18, "0.000", true}, {"MEASUREMENT", "Volume", 17, "0.000", true},
           {"COLLECT_CHARGE", "Amt.Collect", 20, "0.000", true}}},
         "", {"lblHeadCustPerfMisc", "lblDateCustPerfMisc"}, QPageSize::Letter, false, "CONSIGNEE", "Consignee : ", "", {},
         "Total", "Grand Total"},
        {"RptSeaJobList", "Job List - Sea Import.rtm",
         {"PlSeaJobList",
          {{"JOB_NO", "Job No", 24}, {"JOB_DATE", "Job Date", 18, "dd/mm/yyyy"}, {"BL_NO", "B/L No", 26},
           {"VESSEL_NAME", "Vessel", 28}, {"VOYAGE_NO", "Voyage", 16}, {"PORTNAME", "Loading", 28},
           {"PORTNAME1", "Discharge", 28}, {"ARRIVAL_DATE", "Arrival", 18, "dd/mm/yyyy"}, {"USER_ID", "User", 16},
           {"lblseajobStat", "Status", 14, "", false, true}}},
         "JOB LIST", {"lblseajobDept"}, QPageSize::A4, true, "JOB_CATDESCRIPTION", "Category : "},
        {"RptAirJobList", "Job List - Air.rtm",
         {"plAirJobList",
          {{"JOB_NO", "Job No", 24}, {"JOB_DATE", "Job Date", 18, "dd/mm/yyyy"}, {"FLIGHT_NO", "Flight No", 18},
           {"FLIGHT_DATE", "Flight Date", 18, "dd/mm/yyyy"}, {"AIRLINE", "Airline", 30},
           {"ARRIVAL_DETAILS", "Arrival", 40}, {"ORIGIN_NAME", "Origin", 30}, {"DEST_NAME", "Destination", 30},
           {"USER_ID", "User", 16}, {"lblAirjobStat", "Status", 14, "", false, true}}},
         "JOB LIST", {"lblAirjobDept"}, QPageSize::A4, true, "JOB_CATDESCRIPTION", "Category : "},
        {"RptMiscJobList", "Job List - Miscellanious.rtm",
         {"plMiscJobList",
          {{"JOB_NO", "Job No", 24}, {"JOB_DATE", "Job Date", 18, "dd/mm/yyyy"}, {"BL_NO", "B/L No", 30},
           {"PORTNAME", "Loading", 40}, {"PORTNAME1", "Discharge", 40}, {"ARRIVAL_DATE", "Arrival", 18, "dd/mm/yyyy"},
           {"USER_ID", "User", 16}, {"lblMiscjobStat", "Status", 14, "", false, true}}},
         "JOB LIST", {"lblMiscjobDept"}, QPageSize::A4, true, "JOB_CATDESCRIPTION", "Category : "},
        {"RptTonnageAir", "Tonnage Report - Air Cargo.RTM", tonnageLines("plTonnageAir"), "TONNAGE REPORT",
         {"lblHeading"}, QPageSize::A4, true, "", "", "", {}, "", "Total :"},
        {"RptTonnageSea", "Tonnage Report - Sea Cargo.RTM", tonnageLines("plTonnageSea"), "TONNAGE REPORT",
         {"lblHeading"}, QPageSize::A4, true, "", "", "", {}, "", "Total :"},
        {"RptTonnageMisc", "Tonnage Report - Miscellanious.RTM", tonnageLines("plTonnageMisc"), "TONNAGE REPORT",
         {"lblHeading"}, QPageSize::A4, true, "", "", "", {}, "", "Total :"},
        {"RptJobCharges", "Job Charges.rtm",
         {"plJobCharges",
          {{"CHARGENAME", "Charge", 50}, {"NARRATION", "Narration", 60},
           {"BUYAMOUNT", "Cost", 26, "#,0.000;-#,0.000", true}, {"SELLAMOUNT", "Revenue", 26, "#,0.000;-#,0.000", true},
           {"PROFIT", "Profit", 26, "#,0.000;-#,0.000", true}}},
         "JOB CHARGES", {"lblHeading"}, QPageSize::A4, false, "JOB_NO", "Job No : ", "",
         {{"JOB_DATE", "Date", 20, "dd/mm/yyyy"}}, "Job Total", "Grand Total"},
        {"RptJobchargesSumm", "Job ChargesSumm.rtm",
         {"plJobCharges",
          {{"JOB_NO", "Job No", 26}, {"JOB_DATE", "Job Date", 20, "dd/mm/yyyy"}, {"AC_NAME", "Customer", 64},
           {"BUYAMOUNT", "Cost", 26, "#,0.000;-#,0.000", true}, {"SELLAMOUNT", "Revenue", 26, "#,0.000;-#,0.000", true},
           {"PROFIT", "Profit", 26, "#,0.000;-#,0.000", true}}},
         "JOB CHARGES SUMMARY", {"lblHeading"}, QPageSize::A4, false, "", "", "", {}, "", "Grand Total"},
        {"RptAWBStock", "Airwaybill Stock Report.RTM",
         {"plAWBStock",
          {{"SLKEY", "Sl#", 10, "0"}, {"MAWBNO", "AWB No", 30}, {"ISSUE_DATE", "Issue Date", 20, "dd/mm/yyyy"},
           {"JOB_NO", "Job No", 26}, {"AGENTNAME", "Agent Name", 50}, {"REMARKS", "Remarks", 50}}},
         "AWB STOCK", {"lblDateRange", "lblAWBType"}, QPageSize::Letter, false, "ASTKEY", "Batch : ", "",
         {{"ASTDATE", "Receipt Date", 20, "dd/mm/yyyy"}, {"MNO", "Middle No", 12}, {"RNO", "Running No", 14},
          {"CDIGIT", "Check Digit", 8}, {"IATACODE", "IATA Code", 10}, {"NOOFAWB", "No of AWB's", 10, "0"}}},
        {"RptAWBStockSumm", "Airwaybill Stock Summary.RTM",
         {"plAWBStockSumm",
          {{"ASTDATE", "Receipt Date", 24, "dd/mm/yyyy"}, {"FIRST_NO", "AWB From", 34}, {"LAST_NO", "AWB To", 34},
           {"TOTAL", "Received Qty", 24, "0", true}, {"BALANCE", "Balance Qty", 24, "0", true}}},
         "AWB STOCK", {"lblDateRange", "lblAWBType"}, QPageSize::Letter, false, "", "", "", {}, "", "Total :"},
        {"RptAWBCSR", "Cargo Report.rtm",
         {"plAWBCSR",
          {{"VOUCHER_DATE", "DATE OF\nISSUE", 19, "dd/mm/yyyy"}, {"MAWB_NO", "AWB", 23}, {"ORIGIN", "ORGIN", 13},
           {"DESTINATION", "DESTINATION", 24}, {"JOB_NO", "JOB NO", 20}, {"JOB_DATE", "JOB DATE", 17, "dd/mm/yyyy"},
           {"GROSS_WT", "GROSS\nWEIGHT", 19, "0.000", true}, {"CHARGABLE_WT", "CHARGEABLE\nWEIGHT", 25, "0.000", true},
           {"PRICE", "RATE", 15, "#,0.000;-#,0.000"}, {"AGREED_VALUE", "AGREED\nVALUE", 22, "#,0.000;-#,0.000", true},
           {"OTHER_CHARGES", "PREPAID OTHER\nCHARGES", 30, "#,0.000;-#,0.000", true},
           {"COMM_AMOUNT", "COMMISSION", 22, "#,0.000;-#,0.000", true},
           {"NET_AMOUNT", "NET AMOUNT\nPAYABLE", 25, "#,0.000;-#,0.000", true}}},
         "CARGO REPORT", {"lblDateRange"}, QPageSize::A4, true, "", "", "", {}, "", "TOTAL :", {"", {}},
         {"CompanyName", "Address1", "Address2"}},
        {"RptProvisions", "Provisions Vs Actuals.rtm",
         {"plProvisions",
          {{"lblProvJob", "Job No", 26, "", false, true}, {"lblProvDate", "Date", 20, "", false, true},
           {"CHARGENAME", "Charge Name", 70}, {"BUYING", "Buying", 30, "#,0.00;-#,0.00; ", true},
           {"SELLING", "Selling", 30, "#,0.00;-#,0.00; ", true}}},
         "PROVISIONS VS ACTUALS", {"lblCriteria"}, QPageSize::Letter, true, "JOB_NO", "Job No : ", "",
         {{"JOB_DATE", "Date", 20, "dd/mm/yyyy"}}, "Provisions", "", {"", {}},
         {"CompanyName", "Address1", "Address2"},
         {"plActuals",
          {{"TRAN_ABBREV", "", 10}, {"VOUCHER_NO", "Voucher #", 20, "0"}, {"VOUCHER_DATE", "Date", 20, "dd/mm/yyyy"},
           {"AC_NAME", "Account Name", 70}, {"DEBIT", "Debit", 30, "#,0.00;-#,0.00; ", true},
           {"CREDIT", "Credit", 30, "#,0.00;-#,0.00; ", true}},
          "Actuals"}},
        {"RptDeliveryList", "Delivery List.rtm",
         {"plDelivery",
          {{"JOB_NO", "Job No", 24}, {"HBL", "AWB/BL", 28}, {"TELEPHONE", "Telephone", 26},
           {"DELIVERY_ADDRESS", "Delivery Address", 70}, {"LOCATION", "Location", 40}, {"EMAIL", "Email", 36},
           {"DESCRIPTION", "Description", 50}}},
         "DELIVERY LIST", {"lblDateRange", "Status"}, QPageSize::A4, true, "DELIVERY_DAY", "Date:", "",
         {}, "", "", {"", {}}, {"CompanyName", "Address1", "Address2", "Address3"}},
        {"RptCustomerLedger", "Customer Ledger.rtm",
         {"plCustLedger",
          {{"VOUCHER_DATE", "Date", 18, "dd/mm/yyyy"}, {"VOUCHER_NO", "Voucher No.", 20}, {"JOB_NO", "Job No.", 22},
           {"TRAN_ABBREV", "", 9}, {"NARRATION", "Narration", 57}, {"ACCOUNT", "Account", 50},
           {"ADEBIT", "Debit", 26, "#,0.00;-#,0.00; ", true}, {"ACREDIT", "Credit", 26, "#,0.00;-#,0.00; ", true},
           {"BALANCE", "Balance", 28, "#,0.00;-#,0.00"}}},
         "CUSTOMER LEDGER", {"lblFromTo", "lblCustomer"}, QPageSize::Letter, true, "VOUCHER_KEY", "", "lblVoucherKey",
         {}, "Total", "", {"", {}}, {"CompanyName", "Address1", "Address2", "Address3"}},
        {"rptSalesReport", "SalesReport - Detail.rtm",
         {"plInvHdr",
          {{"VOUCHER_NO", "Inv#", 16}, {"VOUCHER_DATE", "Date", 19, "dd/mm/yyyy"}, {"JOB_NO", "Job No", 24},
           {"CUST_NAME", "Customer", 50}, {"MASTER_NO", "Master BL/AWB", 28}, {"NO_OF_PACKAGE", "No of Package", 18, "0"},
           {"GROSS_WT", "Gross Wt.", 20, "0.00"}, {"TOTAL_AMOUNT", "Total Amount", 28, "#,0.00", true},
           {"ORIGIN_CODE", "Origin", 14}, {"DEST_CODE", "Dest", 14}}},
         "SALES REPORT", {"lblCriteria"}, QPageSize::Letter, true, "", "", "", {}, "", "Total:",
         {"plInvDet", {{"CHARGENAME", "Charge", 50}, {"NARRATION", "Narration", 80}, {"TOTAL_AMOUNT", "Amount", 28, "#,0.00"}}}},
    };
    return all;
}

// Compares names without regard to case and throws for an unknown name, so callers get a valid
// entry or an exception, not an empty layout.
const Register& find(const QString& layoutName)
{
    for (const Register& r : registers())
        if (layoutName.compare(QLatin1String(r.layout), Qt::CaseInsensitive) == 0)
            return r;
    throw std::invalid_argument("no built-in register " + layoutName.toStdString());
}

// Sets position, font size and weight for any text component, one row high. Callers that need a
// taller box or larger type change it afterwards, since a later call here would overwrite them.
TextComponent& place(TextComponent& c, double left, double top, double width, bool right, bool bold)
{
    c.boundsMm = QRectF(left, top, width, RowHeight);
    c.font.setPointSizeF(8);
    c.font.setBold(bold);
    // Only right alignment is set here; otherwise the component keeps its own default.
    if (right)
        c.alignment = Qt::AlignRight | Qt::AlignTop;
    return c;
}

// An empty text makes a placeholder. The name is then the only way for the printing code to reach
// it, so it must match the name used there.
LabelComponent& label(ReportBand& band, const QString& name, const QString& text, double left, double top, double width,
                      bool right = false, bool bold = false)
{
    auto& c = band.add<LabelComponent>(name, {});
    c.text = text;
    place(c, left, top, width, right, bold);
    return c;
}

// Adds the field of one column. Its component is called "db" plus the field name, as in dbJOB_NO,
// unless the column gives a name of its own because the code points it at another field.
DBTextComponent& value(ReportBand& band, const Column& column, double left, double top)
{
    const QString field = QLatin1String(column.field);
    auto& c = band.add<DBTextComponent>(column.name[0] ? QLatin1String(column.name) : QStringLiteral("db") + field, {});
    c.data = {QString(), field};
    c.displayFormat = QLatin1String(column.format);
    // A 22 mm column with the format 0.00 becomes a right-aligned box of 19 mm, and a text column
    // of the same width a left-aligned box of 21 mm. columnLine makes the same test for the
    // caption, and the two must agree or captions and figures drift apart.
    const bool number = column.format[0] && QLatin1String(column.format) != QLatin1String("dd/mm/yyyy");
    place(c, left, top, column.width - (number ? NumberGap : 1), number, false);
    return c;
}

// Fills an empty band with a rule, a caption and one sum per total column. It sets the band's
// height outright, so anything to be added below must come after this call.
void totals(ReportBand& band, const std::vector<Column>& columns, const QString& caption, ResetScope reset,
            const QString& group, const QString& prefix)
{
    band.heightMm = RowHeight + 3;
    // Added first with no width, because the full width is known only after the columns have been
    // walked.
    band.add<LineComponent>(QString(), QRectF(0, 0.5, 0, 0.3));
    double left = 0;
    // Stays at -1 while no summed column has been met.
    double firstTotal = -1;
    for (const Column& column : columns) {
        if (column.total) {
            if (firstTotal < 0)
                firstTotal = left;
            // The prefix keeps the sums of one field apart: GROSS_WT becomes GroupGROSS_WT in the
            // group footer and GrandGROSS_WT in the summary.
            auto& sum = band.add<VariableComponent>(prefix + QLatin1String(column.field), {});
            sum.data = {QString(), QLatin1String(column.field)};
            // Group scope starts the sum again for each value of the named group, while report
            // scope carries it through to the end.
            sum.reset = reset;
            sum.resetGroup = group;
            sum.displayFormat = QLatin1String(column.format);
            // Narrowed by the same gap as the values, so that a sum ends exactly under its
            // figures.
            place(sum, left, 1.5, column.width - NumberGap, true, true);
        }
        left += column.width;
    }
    // The caption fills the space up to 1 mm before the first sum: in the tonnage registers
    // Packages starts at 172, so the caption is 171 wide. With no sum, or one in the very first
    // column, it falls back to 60.
    const double width = firstTotal > 0 ? firstTotal - 1 : 60;
    label(band, prefix + QStringLiteral("Caption"), caption, 0, 1.5, width, true, true);
    // Stretches the rule over all the columns. It is found as component 0, so the band must have
    // been empty when this function began.
    band.components[0]->boundsMm = QRectF(0, 0.5, left, 0.3);
}

// Places each caption in the header and its value in the detail at the same left edge, in one
// pass. Both heights are set before the loop, so a two-line caption can raise the header and a
// later one-line caption does not lower it again.
void columnLine(ReportBand& header, ReportBand& detail, const std::vector<Column>& columns, double indent)
{
    header.heightMm = RowHeight + 1;
    detail.heightMm = RowHeight;
    double left = indent;
    for (const Column& column : columns) {
        const bool number = column.format[0] && QLatin1String(column.format) != QLatin1String("dd/mm/yyyy");
        LabelComponent& caption = label(header, QLatin1String(column.field) + QStringLiteral("Caption"),
                                        QLatin1String(column.caption), left, 0.5, column.width - (number ? NumberGap : 1),
                                        number, true);
        // A caption of two lines makes the column line two rows high.
        if (caption.text.contains(QLatin1Char('\n'))) {
            // The row grows from 6 to 11 mm; of the registers in the table, only RptAWBCSR has
            // such captions.
            caption.wordWrap = true;
            caption.boundsMm.setHeight(2 * RowHeight);
            header.heightMm = 2 * RowHeight + 1;
        }
        // A label column has no data field behind it, so it gets an empty label that the code
        // fills for each row, such as lblseajobStat.
        if (column.label)
            label(detail, QLatin1String(column.field), QString(), left, 0, column.width - 1);
        else
            value(detail, column, left, 0);
        // Moves on by the full width, not the narrowed one, which is what leaves the gap between
        // columns.
        left += column.width;
    }
}

double widthOf(const std::vector<Column>& columns)
{
    double width = 0;
    for (const Column& column : columns)
        width += column.width;
    return width;
}

// The lines of a further pipeline under what the band prints, with their own captions and total.
void subLines(ReportBand& band, const Lines& of, double top)
{
    // Sets the nested lines in from the left edge so that they stand out from the rows they belong
    // to.
    const double indent = 20;
    auto& lines = band.add<SubReportComponent>(QLatin1String(of.pipeline), QRectF(indent, top, widthOf(of.columns), 1));
    // The nested lines get a layout of their own, owned by the sub-report component, with the
    // pipeline's name as its name. Their columns start at 0 because the component itself is
    // already indented.
    lines.layout = std::make_unique<ReportLayout>();
    lines.layout->name = QLatin1String(of.pipeline);
    lines.layout->pipeline = QLatin1String(of.pipeline);
    columnLine(lines.layout->columnHeader, lines.layout->detail, of.columns, 0);
    // The total goes into the nested layout's summary and so covers the lines of one row or group,
    // as "House Total" does under each house of RptJobStat.
    if (of.totalCaption[0])
        totals(lines.layout->summary, of.columns, QLatin1String(of.totalCaption), ResetScope::Report, QString(),
               QStringLiteral("Lines"));
    // Replaces the band's height so that it ends 1.5 mm below the start of the lines. A detail row
    // with lines under it becomes 6.5 mm high.
    band.heightMm = top + 1.5;
}

} // namespace

// Builds a new layout on each call and gives it to the caller, who may change it without touching
// the table. An unknown name throws.
std::unique_ptr<ReportLayout> RegisterLayout(const QString& layoutName)
{
    const Register& r = find(layoutName);
    auto layout = std::make_unique<ReportLayout>();
    layout->name = QLatin1String(r.layout);
    layout->pipeline = QLatin1String(r.rows.pipeline);
    layout->page.paper = r.paper;
    if (r.landscape)
        layout->page.orientation = QPageLayout::Landscape;
    // A narrow register still gets 150 mm for its title and page footer: the columns of
    // RptAWBStockSumm add up to only 140.
    const double width = std::max(widthOf(r.rows.columns), 150.0);

    ReportBand& title = layout->title;
    double top = 0;
    // The company lines come empty and are filled by name. With one company label and one caption,
    // the heading stands at 6.5, the caption at 14.5, and the title band ends up 21 mm high.
    for (const char* company : r.companyLabels) {
        label(title, QLatin1String(company), QString(), 0, top, width, false, top == 0);
        top += RowHeight + 0.5;
    }
    // Made like any other label and then enlarged, since label() sets one row's height and small
    // type. Registers with an empty title, such as RptCustPerformImp, print their heading through
    // the first caption label instead.
    LabelComponent& heading = label(title, QStringLiteral("lblTitle"), QLatin1String(r.title), 0, top + 1, width);
    heading.font.setPointSizeF(12);
    heading.font.setBold(true);
    heading.alignment = Qt::AlignHCenter | Qt::AlignTop;
    heading.boundsMm.setHeight(7);
    top += 9;
    for (const char* caption : r.captions) {
        label(title, QLatin1String(caption), QString(), 0, top, width).alignment = Qt::AlignHCenter | Qt::AlignTop;
        top += RowHeight + 0.5;
    }
    title.heightMm = top + 1;

    // Has to come before the lines under each row are added, because it resets the detail band's
    // height.
    columnLine(layout->columnHeader, layout->detail, r.rows.columns, 0);
    if (r.groupField[0]) {
        ReportGroup& group = layout->addGroup(QLatin1String(r.groupField), QLatin1String(r.groupField));
        // Repeats the group's heading when its rows run over a page, so that the new page still
        // shows which group they belong to.
        group.reprintHeaderOnNewPage = true;
        ReportBand& header = group.header;
        header.heightMm = RowHeight + 2;
        double left = 0;
        // The caption takes a fixed 24 mm and the value starts right after it; without a caption
        // the value starts at the left edge.
        if (r.groupCaption[0]) {
            label(header, QLatin1String(r.groupField) + QStringLiteral("GroupCaption"), QLatin1String(r.groupCaption), 0, 1,
                  24, false, true);
            left = 24;
        }
        // A register with a group label shows text set by the code in place of the raw value, for
        // example for a job type code. The report is still grouped by the field itself.
        if (r.groupLabel[0])
            label(header, QLatin1String(r.groupLabel), QString(), left, 1, 70, false, true);
        else
            value(header, {r.groupField, "", 70}, left, 1).font.setBold(true);
        left += 72;
        // Further fields follow on the line, and on lines below it when the line is full.
        const double indent = r.groupCaption[0] ? 24 : 0;
        double lineTop = 1;
        for (const Column& column : r.groupHeader) {
            // Estimates 1.6 mm per character, with two more for the " :" added below, and at least
            // 14 mm. "Receipt Date" gives 22.4, while "Date" would need 9.6 and gets 14.
            const double captionWidth = std::max(14.0, 1.6 * double(qstrlen(column.caption) + 2));
            // In RptAWBStock, 186 mm wide, Receipt Date and Middle No fit on the first line.
            // Running No would end at 206.2, so it starts a second line at 24, under the group's
            // value.
            if (left + captionWidth + 1 + column.width > width) {
                left = indent;
                lineTop += RowHeight;
            }
            // Right-aligned, so that the caption ends next to its value, which starts 1 mm further
            // on.
            label(header, QString(), QLatin1String(column.caption) + QStringLiteral(" :"), left, lineTop, captionWidth,
                  true);
            value(header, column, left + captionWidth + 1, lineTop);
            left += captionWidth + column.width + 2;
        }
        // Follows the last line used: 7 mm with one line and 12 with two.
        header.heightMm = lineTop + RowHeight + 1;
        // Runs before the lines under the group, which are placed by the footer height that
        // totals() sets. RptProvisions uses both: its totals take 8 mm, the actuals start at 9,
        // and the footer becomes 10.5.
        if (r.groupTotal[0])
            totals(group.footer, r.rows.columns, QLatin1String(r.groupTotal), ResetScope::Group,
                   QLatin1String(r.groupField), QStringLiteral("Group"));
        if (!r.underEachGroup.columns.empty())
            subLines(group.footer, r.underEachGroup, group.footer.heightMm + 1);
    }
    // Starts right under the row, at the height columnLine gave the detail band.
    if (!r.underEachRow.columns.empty())
        subLines(layout->detail, r.underEachRow, RowHeight);
    // Printed once, in the summary. The "Grand" prefix keeps its names apart from those of the
    // group totals over the same fields.
    if (r.grandTotal[0])
        totals(layout->summary, r.rows.columns, QLatin1String(r.grandTotal), ResetScope::Report, QString(),
               QStringLiteral("Grand"));

    layout->pageFooter.heightMm = 8;
    auto& printed = layout->pageFooter.add<SystemVariableComponent>(QStringLiteral("PrintDate"), QRectF(0, 1, 60, RowHeight));
    printed.value = SystemValue::PrintDateTime;
    // Ends at the right edge of the register rather than of the paper, so it moves with the column
    // widths: at the 150 mm minimum it starts at 90.
    auto& page = layout->pageFooter.add<SystemVariableComponent>(QStringLiteral("PageNo"),
                                                                 QRectF(width - 60, 1, 60, RowHeight));
    page.value = SystemValue::PageNoOfCount;
    page.displayFormat = QStringLiteral("Page %1 of %2");
    page.alignment = Qt::AlignRight | Qt::AlignTop;
    return layout;
}

// Reads the same table entry as RegisterLayout, so a register's file name and built-in layout
// cannot come from different entries; an unknown name throws here as well.
QString RegisterTemplate(const QString& layoutName)
{
    return QLatin1String(find(layoutName).file);
}

} // namespace register_layouts
