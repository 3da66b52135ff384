#include "shipping/jobs/AirJobForm.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/base/SearchEx.h"
#include "app/shared/SessionConnections.h"
#include "platform/ui/Messages.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/invoicing/ShippingVoucherReports.h"
#include "shipping/jobs/JobLoading.h"
#include "shipping/jobs/SeaJobFields.h"
#include "shipping/jobs/SeaJobParts.h"

#include <QLineEdit>
#include <QPushButton>

using platform::db::ClientDataSet;
using ui::EditorKind;
using ui::FieldEditor;

namespace {

TS_SeaJobForm::Layout airLayout(TS_SeaJobForm::Layout layout)
{
    layout.houseNoField = QStringLiteral("HAWB_NO");
    layout.houseNoCaption = QStringLiteral("HAWB No.");
    layout.masterNoField = QStringLiteral("MAWB_NO");
    layout.goodsField = QStringLiteral("ITEM_DESC");
    layout.salesmanField = QStringLiteral("SMAN_CODE");
    layout.rateField = QStringLiteral("EXCH_RATE");
    layout.originField = QStringLiteral("ORIGIN_PORTKEY");
    layout.destField = QStringLiteral("DEST_PORTKEY");
    layout.houseDeleteQuestion = QStringLiteral("Are you sure you want to delete this House AWB?");
    TdmShippingLkp& lkp = dmShippingLkp();
    layout.house.push_back({.field = "HAWB_DATE", .caption = "Date", .kind = EditorKind::Date});
    layout.house.push_back({.field = "CURR_CODE", .caption = "Currency", .kind = EditorKind::Lookup, .lookup = &lkp.cdsCurrencyL,
                            .lookupKeyField = "CURR_CODE", .lookupListFields = "CURR_CODE"});
    layout.house.push_back({.field = "EXCH_RATE", .caption = "Exch.Rate", .kind = EditorKind::Number});
    return layout;
}

FieldEditor airline(const char* field, const char* caption)
{
    return {.field = field, .caption = caption, .kind = EditorKind::Lookup, .lookup = &dmShippingLkp().cdsAirLineL2,
            .lookupKeyField = "FLIGHTKEY", .lookupListFields = "SHORTNAME;AIRLINE"};
}

} // namespace

FieldEditor AirportField(const char* field, const char* caption)
{
    return {.field = field, .caption = caption, .kind = EditorKind::Lookup, .lookup = &dmShippingLkp().cdsAirportL2,
            .lookupKeyField = "PORTKEY", .lookupListFields = "PORTCODE;PORTNAME"};
}

std::vector<FieldEditor> AirFreightFields()
{
    const std::vector<ui::ChoiceItem> paid = {{"Prepaid", "P"}, {"Collect", "C"}};
    return {{.field = "FREIGHT_PC", .caption = "Freight", .kind = EditorKind::Radio, .choices = paid, .columns = 2},
            {.field = "OTHER_PC", .caption = "Others", .kind = EditorKind::Radio, .choices = paid, .columns = 2}};
}

TS_AirJobForm::TS_AirJobForm(JobFamily family, Layout layout, QWidget* parent)
    : TS_SeaJobForm(family, airLayout(std::move(layout)), parent)
{
    if (auto* master = editorAs<QLineEdit>(QStringLiteral("MAWB_NO")))
        connect(master, &QLineEdit::editingFinished, this, [this, master] {
            if (!master->isReadOnly())
                ui::Guarded([this, master] { MAWBValidate(master->text()); });
        });
}

std::vector<FieldEditor> AirHeaderFields()
{
    TdmShippingLkp& lkp = dmShippingLkp();
    return {{.field = "MAWB_NO", .caption = "Master Airwaybill No", .objectName = "edtAWB", .charCase = ui::CharCase::Upper},
            {.field = "AGENTKEY", .caption = "Agent", .kind = EditorKind::Lookup, .lookup = &lkp.cdsAgentL2,
             .lookupKeyField = "AGENTKEY", .lookupListFields = "AGENTNAME"},
            {.field = "SMAN_CODE", .caption = "Sales Person", .kind = EditorKind::Lookup, .lookup = &lkp.cdsSalesPersonL,
             .lookupKeyField = "SALESMAN_CODE", .lookupListFields = "SALESMAN_NAME;SALESMAN_CODE"},
            {.field = "DEPTCODE", .caption = "Dept", .kind = EditorKind::Lookup, .lookup = &lkp.cdsDeptL,
             .lookupKeyField = "DEPTCODE", .lookupListFields = "DEPTCODE;DEPTNAME"},
            {.field = "INVOICE_TO", .caption = "Booking Party", .kind = EditorKind::Lookup, .lookup = &dmShipping().cdsCustomerL,
             .lookupKeyField = "AC_CODE", .lookupListFields = "AC_NAME;AC_CODE",
             .beforeDropDown = [] { dmShipping().OpenCustomerL(); }},
            {.field = "NOMINATEDBY", .caption = "Nominated by", .kind = EditorKind::Check, .objectName = "cxDBChkNominatedby"}};
}

std::vector<FieldEditor> AirPackageFields()
{
    return {{.field = "NO_OF_PACKAGES", .caption = "Quantity", .kind = EditorKind::Number},
            {.field = "METHOD_OF_PACKING", .caption = "Packing / UOM"},
            {.field = "COMMODITY_NO", .caption = "Commodity Item #"},
            {.field = "GROSS_WT", .caption = "Gross wt. (Kg)", .kind = EditorKind::Number},
            {.field = "CHARGABLE_WT", .caption = "Chargeable wt.(Kg)", .kind = EditorKind::Number},
            {.field = "PKG_LENGTH", .caption = "Length (M)", .kind = EditorKind::Number},
            {.field = "PKG_WIDTH", .caption = "Width (M)", .kind = EditorKind::Number},
            {.field = "PKG_HEIGHT", .caption = "Height (M)", .kind = EditorKind::Number},
            {.field = "TOTAL_VOLUME", .caption = "Total Volume(CBM)"},
            {.field = "RATE", .caption = "Rate", .kind = EditorKind::Number}};
}

std::vector<FieldEditor> AirMovementFields()
{
    std::vector<FieldEditor> fields = {AirportField("ORIGIN_PORTKEY", "Origin"), AirportField("DEST_PORTKEY", "Destination"),
                                       airline("FLIGHT_KEY", "Carrier"),
                                       {.field = "FLIGHT_NO", .caption = "Flight No", .charCase = ui::CharCase::Upper},
                                       {.field = "FLIGHT_DATE", .caption = "Flight Date", .kind = EditorKind::Date}};
    const std::vector<FieldEditor> land = SeaLandTransportFields();
    fields.insert(fields.end(), land.begin(), land.end());
    return fields;
}

std::vector<FieldEditor> AirOtherDetailFields(bool exportScreen)
{
    return {{.field = "PO_NO", .caption = exportScreen ? "P.O.#" : "Ref#1"},
            {.field = "STYLE_NO", .caption = exportScreen ? "Style #" : "Ref#2"},
            {.field = "SHIPPER_REF_NO", .caption = "Shipper Ref/SB #"},
            {.field = "COMMERCIAL_INVNO", .caption = "Comm. Inv. #"},
            {.field = "BILL_OF_ENTRY1", .caption = "BOE No", .charCase = ui::CharCase::Upper},
            {.field = "BOE_DATE", .caption = "BOE Date", .kind = EditorKind::Date}};
}

void TS_AirJobForm::MAWBValidate(const QString& value)
{
    const QString number = value.trimmed();
    if (number.isEmpty() || sea_job::lookupSetup("UNIQUE_AWBNO") != QLatin1String("Y"))
        return;
    if (dmShipping().HaveUsedAWBNo(ActiveSource()->FieldByName(QStringLiteral("JOB_KEY")).AsInteger(), number))
        throw EZnException(QStringLiteral("This Airwaybill number is already used!"));
}

void TS_AirJobForm::PrintJobDocument(const QString& RptType, const QString& AddrTo)
{
    const QList<int> houses = SelectedHouses();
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
    TS_SeaJobForm::ActiveSourceStateChange();
    // The proforma invoice may be printed while the job is being edited.
    for (QPushButton* print : printButtonList)
        if (print->objectName() == QLatin1String("btnProformaInvoice"))
            print->setEnabled(true);
}

void TS_AirJobForm::btnSearchClick()
{
    QString sql = QStringLiteral(
        "select h.job_no, h.mawb_no, d.hawb_no, h.job_type, h.job_date, h.sman_code, h.flight_no, "
        "m.ac_name as customer, s.salesman_name, d.item_desc, h.user_id, h.job_key from s_airhdr h "
        "left join s_airdet d on d.job_key = h.job_key left join acmaster m on m.ac_code = d.invoice_to "
        "left join salesman s on s.salesman_code = h.sman_code where h.job_type = :JOB_TYPE and ");
    const int year = dmAccounts().AC_ActiveFinYrCode();
    const bool previous = JobYearCondition(QString()).contains(QLatin1String("<"));
    sql += previous ? QStringLiteral("(h.fin_yr_code = :YEAR or (h.fin_yr_code < :YEAR2 and h.job_status = 'O'))")
                    : QStringLiteral("h.fin_yr_code = :YEAR");
    QVariantMap params{{QStringLiteral("JOB_TYPE"), jobType()}, {QStringLiteral("YEAR"), year}};
    if (previous)
        params.insert(QStringLiteral("YEAR2"), year);
    QVariant picked;
    if (TSearchExForm::GetCodeFromQuery(sql, QStringLiteral("job_No"), AccountsConnection(), picked, QStringLiteral("Job_No"),
                                        jobType(), QStringLiteral("1"), false, true, {0, 2, 3, 4, 5}, params) &&
        !picked.isNull()) {
        LoadJob(picked.toString());
        blPageControl->setCurrentIndex(0);
    }
}
