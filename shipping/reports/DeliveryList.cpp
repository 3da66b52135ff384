#include "shipping/reports/DeliveryList.h"

#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFolders.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/TextProcs.h"
#include "platform/db/Query.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/CodeComponents.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"
#include "shipping/reports/DocumentLayoutKit.h"
#include "shipping/reports/ReportDialogKit.h"

#include <QSqlQuery>

using platform::db::ClientDataSet;

namespace {

const QString TileTemplate = QStringLiteral("Delivery List - Tile.rtm");

QString cleaned(ClientDataSet& rows, const char* name)
{
    return StripControlChars(rows.FieldByName(QLatin1String(name)).AsString()).trimmed();
}

// A card per delivery: its values under their captions and the QR code beside them, grouped by
// the delivery date.
std::unique_ptr<report::ReportLayout> tileLayout()
{
    using namespace doc_layout;
    auto layout = newDocument(QStringLiteral("RptDeliveryTile"), QStringLiteral("plDelivery"), false);
    report::ReportBand& title = layout->title;
    double top = companyHeader(title, 0, 0, PageWidth, Qt::AlignHCenter);
    heading(title, QStringLiteral("lblTitle"), QStringLiteral("DELIVERY LIST"), 0, top + 1, PageWidth);
    top += 9;
    text(title, QStringLiteral("lblDateRange"), QString(), 0, top, PageWidth).alignment = Qt::AlignHCenter | Qt::AlignTop;
    text(title, QStringLiteral("Status"), QString(), 0, top + 5, PageWidth).alignment = Qt::AlignHCenter | Qt::AlignTop;
    title.heightMm = top + 11;

    report::ReportGroup& day = layout->addGroup(QStringLiteral("DELIVERY_DAY"), QStringLiteral("DELIVERY_DAY"));
    day.header.heightMm = 7;
    text(day.header, QStringLiteral("lblDateCaption"), QStringLiteral("Date:"), 0, 1, 12).font.setBold(true);
    field(day.header, QStringLiteral("DELIVERY_DAY"), 13, 1, 40).font.setBold(true);

    report::ReportBand& card = layout->detail;
    const struct
    {
        const char* caption;
        const char* column;
    } lines[] = {{"Job No", "JOB_NO"},     {"AWB/BL", "HBL"},     {"Telephone", "TELEPHONE"},
                 {"Delivery Address", "DELIVERY_ADDRESS"}, {"Location", "LOCATION"}, {"Email", "EMAIL"},
                 {"Description", "DESCRIPTION"}};
    double line = 2;
    for (const auto& l : lines) {
        text(card, QString(), QLatin1String(l.caption), 3, line, 28).font.setBold(true);
        field(card, QLatin1String(l.column), 32, line, 110);
        line += 5.5;
    }
    auto& code = card.add<report::QRCodeComponent>(QStringLiteral("qrBarcode"), QRectF(150, 2, 36, 36));
    code.data = {QString(), QStringLiteral("BARCODE")};
    frame(card, 0, 0, PageWidth, line + 1);
    card.heightMm = line + 4;
    return layout;
}

} // namespace

DeliveryList::DeliveryList()
    : RptDeliveryList(std::make_unique<report::Report>()), RptDeliveryTile(std::make_unique<report::Report>()),
      rows_(std::make_unique<report::ClientDataSetPipeline>(cdsDelivery))
{
    cdsDelivery.SetReadOnly(true);
    cdsDelivery.AddCalcField(QStringLiteral("BARCODE"), platform::db::FieldType::String, 400);
    // What a scanner reads off the card: place, telephone and the address's first 30 characters,
    // then the house's keys.
    cdsDelivery.OnCalcFields = [](ClientDataSet& rows) {
        const QString code = cleaned(rows, "LOCATION") + QLatin1Char(';') + cleaned(rows, "TELEPHONE") +
                             QLatin1Char(';') + cleaned(rows, "DELIVERY_ADDRESS").left(30) + QLatin1Char(';') +
                             rows.FieldByName(QStringLiteral("JOB_KEY")).AsString() + QLatin1Char(';') +
                             rows.FieldByName(QStringLiteral("SLNO")).AsString();
        rows.FieldByName(QStringLiteral("BARCODE")).SetValue(code);
    };
}

DeliveryList::~DeliveryList() = default;

QStringList DeliveryList::DeliveryPersons()
{
    QStringList persons;
    QSqlQuery rows = platform::db::execute(AccountsConnection(),
                                           QStringLiteral("select distinct USERID from GROUPDET where PKGCODE = ? "
                                                          "and USERID not in (?, ?, ?) order by USERID"),
                                           {QStringLiteral("SP"), QStringLiteral("DBA"), QStringLiteral("ADMIN"),
                                            QStringLiteral("ADMINISTRATOR")});
    while (rows.next())
        persons << rows.value(0).toString().trimmed();
    return persons;
}

void DeliveryList::Open(const QString& person, const QDate& from, const QDate& to, bool delivered)
{
    cdsDelivery.Close();
    UseAccountsConnection(cdsDelivery,
                          QStringLiteral("select D.JOB_KEY, D.SLNO, D.JOB_NO, D.JOB_TYPE, D.HBL, D.DELIVERY_DATE, "
                                         "cast(D.DELIVERY_DATE as date) as DELIVERY_DAY, D.DELIVERY_ADDRESS, D.LOCATION, "
                                         "D.TELEPHONE, D.EMAIL, D.DESCRIPTION, D.DELIVERY_USER, D.DELIVERED_ON, "
                                         "D.DELIVERED from S_DELIVERY D where D.DELIVERY_USER = :DELIVERY_USER "
                                         "and cast(D.DELIVERY_DATE as date) between :DFROM and :DTO "
                                         "order by D.DELIVERY_DATE, D.LOCATION"));
    cdsDelivery.SetParam(QStringLiteral("DELIVERY_USER"), person);
    cdsDelivery.SetParam(QStringLiteral("DFROM"), from);
    cdsDelivery.SetParam(QStringLiteral("DTO"), to);
    cdsDelivery.Open();
    ShowDelivered(delivered);
}

void DeliveryList::ShowDelivered(bool delivered)
{
    cdsDelivery.SetFilter(delivered ? QStringLiteral("DELIVERED = 'Y'") : QStringLiteral("DELIVERED = 'N'"));
    cdsDelivery.SetFiltered(true);
}

report::Report& DeliveryList::Report(bool cards, const QDate& from, const QDate& to, bool delivered)
{
    report::Report& report = cards ? *RptDeliveryTile : *RptDeliveryList;
    if (cards) {
        report.setLayout(tileLayout());
        if (!gvSPReportsPath.isEmpty())
            report.loadTemplate(gvSPReportsPath, TileTemplate);
        report.documentName = QStringLiteral("Delivery List - Tile");
    } else {
        report_dialogs::LoadDialogLayout(report, QStringLiteral("RptDeliveryList"));
    }
    report.setPipeline(QStringLiteral("plDelivery"), rows_.get());
    SetReportComponentText(QStringLiteral("lblDateRange"),
                           QStringLiteral("From ") + report_dialogs::DateText(from) + QStringLiteral(" To ") +
                               report_dialogs::DateText(to),
                           report);
    SetReportComponentText(QStringLiteral("Status"), delivered ? QStringLiteral("Delivered") : QStringLiteral("For Delivery"),
                           report);
    return report;
}
