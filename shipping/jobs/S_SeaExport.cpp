/*
 * Fits the shared sea job screen out for export: a field layout handed to the base constructor,
 * print buttons that send document codes, and two checks or actions on the bills. The print
 * buttons made here all end in PrintJobDocument, which gathers the houses, reads the job number
 * and type from the header set and picks one of two print routines by the code. The notify action
 * writes to the current house, while the master number check reads and clears a field of the
 * header. Both write to the sets and leave saving to the user.
 */
#include "shipping/jobs/S_SeaExport.h"

#include "app/base/Exceptions.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/invoicing/ShippingVoucherReports.h"
#include "shipping/jobs/SeaJobFields.h"
#include "shipping/masters/S_CustomerNew.h"
#include "shipping/masters/nSearch.h"

#include <QAction>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using platform::db::ClientDataSet;
using ui::EditorKind;

namespace {

// Starts from the field lists shared with the import screen and appends the export's own, so a
// change to one of the shared lists reaches both screens. The lookup editors keep pointers to sets
// of the lookup module, which therefore has to outlive the form.
TS_SeaJobForm::Layout exportLayout()
{
    TdmShippingLkp& lkp = dmShippingLkp();
    TS_SeaJobForm::Layout layout;
    layout.header = SeaHeaderFields(true);
    layout.header.push_back({.field = "BOOKING_NO", .caption = "Booking No", .charCase = ui::CharCase::Upper});
    layout.blDetails = SeaBLFields();
    // Both port editors draw on the same set, cdsPortL2: the key field is PORTKEY, while the list
    // offers the port's code and name.
    const std::vector<ui::FieldEditor> exportOnly = {
        {.field = "EXTRA_NOTIFIES", .caption = "Also Notify", .kind = EditorKind::Memo},
        {.field = "LOADING_PORTKEY", .caption = "Port of Load", .kind = EditorKind::Lookup, .lookup = &lkp.cdsPortL2,
         .lookupKeyField = "PORTKEY", .lookupListFields = "PORTCODE;PORTNAME"},
        {.field = "DESTINATION_PORTKEY", .caption = "Port of Dest", .kind = EditorKind::Lookup, .lookup = &lkp.cdsPortL2,
         .lookupKeyField = "PORTKEY", .lookupListFields = "PORTCODE;PORTNAME"},
        {.field = "ORIGIN_VOY_NO", .caption = "Delivery Place"},
        {.field = "RECEIPT_PLACE", .caption = "Receipt Place"},
        {.field = "IMCO", .caption = "IMO Class#"},
        {.field = "FCR_NO", .caption = "FCR No"},
        {.field = "COMM_INV_NO", .caption = "BOE No"},
        {.field = "BOE_DATE", .caption = "BOE Date", .kind = EditorKind::Date}};
    layout.blDetails.insert(layout.blDetails.end(), exportOnly.begin(), exportOnly.end());
    // The doubled ampersand in the stow and count caption is Qt's escape in button text; a single
    // one would mark a shortcut letter and not be shown.
    layout.additional = {
        {.field = "LCREDIT_NO", .caption = "Letter of Credit#"},
        {.field = "COMM_INV_NO", .caption = "Invoice#", .objectName = "edInvoiceNo"},
        {.field = "COMM_INV_DATE", .caption = "Invoice Date", .kind = EditorKind::Date},
        {.field = "CARRIAGE_VALUE", .caption = "Value Declared", .kind = EditorKind::Number},
        {.field = "PONO", .caption = "Purchase Order#"},
        {.field = "CONTRACTNO", .caption = "Contract #"},
        {.field = "DOC_DATE", .caption = "Document Date", .kind = EditorKind::Date},
        {.field = "CARGO_RCVD_DATE", .caption = "Cargo Received On", .kind = EditorKind::Date},
        {.field = "SHP_STAT_ONBOARD", .caption = "Clean Shipped on Board", .kind = EditorKind::Check},
        {.field = "SHP_STAT_STOW_COUNT", .caption = "Shippers Load Stow && Count", .kind = EditorKind::Check},
        {.field = "SHP_STAT_RCVD_SHP", .caption = "Received for Shipment", .kind = EditorKind::Check},
        {.field = "STYLE", .caption = "Style#", .kind = EditorKind::Memo},
        {.field = "DOCUMENTS", .caption = "Documents", .kind = EditorKind::Memo}};
    const std::vector<ui::FieldEditor> land = SeaLandTransportFields();
    layout.additional.insert(layout.additional.end(), land.begin(), land.end());
    // The import layout has 70, SeaImport and SITAG in these places, so the values must stay with
    // their own family when a layout is copied.
    layout.documentOwner = 72;
    layout.customerRateForm = QStringLiteral("SeaExport");
    layout.chargeTag = QStringLiteral("SETAG");
    return layout;
}

// A print button with a menu of document choices; each item sends its code.
void addChoices(QPushButton* button, const std::vector<std::pair<const char*, const char*>>& items,
                const std::function<void(const QString&)>& send)
{
    // The button owns the menu, so both go together when the form is destroyed.
    auto* menu = new QMenu(button);
    for (const auto& [caption, code] : items) {
        QAction* action = menu->addAction(QLatin1String(caption));
        action->setData(QLatin1String(code));
        // The lambda takes its own copies of the sender and the code, because the arguments of
        // addChoices may be gone when the item is clicked. The button is the context object, so
        // the connection ends with it.
        QObject::connect(action, &QAction::triggered, button,
                         [send, code = QString::fromLatin1(code)] { ui::Guarded([&] { send(code); }); });
    }
    button->setMenu(menu);
}

} // namespace

TS_SeaExportForm::TS_SeaExportForm(QWidget* parent) : TS_SeaJobForm(JobFamily::SeaExport, exportLayout(), parent)
{
    setWindowTitle(QStringLiteral("Sea Export"));
    const auto send = [this](const QString& code) { PrintJobDocument(code, QString()); };
    // Turns a code into a handler that waits for the addressee. The code is held as a bare
    // pointer, so only string literals, which live as long as the program, may be passed.
    const auto addressed = [this](const char* code) {
        return [this, code](const QString& to) { PrintJobDocument(QLatin1String(code), to); };
    };
    // A button with a menu gets an empty handler: the document is chosen by a menu item, and the
    // button's own click has nothing to print.
    btnPrintFCR = addPrintButton(QStringLiteral("Forwarders Cargo Receipt"), "btnPrintFCR", 0, 0, {});
    addChoices(btnPrintFCR, {{"FCR - Format 1", "FCR-1"}, {"FCR - Format 2", "FCR-2"}}, send);
    btnPrintManifest = addPrintButton(QStringLiteral("Manifest"), "btnPrintManifest", 0, 1, [send] { send(QStringLiteral("Manifest")); });
    btnPrintMasterBL = addPrintButton(QStringLiteral("Master BL"), "btnPrintMasterBL", 1, 0, {});
    addChoices(btnPrintMasterBL,
               {{"Plain Paper", "MBLP"}, {"Master B/L With Heading", "MBLH"}, {"Master B/L Without Heading", "MBL"}}, send);
    btnPrintPreAlert = addPrintButton(QStringLiteral("Pre Alert"), "btnPrintPreAlert", 1, 1, [send] { send(QStringLiteral("PRE")); });
    btnPrintJobCard = addPrintButton(QStringLiteral("Job Card"), "btnPrintJobCard", 2, 0, [send] { send(QStringLiteral("JobCard")); });
    btnPrintHouseBL = addPrintButton(QStringLiteral("House BL"), "btnPrintHouseBL", 2, 1, {});
    addChoices(btnPrintHouseBL,
               {{"Plain Paper", "BLP"}, {"House B/L With Heading", "BLH"}, {"House B/L Without Heading", "BL"}}, send);
    btnPrintQuotation = addAddresseeButton(QStringLiteral("Quotation"), "btnPrintQuotation", 3, 0, addressed("Quote"));
    btnProformaInvoice = addAddresseeButton(QStringLiteral("Proforma Invoice"), "btnProformaInvoice", 3, 1, addressed("Proforma"));

    cxButton1 = new QPushButton(QStringLiteral("Also Notify"), btnNotify->parentWidget());
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    // The new button goes at index 3 of the first row of the notify panel. If that first item is
    // not a box layout the cast gives null, and the button stays outside the row.
    if (auto* row = qobject_cast<QBoxLayout*>(btnNotify->parentWidget()->layout()->itemAt(0)->layout()))
        row->insertWidget(3, cxButton1);
    bindClick(cxButton1, [this] { AlsoNotifyClick(); });

    // editingFinished comes on Enter and on loss of focus, also while the job is only browsed; the
    // read-only test keeps the check to numbers that can be changed.
    if (auto* master = editorAs<QLineEdit>(QStringLiteral("MASTER_BL_NO")))
        connect(master, &QLineEdit::editingFinished, this, [this, master] {
            if (!master->isReadOnly())
                ui::Guarded([this, master] { MasterBLValidate(master->text()); });
        });
}

// Prints for the houses that CollectHouses puts in the list; when it returns false nothing is
// printed. The code alone decides the routine: MBLH goes to PrintMBL, while BLH, the house bill,
// goes to PrintSeaJob.
void TS_SeaExportForm::PrintJobDocument(const QString& RptType, const QString& AddrTo)
{
    QList<int> houses;
    if (!CollectHouses(houses))
        return;
    const ClientDataSet& header = *ActiveSource();
    const QString jobNo = header.FieldByName(QStringLiteral("JOB_NO")).AsString();
    const QString jobType = header.FieldByName(QStringLiteral("JOB_TYPE")).AsString();
    // A new master bill format has to be added here as well as to the button's menu, or it falls
    // through to the job print.
    static const QStringList masterBills = {QStringLiteral("MBL"), QStringLiteral("MBLH"), QStringLiteral("MBLP")};
    if (masterBills.contains(RptType))
        dmShippingRpt().PrintMBL(RptType, jobNo, jobType, AddrTo, houses);
    else
        dmShippingRpt().PrintSeaJob(RptType, jobNo, jobType, AddrTo, houses);
}

// The base class must run first, since it sets the state of the whole form; enabling the button
// afterwards keeps the proforma available while browsing and while editing.
void TS_SeaExportForm::ActiveSourceStateChange()
{
    TS_SeaJobForm::ActiveSourceStateChange();
    btnProformaInvoice->setEnabled(true);
}

void TS_SeaExportForm::AlsoNotifyClick()
{
    QVariant key;
    // Leaves the house alone when the search is cancelled or gives no key. The search is also
    // handed the form for entering a new customer.
    if (!ExecuteSearchWithNew(QStringLiteral("Customer"), key, [] { ShowCustomerNewForm(); }) || key.isNull())
        return;
    ClientDataSet& houses = *DetSource();
    // The address is written only into a house already being edited or inserted; this action never
    // starts an edit by itself, so a customer chosen while browsing has no effect.
    if (houses.State() != platform::db::DataSetState::Edit && houses.State() != platform::db::DataSetState::Insert)
        return;
    houses.FieldByName(QStringLiteral("EXTRA_NOTIFIES")).SetValue(dmShippingLkp().GetConsigneeAddress(key.toInt()));
    if (QWidget* memo = editorOf(QStringLiteral("EXTRA_NOTIFIES")))
        memo->setFocus();
}

void TS_SeaExportForm::MasterBLValidate(const QString& value)
{
    const QString number = value.trimmed();
    if (number.isEmpty())
        return;
    // The job's own key is left out of the count, so validating an unchanged number again is not a
    // clash. If job 15 holds a number and job 22 has the same one, the count for job 15 is 1 and
    // the number is refused; with job 22 at status U it is 0.
    const int used = platform::db::selectValue(AccountsConnection(),
                                               QStringLiteral("SELECT COUNT(*) FROM S_SEAHDR WHERE JOB_KEY <> ? "
                                                              "AND JOB_STATUS <> 'U' AND MASTER_BL_NO = ?"),
                                               {ActiveSource()->FieldByName(QStringLiteral("JOB_KEY")).AsInteger(), number})
                         .toInt();
    if (used > 0) {
        // The field is cleared before the throw, so the refused number cannot be saved after the
        // message, and the next check sees an empty value and returns early.
        ActiveSource()->FieldByName(QStringLiteral("MASTER_BL_NO")).Clear();
        throw EZnException(QStringLiteral("This Master B/L number is already used!"));
    }
}
