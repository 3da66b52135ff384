#pragma once
// Reads old-format ".xls" workbooks through FreeXL: every sheet's texts, numbers and dates.
// FreeXL does not report merged ranges, so the sheets of such a workbook list none.
#include "platform/xlsx/Workbook.h"

namespace xlsx {

// Throws std::runtime_error with FreeXL's reason.
Workbook readXls(const QString& path);

} // namespace xlsx
