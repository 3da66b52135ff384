#pragma once
// Exports of what a grid shows (GridRows.h): XLSX (libxlsxwriter) with numbers and dates kept as
// such, band captions merged over their columns and group rows outlined so that Excel folds
// them, HTML, tab-separated text and XML. The PDF comes from the grid report (GridReport.h).
#include "platform/ui/GridRows.h"

namespace ui {

enum class ExportFormat { Xlsx, Text, Html, Xml };

// Each throws std::runtime_error when the file cannot be written.
void writeGridXlsx(const GridRows& grid, const QString& path, const QString& sheetName = QStringLiteral("Sheet1"));
void writeGridHtml(const GridRows& grid, const QString& path, const QString& title);
// One line per row, cells separated by tabs: the captions, then group rows as their text
// (indented by a tab per level), data rows, group footers and the footer as shown.
void writeGridText(const GridRows& grid, const QString& path);
// <grid title=...><columns><column field= caption=/>...</columns><rows> with <group level= text=>
// elements around their <row> elements (one <cell field=...> per column, the value as shown)
// and their <groupFooter>, then <footer>.
void writeGridXml(const GridRows& grid, const QString& path, const QString& title);
void writeGrid(ExportFormat format, const GridRows& grid, const QString& path, const QString& title);

// "xlsx", "txt", "html", "xml".
QString exportExtension(ExportFormat format);
// The path with its extension replaced by the format's (added when it has none).
QString exportPath(const QString& path, ExportFormat format);

} // namespace ui
