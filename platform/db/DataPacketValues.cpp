/*
 * Turns the attribute texts of a data packet into typed field declarations and values, and typed
 * values back into text. Reading starts with readFieldDeclaration, which looks the declared type
 * up in a fixed table and yields a DeclaredField with the type and its integer limits;
 * readFieldValue then checks a text against it. Writing mirrors this: writtenDeclaration picks the
 * type to declare, and fieldValueText formats a value and runs the text through readFieldValue
 * before returning it. The strict helpers report a misfit by an empty or invalid result, which the
 * functions that know the field turn into a DataSetError.
 */
#include "platform/db/DataPacketValues.h"

#include "platform/db/DataSetErrors.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <limits>

namespace platform::db {

namespace {

constexpr qint64 Int64Min = std::numeric_limits<qint64>::min();
constexpr qint64 Int64Max = std::numeric_limits<qint64>::max();

// One declared type and the field type that holds it. Several declared types share a field type,
// so the limits keep them apart: "200" fits ui1 but not i1, though both become SmallInt. Unsigned
// types move up a size where needed, as 65535 does not fit 16 signed bits. The 0, 0 of the other
// rows is not a range; readFieldValue looks at the limits for integer types only.
struct TypeEntry
{
    const char* fieldType;
    FieldType type;
    qint64 minimum;
    qint64 maximum;
};

// The declared types; integer types carry the range of their stored form.
constexpr TypeEntry typeTable[] = {
    {"string", FieldType::String, 0, 0},
    {"string.uni", FieldType::String, 0, 0},
    {"i1", FieldType::SmallInt, -128, 127},
    {"ui1", FieldType::SmallInt, 0, 255},
    {"i2", FieldType::SmallInt, -32768, 32767},
    {"ui2", FieldType::Integer, 0, 65535},
    {"i4", FieldType::Integer, -2147483648LL, 2147483647LL},
    {"ui4", FieldType::LargeInt, 0, 4294967295LL},
    {"i8", FieldType::LargeInt, Int64Min, Int64Max},
    {"r8", FieldType::Float, 0, 0},
    {"fixed", FieldType::Float, 0, 0},
    {"fixedFMT", FieldType::Float, 0, 0},
    {"boolean", FieldType::Boolean, 0, 0},
    {"date", FieldType::Date, 0, 0},
    {"time", FieldType::Time, 0, 0},
    {"dateTime", FieldType::DateTime, 0, 0},
    {"SQLdateTime", FieldType::DateTime, 0, 0},
    {"bin.hex", FieldType::Blob, 0, 0},
};

// The match is exact, including case, so "datetime" is not found while "dateTime" is. The result
// points into the static table and is null for an unknown type.
const TypeEntry* typeEntry(QStringView fieldType)
{
    for (const TypeEntry& entry : typeTable)
        if (fieldType == QLatin1String(entry.fieldType))
            return &entry;
    return nullptr;
}

// QChar::isDigit would also accept the decimal digits of other scripts, and digitsValue could not
// compute with those.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!isAsciiDigit(c))
            return false;
    return true;
}

// Expects text that allDigits has accepted, and short: there is no overflow check, and the callers
// pass at most four digits. An empty text gives 0, which strictTime uses for absent milliseconds.
int digitsValue(QStringView text)
{
    int value = 0;
    for (QChar c : text)
        value = value * 10 + (c.unicode() - '0');
    return value;
}

// A long text is cut in messages: the message has to fit a message box.
QString quotedForMessage(QStringView text)
{
    constexpr qsizetype shown = 40;
    return u'"' + (text.size() > shown ? text.left(shown).toString() + QStringLiteral("...") : text.toString()) + u'"';
}

// Being noreturn, it can end a case of the switch in readFieldValue without a break or return
// after it.
[[noreturn]] void refuseValue(const DeclaredField& declared, QStringView text, const QString& reason)
{
    // The three texts go into one arg call, which replaces them in a single pass; with chained
    // calls a "%2" inside the refused text would itself be filled in.
    throw DataSetError(QStringLiteral("%1 is not a valid value for field '%2' (%3)")
                           .arg(quotedForMessage(text), declared.field.name, reason));
}

// [+-]digits[.digits][e[+-]digits], with a digit before or after the point; finite.
std::optional<double> strictNumber(QStringView text)
{
    qsizetype i = 0;
    // Moves the position past a run of digits and returns how many there were, so the caller can
    // tell "no digits" from "some".
    const auto digitsFrom = [&](qsizetype& at) {
        const qsizetype start = at;
        while (at < text.size() && isAsciiDigit(text[at]))
            ++at;
        return at - start;
    };
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    qsizetype mantissa = digitsFrom(i);
    if (i < text.size() && text[i] == u'.') {
        ++i;
        mantissa += digitsFrom(i);
    }
    // The digits on both sides of the point are counted together: "5." and ".5" pass, while "."
    // and "-" have none and are refused.
    if (mantissa == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
            ++i;
        // An exponent mark needs digits after it, so "1e" and "1e+" are refused.
        if (digitsFrom(i) == 0)
            return std::nullopt;
    }
    // Anything left over, such as a trailing blank, a unit or a second point, refuses the whole
    // text.
    if (i != text.size())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// yyyymmdd
QDate strictDate(QStringView text)
{
    // The length is checked first because the parts are cut at fixed places. A well-formed text
    // can still name no real day: "20230230" gives an invalid QDate, which the callers test for.
    if (text.size() != 8 || !allDigits(text))
        return {};
    return QDate(digitsValue(text.left(4)), digitsValue(text.mid(4, 2)), digitsValue(text.mid(6, 2)));
}

// hh:mm:ss, optionally followed by three digits of milliseconds
QTime strictTime(QStringView text)
{
    // The length test has to come first: it ensures that positions 2 and 5 exist before they are
    // read. With milliseconds the text is 11 long, as in "14:30:05250", with no separator before
    // the last three digits.
    if ((text.size() != 8 && text.size() != 11) || text[2] != u':' || text[5] != u':')
        return {};
    const QStringView hours = text.left(2), minutes = text.mid(3, 2), seconds = text.mid(6, 2);
    const QStringView millis = text.mid(8);
    if (!allDigits(hours) || !allDigits(minutes) || !allDigits(seconds) || (!millis.isEmpty() && !allDigits(millis)))
        return {};
    // Out-of-range parts such as hour 25 are left to QTime, which then is invalid.
    return QTime(digitsValue(hours), digitsValue(minutes), digitsValue(seconds), digitsValue(millis));
}

// Takes a date alone, read as midnight of that day, or a date, a "T" and a time.
// "20240305T14:30:05250" splits into the first 8 characters, the T at position 8 and the time from
// position 9. A misfit in either part gives an invalid QDateTime.
QDateTime strictDateTime(QStringView text)
{
    const QDate date = strictDate(text.left(8));
    if (text.size() == 8)
        return QDateTime(date, QTime(0, 0));
    if (text.size() < 9 || text[8] != u'T')
        return {};
    const QTime time = strictTime(text.mid(9));
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

// Decodes base64 after dropping white space; the decoder is told to stop at errors, since by
// default it skips characters that it does not know and would return altered bytes.
std::optional<QByteArray> strictBase64(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')
            continue;  // line breaks of other writers; XML turns them into blanks
        // Must come before the narrowing to char below: U+0141 would otherwise lose its high byte
        // and pass as 0x41, the letter A.
        if (c.unicode() > 0x7f)
            return std::nullopt;
        bytes += char(c.unicode());
    }
    auto decoded = QByteArray::fromBase64Encoding(bytes, QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return std::nullopt;
    return std::move(decoded.decoded);
}

// The first character that XML 1.0 cannot carry, even as a character reference, or -1.
qsizetype invalidXmlCharacter(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 && c < 0xd800)
            continue;
        if (c == 0x9 || c == 0xa || c == 0xd || (c >= 0xe000 && c <= 0xfffd))
            continue;
        // A surrogate pair is one character above U+FFFF, which XML allows, so both halves are
        // stepped over. A half without its partner falls through and is reported, as are U+FFFE
        // and U+FFFF.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

} // namespace

// The digits are checked without the sign, so a lone "-" and "+-5" are refused, and blanks that
// toLongLong would tolerate never reach it. The conversion then runs on the whole text, sign
// included, because the lowest qint64 has no positive counterpart; overflow clears ok.
std::optional<qint64> strictInteger(QStringView text)
{
    const QStringView digits = text.startsWith(u'-') || text.startsWith(u'+') ? text.mid(1) : text;
    if (!allDigits(digits))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

bool isAttributeName(QStringView name)
{
    // XML names without the colon, which would make the attribute a namespace-qualified one.
    if (name.isEmpty() || !(name.front().isLetter() || name.front() == u'_'))
        return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.'))
            return false;
    return invalidXmlCharacter(name) < 0;
}

// Builds the declaration in an order that matters: the name is settled first, since later messages
// quote it, then the table gives type and limits, and SUBTYPE and WIDTH refine the result. Throws
// DataSetError for a missing or unusable name, an unknown type or a bad WIDTH.
DeclaredField readFieldDeclaration(const QXmlStreamAttributes& attributes)
{
    DeclaredField declared;
    PacketField& field = declared.field;
    field.name = attributes.value(QStringLiteral("attrname")).toString();
    if (field.name.isEmpty())
        throw DataSetError(QStringLiteral("A FIELD has no attrname"));
    if (!isAttributeName(field.name) || field.name.compare(RowStateAttribute, Qt::CaseInsensitive) == 0)
        throw DataSetError(QStringLiteral("%1 cannot name a field").arg(quotedForMessage(field.name)));
    declared.typeText = attributes.value(QStringLiteral("fieldtype")).toString();
    const TypeEntry* entry = typeEntry(declared.typeText);
    if (!entry)
        throw DataSetError(QStringLiteral("Field '%1' has the unknown type %2").arg(field.name, quotedForMessage(declared.typeText)));
    field.type = entry->type;
    declared.minimum = entry->minimum;
    declared.maximum = entry->maximum;
    const QStringView subType = attributes.value(QStringLiteral("SUBTYPE"));
    // SUBTYPE counts only together with its own declared type: "Money" on a "fixed" field leaves
    // it Float. The comparison is case-sensitive.
    if (declared.typeText == u"r8" && subType == u"Money")
        field.type = FieldType::Currency;
    if (declared.typeText == u"bin.hex" && (subType == u"Text" || subType == u"WideText"))
        field.type = FieldType::Memo;
    // An absent attribute reads as empty and so means not required.
    field.required = attributes.value(QStringLiteral("required")).compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    if (field.type == FieldType::String && attributes.hasAttribute(QStringLiteral("WIDTH"))) {
        const QStringView widthText = attributes.value(QStringLiteral("WIDTH"));
        // Digits are tested before strictInteger because that one would accept a sign, and a width
        // such as "+20" is to be refused.
        const std::optional<qint64> width = allDigits(widthText) ? strictInteger(widthText) : std::nullopt;
        if (!width || *width > std::numeric_limits<int>::max())
            throw DataSetError(QStringLiteral("Field '%1' has the WIDTH %2, which is no count of characters")
                                   .arg(field.name, quotedForMessage(widthText)));
        // "string.uni" counts two bytes a character; a width of 0 sets no limit.
        field.size = declared.typeText == u"string.uni" && *width > 0 ? std::max(1, int(*width / 2)) : int(*width);
    }
    return declared;
}

// Each case either returns a value of the field's type or ends in refuseValue, so no case runs on
// into the next.
QVariant readFieldValue(const DeclaredField& declared, QStringView text)
{
    switch (declared.field.type) {
    case FieldType::Unknown:
    case FieldType::String:
        // The length is counted in UTF-16 units, so a character above U+FFFF takes two of the
        // allowed places.
        if (declared.field.size > 0 && text.size() > declared.field.size)
            refuseValue(declared, text, QStringLiteral("%1 characters where the field takes at most %2")
                                            .arg(text.size())
                                            .arg(declared.field.size));
        return text.toString();
    case FieldType::Memo:
        return text.toString();
    case FieldType::Blob:
        if (auto bytes = strictBase64(text))
            return *bytes;
        refuseValue(declared, text, QStringLiteral("not base64"));
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt: {
        const std::optional<qint64> value = strictInteger(text);
        if (!value || *value < declared.minimum || *value > declared.maximum)
            refuseValue(declared, text, QStringLiteral("%1 takes whole numbers from %2 to %3")
                                            .arg(declared.typeText)
                                            .arg(declared.minimum)
                                            .arg(declared.maximum));
        // The cast to int loses nothing, as the table's limits for SmallInt and Integer lie within
        // 32 bits and were checked just above.
        return declared.field.type == FieldType::LargeInt ? QVariant(*value) : QVariant(int(*value));
    }
    case FieldType::Float:
    case FieldType::Currency:
        if (auto value = strictNumber(text))
            return *value;
        refuseValue(declared, text, QStringLiteral("not a finite number"));
    case FieldType::Boolean:
        if (text.compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QStringLiteral("FALSE"), Qt::CaseInsensitive) == 0)
            return false;
        refuseValue(declared, text, QStringLiteral("TRUE or FALSE"));
    case FieldType::Date:
        if (const QDate date = strictDate(text); date.isValid())
            return date;
        refuseValue(declared, text, QStringLiteral("a date is yyyymmdd"));
    case FieldType::Time:
        if (const QTime time = strictTime(text); time.isValid())
            return time;
        refuseValue(declared, text, QStringLiteral("a time is hh:mm:ss with optional milliseconds"));
    case FieldType::DateTime:
        if (const QDateTime dateTime = strictDateTime(text); dateTime.isValid())
            return dateTime;
        refuseValue(declared, text, QStringLiteral("a date and time is yyyymmddThh:mm:ss with optional milliseconds"));
    }
    refuseValue(declared, text, QStringLiteral("unknown type"));
}

// The declared type follows from the field type alone, so a field read as ui1 is written as i2.
// The size is copied unchanged and already counts characters, in keeping with "string", whose
// width is not halved on reading.
DeclaredField writtenDeclaration(const PacketField& field)
{
    DeclaredField declared;
    declared.field = field;
    switch (field.type) {
    case FieldType::Unknown:
    case FieldType::String: declared.typeText = QStringLiteral("string"); break;
    case FieldType::Memo:
    case FieldType::Blob: declared.typeText = QStringLiteral("bin.hex"); break;
    case FieldType::SmallInt: declared.typeText = QStringLiteral("i2"); break;
    case FieldType::Integer: declared.typeText = QStringLiteral("i4"); break;
    case FieldType::LargeInt: declared.typeText = QStringLiteral("i8"); break;
    case FieldType::Float:
    case FieldType::Currency: declared.typeText = QStringLiteral("r8"); break;
    case FieldType::Date: declared.typeText = QStringLiteral("date"); break;
    case FieldType::Time: declared.typeText = QStringLiteral("time"); break;
    case FieldType::DateTime: declared.typeText = QStringLiteral("dateTime"); break;
    case FieldType::Boolean: declared.typeText = QStringLiteral("boolean"); break;
    }
    // Each type text set above has a row in the table, so the lookup finds one; a new case needs a
    // matching row, or the next lines would read through a null pointer.
    const TypeEntry* entry = typeEntry(declared.typeText);
    declared.minimum = entry->minimum;
    declared.maximum = entry->maximum;
    return declared;
}

QString fieldValueText(const DeclaredField& declared, const QVariant& value)
{
    QString text;
    switch (declared.field.type) {
    case FieldType::Unknown:
    case FieldType::String:
    case FieldType::Memo:
        text = value.toString();
        // Checked here because readFieldValue takes any characters in a string or memo, so the
        // read-back below would not notice them.
        if (const qsizetype at = invalidXmlCharacter(text); at >= 0)
            throw DataSetError(QStringLiteral("The value of field '%1' holds the character U+%2, which a data packet cannot carry")
                                   .arg(declared.field.name)
                                   .arg(uint(text[at].unicode()), 4, 16, QLatin1Char('0')));
        break;
    case FieldType::Blob: text = QString::fromLatin1(value.toByteArray().toBase64()); break;
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt: {
        bool ok = false;
        text = QString::number(value.toLongLong(&ok));
        if (!ok)
            refuseValue(declared, value.toString(), QStringLiteral("not a whole number"));
        break;
    }
    case FieldType::Float:
    // The shortest form that reads back as the same double: 0.1 becomes "0.1", with no digits lost
    // or added. Infinity and NaN become words, which the read-back refuses.
    case FieldType::Currency: text = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest); break;
    case FieldType::Boolean: text = value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); break;
    case FieldType::Date: text = value.toDate().toString(QStringLiteral("yyyyMMdd")); break;
    // Milliseconds are written even when zero, giving the 11-character form that strictTime takes.
    case FieldType::Time: text = value.toTime().toString(QStringLiteral("hh:mm:sszzz")); break;
    case FieldType::DateTime: text = value.toDateTime().toString(QStringLiteral("yyyyMMdd'T'hh:mm:sszzz")); break;
    }
    // Called for its exception alone; the value it returns is dropped. A SmallInt field holding
    // 40000 is caught here, as i2 ends at 32767, and so is an invalid date, whose text is empty.
    readFieldValue(declared, text);  // what cannot be read back is not written
    return text;
}

} // namespace platform::db
