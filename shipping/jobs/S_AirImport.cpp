/*
 * Puts together the air import job screen from a layout description and a few controls of its own.
 * The layout goes to the base constructor, which builds the pages; the constructor here then looks
 * up finished editors and panels by name or position and adds the arrival heading, the arrival
 * button and the print buttons. Clicking the arrival button reads the current house and writes one
 * padded text line back into it through ArrivalLine. CheckBeforeSave decides from the active
 * record whether a save may go ahead.
 */
#include "shipping/jobs/S_AirImport.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/jobs/SeaJobParts.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

using platform::db::ClientDataSet;
using ui::EditorKind;
using ui::FieldEditor;
using sea_job::text;

namespace {

const char* const ArrivalHeading = "Flight  Flight#    Arrival.date   No of Pcs Gross wt.  Intimation.   Date";

// Evaluated as an argument to the base constructor, so the whole description is ready before any
// widget exists. Field names are the link to the rest of the code: the constructor finds the
// arrival memo by the name given here, and renaming it here alone would silently drop the heading.
TS_SeaJobForm::Layout importLayout()
{
    TS_SeaJobForm::Layout layout;
    layout.header = AirHeaderFields();
    layout.masterCaption = QStringLiteral("Master Airway Bill");
    layout.houseCaption = QStringLiteral("House Airway Bill");
    layout.masterBookingSearch = true;
    layout.master = {
        {.fields = JoinedFields(AirPartyFields(), std::vector<FieldEditor>{AirBookingPartyField()})},
        {.fields = {AirportField("ORIGIN_PORTKEY", "Origin"), AirportField("DEST_PORTKEY", "Destination"),
                    AirlineField("FLIGHT_KEY", "Carrier"),
                    {.field = "FLIGHT_NO", .caption = "Flight No", .charCase = ui::CharCase::Upper},
                    {.field = "FLIGHT_DATE", .caption = "Arrival Date", .kind = EditorKind::Date}},
         .side = 1},
        {.fields = {AirMemoField("ITEM_DESC", "Nature and Quantity of Goods"),
                    AirMemoField("HANDLING_INFO", "Description - Other Charges")}},
        {.fields = JoinedFields(std::vector<FieldEditor>{{.field = "RATE", .caption = "Rate", .kind = EditorKind::Number},
                                                         {.field = "CHARGABLE_WT", .caption = "Chargeable wt.", .kind = EditorKind::Number},
                                                         {.field = "NO_OF_PACKAGES", .caption = "No of Pieces", .kind = EditorKind::Number},
                                                         {.field = "GROSS_WT", .caption = "Gross wt.", .kind = EditorKind::Number},
                                                         AirTotalField("TOTAL_CHARGE", "Total Charge"),
                                                         {.field = "OTHER_AMT_AGENT", .caption = "Other Charge", .kind = EditorKind::Number}},
                                AirFreightFields()),
         .columns = 2,
         .side = 1}};
    // ARRIVAL_DETAILS and INTIMATION_DATE share a page because the arrival line is made from the
    // date entered beside it.
    layout.houseDetails = {
        {.fields = AirPartyFields()},
        {.fields = {AirMemoField("ITEM_DESC", "Nature and Quantity of Goods"),
                    AirMemoField("HANDLING_INFO", "Description - Other Charges")},
         .side = 1},
        {.fields = {{.field = "ARRIVAL_DETAILS", .caption = "", .kind = EditorKind::Memo},
                    {.field = "INTIMATION_DATE", .caption = "New Intimation Date", .kind = EditorKind::Date}}},
        {.fields = AirFreightFields(), .side = 1},
        AirPackagePage(),
        AirMovementPage(),
        AirOtherDetailsPage(false)};
    layout.documentOwner = 75;
    layout.customerRateForm = QStringLiteral("AirImport");
    layout.chargeTag = QStringLiteral("AITAG");
    layout.mobileDelivery = true;
    layout.houseCurrencyAmounts = true;
    return layout;
}

} // namespace

// A missing column counts as empty text, since value() returns an empty string past the end of the
// list, so a short list still gives a full-length line. Columns beyond the sixth are ignored. The
// result has at least 8 + 14 + 14 + 22 + 18 + 14 = 90 characters.
QString ArrivalLine(const QStringList& columns)
{
    static const int widths[] = {8, 14, 14, 22, 18, 14};
    QString line;
    // Padding never cuts: a 16-character flight number in its 14-character column stays whole and
    // pushes the later columns two places to the right.
    for (int i = 0; i < int(std::size(widths)); ++i)
        line += columns.value(i).leftJustified(widths[i], QLatin1Char(' '));
    return line;
}

// The body relies on the base constructor having created btnNotify and the editors, because it
// attaches to them.
TS_AirImportForm::TS_AirImportForm(QWidget* parent) : TS_AirJobForm(JobFamily::AirImport, importLayout(), parent)
{
    setWindowTitle(QStringLiteral("Air Import"));
    btnAddArrival = sea_job::smallButton(QStringLiteral("Previous Arrivals"), "btnAddArrival", btnNotify->parentWidget());
    // The new button goes in front of the row's last item: with four items it takes index 3 and
    // the old last one moves to 4. If the panel's first layout item is not a box layout, the cast
    // gives null and the button is not put into a row.
    if (auto* row = qobject_cast<QBoxLayout*>(btnNotify->parentWidget()->layout()->itemAt(0)->layout()))
        row->insertWidget(row->count() - 1, btnAddArrival);
    bindClick(btnAddArrival, [this] { btnAddArrivalClick(); });
    // The arrival line's columns line up with its heading only in a fixed-pitch font.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A layout without this editor gives null here, and the font and heading are then both left
    // out.
    if (QWidget* arrivals = editorOf(QStringLiteral("ARRIVAL_DETAILS"))) {
        arrivals->setFont(fixed);
        auto* form = qobject_cast<QFormLayout*>(arrivals->parentWidget()->layout());
        int row = 0;
        QFormLayout::ItemRole role;
        if (form) {
            // The memo's row is read before the insert, because the heading takes over that row
            // and pushes the memo down one: a memo in row 0 ends up in row 1 under its heading.
            form->getWidgetPosition(arrivals, &row, &role);
            auto* heading = new QLabel(QLatin1String(ArrivalHeading), arrivals->parentWidget());
            heading->setObjectName(QStringLiteral("lblArrivalHeading"));
            heading->setFont(fixed);
            form->insertRow(row, heading);
        }
    }
    // A new house's number hands over to its shipper.
    if (QWidget* shipper = editorOf(QStringLiteral("SHIPPER"), DetSource()))
        pnlHouse->setFocusAfter(QStringLiteral("HAW_NO"), shipper);

    // The inner lambdas copy the code pointer, because they run on clicks long after this
    // constructor has returned. That works only while the codes are string literals, which live as
    // long as the program.
    const auto send = [this](const char* code) { return [this, code] { PrintJobDocument(QLatin1String(code), QString()); }; };
    const auto addressed = [this](const char* code) {
        return [this, code](const QString& to) { PrintJobDocument(QLatin1String(code), to); };
    };
    btnPrintCAN = addAddresseeButton(QStringLiteral("Cargo Arrival Notice"), "btnPrintCAN", 0, 0, addressed("CAN"));
    btnPrintManifest = addPrintButton(QStringLiteral("Manifest"), "btnPrintManifest", 0, 1, send("Manifest"));
    btnPrintJobCard = addPrintButton(QStringLiteral("Job Card"), "btnPrintJobCard", 1, 0, send("JobCard"));
    btnPrintQuotation = addAddresseeButton(QStringLiteral("Quotation"), "btnPrintQuotation", 1, 1, addressed("Quote"));
    btnPrintPOD = addAddresseeButton(QStringLiteral("Proof of Delivery"), "btnPrintPOD", 2, 0, addressed("POD"));
    btnProformaInvoice = addAddresseeButton(QStringLiteral("Proforma Invoice"), "btnProformaInvoice", 2, 1, addressed("Proforma"));
}

// Does nothing without a current house. Otherwise it takes the values from the house record, not
// from the editors, and a second click replaces the earlier line instead of adding another.
void TS_AirImportForm::btnAddArrivalClick()
{
    ClientDataSet& house = *DetSource();
    if (!house.Active() || house.IsEmpty())
        return;
    sea_job::editIfBrowsing(house);
    const auto field = [&house](const char* column) -> const platform::db::Field& {
        return house.FieldByName(QLatin1String(column));
    };
    // An airline that is not found gives an empty name, so the line is still written with a blank
    // first column.
    const QString airline = platform::db::selectValue(AccountsConnection(),
                                                      QStringLiteral("SELECT SHORTNAME FROM S_AIRLINE WHERE FLIGHTKEY = ?"),
                                                      {field("FLIGHT_KEY").AsInteger()})
                                .toString()
                                .trimmed();
    // A null date becomes empty text, which ArrivalLine pads to a blank column. Other dates use
    // the default locale's short format, so their length varies with the user's settings.
    const auto date = [&field](const char* column) {
        return field(column).IsNull() ? QString() : QLocale().toString(field(column).AsDate(), QLocale::ShortFormat);
    };
    // The order of this list must match the widths in ArrivalLine, which knows the columns by
    // position only.
    house.FieldByName(QStringLiteral("ARRIVAL_DETAILS"))
        .SetValue(ArrivalLine({airline, field("FLIGHT_NO").AsString().trimmed(), date("FLIGHT_DATE"),
                               field("NO_OF_PACKAGES").AsString(), field("GROSS_WT").AsString(), date("INTIMATION_DATE")}));
}

// The checks run in order and the first failure ends them, so the user sees one message at a time.
bool TS_AirImportForm::CheckBeforeSave()
{
    // Comes before the checks so that they see text still being typed in an editor.
    ui::flushEditors(this);
    if (text(ActiveSource(), "DEPTCODE").isEmpty()) {
        ui::MessageDlg(QStringLiteral("Select any Department"), ui::MsgType::Information, ui::MsgButton::Ok);
        return false;
    }
    // Only an exact "Y" turns the check on; an empty setting or a lower-case "y" leaves the
    // booking party optional.
    if (sea_job::lookupSetup("BOOKINGPARTY_MANDATORY") == QLatin1String("Y")) {
        const QString party = text(ActiveSource(), "INVOICE_TO");
        if (party.isEmpty()) {
            ui::MessageDlg(QStringLiteral("Booking Party not selected!"), ui::MsgType::Information, ui::MsgButton::Ok);
            return false;
        }
        // No result is taken from this call, so an exception is its only way to stop the save.
        dmAccounts().ValidateCustomer(party, 0, 0, 1);
    }
    return true;
}
