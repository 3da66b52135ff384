#pragma once
// What a pivot grid shows, laid out as a report: A4 (landscape unless asked otherwise), the page
// header's centre text on every page, the column headers at the top and the row headers at the
// left of every page. A pivot wider than the page continues on further pages across, each
// starting with the title; shrunk to the page width it fits one page across.
#include "platform/report/ReportLayout.h"
#include "platform/report/RenderedDocument.h"

#include <QImage>
#include <optional>
#include <vector>

namespace ui {

struct PivotCells;

struct PivotReportOptions {
    QString title{};
    QString pageHeaderCentre{};
    bool portrait = false;
    bool autoWidth = false;          // columns share the printable width
    bool shrinkToPageWidth = false;  // everything scaled down to the printable width
    // Drawn bold on white over the page footer of the last page only, in place of its texts.
    QString lastPageFooter{};
    // The paper, orientation and margins the user set up; without them A4 by `portrait`.
    std::optional<report::PageSetup> page{};
};

// The page a report of the options prints on.
report::PageSetup pivotPageOf(const PivotReportOptions& options);

// The width of the printed columns at their screen widths, and the page's printable width.
double pivotReportWidthMm(const std::vector<int>& columnWidthsPx);
double pivotPrintableWidthMm(const PivotReportOptions& options);

// A pivot report is shrunk to the page width only when it is wider than the printable width
// and runs to two pages or more.
bool shouldShrinkToPageWidth(double reportWidthMm, double printableWidthMm, int pageCount);

// `columnWidthsPx` holds the screen width of every column of `cells`.
report::RenderedDocument renderPivotReport(const PivotCells& cells, const std::vector<int>& columnWidthsPx,
                                           const PivotReportOptions& options);

// A chart as drawn, on one page under the same heading and footer as a pivot's printout.
report::RenderedDocument renderChartReport(const QImage& chart, const PivotReportOptions& options);

} // namespace ui
