#pragma once
// Reads ".xlsx" workbooks (Office Open XML): the sheets in workbook order, shared and inline
// strings, numbers, booleans, errors as their text, dates by their cells' number formats (the
// built-in date formats and custom ones), cells typed as ISO dates, and merged ranges.
#include "platform/xlsx/Workbook.h"

#include <QByteArray>

namespace xlsx {

// Both throw std::runtime_error with the reason.
Workbook readXlsx(const QString& path);
Workbook readXlsxData(const QByteArray& data, const QString& what = QStringLiteral("workbook"));

// Whether a number format code shows a date or time ("dd/mm/yyyy", "[$-409]mmm yy", "h:mm"),
// leaving out quoted text, escaped characters and colours.
bool isDateFormatCode(const QString& code);

} // namespace xlsx
