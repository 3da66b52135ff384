#include "platform/ui/GridReport.h"

#include "platform/report/DataPipeline.h"
#include "platform/report/Paginator.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/TextComponents.h"

namespace ui {
namespace {

// The paper and margins of the grid printouts.
constexpr double kPaperWidthMm = 210.82;
constexpr double kPaperHeightMm = 297.18;
constexpr double kMarginMm = 12.7;
constexpr double kHeaderMm = 5.08;
constexpr double kRowMm = 5.0;
constexpr double kScreenMmPerPixel = 25.4 / 96.0;

std::vector<double> columnWidthsMm(const GridSnapshot& grid, double printableMm, bool autoWidth)
{
    std::vector<double> widths;
    double total = 0;
    for (const GridSnapshotColumn& column : grid.columns) {
        widths.push_back(qMax(8.0, column.widthPx * kScreenMmPerPixel));
        total += widths.back();
    }
    if (total > 0 && (autoWidth || total > printableMm))
        for (double& width : widths)
            width *= printableMm / total;
    return widths;
}

QFont fontOf(double points, bool bold)
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

std::unique_ptr<report::ReportLayout> buildLayout(const GridSnapshot& grid, const GridReportOptions& options)
{
    auto layout = std::make_unique<report::ReportLayout>();
    layout->name = QStringLiteral("Grid");
    layout->pipeline = QStringLiteral("Grid");
    layout->page.paper = QPageSize::Custom;
    layout->page.customSizeMm = QSizeF(kPaperWidthMm, kPaperHeightMm);
    layout->page.orientation = options.portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
    layout->page.marginsMm = QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm);
    const double printable = layout->page.sizeMm().width() - 2 * kMarginMm;

    layout->pageHeader.heightMm = kHeaderMm + 2;
    auto& company = layout->pageHeader.add<report::LabelComponent>(QStringLiteral("CompanyName"),
                                                                   QRectF(0, 0, printable, kHeaderMm));
    company.text = options.pageHeaderCentre;
    company.font = fontOf(10, true);
    company.alignment = Qt::AlignHCenter | Qt::AlignVCenter;

    if (!options.title.isEmpty()) {
        layout->title.heightMm = 10;
        auto& title = layout->title.add<report::LabelComponent>(QStringLiteral("Heading"), QRectF(0, 1, printable, 8));
        title.text = options.title;
        title.font = fontOf(13, true);
        title.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    }

    const std::vector<double> widths = columnWidthsMm(grid, printable, options.autoWidth);
    layout->columnHeader.heightMm = kRowMm + 1;
    layout->detail.heightMm = kRowMm;
    double x = 0;
    for (size_t c = 0; c < grid.columns.size(); ++c) {
        const GridSnapshotColumn& column = grid.columns[c];
        const int align = (column.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        auto& caption = layout->columnHeader.add<report::LabelComponent>(QStringLiteral("Caption%1").arg(c),
                                                                         QRectF(x, 0, widths[c], kRowMm + 1));
        caption.text = column.caption;
        caption.font = fontOf(8, true);
        caption.background = QColor(220, 220, 220);
        caption.frame = true;
        caption.alignment = align;
        auto& cell = layout->detail.add<report::DBTextComponent>(QStringLiteral("Cell%1").arg(c),
                                                                 QRectF(x, 0, widths[c], kRowMm));
        cell.data.field = QStringLiteral("C%1").arg(c);
        cell.font = fontOf(8, false);
        cell.alignment = align;
        if (!column.footer.isEmpty()) {
            layout->summary.heightMm = kRowMm + 1;
            auto& total = layout->summary.add<report::LabelComponent>(QStringLiteral("Summary%1").arg(c),
                                                                      QRectF(x, 1, widths[c], kRowMm));
            total.text = column.footer;
            total.font = fontOf(8, true);
            total.alignment = align;
        }
        x += widths[c];
    }

    layout->pageFooter.heightMm = kHeaderMm + 1;
    auto& pageNo = layout->pageFooter.add<report::SystemVariableComponent>(QStringLiteral("PageNo"),
                                                                           QRectF(0, 1, printable / 2, kHeaderMm));
    pageNo.value = report::SystemValue::PageNoOfCount;
    pageNo.displayFormat = QStringLiteral("Page %1 of %2");
    pageNo.font = fontOf(8, false);
    auto& printed = layout->pageFooter.add<report::SystemVariableComponent>(
        QStringLiteral("PrintDate"), QRectF(printable / 2, 1, printable / 2, kHeaderMm));
    printed.value = report::SystemValue::PrintDateTime;
    printed.displayFormat = QStringLiteral("dd/MM/yyyy hh:mm AP");
    printed.font = fontOf(8, false);
    printed.alignment = Qt::AlignRight | Qt::AlignTop;
    return layout;
}

} // namespace

report::RenderedDocument renderGridReport(const GridSnapshot& grid, const GridReportOptions& options)
{
    QStringList fields;
    for (size_t c = 0; c < grid.columns.size(); ++c)
        fields << QStringLiteral("C%1").arg(c);
    report::TablePipeline rows(fields);
    for (const QStringList& texts : grid.texts)
        rows.appendRow(QVariantList(texts.begin(), texts.end()));
    auto layout = buildLayout(grid, options);
    report::RenderedDocument document = report::renderLayout(*layout, {{QStringLiteral("Grid"), &rows}});
    document.title = options.title;
    return document;
}

void writeGridPdf(const GridSnapshot& grid, const GridReportOptions& options, const QString& path)
{
    report::writePdf(renderGridReport(grid, options), path);
}

} // namespace ui
