/*
 * Describes the editors of the setup screen as plain data, one function for each page, which the
 * screen turns into field panels. Small helpers fill in what editors of one kind have in common,
 * so a page is mostly a list of field names and captions. The lists are built anew on each call
 * and own no data sets: lookup editors hold the addresses of sets in the data modules, which must
 * outlive the panels. The setup screen finds COS_POSTING, COS_AC_CODE and ACR_AC_CODE by name, so
 * renaming them here alone would break the link between that switch and its accounts.
 */
#include "shipping/masters/S_SetupFields.h"

#include "accounts/core/dmAccounts.h"
#include "shipping/core/S_LkpDataModule.h"

namespace setupfields {

namespace {

using ui::EditorKind;
using ui::FieldEditor;

// A check box that leaves the checked and unchecked values at the defaults of FieldEditor. The
// setup screen reads such a field as text and compares it with Y, so it must not be swapped with
// oneZero.
FieldEditor yesNo(const char* field, const char* caption)
{
    return {.field = QLatin1String(field), .caption = QLatin1String(caption), .kind = EditorKind::Check};
}

// A check box for a field that holds a number: ticked stores 1, cleared stores 0. SHOW_CLOSEDJOB,
// for example, becomes 1 when closed jobs are to appear in the search.
FieldEditor oneZero(const char* field, const char* caption)
{
    return {.field = QLatin1String(field), .caption = QLatin1String(caption), .kind = EditorKind::Check,
            .checkedValue = 1, .uncheckedValue = 0};
}

// The editor kind is not set, so the default of FieldEditor applies.
FieldEditor text(const char* field, const char* caption)
{
    return {.field = QLatin1String(field), .caption = QLatin1String(caption)};
}

// Stores the AC_CODE of the chosen account in the given field and lists code and name. Field and
// key may differ in name: CASHAC_CODE receives the value of AC_CODE.
FieldEditor account(const char* field, const char* caption)
{
    return {.field = QLatin1String(field), .caption = QLatin1String(caption), .kind = EditorKind::Lookup,
            .lookup = &dmAccounts().cdsAcmasterL, .lookupKeyField = QStringLiteral("AC_CODE"),
            .lookupListFields = QStringLiteral("AC_CODE;AC_NAME")};
}

// Stores AGENTKEY but lists only the name. The default agent and the default cargo agent both
// choose from the same set.
FieldEditor agent(const char* field, const char* caption)
{
    return {.field = QLatin1String(field), .caption = QLatin1String(caption), .kind = EditorKind::Lookup,
            .lookup = &dmShippingLkp().cdsAgentL2, .lookupKeyField = QStringLiteral("AGENTKEY"),
            .lookupListFields = QStringLiteral("AGENTNAME")};
}

// The set is a parameter because air and sea ports come from different sets. Both must have the
// columns PORTKEY, PORTCODE and PORTNAME.
FieldEditor port(const char* field, const char* caption, platform::db::ClientDataSet& ports)
{
    return {.field = QLatin1String(field), .caption = QLatin1String(caption), .kind = EditorKind::Lookup,
            .lookup = &ports, .lookupKeyField = QStringLiteral("PORTKEY"),
            .lookupListFields = QStringLiteral("PORTCODE;PORTNAME")};
}

} // namespace

std::vector<Group> General()
{
    TdmShippingLkp& lookups = dmShippingLkp();
    // The first group is framed, the second has an empty caption and stands beside it without a
    // frame. Qt takes a single & in a caption as a shortcut mark, so it is doubled to show one:
    // "Marks && Nos" reads Marks & Nos. COS_POSTING must stay a check box, since the screen
    // connects to its toggled signal.
    return {
        {"Defaults",
         {agent("AGENTKEY", "Default Agent"), agent("SEA_AGENTKEY", "Default Cargo Agent"),
          port("AIRPORTKEY", "Default Air Port", lookups.cdsAirportL2),
          port("SEAPORTKEY", "Default Sea Port", lookups.cdsPortL2), account("CASHAC_CODE", "Cash Account"),
          account("CREDITAC_CODE", "Credit Account"), account("BANKAC_CODE", "Bank Account"),
          account("COS_AC_CODE", "Cost of Sales Account"), account("ACR_AC_CODE", "Accrued Expense Account"),
          text("AGENTCODE", "Agent Code"), text("VOYAGENTCODE", "Customs Agent Code"),
          {.field = "NOOFBLS", .caption = "No of Bills of Lading", .kind = EditorKind::Number},
          {.field = "DOPAGE", .caption = "No of DO's", .kind = EditorKind::Number}}},
        {"",
         {oneZero("SHOW_CLOSEDJOB", "Show Closed Jobs in search"), oneZero("MFROMC", "Marks && Nos from Container"),
          oneZero("AIRWAYBILL_STOCK", "Airwaybill Stock Control"), yesNo("SINGLE_BL_INV", "Single BL Invoicing"),
          yesNo("SCLINK", "Load Payments to Invoice"), yesNo("INV_SHOWBAS", "Show BAS Column"),
          yesNo("INV_SHOWAGENCY", "Show Agency Column"), yesNo("MESSTYPE", "Show Milestones"),
          yesNo("COS_POSTING", "Accrued Expense / Cost of Sales Posting"), yesNo("UNIQUE_AWBNO", "Unique Master No"),
          yesNo("INVDET_CHARGES_DROPDOWN", "Charges Dropdown in Invoice detail"),
          yesNo("SHOW_PREVIOUS_YEAR_JOBS", "Show Open jobs of Previous financial period"),
          yesNo("EDIT_BACKDATED_CM", "Edit Backdated Cash Memo"),
          yesNo("JOBWISE_CHARGES_FILTER", "Filter Charges by Job Type"),
          yesNo("CHARGES_EDITING_AFTER_INVOICING", "Allow editing of Job Charges after Invoicing"),
          yesNo("CHARGES_SALES_LINK", "Itemwise Sales Account posting (Invoice)"),
          yesNo("MOBILE_DELIVERY", "Mobile Delivery Module"),
          yesNo("ENABLE_SALESAC_EDITING", "Sales Account Editing (Invoice)")}},
    };
}

std::vector<Group> JobSettings()
{
    // The mask list offers one pattern and an empty entry. The doubled backslashes are C++
    // escapes, so the stored text has single ones.
    return {{"",
             {oneZero("MANUAL_JOB_NO", "Manual Job No"), text("JOB_CATEGORY_CAPTION", "Job Category Caption"),
              {.field = "AWBNO_MASK", .caption = "AWB No Mask", .kind = EditorKind::Combo,
               .items = {QStringLiteral("000\\-0000\\ 0000;1;_"), QString()}}}}};
}

// Plain text editors in two framed groups, one for the master and one for the house waybill. What
// is typed here is the wording of a charge, not its amount.
std::vector<Group> Captions()
{
    return {
        {"Master AWB Charges",
         {text("MC_CAPT", "MC Caption"), text("RA_CAPT", "RA Caption"), text("SC_CAPT", "SC Caption"),
          text("ITLEVY_CAPT", "IT Levy Caption"), text("XD_CAPT", "XD Caption"), text("MY_CAPT", "MY Caption"),
          text("AW_CAPT", "AW Caption"), text("TPTN_CAPT", "TPTN Caption"), text("CH_CAPT", "CH Caption"),
          text("CCC_CAPT", "CCC Caption")}},
        {"House AWB Charges",
         {text("WRS_CAPT", "WRS Caption"), text("MISC_CAPT", "Misc Charges Caption"),
          text("OCEAN_FREIGHT_DIFF_CAPT", "Ocean Fr. Diff. Caption"),
          text("ORIGIN_HANDLING_FEE_CAPT", "Origin H. Fee Caption"),
          text("OTHER_CHARGE_CAPT", "Other Charges Caption")}},
    };
}

// Every editor here is a yesNo switch, and a tick only records in the setup row that the field is
// required. A new switch needs a column of the same name in that row.
std::vector<Group> MandatoryFields()
{
    return {
        {"Consignee",
         {yesNo("CONS_CONTACTPERSON_MANDATORY", "Contact Person"), yesNo("CONS_ADDRESS1_MANDATORY", "Address Line 1"),
          yesNo("CONS_ADDRESS2_MANDATORY", "Address Line 2"), yesNo("CONS_ADDRESS3_MANDATORY", "Address Line 3"),
          yesNo("CONS_CITY_MANDATORY", "City"), yesNo("CONS_STATE_MANDATORY", "State"),
          yesNo("CONS_COUNTRY_MANDATORY", "Country"), yesNo("CONS_TELEPHONE_MANDATORY", "Telephone"),
          yesNo("CONS_EMAIL_MANDATORY", "Email")}},
        {"Air Export Job",
         {yesNo("JOB_JOBCATEGORY_MANDATORY", "Job Category"), yesNo("JOB_QUANTITY_MANDATORY", "Quantity"),
          yesNo("JOB_PACKING_MANDATORY", "Packing / UOM"), yesNo("JOB_COMMODITY_MANDATORY", "Commodity Item"),
          yesNo("JOB_GROSSWT_MANDATORY", "Gross wt"), yesNo("JOB_LENGTH_MANDATORY", "Length"),
          yesNo("JOB_WIDTH_MANDATORY", "Width"), yesNo("JOB_HEIGHT_MANDATORY", "Height"),
          yesNo("JOB_TOTALVOLUME_MANDATORY", "Total Volume"), yesNo("BOOKINGPARTY_MANDATORY", "Booking Party"),
          yesNo("BOE_MANDATORY", "BOE")}},
    };
}

} // namespace setupfields
