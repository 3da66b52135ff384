/*
 * Fits the shared sea job screen out for import: a field layout for the base constructor, print
 * buttons, a choice of delivery order format and handlers that follow the current house. Documents
 * go through PrintJobDocument; the delivery order first makes sure of a number and then takes the
 * same path. Buttons beside two of the house's fields copy their text into the goods description,
 * and the gross weight caption is rebuilt as the house set moves or changes. The signals of the
 * house set are connected in the constructor, after the base class has been built.
 */
#include "shipping/jobs/S_SeaImport.h"

#include "app/base/Exceptions.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/invoicing/ShippingVoucherReports.h"
#include "shipping/jobs/SeaJobFields.h"

#include <QAction>
#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

using platform::db::ClientDataSet;

namespace {

// Built on the same shared lists as the export layout, with false passed for the header. The land
// transport fields come first in the additional part and the delivery order fields after them.
TS_SeaJobForm::Layout importLayout()
{
    TS_SeaJobForm::Layout layout;
    layout.header = SeaHeaderFields(false);
    layout.header.push_back({.field = "CONTAINER", .caption = "Container #", .charCase = ui::CharCase::Upper});
    layout.header.push_back({.field = "BOOKING_NO", .caption = "Booking No", .charCase = ui::CharCase::Upper});
    layout.blDetails = SeaBLFields();
    // REMARKS and COMM_INV_NO are Button editors because the constructor connects their buttons to
    // AddToGoods; with another kind the cast there gives null and the button action is silently
    // absent.
    const std::vector<ui::FieldEditor> importOnly = {
        {.field = "COLLECT_CHARGE", .caption = "Collect Charges", .kind = ui::EditorKind::Number},
        {.field = "ARRIVAL_DATE", .caption = "Arrival Date", .kind = ui::EditorKind::Date},
        {.field = "BL_STATUS", .caption = "B/L Status", .kind = ui::EditorKind::Radio,
         .choices = {{"N/A", 0}, {"Original B/L Required", 1}, {"Express Release", 2}, {"Surrendered", 3}}, .columns = 2},
        {.field = "MANIFEST_NO", .caption = "Manifest No"},
        {.field = "BOE_DATE", .caption = "BOE Date", .kind = ui::EditorKind::Date},
        {.field = "REMARKS", .caption = "PO No / Remarks", .kind = ui::EditorKind::Button},
        {.field = "WEIGHT_UNIT", .caption = "Weight Unit", .kind = ui::EditorKind::Combo, .items = {"Kg", "Tonne"}},
        {.field = "COMM_INV_NO", .caption = "BOE No", .kind = ui::EditorKind::Button}};
    layout.blDetails.insert(layout.blDetails.end(), importOnly.begin(), importOnly.end());
    layout.additional = SeaLandTransportFields();
    const std::vector<ui::FieldEditor> deliveryOrder = {
        {.field = "DO_NO", .caption = "DO No", .kind = ui::EditorKind::Number, .tag = 1},
        {.field = "DO_DATE", .caption = "DO Date", .kind = ui::EditorKind::Date},
        {.field = "DO_VALIDITY", .caption = "DO Validity", .kind = ui::EditorKind::Date}};
    layout.additional.insert(layout.additional.end(), deliveryOrder.begin(), deliveryOrder.end());
    layout.documentOwner = 70;
    layout.customerRateForm = QStringLiteral("SeaImport");
    layout.chargeTag = QStringLiteral("SITAG");
    layout.mobileDelivery = true;
    return layout;
}

} // namespace

TS_SeaImportForm::TS_SeaImportForm(QWidget* parent) : TS_SeaJobForm(JobFamily::SeaImport, importLayout(), parent)
{
    setWindowTitle(QStringLiteral("Sea Import"));
    // Makes a handler for one code that still needs the addressee. Only the pointer to the code is
    // captured, so it must be a string literal.
    const auto print = [this](const char* code) { return [this, code](const QString& to) { PrintJobDocument(QLatin1String(code), to); }; };
    btnPrintCAN = addAddresseeButton(QStringLiteral("Cargo Arrival Notice"), "btnPrintCAN", 0, 0, print("CAN"));
    btnPrintManifest = addPrintButton(QStringLiteral("Manifest"), "btnPrintManifest", 0, 1,
                                      [this] { PrintJobDocument(QStringLiteral("Manifest"), QString()); });
    // The delivery order has its own handler because its code depends on the chosen format and a
    // number may have to be made first.
    btnPrintDO = addAddresseeButton(QStringLiteral("Delivery Order"), "btnPrintDO", 1, 0,
                                    [this](const QString& to) { PrintDeliveryOrder(to); });
    btnPrintJobCard = addPrintButton(QStringLiteral("Job Card"), "btnPrintJobCard", 1, 1,
                                     [this] { PrintJobDocument(QStringLiteral("JobCard"), QString()); });
    btnPrintQuotation = addAddresseeButton(QStringLiteral("Quotation"), "btnPrintQuotation", 2, 0, print("Quote"));
    btnPrintPOD = addAddresseeButton(QStringLiteral("Proof of Delivery"), "btnPrintPOD", 2, 1, print("POD"));
    btnProformaInvoice = addAddresseeButton(QStringLiteral("Proforma Invoice"), "btnProformaInvoice", 3, 0, print("Proforma"));
    // The group makes the two formats exclusive, so one connection is enough: choosing Format 1
    // unchecks Format 2, whose toggled signal then sets doFormat2_ back to false. Format 1 is
    // checked at the start to agree with the member's initial value.
    auto* formats = new QButtonGroup(this);
    auto* format1 = new QRadioButton(QStringLiteral("Format 1"), printButtons->parentWidget());
    auto* format2 = new QRadioButton(QStringLiteral("Format 2"), printButtons->parentWidget());
    format1->setChecked(true);
    formats->addButton(format1);
    formats->addButton(format2);
    for (QRadioButton* format : {format1, format2})
        ui::setTag(format, 1);
    // Row 4 lies below the print buttons, which take rows 0 to 3 of the same grid.
    printButtons->addWidget(format1, 4, 0);
    printButtons->addWidget(format2, 4, 1);
    connect(format2, &QRadioButton::toggled, this, [this](bool on) { doFormat2_ = on; });

    const std::pair<const char*, const char*> notes[] = {{"REMARKS", "PO: "}, {"COMM_INV_NO", "BOE: "}};
    // The lambda copies the label into a QString of its own and reads the editor's text at the
    // moment of the click, so what is on the screen is what goes into the goods.
    for (const auto& [field, label] : notes)
        if (auto* edit = editorAs<ui::DbButtonEdit>(QLatin1String(field)))
            connect(edit, &ui::DbButtonEdit::buttonClicked, this, [this, edit, label = QString::fromLatin1(label)] {
                ui::Guarded([this, edit, &label] { AddToGoods(label, edit->text()); });
            });
    // Two signals are needed: the caption has to follow a move to another house and also a change
    // of the unit within the same house.
    connect(DetSource(), &ClientDataSet::currentChanged, this, [this] { ShowWeightUnit(); });
    connect(DetSource(), &ClientDataSet::rowChanged, this, [this] { ShowWeightUnit(); });

    if (auto* master = editorAs<QLineEdit>(QStringLiteral("MASTER_BL_NO")))
        connect(master, &QLineEdit::editingFinished, this, [this, master] {
            // A read-only editor also reports editingFinished when it loses focus; without this
            // test a number merely looked at could be checked and cleared.
            if (!master->isReadOnly())
                ui::Guarded([this, master] { MasterBLValidate(master->text()); });
        });
}

// Job number and type come from the header set, the houses from CollectHouses; when that returns
// false nothing is printed.
void TS_SeaImportForm::PrintJobDocument(const QString& RptType, const QString& AddrTo)
{
    QList<int> houses;
    if (!CollectHouses(houses))
        return;
    const ClientDataSet& header = *ActiveSource();
    dmShippingRpt().PrintSeaJob(RptType, header.FieldByName(QStringLiteral("JOB_NO")).AsString(),
                                header.FieldByName(QStringLiteral("JOB_TYPE")).AsString(), AddrTo, houses);
}

void TS_SeaImportForm::PrintDeliveryOrder(const QString& AddrTo)
{
    const ClientDataSet& house = *DetSource();
    if (house.IsEmpty())
        return;
    // A DO number of 0 counts as none. GenerateDO is called only then, and if it returns false the
    // order is not printed, so no document goes out without that step.
    if (house.FieldByName(QStringLiteral("DO_NO")).AsInteger() == 0 && !dmShipping().GenerateDO())
        return;
    PrintJobDocument(doFormat2_ ? QStringLiteral("DO-2") : QStringLiteral("DO-1"), AddrTo);
}

void TS_SeaImportForm::MasterBLValidate(const QString& value)
{
    const ClientDataSet& setup = dmShippingLkp().cdsSetup;
    // The check is active only with an open setup that has a row and whose UNIQUE_AWBNO is exactly
    // Y after trimming; a lower-case y leaves it off. The export screen checks without asking the
    // setup.
    const bool unique = setup.Active() && !setup.IsEmpty() &&
                        setup.FieldByName(QStringLiteral("UNIQUE_AWBNO")).AsString().trimmed() == QLatin1String("Y");
    if (value.trimmed().isEmpty() || !unique)
        return;
    if (dmShipping().HaveUsedMAWBNo(ActiveSource()->FieldByName(QStringLiteral("JOB_KEY")).AsInteger(), value.trimmed())) {
        // Cleared before the throw so that the refused number does not stay in the job once the
        // message is dismissed.
        ActiveSource()->FieldByName(QStringLiteral("MASTER_BL_NO")).Clear();
        throw EZnException(QStringLiteral("This Master B/L number is already used!"));
    }
}

void TS_SeaImportForm::AddToGoods(const QString& label, const QString& value)
{
    ClientDataSet& house = *DetSource();
    // A house that is only browsed is left unchanged; the button does not start an edit.
    if (house.State() != platform::db::DataSetState::Edit && house.State() != platform::db::DataSetState::Insert)
        return;
    platform::db::Field& goods = house.FieldByName(QStringLiteral("DESC_GOODS"));
    // Text is added at the end and closed with a carriage return, so the next note starts on a new
    // line: goods of "TOYS" and a carriage return, with label "PO: " and value 4512, become TOYS,
    // then PO: 4512 on its own line. Each click adds the note again, as no search is made for an
    // earlier one.
    goods.SetValue(goods.AsString() + label + value + QLatin1Char('\r'));
}

void TS_SeaImportForm::ShowWeightUnit()
{
    const ClientDataSet& house = *DetSource();
    // A closed or empty house set gives an empty unit, which is shown as the default.
    const QString unit = house.Active() && !house.IsEmpty() ? house.FieldByName(QStringLiteral("WEIGHT_UNIT")).AsString().trimmed()
                                                            : QString();
    // All field panels below the form are searched, and those without a GROSS_WT caption are
    // passed over. Only the caption changes, not the weight: unit Tonne gives "Gross wt(Tonne)", a
    // blank unit "Gross Wt (Kg)".
    for (const ui::FieldPanel* panel : findChildren<ui::FieldPanel*>())
        if (QLabel* caption = panel->captionOf(QStringLiteral("GROSS_WT")))
            caption->setText(unit.isEmpty() ? QStringLiteral("Gross Wt (Kg)") : QStringLiteral("Gross wt(") + unit + QLatin1Char(')'));
}
