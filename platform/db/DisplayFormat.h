#pragma once

#include <QString>
#include <QVariant>

namespace platform::db {

// Formats a number with a pattern such as "0.00", "#,##0.000" or "0" (digits after the point are
// the number of zeros and hashes there; "," groups thousands), and a date or time with a Qt
// pattern ("dd/MM/yyyy"). An empty pattern gives the plain text.
QString formatValue(const QVariant& value, const QString& pattern);
QString formatNumber(double value, int decimals, bool groupThousands);

} // namespace platform::db
