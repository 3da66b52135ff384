#pragma once
// Comma-separated values read as a sheet, record by record: a line end (CR LF, LF or a lone CR)
// ends a record outside quotes; a value in double quotes may hold commas, line ends and doubled
// quotes, and nothing but a comma or a line end may follow its closing quote; a quote inside a
// value that does not begin with one is taken as it is. The text is UTF-8 when its bytes are valid
// UTF-8, else in the ANSI code page (Latin-1). Rows, columns, cells and the file's size are bounded
// as a workbook's. Empty values leave their cells empty; the sheet is named after the file.
#include "platform/xlsx/Workbook.h"

namespace xlsx {

// Throws std::runtime_error naming the file and, for a damaged record, its line.
Sheet readCsv(const QString& path);

} // namespace xlsx
