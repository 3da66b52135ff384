#pragma once
// XLSX export of a report's texts (libxlsxwriter): every text becomes a cell, placed by its
// position on the page; texts that print a number keep the number. Lines, pictures and codes
// are not exported.
#include "platform/report/RenderedDocument.h"

namespace report {

// Throws std::runtime_error when the workbook cannot be written.
void writeXlsx(const RenderedDocument& document, const QString& path, const QString& sheetName = QStringLiteral("Report"));

} // namespace report
