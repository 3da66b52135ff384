/*
 * Keeps one replaceable formatter for the program, sends report values through it with their field
 * type, and falls back to platform::db::formatValue while none is set.
 */
#include "platform/report/ValueFormatter.h"

#include "platform/db/DisplayFormat.h"

namespace report {

using platform::db::FieldType;

namespace {

// A function-local static is built on first use, so a formatter can be installed even while other
// globals are still being constructed.
ValueFormatter& installed()
{
    static ValueFormatter formatter;
    return formatter;
}

} // namespace

void setValueFormatter(ValueFormatter formatter) { installed() = std::move(formatter); }

QString formatReportValue(const QVariant& value, const QString& format)
{
    // An empty std::function tests false, so the fallback below also covers a formatter that was
    // cleared.
    if (const ValueFormatter& formatter = installed())
        return formatter(format, fieldTypeOf(value), value);
    return platform::db::formatValue(value, format);
}

FieldType fieldTypeOf(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool: return FieldType::Boolean;
    case QMetaType::QDate: return FieldType::Date;
    case QMetaType::QTime: return FieldType::Time;
    case QMetaType::QDateTime: return FieldType::DateTime;
    case QMetaType::Short: case QMetaType::UShort: return FieldType::SmallInt;
    case QMetaType::Int: case QMetaType::UInt: return FieldType::Integer;
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::LongLong: case QMetaType::ULongLong:
        return FieldType::LargeInt;
    case QMetaType::Double: case QMetaType::Float: return FieldType::Float;
    case QMetaType::QString: case QMetaType::QChar: return FieldType::String;
    case QMetaType::QByteArray: return FieldType::Blob;
    default: return FieldType::Unknown;
    }
}

// previous_ is copied before the slot is overwritten. Nested scopes must end in the reverse order
// of their start, or an older formatter comes back.
ValueFormatterScope::ValueFormatterScope(ValueFormatter formatter) : previous_(installed())
{
    setValueFormatter(std::move(formatter));
}

ValueFormatterScope::~ValueFormatterScope() { setValueFormatter(std::move(previous_)); }

} // namespace report
