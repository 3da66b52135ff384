#pragma once

#include "platform/db/FieldTypes.h"

#include <QVarLengthArray>
#include <QVariant>
#include <span>
#include <vector>

// Comparing and converting the values that fields hold, the same way for filters, sorting,
// Locate, master-detail keys and change detection.
namespace platform::db {

// Nulls sort first; numbers compare as numbers, dates as dates, other values as text.
int compareValues(const QVariant& a, const QVariant& b, bool caseInsensitive = false);
bool valuesEqual(const QVariant& a, const QVariant& b);

// The place of a value in the order of compareValues, in 64 bits, as far as they tell it: texts
// of characters up to U+00FF by their first seven characters, numbers by their top bits, nulls
// first. Prefixes that differ order their values; equal prefixes, or prefixes of values of
// different kinds, tell nothing.
quint64 orderPrefix(const QVariant& v);
// -1 or 1 when the prefixes order their values, 0 when they do not tell.
int comparePrefixes(quint64 a, quint64 b);

// Key values compared with the same fields of many rows, as a binary search does: what can be
// known of them is worked out once.
class KeyValues {
public:
    // The values at these slots of a row, or the values themselves (slots 0, 1, ...).
    KeyValues(std::span<const QVariant> row, const std::vector<int>& keySlots);
    // compareValues of the key with the same slots of another row, field by field.
    int compareTo(std::span<const QVariant> other) const;

private:
    struct Part {
        const QVariant* value;
        int slot;
        bool null;
        bool text;
    };
    QVarLengthArray<Part, 4> parts_;
};

// The value as a field of the type stores it; throws DataSetError when it cannot be converted.
QVariant toFieldValue(FieldType type, const QVariant& value, const QString& fieldName);

// One text for a tuple of key values, so that equal keys of the same types give equal texts.
QString keyText(std::span<const QVariant> values);
// The key text of the values at these slots of a row.
QString rowKeyText(std::span<const QVariant> row, const std::vector<int>& keySlots);

} // namespace platform::db
