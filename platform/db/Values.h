#pragma once

#include "platform/db/FieldTypes.h"

#include <QVariant>
#include <span>
#include <vector>

// Comparing and converting the values that fields hold, the same way for filters, sorting,
// Locate, master-detail keys and change detection.
namespace platform::db {

// Nulls sort first; numbers compare as numbers, dates as dates, other values as text.
int compareValues(const QVariant& a, const QVariant& b, bool caseInsensitive = false);
bool valuesEqual(const QVariant& a, const QVariant& b);

// The value as a field of the type stores it; throws DataSetError when it cannot be converted.
QVariant toFieldValue(FieldType type, const QVariant& value, const QString& fieldName);

// One text for a tuple of key values, so that equal keys of the same types give equal texts.
QString keyText(const std::vector<QVariant>& values);
// The key text of the values at these slots of a row.
QString rowKeyText(std::span<const QVariant> row, const std::vector<int>& keySlots);

} // namespace platform::db
