/*
 * Builds the column lists for the quick view's grids, each pairing a field name with its caption
 * in display order, and a list with headings for the party details. The field names must match
 * what the queries of QuickViewSets return, aliases included. The grid functions build a new list
 * per call, while DetailFields hands out one shared constant list.
 */
#include "shipping/reports/QuickViewColumns.h"

#include "app/shared/DisplayFormats.h"

namespace quick_view {

namespace {

// A column with visible false stays in the list, marked hidden, rather than being left out.
ui::GridColumn col(const char* field, const char* caption, bool visible = true)
{
    return {.field = QLatin1String(field), .caption = QLatin1String(caption), .visible = visible};
}

} // namespace

// The rows come from the procedure behind cdsJobList, so a field renamed there has to be renamed
// here too, and in MergedJobFields and the invoice filter where they use it.
std::vector<ui::GridColumn> JobListColumns(const QString& amountFormat)
{
    std::vector<ui::GridColumn> columns{
        col("JOB_DATE", "Job Date"),       col("JOB_NO", "Job No"),           col("DEPTCODE", "Dept"),
        col("JOB_TYPE", "Type", false),    col("JOB_DESC", "Job Type"),       col("STATUS", "Status"),
        col("JOB_CATEGORY", "Category"),   col("MAWB_NO", "MAWB#"),           col("BL_NO", "BL#"),
        col("HAW_NO", "HAWB#"),            col("CONSIGNEE_NAME", "Consignee"), col("SHIPPER_NAME", "Shipper"),
        col("INVNO", "Inv#"),              col("CURR_CODE", "Currency"),      col("AMOUNT", "Amount"),
        col("INVOICE_TO", "Invoice to"),   col("DESC_GOODS", "Description of Goods", false),
        col("MARKS_NO", "Marks and Numbers", false), col("LOADING_PORT", "Loading Port"),
        col("DESTINATION_PORT", "Destination Port"), col("VESSEL", "Vessel"), col("BILL_OF_ENTRY", "BOE No"),
        col("BOE_DATE", "BOE Date"),       col("GROSS_WT", "Gross wt"),       col("CHARGABLE_WT", "Chargeable wt"),
        col("NO_OF_PACKAGES", "No of Pkgs"), col("PO_NO", "PO#", false),      col("SALES_PERSON", "Sales Person"),
        col("USERID", "Created by", false), col("CREATED_ON", "Created on", false),
        col("LUSERID", "Modified by", false), col("MODIFIED_ON", "Modified on", false),
        col("SHIPPING_AGENT", "Shipping Agent", false), col("MUNIT", "Dimension", false)};
    // Settings go on by field name after the list is built, so the columns can be reordered
    // freely. AMOUNT alone takes the caller's format and JOB_DATE alone gets a true flag.
    for (ui::GridColumn& column : columns) {
        if (column.field == QLatin1String("AMOUNT"))
            column.displayFormat = amountFormat;
        column.groupRelativeToToday = column.field == QLatin1String("JOB_DATE");
    }
    return columns;
}

// Each name is also a field of JobListColumns. INVNO and AMOUNT are left out, so equal amounts in
// neighbouring rows stay separate cells.
QStringList MergedJobFields()
{
    return {"JOB_DATE",     "JOB_DESC",      "JOB_NO",       "JOB_CATEGORY", "CONSIGNEE_NAME",
            "SHIPPER_NAME", "INVOICE_TO",    "LOADING_PORT", "DESTINATION_PORT", "CURR_CODE",
            "SALES_PERSON", "VESSEL",        "STATUS",       "MAWB_NO",      "HAW_NO"};
}

// MILESTONE is the alias MilestoneSql gives the milestone's description. That query also returns
// fin_yr_code and job_key, which have no column here.
std::vector<ui::GridColumn> MilestoneColumns()
{
    return {col("MIL_DATE", "Date"),          col("JOB_NO", "Job No"),           col("USER_ID", "User"),
            col("JOB_TYPE", "Job Type", false), col("JOB_DESC", "Job Description"), col("JOB_CATEGORY", "Job Category"),
            col("MILESTONE", "Milestone"),    col("MIL_REMARKS", "Remarks"),     col("LOADING_PORT", "Loading Port"),
            col("DESTINATION_PORT", "Destination Port"), col("MAWB_NO", "MAWB No"), col("HAW_NO", "HAWB No"),
            col("BL_NO", "BL No"),            col("ARRDEPDATE", "Arr.Dep. Date"), col("NO_OF_PACKAGES", "Pkgs"),
            col("MUNIT", "Unit"),             col("GROSS_WT", "Weight"),         col("SHIPPER_NAME", "Shipper"),
            col("CONSIGNEE_NAME", "Consignee"), col("INVOICE_TO", "Customer"),   col("PO_NO", "PO No"),
            col("BILL_OF_ENTRY", "BOE"),      col("BOE_DATE", "BOE Date"),       col("STATUS", "Job Status"),
            col("DESC_GOODS", "Description of Goods"), col("MARKS_NO", "Marks & No"), col("VESSEL", "Vessel")};
}

// CR_LIMIT is the alias the party list query gives to CLIMIT; under the name CLIMIT the column
// would find no field in those rows.
std::vector<ui::GridColumn> PartyListColumns()
{
    return {col("L3_NAME", "Group"),       col("AC_CODE", "A/c Code"),      col("AC_NAME", "A/c Name"),
            col("CONTACT_PERSON", "Contact Person"), col("ADDRESS1", "Address 1"), col("ADDRESS2", "Address 2"),
            col("ADDRESS3", "Address 3"),  col("CITY", "City"),             col("STATE", "State"),
            col("COUNTRY", "Country"),     col("POSTAL_CODE", "Postal Code"), col("TELEPHONE1", "Tel 1"),
            col("TELEPHONE2", "Tel 2"),    col("FACSIMILE", "Facsimile"),   col("EMAIL", "E-mail"),
            col("CR_PERIOD", "Credit Period"), col("CR_LIMIT", "Cr.Limit"),  col("DEFA_CURRENCY", "Currency"),
            col("LOCAL_OVERSEAS", "Local/Overseas"), col("REGNO1", "Reg No 1"), col("REGNO2", "Reg No 2"),
            col("SALESMAN_CODE", "Salesman Code"), col("SALESMAN_NAME", "Salesman")};
}

// NETAMOUNT is worked out in the query as amount less discount: 1000 less 50 shows as 950. Its
// side stands apart in DR_CR. The account name is hidden; the query's rows all belong to one
// account code.
std::vector<ui::GridColumn> TransactionColumns(int baseDecimals)
{
    std::vector<ui::GridColumn> columns{col("AC_NAME", "Account", false), col("TRAN_ABBREV", "Type"),
                                        col("VOUCHER_NO", "Vch#"),        col("VOUCHER_DATE", "Date"),
                                        col("REF_DOC_NO", "Ref#"),        col("REF_DOC_DATE", "Ref. Date"),
                                        col("DEPTCODE", "Dept"),          col("NARRATION", "Narration"),
                                        col("NETAMOUNT", "Amount"),       col("DR_CR", "D/C")};
    for (ui::GridColumn& column : columns)
        if (column.field == QLatin1String("NETAMOUNT"))
            column.displayFormat = GetPlainFormat(baseDecimals);
    return columns;
}

// A heading holds until the next one that isn't null: ADDRESS1 opens Location, and the six fields
// down to POSTAL_CODE follow under it. Moving a row can therefore put it under another heading.
const std::vector<DetailField>& DetailFields()
{
    // Built at the first call and kept to the end of the program, so the reference stays valid.
    // The limit is CLIMIT here, as the details query selects PARTYMAS without aliases.
    static const std::vector<DetailField> fields{
        {"Details", "AC_CODE", "A/c Code"},     {nullptr, "AC_NAME", "A/c Name"},
        {nullptr, "CONTACT_PERSON", "Contact Person"}, {"Location", "ADDRESS1", "Address 1"},
        {nullptr, "ADDRESS2", "Address 2"},     {nullptr, "ADDRESS3", "Address 3"},
        {nullptr, "CITY", "City"},              {nullptr, "STATE", "State"},
        {nullptr, "COUNTRY", "Country"},        {nullptr, "POSTAL_CODE", "Postal Code"},
        {"Communication", "TELEPHONE1", "Tel 1"}, {nullptr, "TELEPHONE2", "Tel 2"},
        {nullptr, "FACSIMILE", "Facsimile"},    {nullptr, "EMAIL", "E-mail"},
        {"Payments", "DEFA_CURRENCY", "Currency"}, {nullptr, "CR_PERIOD", "Credit Period"},
        {nullptr, "BANK", "Bank"},              {nullptr, "AC_NO", "A/c No"},
        {nullptr, "CLIMIT", "Cr.Limit"}};
    return fields;
}

} // namespace quick_view
