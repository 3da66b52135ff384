/*
 * Queries one person's deliveries of a period and prints them row by row or as cards two abreast.
 * Open fills cdsDelivery and a filter on the DELIVERED flag decides which rows are seen; for the
 * cards, fillCards folds the seen rows into cdsCards, whose card columns exist twice, under the
 * prefixes L_ and R_. The same prefixes mark the card components, so that an unused right card can
 * be hidden. Report works on whatever Open and ShowDelivered left in cdsDelivery and therefore
 * comes after them.
 */
#include "shipping/reports/DeliveryList.h"

#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFolders.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/TextProcs.h"
#include "platform/db/Query.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/CodeComponents.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"
#include "shipping/reports/DocumentLayoutKit.h"
#include "shipping/reports/ReportDialogKit.h"

#include <QSqlQuery>

using platform::db::ClientDataSet;

namespace {

const QString TileTemplate = QStringLiteral("Delivery List - Tile.rtm");

// Trims after the control characters are stripped, so that blanks next to a stripped line break at
// either end go too.
QString cleaned(ClientDataSet& rows, const char* name)
{
    return StripControlChars(rows.FieldByName(QLatin1String(name)).AsString()).trimmed();
}

// The values a card shows, in its order, under their captions.
struct CardLine
{
    const char* caption;
    const char* column;
};
// Drives the columns of cdsCards, the copying in fillCards and the drawing in card, so a line
// added here also needs a column of that name in Open's select.
const CardLine CardLines[] = {{"Job No", "JOB_NO"},
                              {"AWB/BL", "HBL"},
                              {"Telephone", "TELEPHONE"},
                              {"Delivery Address", "DELIVERY_ADDRESS"},
                              {"Location", "LOCATION"},
                              {"Email", "EMAIL"},
                              {"Description", "DESCRIPTION"}};

// One card of the row: the side's values under their captions, the QR code beside them, a frame.
void card(report::ReportBand& band, const QString& side, double left, double width)
{
    using namespace doc_layout;
    // Runs down the card in millimetres: seven lines of 5 from 2, plus 5 more for the two-line
    // address, end at 42, which gives a frame 43 high in a band of 46.
    double line = 2;
    for (const CardLine& l : CardLines) {
        text(band, side + QStringLiteral("Caption") + QLatin1String(l.column), QLatin1String(l.caption), left + 2, line,
             25, 5, 7).font.setBold(true);
        // The value starts 28 in and is 58 narrower than the card, so it ends 30 before the right
        // edge, 1 short of the QR code.
        auto& value = field(band, side + QLatin1String(l.column), left + 28, line, width - 58, 5, 7);
        // The name that field gives, such as dbR_JOB_NO, is replaced by R_dbJOB_NO, because
        // beforePrint in tileLayout finds the right card's components by names starting with R_.
        value.name = side + QStringLiteral("db") + QLatin1String(l.column);
        if (QLatin1String(l.column) == QLatin1String("DELIVERY_ADDRESS")) {
            value.wordWrap = true;
            value.boundsMm.setHeight(10);
            line += 5;
        }
        line += 5;
    }
    auto& code = band.add<report::QRCodeComponent>(side + QStringLiteral("qr"), QRectF(left + width - 29, 2, 27, 27));
    code.data = {QString(), side + QStringLiteral("BARCODE")};
    band.add<report::ShapeComponent>(side + QStringLiteral("frame"), QRectF(left, 0, width, line + 1));
    band.heightMm = line + 4;
}

// Two cards to a row, grouped by the delivery date; a row without a second delivery prints no
// second card.
std::unique_ptr<report::ReportLayout> tileLayout()
{
    using namespace doc_layout;
    auto layout = newDocument(QStringLiteral("RptDeliveryTile"), QStringLiteral("plDeliveryCards"), false);
    report::ReportBand& title = layout->title;
    double top = companyHeader(title, 0, 0, PageWidth, Qt::AlignHCenter);
    heading(title, QStringLiteral("lblTitle"), QStringLiteral("DELIVERY LIST"), 0, top + 1, PageWidth);
    top += 9;
    // Left empty here; Report fills this label and Status by their names, so the names must stay
    // in step.
    text(title, QStringLiteral("lblDateRange"), QString(), 0, top, PageWidth).alignment = Qt::AlignHCenter | Qt::AlignTop;
    text(title, QStringLiteral("Status"), QString(), 0, top + 5, PageWidth).alignment = Qt::AlignHCenter | Qt::AlignTop;
    title.heightMm = top + 11;

    report::ReportGroup& day = layout->addGroup(QStringLiteral("DELIVERY_DAY"), QStringLiteral("DELIVERY_DAY"));
    day.header.heightMm = 7;
    text(day.header, QStringLiteral("lblDateCaption"), QStringLiteral("Date:"), 0, 1, 12).font.setBold(true);
    field(day.header, QStringLiteral("DELIVERY_DAY"), 13, 1, 40).font.setBold(true);

    // Two equal cards with a gap of 4 between them fill the page width.
    const double width = (PageWidth - 4) / 2;
    card(layout->detail, QStringLiteral("L_"), 0, width);
    card(layout->detail, QStringLiteral("R_"), width + 4, width);
    // Visibility is set both ways for each record because the same components serve every row:
    // hiding alone would keep the right card away after the first row without one.
    layout->detail.beforePrint = [](report::ReportBand& band, const report::RenderContext& record) {
        // fillCards writes R_JOB_KEY only when it places a second delivery, so null marks a free
        // right half.
        const bool second = !record.value(QStringLiteral("R_JOB_KEY")).isNull();
        for (auto& component : band.components)
            if (component->name.startsWith(QLatin1String("R_")))
                component->visible = second;
    };
    return layout;
}

} // namespace

// The pipelines are built on the two datasets, which the class declares ahead of them, so the
// datasets exist first and are destroyed last.
DeliveryList::DeliveryList()
    : RptDeliveryList(std::make_unique<report::Report>()), RptDeliveryTile(std::make_unique<report::Report>()),
      rows_(std::make_unique<report::ClientDataSetPipeline>(cdsDelivery)),
      cards_(std::make_unique<report::ClientDataSetPipeline>(cdsCards))
{
    cdsCards.AddField(QStringLiteral("DELIVERY_DAY"), platform::db::FieldType::Date);
    for (const char* side : {"L_", "R_"}) {
        cdsCards.AddField(QLatin1String(side) + QStringLiteral("JOB_KEY"), platform::db::FieldType::Integer);
        for (const CardLine& l : CardLines)
            cdsCards.AddField(QLatin1String(side) + QLatin1String(l.column), platform::db::FieldType::String, 250);
        cdsCards.AddField(QLatin1String(side) + QStringLiteral("BARCODE"), platform::db::FieldType::String, 400);
    }
    cdsDelivery.SetReadOnly(true);
    cdsDelivery.AddCalcField(QStringLiteral("BARCODE"), platform::db::FieldType::String, 400);
    // What a scanner reads off the card: place, telephone and the address's first 30 characters,
    // then the house's keys.
    cdsDelivery.OnCalcFields = [](ClientDataSet& rows) {
        // Location GATE 2, telephone 555, address 12 Mill Road, job key 4711 and serial 3 give
        // "GATE 2;555;12 Mill Road;4711;3". An empty value keeps its semicolon, so the positions
        // hold.
        const QString code = cleaned(rows, "LOCATION") + QLatin1Char(';') + cleaned(rows, "TELEPHONE") +
                             QLatin1Char(';') + cleaned(rows, "DELIVERY_ADDRESS").left(30) + QLatin1Char(';') +
                             rows.FieldByName(QStringLiteral("JOB_KEY")).AsString() + QLatin1Char(';') +
                             rows.FieldByName(QStringLiteral("SLNO")).AsString();
        rows.FieldByName(QStringLiteral("BARCODE")).SetValue(code);
    };
}

// Defined here because the header only forward-declares the report types, and unique_ptr needs the
// complete type to delete its object.
DeliveryList::~DeliveryList() = default;

QStringList DeliveryList::DeliveryPersons()
{
    QStringList persons;
    // The values fill the placeholders in order: the package code first, then the three user names
    // left out.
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
    // The cast to a date lets the last day count in full, whatever the time of a delivery, and
    // between includes both ends. Ordering by delivery date keeps a day's rows together, which
    // fillCards and the day group depend on.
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

// Only the filter changes, so switching between the two views needs no new query. A row whose
// DELIVERED is neither Y nor N matches neither filter.
void DeliveryList::ShowDelivered(bool delivered)
{
    cdsDelivery.SetFilter(delivered ? QStringLiteral("DELIVERED = 'Y'") : QStringLiteral("DELIVERED = 'N'"));
    cdsDelivery.SetFiltered(true);
}

// The deliveries shown, two to a card row, a new row at each delivery date.
void DeliveryList::fillCards()
{
    cdsCards.CreateDataSet();
    QVariant day;
    // True while the card row appended last still has its right half free.
    bool rightFree = false;
    for (cdsDelivery.First(); !cdsDelivery.Eof(); cdsDelivery.Next()) {
        const QVariant thisDay = cdsDelivery.FieldByName(QStringLiteral("DELIVERY_DAY")).Value();
        QString side = QStringLiteral("L_");
        // Three deliveries on one day and one on the next give the rows (1, 2), (3, free) and (4,
        // free): the fourth finds a free half, but its day differs, so it opens a new row.
        if (rightFree && thisDay == day) {
            // The row posted last is still the current one, so editing it adds the second card.
            cdsCards.Edit();
            side = QStringLiteral("R_");
            rightFree = false;
        } else {
            cdsCards.Append();
            cdsCards.FieldByName(QStringLiteral("DELIVERY_DAY")).SetValue(thisDay);
            rightFree = true;
        }
        day = thisDay;
        cdsCards.FieldByName(side + QStringLiteral("JOB_KEY")).SetValue(cdsDelivery.FieldByName(QStringLiteral("JOB_KEY")).Value());
        for (const CardLine& l : CardLines)
            cdsCards.FieldByName(side + QLatin1String(l.column))
                .SetValue(cdsDelivery.FieldByName(QLatin1String(l.column)).AsString());
        cdsCards.FieldByName(side + QStringLiteral("BARCODE")).SetValue(cdsDelivery.FieldByName(QStringLiteral("BARCODE")).AsString());
        cdsCards.Post();
    }
    // The loop leaves cdsDelivery at its end and cdsCards on its last row; both go back to the
    // start for printing.
    cdsDelivery.First();
    cdsCards.First();
}

// Here the delivered flag only words the status line. The rows follow the filter, so pass the
// value last given to Open or ShowDelivered. The report returned stays owned by this object, and a
// later call for the same form lays it out again.
report::Report& DeliveryList::Report(bool cards, const QDate& from, const QDate& to, bool delivered)
{
    report::Report& report = cards ? *RptDeliveryTile : *RptDeliveryList;
    if (cards) {
        fillCards();
        report.setLayout(tileLayout());
        if (!gvSPReportsPath.isEmpty())
            report.loadTemplate(gvSPReportsPath, TileTemplate);
        report.documentName = QStringLiteral("Delivery List - Tile");
    } else {
        report_dialogs::LoadDialogLayout(report, QStringLiteral("RptDeliveryList"));
    }
    report.setPipeline(QStringLiteral("plDelivery"), rows_.get());
    report.setPipeline(QStringLiteral("plDeliveryCards"), cards_.get());
    // The labels belong to the layout, so their texts can be set only after the layout or template
    // is in.
    SetReportComponentText(QStringLiteral("lblDateRange"),
                           QStringLiteral("From ") + report_dialogs::DateText(from) + QStringLiteral(" To ") +
                               report_dialogs::DateText(to),
                           report);
    SetReportComponentText(QStringLiteral("Status"), delivered ? QStringLiteral("Delivered") : QStringLiteral("For Delivery"),
                           report);
    return report;
}
