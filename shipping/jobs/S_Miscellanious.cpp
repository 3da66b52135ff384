/*
 * Sets up the shared sea job form for miscellaneous jobs. The helpers at the top take the sea
 * form's field lists, drop or rename what does not fit and pack them into the layout handed to the
 * base constructor. The constructor then adds the print buttons, the check of the master number
 * and the currency captions. The methods read the job's header through ActiveSource, and printing
 * also needs the houses that CollectHouses gathers.
 */
#include "shipping/jobs/S_Miscellanious.h"

#include "app/base/Exceptions.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/invoicing/ShippingVoucherReports.h"
#include "shipping/jobs/SeaJobFields.h"
#include "shipping/jobs/SeaJobParts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using platform::db::ClientDataSet;
using ui::EditorKind;
using ui::FieldEditor;

namespace {

// The sea header's department, agent, salesman, nomination and ports, with the master number.
std::vector<FieldEditor> miscHeaderFields()
{
    std::vector<FieldEditor> fields;
    for (FieldEditor& field : SeaHeaderFields(false)) {
        // These jobs keep the master number in MBL_NO, not in the sea header's MASTER_BL_NO. The
        // field is changed in place before it is copied, so it keeps its position among the header
        // fields.
        if (field.field == QLatin1String("MASTER_BL_NO")) {
            field.field = QStringLiteral("MBL_NO");
            field.caption = QStringLiteral("Master #");
            field.objectName = QStringLiteral("cxDBTextEdit2");
        }
        // Vessel, voyage and the arrival or departure date are left out; the remaining header
        // fields keep their order.
        if (field.field != QLatin1String("VESSEL_NAME") && field.field != QLatin1String("VOYAGE_NO") &&
            field.field != QLatin1String("ARRDEPDATE"))
            fields.push_back(field);
    }
    return fields;
}

std::vector<FieldEditor> miscDetailFields()
{
    TdmShippingLkp& lkp = dmShippingLkp();
    std::vector<FieldEditor> fields;
    // The sea form's house fields are taken over without MOVEMENT.
    for (const FieldEditor& field : SeaBLFields())
        if (field.field != QLatin1String("MOVEMENT"))
            fields.push_back(field);
    // These fields stand between the shared house fields and the land transport, in the order
    // listed. The object name given to the port of load is the one the constructor searches for,
    // so the two must change together.
    const std::vector<FieldEditor> house = {
        {.field = "ORIGIN_VOY_NO", .caption = "Remarks"},
        {.field = "RECEIPT_PLACE", .caption = "Receipt Place"},
        {.field = "LOADING_PORTKEY", .caption = "Port of Load", .kind = EditorKind::Lookup, .objectName = "cxDBLookupComboBox11",
         .lookup = &lkp.cdsPortL2, .lookupKeyField = "PORTKEY", .lookupListFields = "PORTCODE;PORTNAME"},
        {.field = "DESTINATION_PORTKEY", .caption = "Port of Dest", .kind = EditorKind::Lookup, .lookup = &lkp.cdsPortL2,
         .lookupKeyField = "PORTKEY", .lookupListFields = "PORTCODE;PORTNAME"},
        {.field = "BILL_OF_ENTRY1", .caption = "BOE No", .charCase = ui::CharCase::Upper},
        {.field = "BOE_DATE", .caption = "BOE Date", .kind = EditorKind::Date}};
    fields.insert(fields.end(), house.begin(), house.end());
    for (const FieldEditor& field : SeaLandTransportFields())
        fields.push_back(field);
    return fields;
}

TS_SeaJobForm::Layout miscLayout()
{
    // Collects what the base form needs to know about this job family. It runs before the form
    // itself is constructed, so it can use the shared lookup module but no member of the form.
    TS_SeaJobForm::Layout layout;
    layout.header = miscHeaderFields();
    layout.blDetails = miscDetailFields();
    layout.documentOwner = 78;
    layout.customerRateForm = QStringLiteral("Misc");
    layout.chargeTag = QStringLiteral("MITAG");
    layout.mobileDelivery = true;
    // Must name the same column that miscHeaderFields puts in place of MASTER_BL_NO.
    layout.masterNoField = QStringLiteral("MBL_NO");
    layout.detailsCaption = QStringLiteral("Details");
    return layout;
}

} // namespace

TS_MiscellaniousForm::TS_MiscellaniousForm(QWidget* parent) : TS_SeaJobForm(JobFamily::Misc, miscLayout(), parent)
{
    setWindowTitle(QStringLiteral("Miscellaneous"));
    // The house number's label comes from the shared sea fields and is changed here only if the
    // panel has such a field.
    if (QLabel* caption = pnlHouse->captionOf(QStringLiteral("BL_NO")))
        caption->setText(QStringLiteral("House #"));

    // Builds the click handler for one document code: print("POD") gives a function that takes the
    // addressee and calls PrintJobDocument with POD and that addressee. The code is kept as a bare
    // pointer, so it must be a string literal or otherwise outlive the button.
    const auto print = [this](const char* code) { return [this, code](const QString& to) { PrintJobDocument(QLatin1String(code), to); }; };
    // The job card has no addressee, so it is a plain print button and passes an empty one.
    btnPrintJobCard = addPrintButton(QStringLiteral("Job Card"), "btnPrintJobCard", 0, 0,
                                     [this] { PrintJobDocument(QStringLiteral("JobCard"), QString()); });
    btnPrintCAN = addAddresseeButton(QStringLiteral("Cargo Arrival Notice"), "btnPrintCAN", 0, 1, print("CAN"));
    btnPrintQuotation = addAddresseeButton(QStringLiteral("Quotation"), "btnPrintQuotation", 1, 0, print("Quote"));
    btnPrintPOD = addAddresseeButton(QStringLiteral("Proof of Delivery"), "btnPrintPOD", 1, 1, print("POD"));
    btnProformaInvoice = addAddresseeButton(QStringLiteral("Proforma Invoice"), "btnProformaInvoice", 2, 0, print("Proforma"));

    if (auto* master = editorAs<QLineEdit>(QStringLiteral("MBL_NO")))
        connect(master, &QLineEdit::editingFinished, this, [this, master] {
            // Leaving the field also ends editing when nothing could be typed, so a read-only
            // number is not checked again.
            if (!master->isReadOnly())
                ui::Guarded([this, master] { MasterNoValidate(master->text()); });
        });

    grdInvoices->setColumns({{.field = "TRAN_ABBREV", .caption = "Type"},
                             {.field = "VOUCHER_NO", .caption = "Inv#"},
                             {.field = "VOUCHER_DATE", .caption = "Date"},
                             {.field = "CURR_CODE", .caption = "Currency"},
                             {.field = "EXCH_RATE", .caption = "Exch. Rate"},
                             {.field = "TOTAL_AMOUNT", .caption = "Amount"}});

    // A department or house port of load chosen names the job's currency over the amounts.
    for (auto* choice : {qobject_cast<QComboBox*>(editorOf(QStringLiteral("DEPTCODE"))),
                         findChild<QComboBox*>(QStringLiteral("cxDBLookupComboBox11"))})
        if (choice)
            connect(choice, &QComboBox::activated, this, [this] { ShowAmountCurrency(); });
}

void TS_MiscellaniousForm::ShowAmountCurrency()
{
    // With USD as the job's currency both amount columns are headed (USD). The caption replaces
    // the earlier one completely, so repeated calls do not pile up.
    const QString caption = QStringLiteral("(") + sea_job::text(ActiveSource(), "CURR_CODE") + QLatin1Char(')');
    for (const char* amount : {"BAMOUNT", "SAMOUNT"})
        grdCharges->setColumnCaption(QLatin1String(amount), caption);
}

void TS_MiscellaniousForm::PrintJobDocument(const QString& RptType, const QString& AddrTo)
{
    QList<int> houses;
    // When the houses cannot be collected, nothing is printed.
    if (!CollectHouses(houses))
        return;
    const ClientDataSet& header = *ActiveSource();
    dmShippingRpt().PrintMiscJob(RptType, header.FieldByName(QStringLiteral("JOB_NO")).AsString(),
                                 header.FieldByName(QStringLiteral("JOB_TYPE")).AsString(), AddrTo, houses);
}

void TS_MiscellaniousForm::MasterNoValidate(const QString& value)
{
    // A blank number passes, so a job can be saved before its master number is known. The test for
    // duplicates runs only when the setup value is exactly Y.
    if (value.trimmed().isEmpty() || sea_job::lookupSetup("UNIQUE_AWBNO") != QLatin1String("Y"))
        return;
    // The job's own key goes into the query along with the trimmed number, so spaces around the
    // number make no difference.
    if (dmShipping().HaveUsedMasterNo(ActiveSource()->FieldByName(QStringLiteral("JOB_KEY")).AsInteger(), value.trimmed())) {
        // The field is emptied before the exception leaves, so the refused number does not stay in
        // the record after the message.
        ActiveSource()->FieldByName(QStringLiteral("MBL_NO")).Clear();
        throw EZnException(QStringLiteral("This Master# is already used!"));
    }
}

void TS_MiscellaniousForm::btnSearchClick()
{
    // The text ends in "and " because the search adds its own condition after it; a complete
    // statement here would break that. The outer joins keep jobs without a house or agent in the
    // result, while a job with three houses comes back as three rows.
    SearchJobs(QStringLiteral(
                   "select s_mischdr.job_no, s_mischdr.job_type, s_mischdr.job_date, s_mischdr.smancode, s_mischdr.mbl_no, "
                   "s_miscdet.bl_no, (select ac_name from acmaster where acmaster.ac_code = s_miscdet.invoice_to) customer, "
                   "(select salesman_name from salesman where salesman.salesman_code = s_mischdr.smancode) salesman_name, "
                   "s_shipagent.agentname, s_miscdet.desc_goods, s_mischdr.user_id, s_mischdr.job_key from s_mischdr "
                   "left outer join s_miscdet on (s_mischdr.job_key = s_miscdet.job_key) "
                   "left outer join s_shipagent on (s_mischdr.agentkey = s_shipagent.agentkey) "
                   "where s_mischdr.job_type = :JOB_TYPE and "),
               QStringLiteral("s_mischdr"), {0, 1, 2, 4, 5});
}
