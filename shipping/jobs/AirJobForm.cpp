/*
 * Adapts the sea job screen to air jobs: it supplies the air field names and page contents and
 * adds the behaviour that differs. The free functions describe editors and pages as plain data,
 * with lookups that point into the shared data modules. The form works on two data sets, the job
 * header (ActiveSource) and its houses (DetSource). On top of the base form it checks the master
 * airwaybill number, shows or hides the pallet row, chooses the print routine, fills a job from a
 * carrier shipment and searches air jobs.
 */
#include "shipping/jobs/AirJobForm.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "integrations/services/IntegrationServices.h"
#include "platform/ui/Messages.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/invoicing/ShippingVoucherReports.h"
#include "shipping/jobs/JobLoading.h"
#include "shipping/jobs/SeaJobFields.h"
#include "shipping/jobs/SeaJobParts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using platform::db::ClientDataSet;
using ui::EditorKind;
using ui::FieldEditor;
using Section = TS_SeaJobForm::Section;

namespace {

// Takes the caller's layout by value, overwrites the names that differ for air and returns it.
// Anything not set here keeps the caller's value, so an air screen can still choose its own
// captions and pages.
TS_SeaJobForm::Layout airLayout(TS_SeaJobForm::Layout layout)
{
    layout.houseNoField = QStringLiteral("HAW_NO");
    layout.houseNoCaption = QStringLiteral("HAWB No.");
    layout.masterNoField = QStringLiteral("MAWB_NO");
    layout.goodsField = QStringLiteral("ITEM_DESC");
    layout.salesmanField = QStringLiteral("SMAN_CODE");
    layout.rateField = QStringLiteral("EXCH_RATE");
    layout.originField = QStringLiteral("ORIGIN_PORTKEY");
    layout.destField = QStringLiteral("DEST_PORTKEY");
    layout.detailsCaption = QStringLiteral("Details");
    layout.houseCurrencySelling = true;
    // The layout keeps a pointer to the currency list inside this shared module, so the module
    // must live as long as the form's editors.
    TdmShippingLkp& lkp = dmShippingLkp();
    // The three columns are appended, so they follow whatever house fields the caller has already
    // put in.
    layout.house.push_back({.field = "HAWB_DATE", .caption = "Date", .kind = EditorKind::Date});
    layout.house.push_back({.field = "CURR_CODE", .caption = "Currency", .kind = EditorKind::Lookup, .lookup = &lkp.cdsCurrencyL,
                            .lookupKeyField = "CURRENCY_CODE", .lookupListFields = "CURRENCY_CODE;CURRENCY_NAME"});
    layout.house.push_back({.field = "EXCH_RATE", .caption = "Exch.Rate", .kind = EditorKind::Number});
    return layout;
}

FieldEditor number(const char* field, const char* caption)
{
    return {.field = field, .caption = caption, .kind = EditorKind::Number};
}

} // namespace

// The field stores the PORTKEY while the user picks by port code or name. The editor points at the
// shared list, and does not own it.
FieldEditor AirportField(const char* field, const char* caption)
{
    return {.field = field, .caption = caption, .kind = EditorKind::Lookup, .lookup = &dmShippingLkp().cdsAirportL2,
            .lookupKeyField = "PORTKEY", .lookupListFields = "PORTCODE;PORTNAME"};
}

// Works as AirportField does, with the FLIGHTKEY stored and the airline's short and full name
// shown.
FieldEditor AirlineField(const char* field, const char* caption)
{
    return {.field = field, .caption = caption, .kind = EditorKind::Lookup, .lookup = &dmShippingLkp().cdsAirLineL2,
            .lookupKeyField = "FLIGHTKEY", .lookupListFields = "SHORTNAME;AIRLINE"};
}

// Read-only because the value is a total: the user sees it but cannot type over it.
FieldEditor AirTotalField(const char* field, const char* caption)
{
    return {.field = field, .caption = caption, .kind = EditorKind::Number, .readOnly = true};
}

FieldEditor AirMemoField(const char* field, const char* caption)
{
    return {.field = field, .caption = caption, .kind = EditorKind::Memo};
}

std::vector<FieldEditor> AirFreightFields()
{
    // One list serves both radio groups, so freight and other charges store the same letters: "P"
    // for prepaid and "C" for collect.
    const std::vector<ui::ChoiceItem> paid = {{"Prepaid", "P"}, {"Collect", "C"}};
    return {{.field = "FREIGHT_PC", .caption = "Freight", .kind = EditorKind::Radio, .choices = paid, .columns = 2},
            {.field = "OTHER_PC", .caption = "Others", .kind = EditorKind::Radio, .choices = paid, .columns = 2},
            AirTotalField("TOTAL_PREPAID", "Total Prepaid"),
            AirTotalField("TOTAL_COLLECT", "Total Collect")};
}

std::vector<FieldEditor> AirHeaderFields()
{
    TdmShippingLkp& lkp = dmShippingLkp();
    // The constructor finds this editor by its field name, MAWB_NO, to attach the airwaybill
    // check. Renaming the field here without changing it there would drop the check without an
    // error.
    return {{.field = "MAWB_NO", .caption = "Master Airwaybill No", .objectName = "edtAWB", .charCase = ui::CharCase::Upper},
            {.field = "AGENTKEY", .caption = "Shipping Agent", .kind = EditorKind::Lookup, .lookup = &lkp.cdsAgentL2,
             .lookupKeyField = "AGENTKEY", .lookupListFields = "AGENTNAME"},
            {.field = "SMAN_CODE", .caption = "Sales Person", .kind = EditorKind::Lookup, .lookup = &lkp.cdsSalesPersonL,
             .lookupKeyField = "SALESMAN_CODE", .lookupListFields = "SALESMAN_NAME;SALESMAN_CODE"},
            {.field = "DEPTCODE", .caption = "Dept", .kind = EditorKind::Lookup, .lookup = &lkp.cdsDeptL,
             .lookupKeyField = "DEPTCODE", .lookupListFields = "DEPTNAME;DEPTCODE"},
            {.field = "NOMINATEDBY", .caption = "Nominated by", .kind = EditorKind::Check, .objectName = "cxDBChkNominatedby",
             .checkedValue = 1, .uncheckedValue = 0}};
}

// The customer list is opened when the user drops the box down, so building the screen does not
// have to load it. Typed text is turned to upper case.
FieldEditor AirBookingPartyField()
{
    return {.field = "INVOICE_TO", .caption = "Booking Party", .kind = EditorKind::Lookup, .charCase = ui::CharCase::Upper,
            .lookup = &dmShipping().cdsCustomerL, .lookupKeyField = "AC_CODE", .lookupListFields = "AC_NAME;AC_CODE",
            .beforeDropDown = [] { dmShipping().OpenCustomerL(); }};
}

// Each party takes two editors, a read-only name followed by an address memo without a caption.
// The order of the list keeps the two together.
std::vector<FieldEditor> AirPartyFields()
{
    // The short name beside each address block is the chosen customer's, written by the buttons.
    return {{.field = "SHIPPERNAME", .caption = "Shipper", .readOnly = true}, AirMemoField("SHIPPER", ""),
            {.field = "CONSIGNEENAME", .caption = "Consignee", .readOnly = true}, AirMemoField("CONSIGNEE", ""),
            {.field = "NOTIFYNAME", .caption = "Notify", .readOnly = true}, AirMemoField("NOTIFY", "")};
}

Section AirPackagePage()
{
    TdmShipping& dm = dmShipping();
    return {.caption = "Package Details",
            .fields = {number("NO_OF_PACKAGES", "Quantity"),
                       {.field = "METHOD_OF_PACKING", .caption = "Packing / UOM", .kind = EditorKind::Lookup,
                        .objectName = "cxDBLookupComboBox11", .lookup = &dm.cdsUOML, .lookupKeyField = "UOM_NAME",
                        .lookupListFields = "UOM_NAME"},
                       number("PIECES_ON_PALLET", "Pieces on Pallet"),
                       {.field = "COMMODITY_NO", .caption = "Commodity Item #", .kind = EditorKind::Lookup,
                        .lookup = &dmShippingLkp().cdsCommodity, .lookupKeyField = "HS_CODE",
                        .lookupListFields = "HS_CODE;COMMDESC"},
                       number("GROSS_WT", "Gross wt. (Kg)"),
                       number("CHARGABLE_WT", "Chargeable wt.(Kg)"),
                       number("PKG_LENGTH", "Length (M)"),
                       number("PKG_WIDTH", "Width (M)"),
                       number("PKG_HEIGHT", "Height (M)"),
                       {.field = "TOTAL_VOLUME", .caption = "Total Volume(CBM)"},
                       number("RATE", "Rate"),
                       AirTotalField("TOTAL_CHARGE", "Total Charge")},
            .columns = 2,
            .page = true,
            .side = 2};
}

Section AirMovementPage()
{
    // Air transport on the left, the land leg on the right.
    return {.caption = "Additional Movement",
            .fields = JoinedFields({AirportField("ORIGIN_PORTKEY", "Origin"), AirportField("DEST_PORTKEY", "Destination"),
                                    AirlineField("FLIGHT_KEY", "Carrier"),
                                    {.field = "FLIGHT_NO", .caption = "Flight No", .charCase = ui::CharCase::Upper},
                                    {.field = "FLIGHT_DATE", .caption = "Flight Date", .kind = EditorKind::Date}},
                                   SeaLandTransportFields()),
            .columns = 2,
            .page = true,
            .side = 2};
}

// The flag changes two captions and nothing else: PO_NO is "P.O.#" on an export screen and "Ref#1"
// on the others, and STYLE_NO follows the same pattern. The data goes to the same fields either
// way.
Section AirOtherDetailsPage(bool exportScreen)
{
    return {.caption = "Other Details",
            .fields = {{.field = "PO_NO", .caption = exportScreen ? "P.O.#" : "Ref#1"},
                       {.field = "STYLE_NO", .caption = exportScreen ? "Style #" : "Ref#2"},
                       {.field = "SHIPPER_REF_NO", .caption = "Shipper Ref/SB #"},
                       {.field = "COMMERCIAL_INVNO", .caption = "Comm. Inv. #"},
                       {.field = "BILL_OF_ENTRY1", .caption = "BOE No", .charCase = ui::CharCase::Upper},
                       {.field = "BOE_DATE", .caption = "BOE Date", .kind = EditorKind::Date}},
            .columns = 2,
            .page = true,
            .side = 2};
}

TS_AirJobForm::TS_AirJobForm(JobFamily family, Layout layout, QWidget* parent)
    : TS_SeaJobForm(family, airLayout(std::move(layout)), parent)
{
    // A layout without a master number editor gives null here, and the form then works without the
    // check.
    if (auto* master = editorAs<QLineEdit>(QStringLiteral("MAWB_NO")))
        connect(master, &QLineEdit::editingFinished, this, [this, master] {
            // editingFinished also comes when the user just leaves the field, so a read-only
            // editor is passed over; otherwise browsing a job could raise the message.
            // MAWBValidate reports by throwing, and Qt does not support exceptions that leave a
            // slot, so the call runs inside Guarded.
            if (!master->isReadOnly())
                ui::Guarded([this, master] { MAWBValidate(master->text()); });
        });
    // Two signals are needed: one for moving to another house, the other for a change within the
    // same house, such as choosing another packing method.
    connect(DetSource(), &ClientDataSet::currentChanged, this, [this] { PackingChanged(); });
    connect(DetSource(), &ClientDataSet::rowChanged, this, [this] { PackingChanged(); });
    // The row must be right from the start, before either signal has come.
    PackingChanged();
}

// Shows the pallet row when the current house is packed as "Pallet" and hides it otherwise. The
// comparison is exact, so "PALLET" or an empty method hides the row. Hiding it leaves the stored
// value alone.
void TS_AirJobForm::PackingChanged()
{
    QWidget* pieces = editorOf(QStringLiteral("PIECES_ON_PALLET"), DetSource());
    // Without such an editor, or with one whose parent is not a FieldPanel, there is no row to
    // switch and the method does nothing.
    if (auto* panel = pieces ? qobject_cast<ui::FieldPanel*>(pieces->parentWidget()) : nullptr)
        panel->setRowVisible(QStringLiteral("PIECES_ON_PALLET"),
                             sea_job::text(DetSource(), "METHOD_OF_PACKING") == QLatin1String("Pallet"));
}

// Returns quietly when the number may be used and throws when it is taken, so a caller has to be
// ready for EZnException.
void TS_AirJobForm::MAWBValidate(const QString& value)
{
    const QString number = value.trimmed();
    // A blank number is accepted, and the search for duplicates runs only where the setup value
    // UNIQUE_AWBNO is exactly "Y". Both tests come before the call to the data module, so it is
    // spared when there is nothing to check.
    if (number.isEmpty() || sea_job::lookupSetup("UNIQUE_AWBNO") != QLatin1String("Y"))
        return;
    // The job's own key goes along with the number, so the search knows which job is asking.
    if (dmShipping().HaveUsedAWBNo(ActiveSource()->FieldByName(QStringLiteral("JOB_KEY")).AsInteger(), number))
        throw EZnException(QStringLiteral("This Airwaybill number is already used!"));
}

// Sends the chosen houses to the print routine that belongs to RptType. The names are compared
// exactly: "CAN" goes to PrintAirCAN, while "Can" or a name not listed falls through to
// PrintAirJob, which gets the name itself as its first argument.
void TS_AirJobForm::PrintJobDocument(const QString& RptType, const QString& AddrTo)
{
    const QList<int> houses = SelectedHouses();
    // With no house selected the user is told and nothing is printed, so the routines below get at
    // least one house.
    if (houses.isEmpty()) {
        ui::MessageDlg(QStringLiteral("No AWB's Selected"), ui::MsgType::Information, ui::MsgButton::Ok);
        return;
    }
    const QString jobNo = sea_job::text(ActiveSource(), "JOB_NO");
    const QString type = sea_job::text(ActiveSource(), "JOB_TYPE");
    TdmShippingRpt& reports = dmShippingRpt();
    if (RptType == QLatin1String("Quote"))
        reports.PrintAirQuote(jobNo, type, AddrTo, houses);
    else if (RptType == QLatin1String("Proforma"))
        reports.PrintAirProforma(jobNo, type, AddrTo, houses);
    else if (RptType == QLatin1String("CAN"))
        reports.PrintAirCAN(jobNo, type, AddrTo, houses);
    else if (RptType == QLatin1String("POD"))
        reports.PrintAirPOD(jobNo, type, AddrTo, houses);
    else
        reports.PrintAirJob(RptType, jobNo, type, AddrTo, houses);
}

void TS_AirJobForm::ActiveSourceStateChange()
{
    // The base class runs first because it sets the buttons for the new state; enabling the
    // proforma button before that call could be undone by it.
    TS_SeaJobForm::ActiveSourceStateChange();
    // The proforma invoice may be printed while the job is being edited.
    for (QPushButton* print : printButtonList)
        if (print->objectName() == QLatin1String("btnProformaInvoice"))
            print->setEnabled(true);
}

// Copies the carrier's shipment into the current job and one house. FShipments must be set before
// the call, since it is used without a test. Nothing is posted here: the changes stay in the open
// records until they are saved elsewhere.
void TS_AirJobForm::ApplyCarrierShipment()
{
    ClientDataSet& header = *ActiveSource();
    // The header must be in edit or insert state before the first SetValue. A record already being
    // edited is left as it is, so the user's unsaved entries stay.
    sea_job::editIfBrowsing(header);
    const TShipments& shipment = *FShipments;
    header.FieldByName(QStringLiteral("MAWB_NO")).SetValue(shipment.shipmentTrackingNumber());
    // Fills one party's address, key and short name. The address lookup must come first because it
    // also sets key, which stays 0 if the lookup leaves it alone. The short name is the first
    // seven characters and three dots: "Northern Foods" becomes "Norther...", and a shorter name
    // such as "Acme" gets the dots too.
    const auto party = [&header](const QString& name, const char* memo, const char* keyField, const char* nameField) {
        int key = 0;
        header.FieldByName(QLatin1String(memo)).SetValue(dmShippingLkp().GetConsigneeAddress(name, key));
        header.FieldByName(QLatin1String(keyField)).SetValue(key);
        header.FieldByName(QLatin1String(nameField)).SetValue(name.left(7) + QStringLiteral("..."));
    };
    party(shipment.shipperDetails().name(), "SHIPPER", "SHIPPER_KEY", "SHIPPERNAME");
    party(shipment.receiverDetails().name(), "CONSIGNEE", "CONS_KEY", "CONSIGNEENAME");
    header.FieldByName(QStringLiteral("ITEM_DESC")).SetValue(shipment.description());
    header.FieldByName(QStringLiteral("NO_OF_PACKAGES")).SetValue(shipment.numberOfPieces());
    header.FieldByName(QStringLiteral("GROSS_WT")).SetValue(shipment.ActualWeight());
    // The chargeable weight comes from the shipment's total weight, while gross and reported
    // weight both take the actual weight.
    header.FieldByName(QStringLiteral("CHARGABLE_WT")).SetValue(shipment.totalWeight());
    header.FieldByName(QStringLiteral("REPORTED_WT")).SetValue(shipment.ActualWeight());
    header.FieldByName(QStringLiteral("CARRIAGE_VALUE")).SetValue(QString::number(shipment.value()));
    ClientDataSet& houses = *DetSource();
    // A job without houses gets a new one; otherwise the current house is changed, and the others
    // stay as they are.
    if (houses.IsEmpty())
        houses.Append();
    else
        sea_job::editIfBrowsing(houses);
    // The house gets the same tracking number as the master, since the shipment brings one number
    // for both.
    houses.FieldByName(QStringLiteral("HAW_NO")).SetValue(shipment.shipmentTrackingNumber());
}

// The query text ends in "and" on purpose: SearchJobs has to add a condition to it, and "h" is the
// header's alias for that. The left joins keep jobs that have no house yet, as one row with empty
// house columns. A job with three houses gives three rows, all with the same job_key. The customer
// comes from the house alone, without a fallback to the header. Export screens pass one more
// number, 5, in the last list.
void TS_AirJobForm::btnSearchClick()
{
    // One row per house; the parties and goods are the house's, else the master's.
    SearchJobs(QStringLiteral(
                   "select h.job_no, h.job_date, h.job_type, h.mawb_no, d.haw_no, "
                   "coalesce(sd.custname, sh.custname) as shipper, coalesce(cd.custname, ch.custname) as consignee, "
                   "m.ac_name as customer, cast(substring(coalesce(d.item_desc, h.item_desc) from 1 for 200) as varchar(200)) "
                   "as desc_goods, s.salesman_name, a.agentname as shipping_agent, h.user_id, h.job_key from s_airhdr h "
                   "left join s_airdet d on d.job_key = h.job_key "
                   "left join s_shipcustomer sd on sd.shipcustkey = d.shipper_key "
                   "left join s_shipcustomer sh on sh.shipcustkey = h.shipper_key "
                   "left join s_shipcustomer cd on cd.shipcustkey = d.cons_key "
                   "left join s_shipcustomer ch on ch.shipcustkey = h.cons_key "
                   "left join acmaster m on m.ac_code = d.invoice_to left join salesman s on s.salesman_code = h.sman_code "
                   "left join s_shipagent a on a.agentkey = h.agentkey where h.job_type = :JOB_TYPE and "),
               QStringLiteral("h"), family() == JobFamily::AirExport ? QList<int>{0, 2, 3, 4, 5} : QList<int>{0, 2, 3, 4});
    // Runs after the search has returned, so the screen goes back to its first pages whichever
    // page was open before.
    showFirstPages();
}
