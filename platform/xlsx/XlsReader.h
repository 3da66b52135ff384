#pragma once
// Reads old-format ".xls" workbooks: every sheet's texts, numbers and dates. FreeXL reads them in
// a program of its own (zentu-xls-cells), so a damaged file cannot end this one. FreeXL does not
// report merged ranges, so the sheets of such a workbook list none.
#include "platform/xlsx/Workbook.h"

namespace xlsx {

// Throws std::runtime_error "The workbook cannot be read: <path> (<reason>)".
Workbook readXls(const QString& path);

} // namespace xlsx
