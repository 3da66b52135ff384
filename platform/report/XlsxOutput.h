#pragma once
// Spreadsheet export of a report's texts: every text becomes a cell, placed by its position on
// the page (a row for each line of texts, a column for each left edge); texts that print a
// number keep the number. Lines, pictures and codes are not exported. A document rendered
// continuous (RenderOptions) gives its data rows once, under one header.
#include "platform/report/RenderedDocument.h"

namespace report {

// Throws std::runtime_error when the workbook cannot be written.
void writeXlsx(const RenderedDocument& document, const QString& path, const QString& sheetName = QStringLiteral("Report"));
// The same sheet in the old binary format (".xls"), which holds at most 65,536 rows: more throw.
void writeXls(const RenderedDocument& document, const QString& path, const QString& sheetName = QStringLiteral("Report"));

} // namespace report
