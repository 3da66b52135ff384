/*
 * Describes the air export job screen as data and adds what is special to it on top of
 * TS_AirJobForm. The layout is built by free functions and passed to the base constructor; this
 * constructor then adds the stock search and the print buttons. The header comes from ActiveSource
 * and the current house from DetSource, and the checks, the stock picker and the master air
 * waybill prints work on these. Saving passes through CheckBeforeSave, which flushes the editors
 * and then looks for missing fields. The overrides of FormShow and ActiveSourceStateChange call
 * the base first and then adjust the master number's editor.
 */
#include "shipping/jobs/S_AirExport.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/ReportOutput.h"
#include "app/shared/ReportComponents.h"
#include "platform/report/Report.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/invoicing/ShippingVoucherReports.h"
#include "shipping/jobs/AwbStockPicker.h"
#include "shipping/jobs/S_AWBPrintDialog.h"
#include "shipping/jobs/SeaJobParts.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <cmath>

using platform::db::ClientDataSet;
using ui::EditorKind;
using ui::FieldEditor;
using sea_job::text;

namespace {

FieldEditor amount(const char* field, const char* caption)
{
    return {.field = field, .caption = caption, .kind = EditorKind::Number};
}

// A leg of the route as a row: its carrier, flight, departure, destination, type and arrival.
struct Leg
{
    // Carrier and destination are whole editors because the first leg uses lookups for them and
    // the other two use typed codes. The remaining parts need just a column name; these pointers
    // are not copied, so they must point to string literals or other text that outlives the table.
    FieldEditor carrier;
    const char *flightNo, *departure;
    FieldEditor destination;
    const char *type, *arrival;
};

// The legs as a table: one column of editors per part of a leg, one row per leg.
std::vector<FieldEditor> legTable(const std::vector<Leg>& legs)
{
    // The fields are listed part by part, not leg by leg: three legs with six parts give 18
    // editors, the first three being the carriers of legs 1, 2 and 3. The number of calls to each
    // below must match the belowColumns of the Route group, which is 6.
    std::vector<FieldEditor> fields;
    const auto each = [&](auto&& make) {
        for (size_t i = 0; i < legs.size(); ++i) {
            FieldEditor field = make(legs[i]);
            // The leg number counts from 1, so the second leg's flight field reads "(2) Flight
            // No".
            field.caption = QStringLiteral("(%1) ").arg(i + 1) + field.caption;
            fields.push_back(field);
        }
    };
    // Works on a copy of the leg's editor, so its kind, lookup and letter case are kept and just
    // the caption is replaced.
    each([](const Leg& leg) { FieldEditor f = leg.carrier; f.caption = QStringLiteral("Carrier"); return f; });
    each([](const Leg& leg) {
        return FieldEditor{.field = leg.flightNo, .caption = "Flight No", .charCase = ui::CharCase::Upper};
    });
    each([](const Leg& leg) { return FieldEditor{.field = leg.departure, .caption = "Departure Date", .kind = EditorKind::DateTime}; });
    each([](const Leg& leg) { FieldEditor f = leg.destination; f.caption = QStringLiteral("Destination"); return f; });
    each([](const Leg& leg) {
        return FieldEditor{.field = leg.type, .caption = "Type", .kind = EditorKind::ImageCombo,
                           .choices = {{"Scheduled Route", "S"}, {"Actual Route", "A"}}};
    });
    each([](const Leg& leg) { return FieldEditor{.field = leg.arrival, .caption = "Arrival Date", .kind = EditorKind::DateTime}; });
    return fields;
}

// Amounts each under a caption of its own: the captions in the left column, the amounts beside.
std::vector<FieldEditor> captionedAmounts(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    // The captions are editors bound to columns of their own, so their wording is data of the
    // record and not fixed here. Both lists grow together, which keeps each caption level with its
    // amount: the Agent group's four pairs become four captions followed by four amounts, shown in
    // two columns.
    std::vector<FieldEditor> captions, amounts;
    for (const auto& [caption, value] : pairs) {
        captions.push_back({.field = caption, .caption = ""});
        amounts.push_back(amount(value, ""));
    }
    return JoinedFields(captions, amounts);
}

// Evaluated as an argument of the base constructor, so it runs before any member of the form
// exists and must not depend on one.
TS_SeaJobForm::Layout exportLayout()
{
    FieldEditor code2 = {.field = "FLIGHT_CODE2", .charCase = ui::CharCase::Upper};
    // Copied so that the upper case setting carries over; only the column differs. The captions
    // stay empty because legTable fills them in.
    FieldEditor code3 = code2;
    code3.field = QStringLiteral("FLIGHT_CODE3");
    FieldEditor port2 = {.field = "DEST_PORTCODE2", .charCase = ui::CharCase::Upper};
    FieldEditor port3 = port2;
    port3.field = QStringLiteral("DEST_PORTCODE3");
    // Leg 1 stores keys chosen from the airline and airport lookups, while legs 2 and 3 store
    // codes typed in upper case. Code that reads the route has to treat the first leg differently.
    const std::vector<Leg> legs = {
        {AirlineField("FLIGHT_KEY", ""), "FLIGHT_NO", "FLIGHT_DATE", AirportField("DEST_PORTKEY1", ""), "ROUTE_TYPE", "ARRIVAL_DATE"},
        {code2, "FLIGHT_NO2", "FLIGHT_DATE2", port2, "ROUTE_TYPE2", "ARRIVAL_DATE2"},
        {code3, "FLIGHT_NO3", "FLIGHT_DATE3", port3, "ROUTE_TYPE3", "ARRIVAL_DATE3"}};

    TS_SeaJobForm::Layout layout;
    layout.header = AirHeaderFields();
    layout.masterCaption = QStringLiteral("Master");
    layout.houseCaption = QStringLiteral("House");
    // Groups filled by captionedAmounts need two columns, or the captions no longer stand beside
    // their amounts. The carrier's eight pairs make 16 editors, eight in each column, with the
    // total below.
    layout.master = {
        {.fields = JoinedFields(AirPartyFields(),
                                std::vector<FieldEditor>{
                                    AirMemoField("EXTRA_NOTIFIES", "Additional Notify"), AirBookingPartyField(),
                                    {.field = "CARGO_LOC", .caption = "Cargo Stored in", .kind = EditorKind::Radio,
                                     .choices = {{"Location 1", "1"}, {"Location 2", "2"}, {"Shipped", "3"}}, .columns = 3}})},
        {.caption = "Nature of Goods", .fields = {AirMemoField("ITEM_DESC", "")}, .page = true},
        {.caption = "Handling Information", .fields = {AirMemoField("HANDLING_INFO", "")}, .page = true},
        {.caption = "Airline Commission",
         .fields = {amount("AIRLINE_COMM_PERC", "Comm %"), amount("AIRLINE_COMM_ON", "Comm On"),
                    AirTotalField("AIRLINE_COMM_AMOUNT", "Comm Amount")},
         .page = true},
        {.caption = "Package Details",
         .fields = {{.field = "COMMODITY_CODE", .caption = "Commodity Item#"},
                    {.field = "INSURANCE_AMT", .caption = "Insurance Amt"},
                    {.field = "CARRIAGE_VALUE", .caption = "Carriage Value"},
                    {.field = "CUSTOMS_VALUE", .caption = "Customs Value"},
                    amount("NO_OF_PACKAGES", "No of Pieces"),
                    amount("GROSS_WT", "Gross wt."),
                    amount("REPORTED_WT", "Reported wt."),
                    amount("CHARGABLE_WT", "Chargeable wt."),
                    amount("RATE", "Rate"),
                    AirTotalField("TOTAL_CHARGE", "Total Charge"),
                    {.field = "RATE_CLASS", .caption = "Rate Class", .kind = EditorKind::Combo, .items = {"M", "N", "Q", "S"}}},
         .columns = 2,
         .side = 1},
        {.fields = JoinedFields(AirFreightFields(), std::vector<FieldEditor>{amount("TOT_VAL_CHARGE", "Valuation Charge"),
                                                                               amount("TOT_TAX", "Tax")}),
         .columns = 2,
         .side = 1},
        {.caption = "Route",
         .fields = {AirportField("ORIGIN_PORTKEY", "Origin"), AirportField("DEST_PORTKEY", "Destination"),
                    {.field = "ROUTE", .caption = "Route"}},
         .columns = 3,
         .side = 2,
         .below = legTable(legs),
         .belowColumns = 6},
        {.caption = "Other Charges Carrier",
         .fields = captionedAmounts({{"MC_CAPT", "BAS_AMT_CARRIER"}, {"RA_CAPT", "DGR_AMT_CARRIER"}, {"SC_CAPT", "OTHER_AMT_CARRIER"},
                                     {"ITLEVY_CAPT", "ITLEVY"}, {"XD_CAPT", "WRS"}, {"MY_CAPT", "FSC"},
                                     {"OTHER_AMT1_CAPTION", "OTHER_AMT1"}, {"OTHER_AMT2_CAPTION", "OTHER_AMT2"}}),
         .columns = 2,
         .side = 2,
         .below = {AirTotalField("Total_Due_Carrier", "Total")}},
        {.caption = "Agent",
         .fields = captionedAmounts({{"AW_CAPT", "AGENCY_AMT_AGENT"}, {"TPTN_CAPT", "TPTN_AMT_AGENT"}, {"CH_CAPT", "DOC_AMT_AGENT"},
                                     {"CCC_CAPT", "OTHER_AMT_AGENT"}}),
         .columns = 2,
         .side = 2,
         .below = {AirTotalField("Total_Due_Agent", "Total")}}};
    // Several column names, such as CARRIAGE_VALUE, INSURANCE_AMT and WRS, are used in the master
    // groups as well, so a name alone does not tell whether the header or the house is meant. The
    // five captioned charges stand below the values, hence belowColumns of 2 here.
    layout.houseDetails = {
        {.fields = JoinedFields(AirPartyFields(), std::vector<FieldEditor>{AirMemoField("EXTRA_NOTIFIES", "Additional Notify (1)")})},
        {.fields = {AirMemoField("ITEM_DESC", "Nature and Quantity of Goods"),
                    AirMemoField("HANDLING_INFO", "Additional Notify (2) / Handling Information")},
         .side = 1},
        {.caption = "Other Charges",
         .fields = {{.field = "CARRIAGE_VALUE", .caption = "Carriage Value"},
                    {.field = "CUSTOMS_VALUE", .caption = "Customs Value"},
                    {.field = "INSURANCE_AMT", .caption = "Insurance Amount"}},
         .below = captionedAmounts({{"WRS_CAPT", "WRS"}, {"MISC_CAPT", "MISC"}, {"OCEAN_FREIGHT_DIFF_CAPT", "OCEAN_FREIGHT_DIFF"},
                                    {"ORIGIN_HANDLING_FEE_CAPT", "ORIGIN_HANDLING_FEE"}, {"OTHER_CHARGE_CAPT", "OTHER_CHARGE"}}),
         .belowColumns = 2},
        {.fields = AirFreightFields(), .side = 1},
        AirPackagePage(),
        AirMovementPage(),
        AirOtherDetailsPage(true)};
    layout.documentOwner = 77;
    layout.customerRateForm = QStringLiteral("AirExport");
    layout.chargeTag = QStringLiteral("AETAG");
    // AIRLINE_COMM_ON and AIRLINE_COMM_AMOUNT repeat names from the Airline Commission page above;
    // a renamed column has to be changed in both places.
    layout.headerAmounts = {"TOTAL_CHARGE", "TOTAL_PREPAID", "TOTAL_COLLECT", "AIRLINE_COMM_ON"};
    layout.headerShownAmounts = {"AIRLINE_COMM_AMOUNT"};
    layout.houseAmounts = {"TOTAL_CHARGE", "TOTAL_PREPAID", "TOTAL_COLLECT"};
    return layout;
}

// A button's menu of items, each running its handler.
QAction* addItem(QPushButton* button, const QString& caption, const std::function<void()>& handler)
{
    // The first item creates the menu and later ones join it. The menu is a child of the button
    // and is destroyed with it.
    if (!button->menu())
        button->setMenu(new QMenu(button));
    QAction* action = button->menu()->addAction(caption);
    // The button is the context of the connection, so the handler can no longer run once the
    // button is gone.
    QObject::connect(action, &QAction::triggered, button, [handler] { ui::Guarded(handler); });
    return action;
}

// The company's AWBNO_MASK ("000\-0000\ 0000;1;_") as an editor mask: the literals are always
// kept with the number, the last part names the blank.
QString editorMask(const QString& mask)
{
    // The sample mask splits into the pattern, "1" and "_", and the result is the pattern followed
    // by ";_", the form Qt expects. A mask of one or two parts gives the pattern alone, and Qt
    // then uses a space as the blank.
    const QStringList parts = mask.split(QLatin1Char(';'));
    // An empty result makes setInputMask remove the mask, so without a setting the number can be
    // typed freely.
    if (parts.value(0).isEmpty())
        return QString();
    return parts.size() > 2 ? parts[0] + QLatin1Char(';') + parts[2].left(1) : parts[0];
}

} // namespace

TS_AirExportForm::TS_AirExportForm(QWidget* parent) : TS_AirJobForm(JobFamily::AirExport, exportLayout(), parent)
{
    setWindowTitle(QStringLiteral("Air Export"));
    // Panel3, pnlHouse and btnShipper come from the base, so they are used only after its
    // constructor has run.
    btnAWBSearch = sea_job::smallButton(QStringLiteral("..."), "btnAWBSearch", Panel3);
    Panel3->layout()->addWidget(btnAWBSearch);
    bindClick(btnAWBSearch, [this] { btnAWBSearchClick(); });
    // A new house's number hands over to the search of its shipper.
    pnlHouse->setFocusAfter(QStringLiteral("HAW_NO"), btnShipper);

    // Both helpers bind the document code when the button is made. The code is kept as a bare
    // pointer, so it must be a string literal. With send the addressee is fixed as well, while
    // addressed receives it at the click.
    const auto send = [this](const char* code, const char* addrTo = "") {
        return [this, code, addrTo] { PrintJobDocument(QLatin1String(code), QLatin1String(addrTo)); };
    };
    const auto addressed = [this](const char* code) {
        return [this, code](const QString& to) { PrintJobDocument(QLatin1String(code), to); };
    };
    btnPrintManifest = addPrintButton(QStringLiteral("Manifest"), "btnPrintManifest", 0, 0, send("Manifest"));
    btnPrintPreAlert = addPrintButton(QStringLiteral("Pre-Alert"), "btnPrintPreAlert", 0, 1, send("PRE"));
    // No click handler is given because the button opens a menu. Of its three items only the
    // pre-printed one goes through PrintMAWB and so can offer the stock update; the other two
    // print the report themselves.
    btnPrintMAWB = addPrintButton(QStringLiteral("Master Airwaybill"), "btnPrintMAWB", 1, 0, {});
    PlainPaper1 = addItem(btnPrintMAWB, QStringLiteral("Plain Paper"), [this] { PlainPaper1Click(); });
    PreprintedPaper1 = addItem(btnPrintMAWB, QStringLiteral("Pre-printed Paper"), [this] { PrintMAWB(1); });
    CBV1 = addItem(btnPrintMAWB, QStringLiteral("Courier Baggage Voucher"), [this] { CBV1Click(); });
    btnPrintHAWB = addPrintButton(QStringLiteral("House Airwaybill"), "btnPrintHAWB", 1, 1, {});
    // The addressee argument carries the choice of paper here: "0" for plain and "1" for
    // pre-printed.
    addItem(btnPrintHAWB, QStringLiteral("Plain Paper"), send("AWB", "0"));
    addItem(btnPrintHAWB, QStringLiteral("Pre-printed Paper"), send("AWB", "1"));
    btnPrintJobCard = addPrintButton(QStringLiteral("Job Card"), "btnPrintJobCard", 2, 0, send("JobCard"));
    btnPrintQuotation = addAddresseeButton(QStringLiteral("Quotation"), "btnPrintQuotation", 2, 1, addressed("Quote"));
    btnProformaInvoice = addAddresseeButton(QStringLiteral("Proforma Invoice"), "btnProformaInvoice", 3, 0, addressed("Proforma"));
}

void TS_AirExportForm::FormShow()
{
    // The mask is read from the setup at each show, so a changed setting takes effect without
    // building the form again.
    TS_AirJobForm::FormShow();
    if (auto* master = editorAs<QLineEdit>(QStringLiteral("MAWB_NO")))
        master->setInputMask(editorMask(sea_job::lookupSetup("AWBNO_MASK")));
}

void TS_AirExportForm::ActiveSourceStateChange()
{
    TS_AirJobForm::ActiveSourceStateChange();
    if (!btnAWBSearch)
        return;  // still being built
    // With the stock switch at 1, an open entry has the search button enabled and the number
    // locked; with the switch off, both can be used. Outside editing both are blocked.
    const bool isEditing = editing();
    btnAWBSearch->setEnabled(isEditing);
    // With the stock switch on the master number comes from the stock picker only.
    if (auto* master = dynamic_cast<ui::DataAware*>(editorOf(QStringLiteral("MAWB_NO"))))
        master->setEditorReadOnly(!isEditing || dmShipping().gvSP_AWBstock == 1);
}

void TS_AirExportForm::btnAWBSearchClick()
{
    QString number;
    // A cancelled pick leaves the header untouched and does not put it into edit.
    if (!PickFreeAWBNo(jobType(), number))
        return;
    ClientDataSet& header = *ActiveSource();
    // A field can be set only while its record is being edited, so a header in browse is switched
    // first. Writing to the data set also works when the editor is read-only. Nothing is marked as
    // issued here; PrintMAWB does that after asking.
    sea_job::editIfBrowsing(header);
    header.FieldByName(QStringLiteral("MAWB_NO")).SetValue(number);
}

bool TS_AirExportForm::ValidateMandatoryFields()
{
    // The checks read the current records, so of several houses just the one now selected is
    // examined. The department is required in every case; each other check depends on a setting.
    const ClientDataSet* header = ActiveSource();
    const ClientDataSet* house = DetSource();
    // Only a capital "Y" turns a check on; any other value, a blank included, leaves it off.
    const auto on = [](const char* setting) { return sea_job::lookupSetup(setting) == QLatin1String("Y"); };
    // Without an open house record the value is 0, so a job with no house is reported as lacking
    // each required measure.
    const auto number = [house](const char* column) {
        return house->Active() && !house->IsEmpty() ? house->FieldByName(QLatin1String(column)).AsFloat() : 0.0;
    };
    QString list;
    int count = 0;
    // The texts passed in start with a full stop because the number is put directly before them:
    // the first one becomes "1. Department not selected".
    const auto missing = [&list, &count](const QString& what) {
        list += QString::number(++count) + what + QLatin1Char('\n');
    };
    if (text(header, "DEPTCODE").isEmpty())
        missing(QStringLiteral(". Department not selected"));
    if (on("BOOKINGPARTY_MANDATORY")) {
        // Header and house must both name the party, yet they share one message, so the list does
        // not tell which one is blank.
        if (text(header, "INVOICE_TO").isEmpty() || text(house, "INVOICE_TO").isEmpty())
            missing(QStringLiteral(". Booking Party not selected"));
        // The header's party goes to the accounts module even when the house's is missing and the
        // list already has an entry for it.
        if (!text(header, "INVOICE_TO").isEmpty())
            dmAccounts().ValidateCustomer(text(header, "INVOICE_TO"), 0, 0, 1);
    }
    // The message uses the label's own text where there is one, so it calls the field what the
    // screen calls it.
    if (on("JOB_JOBCATEGORY_MANDATORY") && text(header, "JOB_CATKEY").isEmpty())
        missing(QStringLiteral(". ") + (JobCatLabel ? JobCatLabel->text() : QStringLiteral("Job Category")) +
                QStringLiteral(" not selected"));
    // The quantity is rounded to a whole number first: 0.4 counts as not entered, 0.5 becomes 1
    // and passes. The measures below are compared with exactly 0, so a weight of 0.4 is accepted.
    if (on("JOB_QUANTITY_MANDATORY") && std::lround(number("NO_OF_PACKAGES")) == 0)
        missing(QStringLiteral(". Quantity not entered"));
    if (on("JOB_PACKING_MANDATORY") && text(house, "METHOD_OF_PACKING").isEmpty())
        missing(QStringLiteral(". Packing / UOM not entered"));
    if (on("JOB_COMMODITY_MANDATORY") && text(house, "COMMODITY_NO").isEmpty())
        missing(QStringLiteral(". Commodity item not entered"));
    const std::pair<const char*, const char*> measures[] = {{"JOB_GROSSWT_MANDATORY", "GROSS_WT"},
                                                            {"JOB_LENGTH_MANDATORY", "PKG_LENGTH"},
                                                            {"JOB_WIDTH_MANDATORY", "PKG_WIDTH"},
                                                            {"JOB_HEIGHT_MANDATORY", "PKG_HEIGHT"}};
    // Matched with measures by position: index 1 joins JOB_LENGTH_MANDATORY, PKG_LENGTH and ".
    // Length not entered". The loop takes its length from measures, so a new measure needs its
    // text at the same place here.
    const char* measureTexts[] = {". Gross weight not entered", ". Length not entered", ". Width not entered",
                                  ". Height not entered"};
    for (size_t i = 0; i < std::size(measures); ++i)
        if (on(measures[i].first) && number(measures[i].second) == 0)
            missing(QLatin1String(measureTexts[i]));
    // The volume is tested for blank text, not for a number equal to 0 as the measures are.
    if (on("JOB_TOTALVOLUME_MANDATORY") && text(house, "TOTAL_VOLUME").isEmpty())
        missing(QStringLiteral(". Total Volume not entered"));
    // One setting covers two fields and can add two entries to the list.
    if (on("BOE_MANDATORY")) {
        if (text(house, "BILL_OF_ENTRY1").isEmpty())
            missing(QStringLiteral(". BOE not entered"));
        if (text(house, "BOE_DATE").isEmpty())
            missing(QStringLiteral(". BOE Date not entered"));
    }
    if (list.isEmpty())
        return true;
    // All the gaps found appear in one box, so the user can fill them before the next attempt to
    // save.
    ui::MessageDlg(list + QLatin1Char('\n') + QStringLiteral("Please fix the above error(s), then save"), ui::MsgType::Error,
                   ui::MsgButton::Ok);
    return false;
}

bool TS_AirExportForm::CheckBeforeSave()
{
    // Without this the check would miss a value typed into the editor that still has the focus.
    ui::flushEditors(this);
    return ValidateMandatoryFields();
}

void TS_AirExportForm::PrintMAWB(int formatIndex)
{
    const ClientDataSet* header = ActiveSource();
    if (header->IsEmpty())
        return;
    // The document is shown first and the stock question follows.
    dmShippingRpt().ShowMAWB(header->FieldByName(QStringLiteral("JOB_KEY")).AsInteger(), formatIndex);
    TdmShipping& dm = dmShipping();
    const QString number = text(header, "MAWB_NO");
    // The tests run from left to right, so the question appears only with the stock switch on and
    // a number that can still be issued. On No the stock stays as it is and the document has been
    // shown all the same.
    if (dm.gvSP_AWBstock == 1 && dm.AWBIssuable(number) &&
        ui::MessageDlg(QStringLiteral("Update Airwaybill Stock?"), ui::MsgType::Confirmation,
                       ui::MsgButton::Yes | ui::MsgButton::No) == ui::MsgButton::Yes)
        dm.MarkAWBIssued(number, text(header, "JOB_NO"));
}

void TS_AirExportForm::PlainPaper1Click()
{
    // The dialog opens before the header is looked at. A first entry of "0" means there is nothing
    // to print.
    const TPrintCopies copies = ShowAWBPrintDialog();
    if (copies[0] == QLatin1String("0") || ActiveSource()->IsEmpty())
        return;
    TdmShippingRpt& reports = dmShippingRpt();
    // Called before cdsMAWB is read, because the notify text and the number below are taken from
    // that set. Keep this order.
    report::Report& report = reports.RptMAWB1(ActiveSource()->FieldByName(QStringLiteral("JOB_KEY")).AsInteger());
    report.documentName = QStringLiteral("MAWB");
    SetReportComponentText(QStringLiteral("MAWBNotify"),
                           QStringLiteral("Notify:\n") + reports.cdsMAWB.FieldByName(QStringLiteral("NOTIFY")).AsString(), report);
    // CBV1Click puts a heading into the component of this name on the report from the same
    // RptMAWB1 call; here it is blanked for the air waybill.
    SetReportComponentText(QStringLiteral("AWBhdg2"), QString(), report);
    SetReportComponentText(QStringLiteral("AWBNo"), reports.cdsMAWB.FieldByName(QStringLiteral("MAWB_NO1")).AsString(), report);
    PrintReportCopies(report, copies);
}

void TS_AirExportForm::CBV1Click()
{
    if (ActiveSource()->IsEmpty())
        return;
    TdmShippingRpt& reports = dmShippingRpt();
    report::Report& report = reports.RptMAWB1(ActiveSource()->FieldByName(QStringLiteral("JOB_KEY")).AsInteger());
    report.documentName = QStringLiteral("CBV");
    const ClientDataSet& data = reports.cdsMAWB;
    QString number = data.FieldByName(QStringLiteral("MAWB_NO1")).AsString();
    const QString origin = data.FieldByName(QStringLiteral("ORIGIN_PORTCODE")).AsString().trimmed();
    // The origin's port code inside the number gives way to "CBV": with origin XYZ, a number
    // 123-XYZ-4567 would become 123-CBV-4567. Every occurrence is replaced, with letter case
    // respected. The test for a blank origin is needed because Qt, asked to replace an empty
    // string, inserts the new text around each character.
    if (!origin.isEmpty())
        number.replace(origin, QStringLiteral("CBV"));
    SetReportComponentText(QStringLiteral("MAWBNotify"), QStringLiteral("Notify:\n") + data.FieldByName(QStringLiteral("NOTIFY")).AsString(),
                           report);
    SetReportComponentText(QStringLiteral("AWBhdg2"), QStringLiteral("COURIER BAGGAGE VOUCHER"), report);
    SetReportComponentText(QStringLiteral("AWBNo"), number, report);
    // Unlike the plain paper print, the voucher has no dialog for choosing copies.
    PrintReportEx(report, false);
}
