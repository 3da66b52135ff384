/*
 * Defines one ordering for field values and builds equality, 64-bit sort prefixes and key
 * comparison around it. Nulls go first; other pairs are compared as numbers, date-times, byte
 * arrays or finally text, by the first kind that suits both. Prefixes and KeyValues are shortcuts
 * that must agree with compareValues, so a change to its rules has to reach them as well.
 * Conversion to a field type stands beside this and throws when it refuses a value, whereas
 * comparison falls back to text.
 */
#include "platform/db/Values.h"

#include "platform/db/DataSetErrors.h"

#include <QDateTime>
#include <cmath>
#include <cstring>

namespace platform::db {

// Boolean isn't numeric here, though isIntegral counts a bool value as a number, so true compares
// equal to 1.
bool isNumeric(FieldType type)
{
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Currency:
        return true;
    default:
        return false;
    }
}

bool isTextual(FieldType type)
{
    return type == FieldType::String || type == FieldType::Memo;
}

namespace {

bool isIntegral(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isNumber(const QVariant& v)
{
    return isIntegral(v) || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

bool isTemporal(const QVariant& v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime ||
           v.typeId() == QMetaType::QTime;
}

// The order of formats settles ambiguous text: slashes are read day first, so 05/03/2024 is 5
// March. Date-only forms must match the whole text, so one with a time part goes on to the second
// list, and ISO is the last resort. No match gives an invalid result, which callers must test.
QDateTime parseDateTime(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* format : {"yyyy-MM-dd", "dd/MM/yyyy", "d/M/yyyy", "dd.MM.yyyy"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    for (const char* format : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-ddThh:mm:ss", "dd/MM/yyyy hh:mm:ss",
                               "yyyy-MM-dd hh:mm"}) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(format));
        if (dt.isValid())
            return dt;
    }
    return QDateTime::fromString(t, Qt::ISODateWithMs);
}

QDateTime asDateTime(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QTime:
        // A bare time needs some day to become a date-time; one fixed day keeps such times in
        // clock order.
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    case QMetaType::QString:
        return parseDateTime(v.toString());
    default:
        return {};
    }
}

template <class T>
int threeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

namespace {

// Reads the stored object in place without conversion, so the caller must have checked that typeId
// is exactly that of T.
template <class T>
const T& held(const QVariant& v)
{
    return *static_cast<const T*>(v.constData());
}

} // namespace

int compareValues(const QVariant& a, const QVariant& b, bool caseInsensitive)
{
    const bool an = a.isNull(), bn = b.isNull();
    // Two nulls are equal here, unlike in SQL, so change detection sees no change between them.
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    // Values of one type, as fields hold them, compare without conversions.
    if (a.typeId() == b.typeId()) {
        switch (a.typeId()) {
        case QMetaType::QString: {
            const int c = QString::compare(held<QString>(a), held<QString>(b),
                                           caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        case QMetaType::Int: return threeWay(held<int>(a), held<int>(b));
        case QMetaType::LongLong: return threeWay(held<qlonglong>(a), held<qlonglong>(b));
        case QMetaType::Double: return threeWay(held<double>(a), held<double>(b));
        case QMetaType::Bool: return threeWay(held<bool>(a), held<bool>(b));
        case QMetaType::QDate: return threeWay(held<QDate>(a), held<QDate>(b));
        case QMetaType::QTime: return threeWay(held<QTime>(a), held<QTime>(b));
        // Types without a case, such as QDateTime and QByteArray, go on to the general rules
        // below.
        default: break;
        }
    }
    if (isNumber(a) || isNumber(b)) {
        bool okA = true, okB = true;
        // Integers avoid doubles, which can't tell 9007199254740993 from 9007199254740992.
        if (isIntegral(a) && isIntegral(b))
            return threeWay(a.toLongLong(), b.toLongLong());
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        // Both sides must convert: 5 and "5.0" are equal as numbers, but 5 against "abc" falls
        // through to text.
        if (okA && okB)
            return threeWay(x, y);
    }
    // A date counts as midnight, so 5 March 2024 equals a date-time of that day at 00:00. Text
    // that doesn't parse as a date drops to the text comparison.
    if (isTemporal(a) || isTemporal(b)) {
        const QDateTime x = asDateTime(a), y = asDateTime(b);
        if (x.isValid() && y.isValid())
            return threeWay(x, y);
    }
    if (a.typeId() == QMetaType::QByteArray && b.typeId() == QMetaType::QByteArray)
        return threeWay(a.toByteArray(), b.toByteArray());
    const int c = QString::compare(a.toString(), b.toString(),
                                   caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

namespace {

// The two low bits of a prefix: what kind of value it is of.
enum PrefixKind : quint64 { NoPrefix = 0, NullPrefix = 1, TextPrefix = 2, NumberPrefix = 3 };

} // namespace

quint64 orderPrefix(const QVariant& v)
{
    if (v.isNull())
        return NullPrefix;
    if (v.typeId() == QMetaType::QString) {
        const QString& text = held<QString>(v);
        quint64 bits = 0;
        // Seven characters of eight bits fill 56 bits, and short texts are padded with zeros, so
        // "AB" goes before "ABC". A character above U+00FF wouldn't fit its byte, so such a text
        // gets no prefix. Equal prefixes still need a full comparison: "Invoice 1" and "Invoice 2"
        // share "Invoice". The order is case-sensitive.
        for (qsizetype i = 0; i < 7; ++i) {
            const char16_t c = i < text.size() ? text[i].unicode() : 0;
            if (c > 0xFF)
                return NoPrefix;
            bits = (bits << 8) | c;
        }
        return (bits << 2) | TextPrefix;
    }
    if (isNumber(v)) {
        double d = v.toDouble();
        if (std::isnan(d))
            return NoPrefix;
        if (d == 0)
            d = 0;  // -0 and 0 are equal
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        // Makes unsigned order follow numeric order: positives get the top bit set, negatives are
        // inverted so that larger magnitudes sort lower. 1.0 goes from 0x3FF0000000000000 to
        // 0xBFF0000000000000, and -1.0 from 0xBFF0000000000000 to 0x400FFFFFFFFFFFFF, which is
        // less.
        bits = (bits & 0x8000000000000000ULL) ? ~bits : (bits | 0x8000000000000000ULL);
        // The two lowest bits give way to the kind, so neighbouring doubles may share a prefix.
        return ((bits >> 2) << 2) | NumberPrefix;
    }
    return NoPrefix;
}

int comparePrefixes(quint64 a, quint64 b)
{
    const quint64 kindA = a & 3, kindB = b & 3;
    if (kindA == NoPrefix || kindB == NoPrefix)
        return 0;
    // Null precedes the other kinds, but text against a number isn't settled here, because
    // compareValues may read the text as a number.
    if (kindA != kindB) {
        if (kindA == NullPrefix)
            return -1;
        return kindB == NullPrefix ? 1 : 0;
    }
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Stores pointers into row, so its values must outlive this object and stay where they are.
KeyValues::KeyValues(std::span<const QVariant> row, const std::vector<int>& keySlots)
{
    for (int slot : keySlots) {
        const QVariant& v = row[size_t(slot)];
        parts_.push_back({&v, slot, v.isNull(), v.typeId() == QMetaType::QString});
    }
}

int KeyValues::compareTo(std::span<const QVariant> other) const
{
    for (const Part& part : parts_) {
        const QVariant& y = other[size_t(part.slot)];
        int c;
        // Null and text keys are settled from flags taken once; two texts compare
        // case-sensitively, as compareValues does by default.
        if (part.null || part.text) {
            const bool yNull = y.isNull();
            if (part.null || yNull)
                c = part.null == yNull ? 0 : (part.null ? -1 : 1);
            else if (y.typeId() == QMetaType::QString)
                c = QString::compare(held<QString>(*part.value), held<QString>(y));
            else
                c = compareValues(*part.value, y);
        } else {
            c = compareValues(*part.value, y);
        }
        // The first field that differs decides, so for a binary search keySlots must follow the
        // order in which the rows are sorted.
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    return 0;
}

bool valuesEqual(const QVariant& a, const QVariant& b)
{
    return compareValues(a, b) == 0;
}

QVariant toFieldValue(FieldType type, const QVariant& value, const QString& fieldName)
{
    if (value.isNull())
        return {};
    // Declared to return QVariant so that it fits the conditional expressions below, though it
    // always throws.
    const auto refuse = [&](const char* kind) -> QVariant {
        throw DataSetError(QStringLiteral("'%1' is not a valid %2 value for field '%3'")
                               .arg(value.toString(), QString::fromLatin1(kind), fieldName));
    };
    bool ok = true;
    switch (type) {
    case FieldType::Unknown:
        return value;
    case FieldType::String:
    case FieldType::Memo:
        if (value.typeId() == QMetaType::QString)
            return value;
        if (value.typeId() == QMetaType::QByteArray)
            return QString::fromUtf8(value.toByteArray());
        return value.toString();
    case FieldType::Blob:
        return value.toByteArray();
    case FieldType::SmallInt:
    case FieldType::Integer: {
        if (value.typeId() == QMetaType::Int)
            return value;
        if (value.typeId() == QMetaType::Double) {
            // Only whole numbers in range pass: 3.0 becomes 3, while 3.5 and 2147483648.0 are
            // refused. The check must precede the cast, which is undefined for doubles outside the
            // range of int.
            const double d = value.toDouble();
            if (d != std::floor(d) || std::fabs(d) > 2147483647.0)
                return refuse("integer");
            return int(d);
        }
        const int i = value.typeId() == QMetaType::QString ? value.toString().trimmed().toInt(&ok)
                                                           : value.toInt(&ok);
        return ok ? QVariant(i) : refuse("integer");
    }
    case FieldType::LargeInt: {
        if (value.typeId() == QMetaType::LongLong)
            return value;
        const qlonglong i = value.typeId() == QMetaType::QString
                                ? value.toString().trimmed().toLongLong(&ok)
                                : value.toLongLong(&ok);
        return ok ? QVariant(i) : refuse("integer");
    }
    case FieldType::Float:
    case FieldType::Currency: {
        // Infinity and NaN don't take this shortcut and are refused below, even though they
        // already are doubles.
        if (value.typeId() == QMetaType::Double && std::isfinite(held<double>(value)))
            return value;
        const double d = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                              : value.toDouble(&ok);
        return ok && std::isfinite(d) ? QVariant(d) : refuse("floating point");
    }
    case FieldType::Date: {
        // Dates and date-times keep their own date: taking them through a local date-time would
        // look up the time zone for every value.
        if (value.typeId() == QMetaType::QDate)
            return held<QDate>(value).isValid() ? value : refuse("date");
        if (value.typeId() == QMetaType::QDateTime)
            return held<QDateTime>(value).isValid() ? QVariant(held<QDateTime>(value).date()) : refuse("date");
        const QDateTime dt = asDateTime(value);
        return dt.isValid() ? QVariant(dt.date()) : refuse("date");
    }
    case FieldType::Time: {
        if (value.typeId() == QMetaType::QTime)
            return value;
        if (value.typeId() == QMetaType::QString) {
            // hh:mm, hh:mm:ss or hh:mm:ss.zzz
            const QTime t = QTime::fromString(value.toString().trimmed(), Qt::ISODateWithMs);
            return t.isValid() ? QVariant(t) : refuse("time");
        }
        const QDateTime dt = asDateTime(value);
        return dt.isValid() ? QVariant(dt.time()) : refuse("time");
    }
    case FieldType::DateTime: {
        if (value.typeId() == QMetaType::QDateTime)
            return held<QDateTime>(value).isValid() ? value : refuse("date and time");
        const QDateTime dt = asDateTime(value);
        return dt.isValid() ? QVariant(dt) : refuse("date and time");
    }
    case FieldType::Boolean:
        // Text must be true, false, 1 or 0, in any letter case and with outer spaces allowed;
        // other types go through toBool and aren't refused.
        if (value.typeId() == QMetaType::QString) {
            const QString t = value.toString().trimmed().toLower();
            if (t == QLatin1String("true") || t == QLatin1String("1"))
                return true;
            if (t == QLatin1String("false") || t == QLatin1String("0"))
                return false;
            return refuse("boolean");
        }
        return value.toBool();
    }
    return value;
}

namespace {

// Each part begins with the separator 0x1F and a kind mark, so integer 1 and text "1" give
// different keys. A double shares the integer's mark: 2.0 is written as 2 and matches the integer
// 2. Seventeen digits are enough to keep different doubles apart.
void appendKey(QString& text, const QVariant& v)
{
    if (v.isNull())
        text += QStringLiteral("\x1F~");
    else if (isIntegral(v))
        text += QStringLiteral("\x1Fi") + QString::number(v.toLongLong());
    else if (isNumber(v))
        text += QStringLiteral("\x1Fi") + QString::number(v.toDouble(), 'g', 17);
    else
        text += QStringLiteral("\x1Fs") + (v.typeId() == QMetaType::QString ? held<QString>(v) : v.toString());
}

} // namespace

QString keyText(std::span<const QVariant> values)
{
    QString text;
    for (const QVariant& v : values)
        appendKey(text, v);
    return text;
}

// Shares appendKey with keyText, so a row's key matches the text of the same values given alone,
// provided keySlots lists them in the same order.
QString rowKeyText(std::span<const QVariant> row, const std::vector<int>& keySlots)
{
    QString text;
    for (int slot : keySlots)
        appendKey(text, row[size_t(slot)]);
    return text;
}

} // namespace platform::db
