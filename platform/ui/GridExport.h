#pragma once
// Exports of what a grid shows (GridRows.h): XLSX (libxlsxwriter) with numbers and dates kept as
// such, band captions merged over their columns and group rows outlined so that Excel folds
// them, and HTML. The PDF comes from the grid report (GridReport.h).
#include "platform/ui/GridRows.h"

namespace ui {

// Both throw std::runtime_error when the file cannot be written.
void writeGridXlsx(const GridRows& grid, const QString& path, const QString& sheetName = QStringLiteral("Sheet1"));
void writeGridHtml(const GridRows& grid, const QString& path, const QString& title);

} // namespace ui
