// The cargo manifests, pre-alerts and job cards.
#include "shipping/reports/JobDocumentLayouts.h"

#include "platform/report/GraphicComponents.h"
#include "platform/report/TextComponents.h"
#include "shipping/reports/DocumentLayoutKit.h"

using namespace report;
using namespace doc_layout;

namespace job_layouts {

namespace {

// One column of the manifest table: its caption goes to the column header and its values to the
// detail band, both at the same horizontal position.
struct ManifestColumn
{
    const char* caption;
    const char* column;  // a second column prints under the first
    // Use "" for no second column, never a null pointer, because the layout code reads the first
    // character.
    const char* second;
    double width;
    // True prints the value right-aligned with two decimals on a single line; second is then not
    // read. False prints a memo.
    bool amount;
};

// The widths add up to 277, the same as in airManifest. The header frame and the row rule are
// drawn to LandscapeWidth and not to this sum, so widen one column by taking the space from
// another. Packages prints the count with its package type below.
const std::vector<ManifestColumn> seaManifest = {
    {"B/L No.", "BL_NO", "", 27, false},        {"Shipper", "SHIPPER", "", 40, false},
    {"Consignee", "CONSIGNEE", "", 40, false},   {"Notify", "NOTIFY", "", 35, false},
    {"Marks", "MARKS_NO", "", 28, false},        {"Packages", "NO_PACKAGES", "PACKAGE_TYPE", 20, false},
    {"Gross Wt", "GROSS_WT", "", 18, true},      {"Meas.", "MEASUREMENT", "", 16, true},
    {"Description", "DESC_GOODS", "", 53, false}};

// Notify prints EXTRA_NOTIFIES below it. Destination reads DDEST_PORT from the row, while the box
// in the title reads DEST_PORT.
const std::vector<ManifestColumn> airManifest = {
    {"HAWB No.", "HAW_NO", "", 25, false},        {"Shipper", "SHIPPER", "", 40, false},
    {"Consignee", "CONSIGNEE", "", 40, false},     {"Notify", "NOTIFY", "EXTRA_NOTIFIES", 40, false},
    {"Pieces", "NO_OF_PACKAGES", "", 15, true},    {"Gross Wt", "GROSS_WT", "", 18, true},
    {"Volume", "TOTAL_VOLUME", "", 17, true},      {"Destination", "DDEST_PORT", "", 27, false},
    {"Goods", "ITEM_DESC", "", 55, false}};

} // namespace

// The shipment's data go once into the title band, and the detail band repeats for each row. Only
// Mode::Air is told apart: another mode gets the sea boxes and columns, although RowsPipeline
// still receives the mode itself.
std::unique_ptr<ReportLayout> ManifestLayout(const QString& name, Mode mode)
{
    const bool air = mode == Mode::Air;
    auto layout = newDocument(name, RowsPipeline(mode), false, true);
    ReportBand& t = layout->title;
    // Eight boxes at four to a line make two lines; starting at 28 with 11 each, they end at 50,
    // exactly the band's height. Another line of boxes needs a taller band.
    t.heightMm = 50;
    companyHeader(t, 0, 0, LandscapeWidth, Qt::AlignHCenter);
    heading(t, QStringLiteral("lblHeading"), QStringLiteral("CARGO MANIFEST"), 0, 20, LandscapeWidth);
    if (air)
        boxGrid(t, {{"Job Ref.", col("JOB_NO")}, {"MAWB No.", col("MAWB_NO")}, {"Airline", col("AIRLINE")},
                    {"Flight No.", col("FLIGHT_NO")}, {"Flight Date", col("FLIGHT_DATE", "dd/mm/yyyy")},
                    {"Route", col("ROUTE")}, {"Origin", col("ORGIN_PORT")}, {"Destination", col("DEST_PORT")}},
                4, 0, LandscapeWidth, 28, 11);
    else
        boxGrid(t, {{"Job No.", col("JOB_NO")}, {"Job Date", col("JOB_DATE", "dd/mm/yyyy")},
                    {"Vessel", col("VESSEL_NAME")}, {"Voyage No.", col("VOYAGE_NO")},
                    {"Mother Vessel", col("MOTHER_VESSEL1")}, {"Port of Loading", col("PORTNAME")},
                    {"Port of Discharge", col("PORTNAME_1")}, {"Place of Delivery", col("PORTNAME_2")}},
                4, 0, LandscapeWidth, 28, 11);
    const std::vector<ManifestColumn>& columns = air ? airManifest : seaManifest;
    layout->columnHeader.heightMm = 7;
    frame(layout->columnHeader, 0, 0.5, LandscapeWidth, 6);
    ReportBand& d = layout->detail;
    d.heightMm = 24;
    double x = 0;
    // x is the left edge of the column, and the text keeps 1 free on both sides. On the sea
    // manifest Shipper starts at 27, so its text runs from 28 to 66 and Consignee starts at 67.
    for (const ManifestColumn& c : columns) {
        LabelComponent& caption = text(layout->columnHeader, QString(), QLatin1String(c.caption), x + 1, 1.5, c.width - 2);
        caption.font.setBold(true);
        if (c.amount) {
            caption.alignment = Qt::AlignRight | Qt::AlignTop;
            DBTextComponent& value = field(d, QLatin1String(c.column), x + 1, 1, c.width - 2, 4.5, 8);
            value.alignment = Qt::AlignRight | Qt::AlignTop;
            value.displayFormat = QStringLiteral("#,0.00");
        } else {
            // A lone memo is 20 high and runs from 1 to 21. With a second column the space is
            // halved, 1 to 11 and 11 to 21, so both kinds end at the same height.
            memo(d, col(c.column), x + 1, 1, c.width - 2, c.second[0] ? 10 : 20, 8);
            if (c.second[0])
                memo(d, col(c.second), x + 1, 11, c.width - 2, 10, 8);
        }
        x += c.width;
    }
    // Created empty under a fixed name, so its text can be set by name. The air manifest has no
    // such label.
    if (!air)
        text(d, QStringLiteral("lblFTypeSeaman"), QString(), 1, 19.5, 60, 4, 7.5).font.setBold(true);
    // Fills the last 0.5 of the band, from 23.5 to 24, and so rules off each row. Move it together
    // with the band height.
    d.add<LineComponent>(QString(), QRectF(0, 23.5, LandscapeWidth, 0.5)).position = LinePosition::Bottom;
    return layout;
}

// Everything, the company header included, sits in the detail band, so each row of the pipeline
// prints a complete pre-alert. As in ManifestLayout, a mode other than Air takes the sea fields.
std::unique_ptr<ReportLayout> PreAlertLayout(const QString& name, Mode mode)
{
    const bool air = mode == Mode::Air;
    auto layout = newDocument(name, RowsPipeline(mode), true);
    ReportBand& d = layout->detail;
    d.heightMm = 200;
    companyHeader(d, 0, 0, PageWidth, Qt::AlignHCenter);
    // The caption is created without text, and its name differs between air and the rest. Code
    // that sets the text must use the name that belongs to the mode.
    LabelComponent& caption = heading(d, QLatin1String(air ? "LblCaptPreAlertAir" : "LblCaptPreAlert"), QString(), 0, 21, PageWidth);
    caption.font.setPointSizeF(11);
    // boxGrid's result is the top of whatever follows, so boxes added here push the later parts
    // down without changing their positions by hand.
    double top = boxGrid(d, {{"Shipper", col("SHIPPER")}, {"Consignee", col("CONSIGNEE")}, {"Notify Party", col("NOTIFY")},
                             {"Also Notify", col("EXTRA_NOTIFIES")}},
                         2, 0, PageWidth, 30, 26);
    // Twelve air boxes make three lines of four, and eight sea boxes make two, so the goods box
    // starts lower for air. Freight has no column: its box holds a component named lblFRPre, to be
    // filled by name.
    if (air)
        top = boxGrid(d, {{"MAWB No.", col("MAWB_NO")}, {"HAWB No.", col("HAW_NO")}, {"Origin", col("ORGIN_PORT")},
                          {"Destination", col("DEST_PORT")}, {"Pieces", amount("NO_OF_PACKAGES")},
                          {"Gross Weight", amount("GROSS_WT")}, {"Chargeable Weight", amount("CHARGABLE_WT")},
                          {"Volume", amount("TOTAL_VOLUME")}, {"PO No.", col("PO_NO")}, {"Style No.", col("STYLE_NO")},
                          {"Comm. Invoice No.", col("COMMERCIAL_INVNO")}, {"Freight", named("lblFRPre")}},
                      4, 0, PageWidth, top, 11);
    else
        top = boxGrid(d, {{"B/L No.", col("BL_NO")}, {"Pieces", amount("NO_PACKAGES")},
                          {"Gross Weight", amount("GROSS_WT")}, {"PO No.", col("PONO")}, {"Style", col("STYLE")},
                          {"Comm. Invoice No.", col("COMM_INV_NO")}, {"Vessel", col("VESSEL_NAME")},
                          {"Voyage No.", col("VOYAGE_NO")}},
                      4, 0, PageWidth, top, 11);
    box(d, QStringLiteral("Description of Goods"), col(air ? "ITEM_DESC" : "DESC_GOODS"), 0, top, PageWidth, 40);
    return layout;
}

// Unlike the other two layouts, this one separates three cases: air, sea, and a remaining mode
// that prints truck and driver in place of vessel and voyage. Each row gives a whole card.
std::unique_ptr<ReportLayout> JobCardLayout(const QString& name, Mode mode)
{
    const bool air = mode == Mode::Air;
    auto layout = newDocument(name, RowsPipeline(mode), true);
    ReportBand& d = layout->detail;
    d.heightMm = 150;
    // Air uses its own named labels for the company name and two address lines, all created empty,
    // where the other modes use companyHeader.
    if (air) {
        LabelComponent& company = text(d, QStringLiteral("CompNameJCardAir"), QString(), 0, 0, PageWidth, 6, 12);
        company.font.setBold(true);
        company.alignment = Qt::AlignHCenter | Qt::AlignTop;
        for (const auto& [line, top] : {std::pair{"Add1JCardAir", 7.0}, std::pair{"Add2JCardAir", 11.0}})
            text(d, QLatin1String(line), QString(), 0, top, PageWidth, 4, 8).alignment = Qt::AlignHCenter | Qt::AlignTop;
    } else {
        companyHeader(d, 0, 0, PageWidth, Qt::AlignHCenter);
    }
    heading(d, QStringLiteral("lblHeading"), air ? QStringLiteral("JOB COST SHEET") : QStringLiteral("JOB CARD"), 0, 21,
            PageWidth);
    double top = 0;
    // The families name some columns differently, for instance SMAN_CODE for air and SMANCODE for
    // the rest, so a caption cannot simply be copied between branches. Air has twelve boxes in
    // three lines; the others have fourteen, which take four lines with the last half filled.
    if (air)
        top = boxGrid(d, {{"Job No.", col("JOB_NO_EX")}, {"Job Date", col("JOB_DATE", "dd/mm/yyyy")},
                          {"Salesman", col("SMAN_CODE")}, {"Airline", col("AIRLINE")},
                          {"MAWB No.", col("MAWB_NO")}, {"HAWB No.", col("HAW_NO")},
                          {"Origin", col("ORGIN_PORT")}, {"Destination", col("DEST_PORT")},
                          {"Pieces", amount("NO_OF_PACKAGES")}, {"Gross Weight", amount("GROSS_WT")},
                          {"Volume", amount("TOTAL_VOLUME")}, {"Flight Date", col("FLIGHT_DATE", "dd/mm/yyyy")}},
                      4, 0, PageWidth, 30, 11);
    else
        top = boxGrid(d, {{"Job No.", col("JOB_NO_EX")}, {"Job Date", col("JOB_DATE", "dd/mm/yyyy")},
                          {"Salesman", col("SMANCODE")}, {"Arrival Date", col("ARRIVAL_DATE", "dd/mm/yyyy")},
                          {"Master B/L No.", col(mode == Mode::Sea ? "MASTER_BL_NO" : "MBL_NO")}, {"House B/L No.", col("BL_NO")},
                          {mode == Mode::Sea ? "Vessel" : "Truck No.", col(mode == Mode::Sea ? "VESSEL_NAME" : "TRUCK_NO")},
                          {mode == Mode::Sea ? "Voyage No." : "Driver", col(mode == Mode::Sea ? "VOYAGE_NO" : "DRIVER_NAME")},
                          {"Port of Loading", col("PORTNAME")}, {"Port of Discharge", col("PORTNAME_1")},
                          {"Pieces", amount("NO_PACKAGES")}, {"Unit", col("MUNIT")},
                          {"Gross Weight", amount("GROSS_WT")}, {"Volume", amount("MEASUREMENT")}},
                      4, 0, PageWidth, 30, 11);
    top = boxGrid(d, {{"Shipper", col("SHIPPER")}, {"Invoice To", col("AC_NAME")}}, 2, 0, PageWidth, top, 20);
    box(d, QStringLiteral("Description"), col(air ? "ITEM_DESC" : "DESC_GOODS"), 0, top, PageWidth, 18);
    // Steps over the description box, 18 high, and leaves a gap of 3 before the charges.
    top += 21;
    // The charges come from ChargesPipeline, not from the rows that feed the rest of the band. The
    // column widths add up to 190, and the last three columns are marked as amounts.
    chargesTable(d, ChargesPipeline(mode),
                 {{"Charge", "CHARGENAME", 50, false},
                  {"Narration", "NARRATION", 50, false},
                  {"Buying", "BUYAMOUNT", 30, true},
                  {"Selling", "SELLAMOUNT", 30, true},
                  {"Profit", "profit", 30, true}},
                 0, top, true);
    return layout;
}

} // namespace job_layouts
