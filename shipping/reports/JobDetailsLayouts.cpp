/*
 * Builds the layouts of three job reports: a flat list with totals, a detail report that nests
 * sub-reports under each job, and a tonnage list grouped by country. Each builder creates the
 * report, fills the title, adds its data bands and ends with the page footer. One column list
 * feeds the captions, the lines and the sums of a table, which keeps them aligned. The layouts
 * hold names of pipelines and fields, not data, so a renamed field has to be renamed here too.
 */
#include "shipping/reports/JobDetailsLayouts.h"

#include "platform/report/GraphicComponents.h"
#include "platform/report/SubReport.h"
#include "shipping/reports/JobReportLayoutKit.h"

using namespace report;
using namespace job_layout;

namespace job_details {

namespace {

// In millimetres: A4 on its long side is 297 wide, which leaves 20 for the margins. The columns of
// the summary and of the tonnage report each add up to exactly 277, so widening one means
// narrowing another.
constexpr double Width = 277;
// Three decimals without a thousands separator, unlike the format in the tonnage columns.
const char* const Weight = "0.000";

// A sub-report over the pipeline in the band at the given top, its lines those columns, with the
// caption above them and, when given, the sums of its summed columns under them.
ReportLayout& lines(ReportBand& band, const QString& pipeline, const QString& caption, double indent, double top,
                    const std::vector<Column>& columns, const QString& sumCaption)
{
    // The band owns the component and the component owns the layout, so the returned reference is
    // good for as long as the band keeps the sub-report. Callers use it to nest further
    // sub-reports.
    auto& sub = band.add<SubReportComponent>(pipeline, QRectF(indent, top, widthOf(columns), 1));
    sub.layout = std::make_unique<ReportLayout>();
    ReportLayout& layout = *sub.layout;
    layout.name = pipeline;
    layout.pipeline = pipeline;
    columnLines(layout.columnHeader, layout.detail, columns);
    if (!caption.isEmpty()) {
        // The column captions already sit at the top of the band, so they move down one row to
        // free it for the caption. The caption is added after the loop, or it would be moved down
        // with them.
        for (auto& component : layout.columnHeader.components)
            component->boundsMm.translate(0, RowHeight);
        layout.columnHeader.heightMm += RowHeight;
        label(layout.columnHeader, pipeline + QStringLiteral("Title"), caption, 0, 0.5, 80, false, true);
    }
    if (!sumCaption.isEmpty())
        sums(layout.summary, columns, sumCaption, ResetScope::Report, QString(), pipeline + QStringLiteral("Sum"));
    return layout;
}

// Caption and value pairs on one line of the band from the left.
void pairs(ReportBand& band, double top, const std::vector<std::pair<const char*, const char*>>& items, double width)
{
    // Each pair takes one slot of the given width, 22 mm of it for the caption. With Width / 4 a
    // slot is 69.25 mm: captions start at 0, 69.25, 138.5 and 207.75, and each value gets the
    // remaining 47.25.
    double left = 0;
    for (const auto& [caption, field] : items) {
        label(band, QString(), QLatin1String(caption), left, top, 22, false, true);
        // Dates are told by the field's name: JOB_DATE gets the date format, while a date field
        // without that ending would get none.
        value(band, QLatin1String(field), left + 22, top, width - 22, false,
              QLatin1String(field).endsWith(QLatin1String("_DATE")) ? QStringLiteral("dd/mm/yyyy") : QString());
        left += width;
    }
}

// The company title with the logo, the report's heading, "lblFromTo" and "lblHeading" (and
// "lblRemarks" when asked) under it.
void title(ReportLayout& layout, const QString& heading, bool remarks = false)
{
    companyTitle(layout, heading, Width);
    layout.title.add<ImageComponent>(QStringLiteral("CompanyLogo"), QRectF(0, 0, 30, 20));
    // companyTitle has named the date label for the other job reports; here it goes by another
    // name, so the rename has to follow that call.
    for (auto& component : layout.title.components)
        if (component->name == QLatin1String("lblDateRange"))
            component->name = QStringLiteral("lblFromTo");
    // Taken before the band grows, so the new labels start right below what companyTitle laid out.
    // Each label adds its own row to the height; one added without that would reach past the band.
    const double top = layout.title.heightMm;
    label(layout.title, QStringLiteral("lblHeading"), QString(), 0, top, Width).alignment = Qt::AlignHCenter | Qt::AlignTop;
    layout.title.heightMm += RowHeight + 1;
    if (remarks) {
        label(layout.title, QStringLiteral("lblRemarks"), QString(), 0, top + RowHeight, Width);
        layout.title.heightMm += RowHeight;
    }
}

} // namespace

// One line per row of the pipeline, with no groups; the totals come once, at the end of the
// report.
std::unique_ptr<ReportLayout> SummaryLayout()
{
    const std::vector<Column> columns = {
        {"JOB_NO", "Job No.", "", 24},          {"JOB_DATE", "Date", "", 18},
        {"StatusStr", "Status", "", 16},        {"SHIPPER", "Shipper", "", 32},
        {"CONSIGNEE", "Consignee", "", 32},     {"MNO", "M. BL/AWB", "", 24},
        {"HNO", "H. BL/AWB", "", 24},           {"JOB_TYPE", "Type", "", 10},
        {"GROSS_WT", "Gross Wt.", "", 20, false, "", Weight}, {"NO_PKG", "No of Pkgs", "", 16},
        {"TOT_VOLUME", "Total Vol.", "", 18, false, "", Weight}, {"SALESMAN_NAME", "Salesman", "", 22},
        {"COUNTRY_NAME", "Country", "", 21}};
    auto layout = newReport(QStringLiteral("rptJobDetails"), QStringLiteral("plJobDetails"), QPageSize::A4, true);
    title(*layout, QStringLiteral("Job Details"));
    columnLines(*layout, columns);
    sums(layout->summary, columns, QStringLiteral("Total"), ResetScope::Report, QString(), QStringLiteral("Grand"));
    pageFooter(*layout, Width);
    return layout;
}

// The nesting sets the printing order: a job's facts, then for each house its line, its estimation
// and its invoices, and after the last house the job's other entries. Each level sits in a band of
// the level above it.
std::unique_ptr<ReportLayout> DetailLayout()
{
    auto layout = newReport(QStringLiteral("rptDetailReport"), QStringLiteral("plJobsHdr"), QPageSize::A4, true);
    title(*layout, QStringLiteral("Job Details"));

    // Per job: its facts, then its houses, then (in the job's footer) its other entries.
    ReportGroup& job = layout->addGroup(QStringLiteral("JOB_NO"), QStringLiteral("JOB_NO"));
    ReportBand& header = job.header;
    header.add<LineComponent>(QString(), QRectF(0, 0.5, Width, 0.3));
    pairs(header, 1.5, {{"Job#", "JOB_NO"}, {"Date:", "JOB_DATE"}, {"Status:", "StatusStr"}, {"Job Type:", "JobType"}},
          Width / 4);
    pairs(header, 1.5 + RowHeight,
          {{"Master BL/AWB:", "MNO"}, {"Salesman:", "SALESMAN_NAME"}, {"Category:", "JOB_CATEGORY"},
           {"Country:", "COUNTRY_NAME"}},
          Width / 4);
    // The pairs start 1.5 mm down, below the rule, and fill two rows, which leaves another 1.5 mm
    // under them.
    header.heightMm = 2 * RowHeight + 3;

    ReportBand& detail = layout->detail;
    detail.heightMm = 1.5;
    // The house columns take 254 mm and start 4 mm in, so they end at 258 of the 277. The
    // sub-reports inside are indented 10 mm from there, and the wider of them, at 218 mm, still
    // ends within the house line.
    ReportLayout& houses = lines(detail, QStringLiteral("plJobsDet"), QString(), 4, 0,
                                 {{"ALPHA_CODE", "SL.", "", 10},          {"HNO", "House BL/AWB", "", 28},
                                  {"SHIPPER", "Shipper", "", 34},        {"CONSIGNEE", "Consignee", "", 34},
                                  {"DESC_GOODS", "Description of Goods", "", 40}, {"ORIGIN", "Origin", "", 28},
                                  {"DESTINATION", "Destination", "", 28}, {"GROSS_WT", "Gross Wt.", "", 20},
                                  {"NOPKGS", "Pkgs.", "", 14},           {"TOTAL_VOL", "Total Vol.", "", 18}},
                                 QString());
    // The house's own line fills the first row; the added 1.5 mm holds the estimation sub-report,
    // placed at RowHeight so that it starts below the line.
    houses.detail.heightMm = RowHeight + 1.5;
    lines(houses.detail, QStringLiteral("plJobsChg"), QStringLiteral("Estimation Details"), 10, RowHeight,
          {{"NARRATION", "Narration", "", 70}, {"VOL_WT_NO", "Wt/Vol/No", "", 22},
           {"BUYRATE", "Buy Rate", "", 24, true}, {"BUYAMOUNT", "Amount", "", 26, true},
           {"SELLRATE", "Sell Rate", "", 24, true}, {"SELLAMOUNT", "Amount", "", 26, true},
           {"profit", "Profit", "", 26, true}},
          QStringLiteral("Total"));
    // Grouping by the house's serial number gives each house a footer. The invoices go there
    // rather than into the detail band, so they come after the estimation without a fixed position
    // that depends on its length.
    ReportGroup& house = houses.addGroup(QStringLiteral("SLNO"), QStringLiteral("SLNO"));
    house.footer.heightMm = 1.5;
    lines(house.footer, QStringLiteral("plJobsInv"), QStringLiteral("Invoice Details"), 10, 0,
          {{"VOUCHER_DATE", "Date", "", 20}, {"TRAN_ABBREV", "", "", 12}, {"VOUCHER_NO", "Vch#", "", 18},
           {"AC_NAME", "Customer", "", 80}, {"AMOUNT", "Amount", "", 28, true}},
          QStringLiteral("Total"));

    job.footer.heightMm = 1.5;
    lines(job.footer, QStringLiteral("plAcTrans"), QStringLiteral("Other Accounting Entries"), 4, 0,
          {{"AC_NAME", "Account", "", 80}, {"VOUCHER_DATE", "Date", "", 20}, {"TRAN_ABBREV", "", "", 12},
           {"VOUCHER_NO", "Vch#", "", 18}, {"AMOUNT", "Amount", "", 28, true}},
          QStringLiteral("Total"));
    pageFooter(*layout, Width);
    return layout;
}

// Lists the houses by country, with totals for each country and for the whole report; it is the
// one layout here that asks for the remarks label.
std::unique_ptr<ReportLayout> TonnageLayout()
{
    const std::vector<Column> columns = {
        {"JOB_NO", "Job#", "", 26},            {"JOB_DATE", "Date", "", 18},
        {"MNO", "Master BL/AWB", "", 28},      {"PLACE", "Origin/Dest.", "", 30},
        {"HNO", "House BL/AWB", "", 28},       {"SHIPPER", "Shipper", "", 42},
        {"CONSIGNEE", "Consignee", "", 42},    {"NOPKGS", "Pkgs.", "", 15},
        {"GROSS_WT", "Gross Wt.(Kg)", "", 24, false, "", "#,0.000;-#,0.000"},
        {"TOTAL_VOL", "Vol.(CBM)", "", 24, false, "", "#,0.000;-#,0.000"}};
    auto layout = newReport(QStringLiteral("rptTonnage"), QStringLiteral("plTonnage"), QPageSize::A4, true);
    title(*layout, QStringLiteral("TONNAGE REPORT"), true);
    columnLines(*layout, columns);
    // The group breaks on the code while the header prints the name, so two codes with the same
    // name stay apart. Rows need to arrive ordered by country code, or a country would be split
    // into several groups.
    ReportGroup& country = layout->addGroup(QStringLiteral("COUNTRY_CODE"), QStringLiteral("COUNTRY_CODE"));
    // A country that runs over a page has its name printed again at the top of the next one.
    country.reprintHeaderOnNewPage = true;
    country.header.heightMm = RowHeight + 2;
    value(country.header, QStringLiteral("COUNTRY_NAME"), 0, 1, 100, false).font.setBold(true);
    // These sums restart with each country, while those in the summary run over the whole report.
    // Both use the same columns, so the figures line up, and different name prefixes keep the two
    // sets apart.
    sums(country.footer, columns, QStringLiteral("Total"), ResetScope::Group, QStringLiteral("COUNTRY_CODE"),
         QStringLiteral("ppGr"));
    sums(layout->summary, columns, QStringLiteral("Grand Total"), ResetScope::Report, QString(), QStringLiteral("pp"));
    pageFooter(*layout, Width);
    return layout;
}

} // namespace job_details
