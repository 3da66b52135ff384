#pragma once
// What a grid shows (GridRows.h), written as an old-format (".xls") workbook: band captions
// merged over their columns, the column captions in bold, group rows and summaries in bold, and
// every shown row with numbers and dates kept as such under the columns' formats. Rows beyond
// what one sheet of that format holds continue on further sheets, each with the captions again.
#include "platform/ui/GridRows.h"

namespace ui {

// Throws std::runtime_error when the grid has more columns than the format holds or the file
// cannot be written.
void writeGridXls(const GridRows& grid, const QString& path, const QString& sheetName = QStringLiteral("Sheet1"));

} // namespace ui
