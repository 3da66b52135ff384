#pragma once
// Display formats of field and report texts: the number patterns ("#,0.00;(#,0.00);-", "$#,0.000", "0.000")
// and date/time patterns ("dd/mm/yyyy", "dd-mmm-yy hh:nn") that layouts carry.
#include <QString>
#include <QVariant>

namespace platform::db {

// Formats a number with a pattern of up to three sections (positive;negative;zero). In a section
// "0" is a digit always shown, "#" a digit shown when significant, "," turns on thousands
// separators, "." places the decimal point, and text in quotes
// or any other character is copied. Rounds half away from zero the decimal digits the value is
// written with (its shortest text), so 2.675 shows as 2.68 and 1e15 as 1000000000000000.
QString formatNumber(double value, const QString& pattern);

// Formats a date/time: d dd ddd dddd, m mm mmm mmmm (minutes after h), yy yyyy, h hh, n nn, s ss,
// z zzz, am/pm, "/" and ":" as written, quoted text copied.
QString formatDateTime(const QDateTime& value, const QString& pattern);

// The text of a field or variable value under a display format; an empty format gives the
// value's plain text (dates in the program's date format, DateFormat.h), a null value gives an
// empty text. Whole numbers keep all their digits.
QString formatValue(const QVariant& value, const QString& pattern);

// A number with a fixed count of decimals, thousands grouped or not ("#,0.00" or "0.00").
QString formatNumber(double value, int decimals, bool groupThousands);

} // namespace platform::db
