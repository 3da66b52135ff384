/*
 * Turns a grid's rows into a paginated report, or several grids into one report of stacked
 * sub-reports. Two halves are built from the same GridRows: the bands, with column widths measured
 * from the texts, and a table of the data rows with their group values repeated on each. They meet
 * through field names such as C0, G0T and S0_1, so a name changed on one side must change on the
 * other. The layout's pipeline name links them when the report is rendered, and the tables have to
 * live until that call returns.
 */
#include "platform/ui/GridReport.h"

#include "platform/report/DataPipeline.h"
#include "platform/report/Paginator.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportUnits.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"
#include "platform/ui/GridPage.h"

#include <QFontMetricsF>

namespace ui {
namespace {

using namespace gridpage;

// The gap left at each side of a cell's text; the width measurement adds it twice, and cellRect
// takes it off again.
constexpr double kPadMm = 0.8;
constexpr double kFontPoints = 8;
constexpr double kLeastFontPoints = 5;

double textMm(const QString& text, bool bold)
{
    if (text.isEmpty())
        return 0;
    // Texts are measured at the full font size; columnWidthsMm scales widths and font afterwards.
    const QFontMetricsF metrics(report::referenceFont(fontOf(kFontPoints, bold)));
    return report::dotsToMm(metrics.horizontalAdvance(text));
}

// The printed columns: each as wide as its heading and its longest value, totals and group
// totals included. When they are wider than the page together they shrink alike and so does the
// font, which keeps every text inside its column; with autoWidth they also fill a wider page.
struct PrintedColumns {
    // One width in millimetres per grid column, in grid order; it has to be used together with
    // fontPoints, which may have been reduced to suit it.
    std::vector<double> widths;
    double fontPoints = kFontPoints;
};

PrintedColumns columnWidthsMm(const GridRows& grid, double printableMm, bool autoWidth)
{
    PrintedColumns out;
    std::vector<double>& widths = out.widths;
    for (const GridRowsColumn& column : grid.columns)
        widths.push_back(textMm(column.caption, true));
    for (const GridRow& row : grid.rows) {
        // A group row's text prints across the page and not in a column, so it must not widen one.
        if (row.kind == GridRowKind::GroupRow)
            continue;
        // Rows other than data rows print bold, and bold text is wider.
        const bool bold = row.kind != GridRowKind::DataRow;
        for (size_t c = 0; c < widths.size() && c < row.cells.size(); ++c)
            widths[c] = qMax(widths[c], textMm(row.cells[c].text, bold));
    }
    double total = 0;
    for (double& width : widths) {
        // A 20 mm text gives 20 + 1.6 + 0.6 = 22.2 mm, while a 3 mm text is raised to the least
        // width of 8 mm.
        width = qMax(8.0, width + 2 * kPadMm + 0.6);
        total += width;
    }
    // A grid without columns leaves here, before the divisions by total.
    if (total <= 0)
        return out;
    if (total > printableMm) {
        // Columns of 250 mm on a printable 200 mm give a factor of 0.8: a 40 mm column becomes 32
        // mm and the font 8 * 0.8 * 0.97 = 6.208 points. At a factor of 0.5 the font would be 3.88
        // and is held at 5.
        const double factor = printableMm / total;
        // A little under the exact ratio: glyphs do not scale quite evenly with the size.
        out.fontPoints = qMax(kLeastFontPoints, kFontPoints * factor * 0.97);
        for (double& width : widths)
            width *= factor;
    } else if (autoWidth) {
        // Widening leaves the font as it is: on 200 mm, columns of 100 mm in all are doubled.
        for (double& width : widths)
            width *= printableMm / total;
    }
    return out;
}

// Cells stand a little in from their column's edges, so that a right-aligned value never
// runs into the left-aligned text of the next column.
QRectF cellRect(double left, double top, double width, double height)
{
    // A 20 mm column gives an 18.4 mm cell. At 3.2 mm or less the inset would take half the width
    // or more, so the cell keeps its whole column.
    return width > 4 * kPadMm ? QRectF(left + kPadMm, top, width - 2 * kPadMm, height) : QRectF(left, top, width, height);
}

QString groupField(int level)
{
    // "G0" holds the number of the outermost group; with a "T" added, "G0T" holds its text.
    return QStringLiteral("G%1").arg(level);
}

QString groupSummaryField(int level, size_t column)
{
    // The underscore keeps level and column apart: S1_12 and S11_2 would otherwise be the same
    // name.
    return QStringLiteral("S%1_%2").arg(level).arg(column);
}

// The bands that print one grid: captions, rows, group headers and footers, footer summaries.
void addGridBands(report::ReportLayout& layout, const GridRows& grid, const GridReportOptions& options, double printable)
{
    const PrintedColumns printed = columnWidthsMm(grid, printable, options.autoWidth);
    const std::vector<double>& widths = printed.widths;
    const double points = printed.fontPoints;
    std::vector<double> lefts;
    double x = 0;
    // Each column starts where the one before it ends: widths 20, 30 and 25 give lefts 0, 20 and
    // 50.
    for (double width : widths) {
        lefts.push_back(x);
        x += width;
    }
    // The bands take one row per level above the captions: two levels put the captions at 10 mm in
    // a header 16 mm high.
    const double captionTop = grid.bandLevels * kRowMm;
    layout.columnHeader.heightMm = captionTop + kRowMm + 1;
    for (size_t b = 0; b < grid.bands.size(); ++b) {
        const GridRowsBand& band = grid.bands[b];
        // A band must cover at least one column and stay within the grid's columns, as both ends
        // index lefts. With lefts 0, 20, 50 and widths 20, 30, 25, a band over columns 1 and 2
        // starts at 20 and is 50 + 25 - 20 = 55 mm wide.
        const size_t last = size_t(band.firstColumn + band.columnCount - 1);
        const double left = lefts[size_t(band.firstColumn)];
        auto& caption = layout.columnHeader.add<report::LabelComponent>(
            QStringLiteral("Band%1").arg(b),
            QRectF(left, band.level * kRowMm, lefts[last] + widths[last] - left, band.rowSpan * kRowMm));
        caption.text = band.caption;
        caption.font = fontOf(points, true);
        caption.background = QColor(235, 235, 235);
        caption.frame = true;
        caption.alignment = Qt::AlignCenter;
    }
    layout.detail.heightMm = kRowMm;
    // This is null for a grid without a footer. When there is one, it needs a cell for each
    // column, because it is indexed by column below.
    const GridRow* footer = grid.footer();
    for (size_t c = 0; c < grid.columns.size(); ++c) {
        const GridRowsColumn& column = grid.columns[c];
        const int align = (column.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        auto& caption = layout.columnHeader.add<report::LabelComponent>(QStringLiteral("Caption%1").arg(c),
                                                                        QRectF(lefts[c], captionTop, widths[c], kRowMm + 1));
        caption.text = column.caption;
        caption.font = fontOf(points, true);
        caption.background = QColor(220, 220, 220);
        caption.frame = true;
        caption.alignment = align;
        auto& cell = layout.detail.add<report::DBTextComponent>(QStringLiteral("Cell%1").arg(c),
                                                                cellRect(lefts[c], 0, widths[c], kRowMm));
        // The same name is declared in gridTable, where the cell texts are stored in column order.
        cell.data.field = QStringLiteral("C%1").arg(c);
        cell.font = fontOf(points, false);
        cell.alignment = align;
        // An empty total adds no label, and the summary band gets its height only once some total
        // has text.
        if (footer && !footer->cells[c].text.isEmpty()) {
            layout.summary.heightMm = kRowMm + 1;
            auto& total = layout.summary.add<report::LabelComponent>(QStringLiteral("Summary%1").arg(c),
                                                                     cellRect(lefts[c], 1, widths[c], kRowMm));
            total.text = footer->cells[c].text;
            total.font = fontOf(points, true);
            total.alignment = align;
        }
    }

    // A report group per grouping level, breaking on the group's number; its header shows the
    // group row's text and its footer the group's summaries.
    const bool footers = std::any_of(grid.rows.begin(), grid.rows.end(),
                                     [](const GridRow& r) { return r.kind == GridRowKind::GroupFooter; });
    for (int level = 0; level < grid.groupLevels; ++level) {
        report::ReportGroup& group = layout.addGroup(QStringLiteral("Group%1").arg(level), groupField(level));
        group.reprintHeaderOnNewPage = true;
        group.header.heightMm = kRowMm + 0.5;
        // Each level is set in by 4 mm and its text narrowed by as much, so the right edge stays
        // at the printable width: level 2 starts at 8 mm.
        const double indent = level * 4.0;
        auto& text = group.header.add<report::DBTextComponent>(QStringLiteral("GroupText%1").arg(level),
                                                               QRectF(indent, 0.25, printable - indent, kRowMm));
        text.data.field = groupField(level) + QLatin1Char('T');
        text.font = fontOf(points, true);
        text.background = QColor(232, 232, 232);
        // A grid with no group footer rows gets no footer bands, so no blank strips appear after
        // its groups.
        if (!footers)
            continue;
        group.footer.heightMm = kRowMm + 0.5;
        for (size_t c = 0; c < grid.columns.size(); ++c) {
            auto& total = group.footer.add<report::DBTextComponent>(QStringLiteral("GroupSummary%1_%2").arg(level).arg(c),
                                                                    cellRect(lefts[c], 0.25, widths[c], kRowMm));
            total.data.field = groupSummaryField(level, c);
            total.font = fontOf(points, true);
            total.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
    }
}

// The page of the report: paper, the heading and the page footer, for one or more grids.
std::unique_ptr<report::ReportLayout> pageLayout(const GridReportOptions& options, double& printable)
{
    auto layout = std::make_unique<report::ReportLayout>();
    layout->name = QStringLiteral("Grid");
    layout->page = pageSetupOf(options.portrait);
    // An upright page 210.82 mm wide leaves 210.82 - 25.4 = 185.42 mm. The caller needs this width
    // for the grid bands, hence the reference parameter.
    printable = layout->page.sizeMm().width() - 2 * kMarginMm;
    addPageHeading(*layout, printable, options.pageHeaderCentre, options.title, options.pageHeaderLeft);
    addPageFooter(*layout, printable, options.printedAtLeft);
    return layout;
}

// The grid's rows as the report reads them: each data row carries the number, text and
// summaries of the groups around it, which are known only once each group's footer has been walked.
std::unique_ptr<report::TablePipeline> gridTable(const GridRows& grid)
{
    const size_t columns = grid.columns.size();
    const size_t levels = size_t(grid.groupLevels);
    // This order is the order in which values are appended below. Two columns and one level give
    // C0, C1, G0, G0T, S0_0, S0_1; a value out of step would print under another field.
    QStringList fields;
    for (size_t c = 0; c < columns; ++c)
        fields << QStringLiteral("C%1").arg(c);
    for (size_t l = 0; l < levels; ++l) {
        fields << groupField(int(l)) << groupField(int(l)) + QLatin1Char('T');
        for (size_t c = 0; c < columns; ++c)
            fields << groupSummaryField(int(l), c);
    }
    // A data row waiting for its group values: its cell texts, and for each level the number of
    // the group it stands in, or -1.
    struct Line {
        QVariantList cells;
        std::vector<int> groups;
    };
    std::vector<Line> lines;
    std::vector<QString> groupTexts;
    std::vector<QStringList> groupSummaries;
    // The group now open at each level, as an index into groupTexts and groupSummaries; -1 until
    // the first group row of that level.
    std::vector<int> open(levels, -1);
    for (const GridRow& row : grid.rows) {
        if (row.kind == GridRowKind::GroupRow && size_t(row.level) < levels) {
            // A group's number is its position in the walk, so two neighbouring groups with equal
            // text still differ and the report breaks between them.
            open[size_t(row.level)] = int(groupTexts.size());
            groupTexts.push_back(row.text);
            // The list is filled to full size at once, so a group that never gets a footer reads
            // as empty texts. It grows in step with groupTexts, as one number indexes both.
            groupSummaries.push_back(QStringList(qsizetype(columns)));
        } else if (row.kind == GridRowKind::GroupFooter && size_t(row.level) < levels && open[size_t(row.level)] >= 0) {
            // The footer comes after the group's data rows, so its totals go into the shared list,
            // where the second pass finds them for every row of the group.
            QStringList& summaries = groupSummaries[size_t(open[size_t(row.level)])];
            for (size_t c = 0; c < columns; ++c)
                summaries[qsizetype(c)] = row.cells[c].text;
        } else if (row.kind == GridRowKind::DataRow) {
            Line line;
            for (const GridCell& cell : row.cells)
                line.cells << cell.text;
            // The row takes a copy, since open moves on to later groups.
            line.groups = open;
            lines.push_back(std::move(line));
        }
    }
    auto rows = std::make_unique<report::TablePipeline>(fields);
    for (Line& line : lines) {
        for (size_t l = 0; l < levels; ++l) {
            const int group = line.groups[l];
            // A row outside any group at this level gets -1 and empty texts, which keeps the
            // number of values equal to the number of fields.
            line.cells << group << (group >= 0 ? groupTexts[size_t(group)] : QString());
            for (size_t c = 0; c < columns; ++c)
                line.cells << (group >= 0 ? groupSummaries[size_t(group)][qsizetype(c)] : QString());
        }
        rows->appendRow(std::move(line.cells));
    }
    return rows;
}

} // namespace

report::RenderedDocument renderGridReport(const GridRows& grid, const GridReportOptions& options)
{
    double printable = 0;
    auto layout = pageLayout(options, printable);
    // The name must equal the key given to renderLayout, which is how the bands find their rows.
    layout->pipeline = QStringLiteral("Grid");
    addGridBands(*layout, grid, options, printable);
    // The table is owned here because the pipeline map holds a bare pointer to it during
    // rendering.
    const std::unique_ptr<report::TablePipeline> rows = gridTable(grid);
    report::RenderedDocument document = report::renderLayout(*layout, {{QStringLiteral("Grid"), rows.get()}});
    document.title = options.title;
    return document;
}

report::RenderedDocument renderGridsReport(const std::vector<GridRows>& grids, const GridReportOptions& options)
{
    double printable = 0;
    auto layout = pageLayout(options, printable);
    // The grids print once each, one below the other, as sub-reports of a detail band that
    // prints once.
    std::vector<std::unique_ptr<report::TablePipeline>> tables;
    // The map points into tables. Growth of that vector moves the owning pointers but not the
    // tables themselves, so entries made earlier stay valid.
    report::PipelineMap pipelines;
    for (size_t g = 0; g < grids.size(); ++g) {
        const QString name = QStringLiteral("Grid%1").arg(g);
        // Each sub-report starts 10 mm below the one before and is 5 mm high: three grids start at
        // 0, 10 and 20 mm in a detail band of 30 mm.
        auto& sub = layout->detail.add<report::SubReportComponent>(name, QRectF(0, double(g) * 2 * kRowMm, printable, kRowMm));
        sub.layout->pipeline = name;
        // Each grid is measured by itself against the full width, so a wide one may print in a
        // smaller font than its neighbours.
        addGridBands(*sub.layout, grids[g], options, printable);
        // Some room between one grid and the next.
        sub.layout->summary.heightMm = std::max(sub.layout->summary.heightMm, kRowMm);
        tables.push_back(gridTable(grids[g]));
        pipelines[name] = tables.back().get();
    }
    layout->detail.heightMm = double(grids.size()) * 2 * kRowMm;
    report::RenderedDocument document = report::renderLayout(*layout, pipelines);
    document.title = options.title;
    return document;
}

void writeGridPdf(const GridRows& grid, const GridReportOptions& options, const QString& path)
{
    report::writePdf(renderGridReport(grid, options), path);
}

} // namespace ui
