/*
 * Turns the laid-out cells of a pivot, or an image of its chart, into a rendered document by
 * building a report layout and feeding it records. For a pivot, the column widths are first
 * converted to millimetres and scaled, which fixes how many rows fit on a page and how the value
 * columns split into runs across. The rows become records carrying their own page number, and the
 * runs share these records: the first is the main layout, later ones are sub-reports in its
 * summary. The last page's footer is replaced after rendering, when that page is known.
 */
#include "platform/ui/PivotReport.h"

#include "platform/report/DataPipeline.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/Paginator.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportUnits.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"
#include "platform/ui/GridPage.h"
#include "platform/ui/PivotTable.h"

#include <cmath>
#include <numeric>

namespace ui {
namespace {

using namespace gridpage;

constexpr double kFontPoints = 8;
// A lower bound applied before scaling, so a shrunk column may still end up narrower.
constexpr double kMinColumnMm = 6;
// Kept free at the foot of each page's rows, so that our page breaks come before the engine's.
constexpr double kPageSlackMm = 0.5;

std::vector<double> screenWidthsMm(const std::vector<int>& widthsPx)
{
    std::vector<double> out;
    for (int px : widthsPx)
        out.push_back(std::max(kMinColumnMm, px * kScreenMmPerPixel));
    return out;
}

// The printed sizes: column widths, row height and font, all scaled alike when shrunk.
struct Geometry {
    std::vector<double> widths;
    double rowMm = kRowMm;
    double fontPoints = kFontPoints;
};

Geometry geometryOf(const std::vector<int>& widthsPx, const PivotReportOptions& options)
{
    Geometry g;
    g.widths = screenWidthsMm(widthsPx);
    const double printable = pivotPrintableWidthMm(options);
    const double total = std::accumulate(g.widths.begin(), g.widths.end(), 0.0);
    // Without columns there is nothing to scale, and the divisions below would be by zero.
    if (total <= 0)
        return g;
    // Sharing the page width stretches as well as narrows, but leaves row height and font alone:
    // columns of 100 mm in total on 200 mm printable are doubled. It takes precedence over
    // shrinking.
    if (options.autoWidth) {
        for (double& w : g.widths)
            w *= printable / total;
    } else if (options.shrinkToPageWidth && total > printable) {
        // Columns of 400 mm on 200 mm printable give 0.5, so an 8 point font becomes 4 and the
        // rows get half their height, which lets more of them fit on a page.
        const double scale = printable / total;
        for (double& w : g.widths)
            w *= scale;
        g.rowMm *= scale;
        g.fontPoints *= scale;
    }
    return g;
}

// The top-left cell of the merged cell that holds (row, column).
std::pair<int, int> originOf(const PivotCells& cells, int row, int column)
{
    for (int r = row; r >= 0; --r)
        for (int c = column; c >= 0; --c) {
            const PivotCell& cell = cells.at(r, c);
            // Covered cells have a row span of 0 and are passed over; the owner is the cell whose
            // span reaches the target. For (1, 4), a cell at (0, 3) spanning 2 rows and 3 columns
            // matches, as 0 + 2 > 1 and 3 + 3 > 4. If none matches, the cell stands for itself.
            if (cell.rowSpan > 0 && r + cell.rowSpan > row && c + cell.columnSpan > column)
                return {r, c};
        }
    return {row, column};
}

QString fieldOf(int column) { return QStringLiteral("C%1").arg(column); }

// Pages across: runs of value columns that fit beside the row headers.
std::vector<std::pair<int, int>> pagesAcross(const PivotCells& cells, const Geometry& g, double printable)
{
    // The row headers are repeated beside every run, so their width is used up before the first
    // value column.
    double headers = 0;
    for (int c = 0; c < cells.headerColumns; ++c)
        headers += g.widths[size_t(c)];
    std::vector<std::pair<int, int>> out;
    int first = cells.headerColumns;
    double used = headers;
    for (int c = cells.headerColumns; c < cells.columnCount(); ++c) {
        // With 40 mm of headers, value columns of 60 mm and 190 mm printable, two columns reach
        // 160 and a third would reach 220, so a run holds two. The c > first test gives a run at
        // least one column, even one too wide for the page. The small tolerance keeps rounding
        // from splitting columns that were scaled to fit exactly.
        if (c > first && used + g.widths[size_t(c)] > printable + 1e-6) {
            out.emplace_back(first, c);
            first = c;
            used = headers;
        }
        used += g.widths[size_t(c)];
    }
    // The last run is added even when there are no value columns, so the caller can rely on
    // across.front().
    out.emplace_back(first, cells.columnCount());
    return out;
}

struct Heights {
    double pageHeader = kPageHeaderMm;
    double title = 0;
    double columnHeader = 0;
};

// The rows that fit on the first page of a run across, and on each page after it.
std::pair<int, int> rowsPerPage(const report::PageSetup& page, const Heights& h, double rowMm)
{
    const double body = page.sizeMm().height() - page.marginsMm.top() - page.marginsMm.bottom() - h.pageHeader
        - kFooterMm - h.columnHeader - kPageSlackMm;
    // A body of 100 mm with 5 mm rows and a 10 mm title gives 20 rows on later pages and 18 on the
    // first. The minimum of 1 also protects the division and remainder by pageRows in
    // renderPivotReport.
    const int later = std::max(1, int(std::floor(body / rowMm)));
    const int first = std::max(1, int(std::floor((body - h.title) / rowMm)));
    return {first, later};
}

void addCellLabel(report::ReportBand& band, const QString& name, const QRectF& rect, const QString& text,
                  double points, bool bold, bool grey, int alignment)
{
    auto& label = band.add<report::LabelComponent>(name, rect);
    label.text = text;
    label.font = fontOf(points, bold);
    label.frame = true;
    if (grey)
        label.background = QColor(220, 220, 220);
    label.alignment = alignment | Qt::AlignVCenter;
}

std::unique_ptr<report::ReportLayout> layoutAcross(const PivotCells& cells, const Geometry& g, std::pair<int, int> across,
                                                   const PivotReportOptions& options)
{
    auto layout = std::make_unique<report::ReportLayout>();
    layout->name = QStringLiteral("Pivot");
    // This name must equal the key under which renderPivotReport passes its records; the layouts
    // of the further runs use it too.
    layout->pipeline = QStringLiteral("Pivot");
    layout->page = pivotPageOf(options);
    const double printable = pivotPrintableWidthMm(options);

    addPageHeading(*layout, printable, options.pageHeaderCentre, options.title);

    // The printed columns: the row headers, then this run's value columns.
    std::vector<int> columns(size_t(cells.headerColumns));
    std::iota(columns.begin(), columns.end(), 0);
    for (int c = across.first; c < across.second; ++c)
        columns.push_back(c);
    // Positions are kept by cell column because a later run skips columns: its first value column
    // stands directly right of the row headers.
    std::map<int, double> left;
    double x = 0;
    for (int c : columns) {
        left[c] = x;
        x += g.widths[size_t(c)];
    }
    // These bounds keep a merged header within the row headers or within this run when it is
    // placed and measured.
    auto regionEnd = [&](int c) { return c < cells.headerColumns ? cells.headerColumns : across.second; };
    auto regionStart = [&](int c) { return c < cells.headerColumns ? 0 : across.first; };

    layout->columnHeader.heightMm = cells.headerRows * g.rowMm;
    for (int r = 0; r < cells.headerRows; ++r)
        for (int c : columns) {
            const auto [r0, c0] = originOf(cells, r, c);
            // A merged header is drawn once, at its origin, or at the start of the run if it began
            // in an earlier one. A header over columns 4 to 9 in a run of 6 to 8 has its origin at
            // 4, so it is drawn again at 6.
            if (r0 != r || (c0 != c && !(c == regionStart(c) && c0 < c)))
                continue;
            const PivotCell& cell = cells.at(r0, c0);
            double width = 0;
            // The width is summed over the part that lies in this run: in the same case k goes
            // from 6 to 8, as min(4 + 6, 9) is 9.
            for (int k = c; k < std::min(c0 + cell.columnSpan, regionEnd(c)); ++k)
                width += g.widths[size_t(k)];
            addCellLabel(layout->columnHeader, QStringLiteral("Header%1_%2").arg(r).arg(c),
                         QRectF(left[c], r * g.rowMm, width, cell.rowSpan * g.rowMm), cell.text, g.fontPoints, true,
                         true, cell.kind == PivotCell::Kind::Corner ? Qt::AlignLeft : Qt::AlignHCenter);
        }

    layout->detail.heightMm = g.rowMm;
    for (int c : columns) {
        auto& text = layout->detail.add<report::DBTextComponent>(QStringLiteral("Cell%1").arg(c),
                                                                 QRectF(left[c], 0, g.widths[size_t(c)], g.rowMm));
        // The binding is by name, so it must come from the same fieldOf that names the record's
        // fields.
        text.data.field = fieldOf(c);
        text.font = fontOf(g.fontPoints, c < cells.headerColumns);
        text.frame = true;
        if (c < cells.headerColumns)
            text.background = QColor(240, 240, 240);
        text.alignment = (c < cells.headerColumns ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    }
    // A new value in PAGE starts a new page, so the breaks fall where renderPivotReport counted
    // them and the repeated row headers land on top.
    layout->addGroup(QStringLiteral("Page"), QStringLiteral("PAGE")).startNewPage = true;

    addPageFooter(*layout, printable);
    return layout;
}

// The footer text on the last page, in place of what the page footer printed there.
void drawLastPageFooter(report::RenderedDocument& document, const PivotReportOptions& options)
{
    if (options.lastPageFooter.isEmpty() || document.pages.empty())
        return;
    report::RenderedPage& page = document.pages.back();
    const report::PageSetup setup = pivotPageOf(options);
    // Rendered items are placed in dots from the page's edge, so the top of the footer strip is
    // found from the sheet height, bottom margin and footer height.
    const double top = report::mmToDots(page.sizeMm.height() - setup.marginsMm.bottom() - kFooterMm);
    // Removes what starts in the footer strip, with one dot of tolerance for rounding; an item
    // that starts higher stays even if it reaches into the strip.
    std::erase_if(page.items, [&](const report::RenderItem& item) { return item.rect.top() >= top - 1; });
    report::RenderItem footer;
    footer.kind = report::RenderItem::Kind::Text;
    footer.rect = QRectF(report::mmToDots(setup.marginsMm.left()), top, report::mmToDots(pivotPrintableWidthMm(options)),
                         report::mmToDots(kFooterMm));
    footer.text = options.lastPageFooter;
    footer.font = report::referenceFont(fontOf(8, true));
    footer.extras().background = Qt::white;
    footer.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    footer.wordWrap = true;
    page.items.push_back(std::move(footer));
}

} // namespace

report::PageSetup pivotPageOf(const PivotReportOptions& options)
{
    // A page given explicitly wins over the portrait choice.
    return options.page ? *options.page : pageSetupOf(options.portrait);
}

double pivotReportWidthMm(const std::vector<int>& columnWidthsPx)
{
    const std::vector<double> widths = screenWidthsMm(columnWidthsPx);
    return std::accumulate(widths.begin(), widths.end(), 0.0);
}

double pivotPrintableWidthMm(const PivotReportOptions& options)
{
    const report::PageSetup page = pivotPageOf(options);
    return page.sizeMm().width() - page.marginsMm.left() - page.marginsMm.right();
}

bool shouldShrinkToPageWidth(double reportWidthMm, double printableWidthMm, int pageCount)
{
    // A report exactly as wide as the page does not count as too wide, and one that is wider still
    // needs at least two pages to be shrunk.
    return reportWidthMm > printableWidthMm && pageCount >= 2;
}

report::RenderedDocument renderPivotReport(const PivotCells& cells, const std::vector<int>& columnWidthsPx,
                                           const PivotReportOptions& options)
{
    const Geometry g = geometryOf(columnWidthsPx, options);
    const report::PageSetup page = pivotPageOf(options);
    Heights heights;
    // The title takes room on the first page alone; without one, both page capacities are equal.
    heights.title = options.title.isEmpty() ? 0 : kTitleMm;
    heights.columnHeader = cells.headerRows * g.rowMm;
    // This must follow the scaling, since a shrunk row height changes the count. The run does not
    // enter into it, so one set of page numbers serves all runs.
    const auto [firstPageRows, pageRows] = rowsPerPage(page, heights, g.rowMm);

    // One record per row below the headers; a row header merged over several rows is printed on
    // its first row and again at the top of every page.
    QStringList fields;
    for (int c = 0; c < cells.columnCount(); ++c)
        fields << fieldOf(c);
    fields << QStringLiteral("PAGE");
    report::TablePipeline rows(fields);
    for (int r = cells.headerRows; r < cells.rowCount(); ++r) {
        const int index = r - cells.headerRows;
        // With 18 rows on the first page and 20 on later ones, indexes 0 to 17 get page 0, 18 to
        // 37 page 1, and 38 starts page 2.
        const int pageIndex = index < firstPageRows ? 0 : 1 + (index - firstPageRows) / pageRows;
        // In the same case the page tops are 0, 18 and 38; a row header covered by a merge gets
        // its text back there and is blank in between.
        const bool pageTop = index == 0 || index == firstPageRows || (index > firstPageRows && (index - firstPageRows) % pageRows == 0);
        QVariantList record;
        for (int c = 0; c < cells.columnCount(); ++c) {
            const PivotCell& cell = cells.at(r, c);
            if (c >= cells.headerColumns)
                record << cell.text;
            else
                record << (cell.rowSpan > 0 ? cell.text : pageTop ? cells.shownText(r, c) : QString());
        }
        // PAGE goes last, as in the field list, because the values are appended by position.
        record << pageIndex;
        rows.appendRow(record);
    }

    const std::vector<std::pair<int, int>> across = pagesAcross(cells, g, pivotPrintableWidthMm(options));
    std::unique_ptr<report::ReportLayout> layout = layoutAcross(cells, g, across.front(), options);
    // Each further run across starts on a page of its own with the title again.
    for (size_t i = 1; i < across.size(); ++i) {
        auto& run = layout->summary.add<report::SubReportComponent>(QStringLiteral("Across%1").arg(i), QRectF());
        run.mode = report::SubReportMode::Section;
        run.layout = layoutAcross(cells, g, across[i], options);
    }
    // The layout reaches the records through a pointer to the local rows, which therefore has to
    // live until rendering is done.
    report::RenderedDocument document = report::renderLayout(*layout, {{QStringLiteral("Pivot"), &rows}});
    document.title = options.title;
    drawLastPageFooter(document, options);
    return document;
}

report::RenderedDocument renderChartReport(const QImage& chart, const PivotReportOptions& options)
{
    report::ReportLayout layout;
    layout.name = QStringLiteral("Chart");
    layout.pipeline = QStringLiteral("Chart");
    layout.page = pivotPageOf(options);
    const double printable = pivotPrintableWidthMm(options);
    addPageHeading(layout, printable, options.pageHeaderCentre, options.title);
    // The body is what remains after the margins, heading, title and footer, less twice the slack,
    // so that the picture does not spill onto a second page.
    const double body = layout.page.sizeMm().height() - layout.page.marginsMm.top() - layout.page.marginsMm.bottom()
        - kPageHeaderMm - kFooterMm - layout.title.heightMm - 2 * kPageSlackMm;
    // The chart is the one record's detail, filling what the heading leaves of the page.
    layout.detail.heightMm = body;
    auto& picture = layout.detail.add<report::ImageComponent>(QStringLiteral("Chart"), QRectF(0, 0, printable, body));
    picture.image = chart;
    addPageFooter(layout, printable);
    // A single record makes the detail band print once; no component of this layout reads its
    // value.
    report::TablePipeline one(QStringList{QStringLiteral("CHART")});
    one.appendRow({1});
    report::RenderedDocument document = report::renderLayout(layout, {{QStringLiteral("Chart"), &one}});
    document.title = options.title;
    return document;
}

} // namespace ui
