// The fields of the document's header and the columns of its two line grids, with their lookups,
// and the amount formats that follow the decimals of the document's currency.
#include "shipping/invoicing/S_InvBase.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/DisplayFormats.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldPanel.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"

#include <QTableView>

using platform::db::ClientDataSet;

namespace {

// True only when the setup table is open and the column holds a capital Y once blanks are trimmed:
// "Y " counts as on, while "y", "N" and an empty value count as off. The open test comes first, so
// a closed setup reads as off without the column being touched.
bool setupOn(const char* column)
{
    const ClientDataSet& setup = dmShipping().cdsSetup;
    return setup.Active() && setup.FieldByName(QLatin1String(column)).AsString().trimmed() == QLatin1String("Y");
}

// Sets one number format on the named fields of a set. A closed set is left alone, and a name the
// set does not have is passed over, so a caller may list fields that exist only in some layouts.
// The set is const here, yet its fields are changed through the pointers FindField returns.
void formatFields(const ClientDataSet& set, std::initializer_list<const char*> names, const QString& format, bool display)
{
    if (!set.Active())
        return;
    for (const char* name : names)
        if (platform::db::Field* field = set.FindField(QLatin1String(name))) {
            // The edit format is set in every case; the display format follows only when display
            // is true.
            field->SetEditFormat(format);
            if (display)
                field->SetDisplayFormat(format);
        }
}

} // namespace

// Declares the header rows in the order listed. Captions and field names do not match one to one:
// "Our Ref#" edits REMARKS, while the row captioned "Remarks" edits REMARKS2 and REMARKS1 follows
// it without a caption. The letters behind "Addressed to" are what the record stores, and
// showAddressee compares with "O", so a changed letter must be changed there too.
std::vector<ui::FieldEditor> TS_InvBaseForm::HeaderFields()
{
    TdmShippingLkp& lookups = dmShippingLkp();
    // The lookups are passed as pointers to sets of the shared data modules, so those sets must
    // outlive the panel built from this list.
    return {
        {.field = "VOUCHER_DATE", .caption = "Inv date", .kind = ui::EditorKind::Date},
        {.field = "CURR_CODE", .caption = "Currency", .kind = ui::EditorKind::Lookup, .lookup = &lookups.cdsCurrencyL,
         .lookupKeyField = "CURRENCY_CODE", .lookupListFields = "CURRENCY_CODE;CURRENCY_NAME"},
        {.field = "EXCH_RATE", .caption = "Rate", .kind = ui::EditorKind::Number},
        {.field = "REMARKS", .caption = "Our Ref#"},
        {.field = "COMM_INV_NO", .caption = "Your Ref#"},
        {.field = "SMANCODE", .caption = "Salesman", .kind = ui::EditorKind::Lookup, .lookup = &lookups.cdsSalesPersonL,
         .lookupKeyField = "SALESMAN_CODE", .lookupListFields = "SALESMAN_NAME;SALESMAN_CODE"},
        {.field = "DUE_DATE", .caption = "Due date", .kind = ui::EditorKind::Date},
        {.field = "ADDR_TO", .caption = "Addressed to", .kind = ui::EditorKind::Radio,
         .choices = {{"Shipper", "S"}, {"Consignee", "C"}, {"Notify", "N"}, {"Other", "O"}, {"Party", "P"}}, .columns = 5},
        {.field = "AC_CODE", .caption = "Customer", .kind = ui::EditorKind::Button, .charCase = ui::CharCase::Upper},
        {.field = "SALESAC_CODE", .caption = "A/c ", .kind = ui::EditorKind::Lookup, .lookup = &dmAccounts().cdsAcmasterL,
         .lookupKeyField = "AC_CODE", .lookupListFields = "AC_NAME;AC_CODE"},
        {.field = "REMARKS2", .caption = "Remarks"},
        {.field = "REMARKS1", .caption = ""},
    };
}

// The job type is chosen by its description but stored as JOB_TYPE. The job and house numbers are
// button editors, so that a search can be attached to them.
std::vector<ui::FieldEditor> TS_InvBaseForm::JobFields()
{
    return {
        {.field = "JOB_TYPE", .caption = "Job Type", .kind = ui::EditorKind::Lookup, .lookup = &dmShippingLkp().cdsJobNoL,
         .lookupKeyField = "JOB_TYPE", .lookupListFields = "JOB_DESC;JOB_TYPE"},
        {.field = "JOB_NO", .caption = "Job #", .kind = ui::EditorKind::Button},
        {.field = "JOB_DATE", .caption = "Job Date", .kind = ui::EditorKind::Date},
        {.field = "MASTER_NO", .caption = "Master #"},
        {.field = "HOUSE_NO", .caption = "House #", .kind = ui::EditorKind::Button},
        {.field = "ORIGIN_CODE", .caption = "Origin"},
        {.field = "DEST_CODE", .caption = "Destination"},
        {.field = "GROSS_WT", .caption = "Gross Wt.", .kind = ui::EditorKind::Number},
        {.field = "CHARGEABLE_WT", .caption = "Chargeable Wt.", .kind = ui::EditorKind::Number},
        {.field = "TOTAL_VOL", .caption = "Volume"},
        {.field = "NO_OF_PACKAGE", .caption = "No of Pkgs", .kind = ui::EditorKind::Number},
    };
}

// Builds the columns for one of two grid layouts, with tax or without. Both start with the same
// charge and narration columns; the rest differ in fields, captions and in what may be typed. The
// plain layout also reads the setup switches, so a changed switch shows only after the columns are
// built again.
std::vector<ui::GridColumn> TS_InvBaseForm::LineColumns(bool taxGrid)
{
    TdmShipping& dm = dmShipping();
    // The button handler captures this form, so the columns must not be used after the form is
    // gone.
    const auto narration = [this](ui::DataGrid&) { SelectNarration(); };
    // The tax layout always shows this column; the plain one shows it only when
    // INVDET_CHARGES_DROPDOWN is on. The line stores CHARGEKEY, and the cell shows the CHARGENAME
    // found for it.
    const ui::GridColumn charge{.field = "CHARGEKEY", .caption = taxGrid ? "Charge" : "Account",
                                .visible = taxGrid || setupOn("INVDET_CHARGES_DROPDOWN"), .editor = ui::ColumnEditor::Lookup,
                                .lookup = &dmShippingLkp().cdsChargesL2, .lookupKeyField = "CHARGEKEY",
                                .lookupListField = "CHARGENAME", .lookupMatch = ui::LookupMatch::Contains, .showListText = true};
    const ui::GridColumn text{.field = "NARRATION", .caption = "Narration", .editor = ui::ColumnEditor::Button,
                              .onButton = narration};
    // Makes a column with a sum in the footer. It can be edited unless readOnly is passed, which
    // is how the computed amounts are kept from being typed over.
    const auto sum = [](const char* field, const char* caption, bool readOnly = false) {
        return ui::GridColumn{.field = field, .caption = caption, .readOnly = readOnly, .summary = ui::SummaryKind::Sum};
    };
    // The line's total is its freight, BAS and agency added up by the line's rules.
    if (taxGrid)
        return {charge,
                text,
                {.field = "WEIGHT", .caption = "Qty"},
                {.field = "UOM_CODE", .caption = "Unit", .editor = ui::ColumnEditor::Lookup, .lookup = &dm.cdsUOML,
                 .lookupKeyField = "UOM_CODE", .lookupListField = "UOM_CODE"},
                {.field = "RATE", .caption = "Price"},
                sum("TOTAL", "Amount", true),
                {.field = "TAX_CODE", .caption = "Tax", .editor = ui::ColumnEditor::Lookup, .lookup = &dmAccounts().cdsTaxL,
                 .lookupKeyField = "TAX_CODE", .lookupListField = "TAX_CODE"},
                {.field = "TAX_PERC", .caption = "%", .readOnly = true},
                sum("taxamount", "Tax Amount", true),
                sum("netamount", "Total", true)};
    // UOM_CODE takes its values from the package list here (PKG_CODE), but from the unit list in
    // the tax layout. A code picked in one layout therefore need not be found by the lookup of the
    // other.
    return {charge,
            text,
            {.field = "UOM_CODE", .caption = "Unit", .editor = ui::ColumnEditor::Lookup, .lookup = &dm.cdsPackageL,
             .lookupKeyField = "PKG_CODE", .lookupListField = "PKG_DESCRIPTION", .showListText = true},
            {.field = "WEIGHT", .caption = "Qty/Weight"},
            {.field = "RATE", .caption = "Rate"},
            sum("FREIGHT", "Freight"),
            [&] {
                // With the switch off the column is hidden but still in the list, so the column
                // order stays the same for each setup.
                ui::GridColumn bas = sum("BAS", "BAS");
                bas.visible = setupOn("INV_SHOWBAS");
                return bas;
            }(),
            [&] {
                ui::GridColumn agency = sum("AGENCY", "Agency");
                agency.visible = setupOn("INV_SHOWAGENCY");
                return agency;
            }(),
            sum("TOTAL", "Total", true)};
}

// Takes the format from the currency of the current header record, so it has to run again when
// another document is opened or its currency changes. With the header closed there is no currency
// to go by and nothing is changed.
void TS_InvBaseForm::ApplyAmountFormats()
{
    TdmShipping& dm = dmShipping();
    if (!dm.cdsInvHdr.Active())
        return;
    const QString format = GetAmountFormat(dm.cdsInvHdr.FieldByName(QStringLiteral("CURR_CODE")).AsString());
    formatFields(dm.cdsInvHdr, {"AMOUNT", "DISCOUNT", "TOTAL_AMOUNT"}, format, true);
    // TAX_AMOUNT gets only the edit format; its display format stays as it was.
    formatFields(dm.cdsInvHdr, {"TAX_AMOUNT"}, format, false);
    formatFields(dm.cdsInvDet, {"RATE", "FREIGHT", "BAS", "AGENCY", "TOTAL", "taxamount", "netamount"}, format, true);
    // These editors hold a display format of their own, so it is set on them as well as on the
    // fields. An amount without a number editor in the panel is skipped.
    for (const char* amount : {"AMOUNT", "DISCOUNT", "TOTAL_AMOUNT"})
        if (auto* edit = pnlTotals->editorAs<ui::DbNumberEdit>(QLatin1String(amount)))
            edit->setDisplayFormat(format);
    // The cells and the footer sums are drawn again in the new format.
    cxGrdInvDet->view()->viewport()->update();
    cxGrdInvDet->update();
}
