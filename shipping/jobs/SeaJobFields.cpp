/*
 * Describes the editors of the sea job screens as plain lists of values, one entry for each data
 * field, which the job form turns into panels. No widget is made and no data set is opened here.
 * The header's lookups hold the addresses of lists owned by the shipping lookup module, so that
 * module has to outlive the panels. Each call builds a new vector, so a caller can change its own
 * copy freely.
 */
#include "shipping/jobs/SeaJobFields.h"

#include "shipping/core/S_LkpDataModule.h"

using ui::EditorKind;
using ui::FieldEditor;

// The order of the result is fixed: with exportScreen true it starts MOTHER_VESSEL1, VESSEL_NAME,
// VOYAGE_NO, and with false it starts VESSEL_NAME, VOYAGE_NO.
std::vector<FieldEditor> SeaHeaderFields(bool exportScreen)
{
    TdmShippingLkp& lkp = dmShippingLkp();
    // Key and list field are both VESSELNAME, so the job stores the vessel's name itself, where
    // ports and agents store a key. The entry is a named constant because the mother vessel is a
    // copy of it with another field and caption.
    const FieldEditor vessel = {.field = "VESSEL_NAME", .caption = "Vessel", .kind = EditorKind::Lookup,
                                .lookup = &lkp.cdsVesselL2, .lookupKeyField = "VESSELNAME", .lookupListFields = "VESSELNAME"};
    std::vector<FieldEditor> fields;
    if (exportScreen) {
        FieldEditor mother = vessel;
        mother.field = QStringLiteral("MOTHER_VESSEL1");
        mother.caption = QStringLiteral("Mother Vessel");
        fields.push_back(mother);
    }
    const std::vector<FieldEditor> common = {
        vessel,
        {.field = "VOYAGE_NO", .caption = "Voyage#", .charCase = ui::CharCase::Upper},
        {.field = "ARRDEPDATE", .caption = "Sailing Date", .kind = EditorKind::Date},
        {.field = "LOADING_PORTKEY", .caption = "Port of Loading", .kind = EditorKind::Lookup, .lookup = &lkp.cdsPortL2,
         .lookupKeyField = "PORTKEY", .lookupListFields = "PORTCODE;PORTNAME"},
        {.field = "DISCHARGE_PORTKEY", .caption = "Port of Destination", .kind = EditorKind::Lookup, .lookup = &lkp.cdsPortL2,
         .lookupKeyField = "PORTKEY", .lookupListFields = "PORTCODE;PORTNAME"},
        {.field = "AGENTKEY", .caption = "Shipping Agent", .kind = EditorKind::Lookup, .lookup = &lkp.cdsAgentL2,
         .lookupKeyField = "AGENTKEY", .lookupListFields = "AGENTNAME"},
        {.field = "MASTER_BL_NO", .caption = "Master B/L #", .objectName = "cxDBTextEdit3", .charCase = ui::CharCase::Upper},
        {.field = "SMANCODE", .caption = "Sales Person", .kind = EditorKind::Lookup, .lookup = &lkp.cdsSalesPersonL,
         .lookupKeyField = "SALESMAN_CODE", .lookupListFields = "SALESMAN_NAME;SALESMAN_CODE"},
        {.field = "DEPTCODE", .caption = "Dept", .kind = EditorKind::Lookup, .lookup = &lkp.cdsDeptL,
         .lookupKeyField = "DEPTCODE", .lookupListFields = "DEPTNAME;DEPTCODE"},
        {.field = "NOMINATEDBY", .caption = "Nominated by", .kind = EditorKind::Check, .objectName = "cxDBChkNominatedby"}};
    fields.insert(fields.end(), common.begin(), common.end());
    return fields;
}

// The job form finds some of these editors by field name. It sums the lines of MNO_OF_PACKAGES,
// MGROSS_WT and MMEASUREMENT into NO_PACKAGES, GROSS_WT and MEASUREMENT, so renaming one here cuts
// that link. MEASUREMENT is left as a plain text editor, while the other two totals are number
// editors; the form writes it as text with three decimals.
std::vector<FieldEditor> SeaBLFields()
{
    return {
        {.field = "SHIPPER", .caption = "Shipper", .kind = EditorKind::Memo},
        {.field = "CONSIGNEE", .caption = "Consignee", .kind = EditorKind::Memo},
        {.field = "NOTIFY", .caption = "Notify", .kind = EditorKind::Memo},
        {.field = "MARKS_NO", .caption = "Marks && Numbers", .kind = EditorKind::Memo},
        {.field = "DESC_GOODS", .caption = "Description of Goods", .kind = EditorKind::Memo},
        {.field = "MNO_OF_PACKAGES", .caption = "No of Pkgs", .kind = EditorKind::Memo},
        {.field = "MUNIT", .caption = "Units", .kind = EditorKind::Memo},
        {.field = "MGROSS_WT", .caption = "Weight", .kind = EditorKind::Memo},
        {.field = "MMEASUREMENT", .caption = "Volume", .kind = EditorKind::Memo},
        {.field = "FREIGHT_DESC", .caption = "Notes", .kind = EditorKind::Memo},
        {.field = "FREIGHT_PC", .caption = "Freight", .kind = EditorKind::Radio,
         .choices = {{"Prepaid", "P"}, {"Collect", "C"}}, .columns = 2},
        {.field = "MOVEMENT", .caption = "Movement", .kind = EditorKind::Combo,
         .items = {"FCL / LCL", "FCL / FCL", "LCL / FCL", "LCL / LCL", "CY/CFS", "CY/CY", "CFS/CY", "CFS/CFS"}},
        {.field = "NO_PACKAGES", .caption = "Total Pkgs", .kind = EditorKind::Number},
        {.field = "GROSS_WT", .caption = "Gross Wt (Kg)", .kind = EditorKind::Number, .objectName = "lblGrossWt"},
        {.field = "MEASUREMENT", .caption = "Total Vol(CBM)"}};
}

std::vector<FieldEditor> SeaLandTransportFields()
{
    return {{.field = "LAND_TR_FROM", .caption = "Origin"},
            {.field = "LAND_TR_TO", .caption = "Destination"},
            {.field = "DRIVER_NAME", .caption = "Driver Name"},
            {.field = "TRUCK_NO", .caption = "Truck No", .charCase = ui::CharCase::Upper},
            {.field = "DRIVER_PHONE", .caption = "Phone No"}};
}
