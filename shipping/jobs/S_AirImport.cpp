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
#include <QLabel>
#include <QLocale>
#include <QPushButton>

using platform::db::ClientDataSet;
using ui::EditorKind;
using ui::FieldEditor;
using sea_job::text;

namespace {

TS_SeaJobForm::Layout importLayout()
{
    const std::vector<FieldEditor> freight = AirFreightFields();
    TdmShippingLkp& lkp = dmShippingLkp();
    const std::vector<FieldEditor> master = {
        {.field = "SHIPPER", .caption = "Shipper", .kind = EditorKind::Memo},
        {.field = "CONSIGNEE", .caption = "Consignee", .kind = EditorKind::Memo},
        {.field = "NOTIFY", .caption = "Notify", .kind = EditorKind::Memo},
        AirportField("ORIGIN_PORTKEY", "Origin"),
        AirportField("DEST_PORTKEY", "Destination"),
        {.field = "FLIGHT_KEY", .caption = "Carrier", .kind = EditorKind::Lookup, .lookup = &lkp.cdsAirLineL2,
         .lookupKeyField = "FLIGHTKEY", .lookupListFields = "SHORTNAME;AIRLINE"},
        {.field = "FLIGHT_NO", .caption = "Flight No", .charCase = ui::CharCase::Upper},
        {.field = "FLIGHT_DATE", .caption = "Arrival Date", .kind = EditorKind::Date},
        {.field = "ITEM_DESC", .caption = "Nature and Quantity of Goods", .kind = EditorKind::Memo},
        {.field = "HANDLING_INFO", .caption = "Description - Other Charges", .kind = EditorKind::Memo},
        {.field = "RATE", .caption = "Rate", .kind = EditorKind::Number},
        {.field = "CHARGABLE_WT", .caption = "Chargeable wt.", .kind = EditorKind::Number},
        {.field = "NO_OF_PACKAGES", .caption = "No of Pieces", .kind = EditorKind::Number},
        {.field = "GROSS_WT", .caption = "Gross wt.", .kind = EditorKind::Number},
        {.field = "OTHER_AMT_AGENT", .caption = "Other Charge", .kind = EditorKind::Number}};
    TS_SeaJobForm::Layout layout;
    layout.header = JoinedFields(AirHeaderFields(), master, freight);
    layout.blDetails = JoinedFields(
        std::vector<FieldEditor>{
            {.field = "SHIPPER", .caption = "Shipper", .kind = EditorKind::Memo},
            {.field = "CONSIGNEE", .caption = "Consignee", .kind = EditorKind::Memo},
            {.field = "NOTIFY", .caption = "Notify", .kind = EditorKind::Memo},
            {.field = "ITEM_DESC", .caption = "Nature and Quantity of Goods", .kind = EditorKind::Memo},
            {.field = "HANDLING_INFO", .caption = "Description - Other Charges", .kind = EditorKind::Memo},
            {.field = "ARRIVAL_DETAILS", .caption = "Flight  Flight#    Arrival.date   No of Pcs Gross wt.  Intimation.   Date",
             .kind = EditorKind::Memo},
            {.field = "INTIMATION_DATE", .caption = "New Intimation Date", .kind = EditorKind::Date}},
        freight);
    layout.additional = JoinedFields(AirPackageFields(), AirMovementFields(), AirOtherDetailFields(false));
    layout.documentOwner = 75;
    layout.customerRateForm = QStringLiteral("AirImport");
    layout.chargeTag = QStringLiteral("AITAG");
    layout.mobileDelivery = true;
    return layout;
}

} // namespace

QString ArrivalLine(const QStringList& columns)
{
    static const int widths[] = {8, 14, 14, 22, 18, 14};
    QString line;
    for (int i = 0; i < int(std::size(widths)); ++i)
        line += columns.value(i).leftJustified(widths[i], QLatin1Char(' '));
    return line;
}

TS_AirImportForm::TS_AirImportForm(QWidget* parent) : TS_AirJobForm(JobFamily::AirImport, importLayout(), parent)
{
    setWindowTitle(QStringLiteral("Air Import"));
    btnAddArrival = sea_job::smallButton(QStringLiteral("Previous Arrivals"), "btnAddArrival", btnNotify->parentWidget());
    if (auto* row = qobject_cast<QBoxLayout*>(btnNotify->parentWidget()->layout()->itemAt(0)->layout()))
        row->addWidget(btnAddArrival);
    bindClick(btnAddArrival, [this] { btnAddArrivalClick(); });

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

void TS_AirImportForm::btnAddArrivalClick()
{
    ClientDataSet& house = *DetSource();
    if (!house.Active() || house.IsEmpty())
        return;
    sea_job::editIfBrowsing(house);
    const auto field = [&house](const char* column) -> const platform::db::Field& {
        return house.FieldByName(QLatin1String(column));
    };
    const QString airline = platform::db::selectValue(AccountsConnection(),
                                                      QStringLiteral("SELECT SHORTNAME FROM S_AIRLINE WHERE FLIGHTKEY = ?"),
                                                      {field("FLIGHT_KEY").AsInteger()})
                                .toString()
                                .trimmed();
    const auto date = [&field](const char* column) {
        return field(column).IsNull() ? QString() : QLocale().toString(field(column).AsDate(), QLocale::ShortFormat);
    };
    house.FieldByName(QStringLiteral("ARRIVAL_DETAILS"))
        .SetValue(ArrivalLine({airline, field("FLIGHT_NO").AsString().trimmed(), date("FLIGHT_DATE"),
                               field("NO_OF_PACKAGES").AsString(), field("GROSS_WT").AsString(), date("INTIMATION_DATE")}));
}

bool TS_AirImportForm::CheckBeforeSave()
{
    ui::flushEditors(this);
    if (text(ActiveSource(), "DEPTCODE").isEmpty()) {
        ui::MessageDlg(QStringLiteral("Select any Department"), ui::MsgType::Information, ui::MsgButton::Ok);
        return false;
    }
    if (sea_job::lookupSetup("BOOKINGPARTY_MANDATORY") == QLatin1String("Y")) {
        const QString party = text(ActiveSource(), "INVOICE_TO");
        if (party.isEmpty()) {
            ui::MessageDlg(QStringLiteral("Booking Party not selected!"), ui::MsgType::Information, ui::MsgButton::Ok);
            return false;
        }
        dmAccounts().ValidateCustomer(party, 0, 0, 1);
    }
    return true;
}
