#pragma once
// What a grid shows, laid out as a report: A4 (landscape unless asked otherwise), the page
// header's centre text on every page, the title at the top, band and column captions on every
// page, the rows with a header for each group and its summaries under it, the footer
// summaries, and page number and print time at the foot of each page.
#include "platform/report/RenderedDocument.h"
#include "platform/ui/GridExport.h"

namespace report {
class ReportLayout;
}

namespace ui {

struct GridReportOptions {
    QString title{};
    QString pageHeaderCentre{};
    // A text at the left of the page header, under the company text's line.
    QString pageHeaderLeft{};
    // The print time at the left of the page footer and the page number at its right.
    bool printedAtLeft = false;
    bool portrait = false;
    // Columns share the printable width; otherwise they keep their screen widths and are only
    // narrowed, all alike, when together they are wider than the page.
    bool autoWidth = true;
};

report::RenderedDocument renderGridReport(const GridRows& grid, const GridReportOptions& options);
// Several grids in one report, one below the other on the same pages, each with its captions.
report::RenderedDocument renderGridsReport(const std::vector<GridRows>& grids, const GridReportOptions& options);
// Throws std::runtime_error when the file cannot be written.
void writeGridPdf(const GridRows& grid, const GridReportOptions& options, const QString& path);

} // namespace ui
