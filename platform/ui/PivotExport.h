#pragma once
// Exports of the cells of a pivot (PivotTable.h) as the grid exports write grids: an .xlsx
// workbook with the headers merged as shown and numbers kept as numbers, tab-separated text, an
// HTML table with the same merges, and XML. Each writes what the cells hold; a caller wanting
// every group expanded hands the cells of an expanded pivot.
#include "platform/ui/GridExport.h"

namespace ui {

struct PivotCells;

// `numberFormat` is the display format of the values ("#,0.00;(#,0.00)"), for the workbook.
// Each throws std::runtime_error when the file cannot be written.
void writePivotXlsx(const PivotCells& cells, const QString& path, const QString& numberFormat = {});
void writePivotText(const PivotCells& cells, const QString& path);
void writePivotHtml(const PivotCells& cells, const QString& path, const QString& title);
// <pivot title=...><row><cell kind="corner|column|row|value" total="1" rowSpan= columnSpan=
// value=...>text</cell>...</row>...</pivot>; merged-over cells are left out.
void writePivotXml(const PivotCells& cells, const QString& path, const QString& title);
void writePivot(ExportFormat format, const PivotCells& cells, const QString& path, const QString& title,
                const QString& numberFormat = {});

} // namespace ui
