#include "platform/db/DisplayFormat.h"

#include "platform/db/DateFormat.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::db {
namespace {

QStringList splitSections(const QString& pattern)
{
    QStringList sections{QString()};
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections.append(QString());
            continue;
        }
        sections.last().append(c);
    }
    return sections;
}

struct NumberSection {
    QString prefix, suffix;
    int integerZeros = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
    bool hasPlaceholder = false;
};

NumberSection parseSection(const QString& section)
{
    NumberSection s;
    bool inDecimals = false;
    bool afterNumber = false;
    QChar quote;
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (afterNumber ? s.suffix : s.prefix).append(c);
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            if (s.hasPlaceholder)
                afterNumber = true;
        } else if (!afterNumber && (c == u'0' || c == u'#')) {
            s.hasPlaceholder = true;
            if (inDecimals) {
                ++s.maxDecimals;
                if (c == u'0')
                    s.minDecimals = s.maxDecimals;
            } else if (c == u'0') {
                ++s.integerZeros;
            }
        } else if (!afterNumber && c == u'.' ) {
            inDecimals = true;
            s.hasPlaceholder = true;
        } else if (!afterNumber && c == u',' && s.hasPlaceholder && !inDecimals) {
            s.thousands = true;
        } else if (!afterNumber && c == u',' && !s.hasPlaceholder) {
            s.thousands = true;
        } else {
            if (s.hasPlaceholder)
                afterNumber = true;
            (afterNumber ? s.suffix : s.prefix).append(c);
        }
    }
    return s;
}

// A number in decimal digits, rounded to a count of decimals. The digits are ASCII and short,
// so they stay in the strings' own room: formatting a column of numbers allocates once per value.
struct Decimal {
    bool negative = false;
    std::string integer;   // without leading zeros; "0" below one
    std::string fraction;  // exactly the decimals asked for

    bool isZero() const
    {
        return integer == "0" && std::all_of(fraction.begin(), fraction.end(), [](char c) { return c == '0'; });
    }
};

// Rounds the plain decimal text ("-12.345") half away from zero at the given decimals. Working on
// digits rather than on a double keeps what is shown what was written: 2.675 (2.67499.. in
// binary) rounds to 2.68, and a whole number of any size shows as it is.
Decimal roundDecimal(std::string_view text, int decimals)
{
    Decimal result;
    result.negative = text.starts_with('-');
    if (result.negative)
        text.remove_prefix(1);
    const size_t point = text.find('.');
    const std::string_view wholePart = text.substr(0, point);
    const std::string_view fractionPart = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const bool roundUp = qsizetype(fractionPart.size()) > decimals && fractionPart[size_t(decimals)] >= '5';
    std::string digits;
    digits.reserve(wholePart.size() + size_t(decimals) + 1);
    digits += wholePart;
    for (qsizetype i = 0; i < decimals; ++i)
        digits += size_t(i) < fractionPart.size() ? fractionPart[size_t(i)] : '0';
    if (roundUp) {
        qsizetype i = qsizetype(digits.size()) - 1;
        for (; i >= 0 && digits[size_t(i)] == '9'; --i)
            digits[size_t(i)] = '0';
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[size_t(i)];
    }
    const size_t integerDigits = digits.size() - size_t(decimals);
    size_t zeros = 0;
    while (zeros + 1 < integerDigits && digits[zeros] == '0')
        ++zeros;
    result.integer = integerDigits == 0 ? std::string("0") : digits.substr(zeros, integerDigits - zeros);
    result.fraction = digits.substr(integerDigits);
    return result;
}

// The section's text for a rounded number: prefix, digits and suffix.
QString sectionText(const Decimal& number, const NumberSection& s, bool minus)
{
    std::string_view intPart = number.integer;
    std::string_view decPart = number.fraction;
    while (qsizetype(decPart.size()) > s.minDecimals && decPart.ends_with('0'))
        decPart.remove_suffix(1);
    if (intPart == "0" && s.integerZeros == 0)
        intPart = {};
    const qsizetype padding = std::max<qsizetype>(0, s.integerZeros - qsizetype(intPart.size()));
    const qsizetype integerDigits = qsizetype(intPart.size()) + padding;
    QString out;
    out.reserve(s.prefix.size() + s.suffix.size() + integerDigits * 4 / 3 + qsizetype(decPart.size()) + 2);
    if (minus)
        out += u'-';
    out += s.prefix;
    for (qsizetype i = 0; i < integerDigits; ++i) {
        if (s.thousands && i > 0 && (integerDigits - i) % 3 == 0)
            out += u',';
        out += i < padding ? u'0' : QChar(char16_t(intPart[size_t(i - padding)]));
    }
    if (!decPart.empty()) {
        out += u'.';
        for (const char c : decPart)
            out += QChar(char16_t(c));
    }
    out += s.suffix;
    return out;
}

// A pattern read once and kept, per thread: a report formats every value of a column with one
// pattern, which would otherwise be read again for every value. A program uses a few hundred
// patterns at most; past that the kept ones are dropped.
template <typename Read>
const auto& keptPattern(const QString& pattern, Read read)
{
    using Pattern = decltype(read(pattern));
    thread_local QHash<QString, Pattern> kept;
    if (const auto found = kept.constFind(pattern); found != kept.cend())
        return *found;
    if (kept.size() >= 256)
        kept.clear();
    return *kept.insert(pattern, read(pattern));
}

// The sections of a pattern, parsed, and whether each was written empty.
using NumberPattern = std::vector<std::pair<NumberSection, bool>>;

NumberPattern readNumberPattern(const QString& pattern)
{
    NumberPattern sections;
    for (const QString& section : splitSections(pattern))
        sections.emplace_back(parseSection(section), section.isEmpty());
    return sections;
}

// The pattern applied to a number given as plain decimal text.
QString formatDecimalText(std::string_view text, const QString& pattern)
{
    const NumberPattern& sections = keptPattern(pattern, readNumberPattern);
    const NumberSection* chosen = &sections.front().first;
    Decimal rounded = roundDecimal(text, chosen->maxDecimals);
    bool minus = rounded.negative && !rounded.isZero();
    if (rounded.isZero() && sections.size() > 2 && !sections[2].second) {
        chosen = &sections[2].first;
        minus = false;
    } else if (minus && sections.size() > 1 && !sections[1].second) {
        chosen = &sections[1].first;
        minus = false;
    }
    if (!chosen->hasPlaceholder)
        return chosen->prefix + chosen->suffix;
    if (chosen != &sections.front().first)
        rounded = roundDecimal(text, chosen->maxDecimals);
    return sectionText(rounded, *chosen, minus);
}

// The shortest digits that read back as value, written out without an exponent ("1e+300" as a
// one and 300 zeros, "1.5e-07" as "0.00000015").
std::string shortestDecimalText(double value)
{
    char scientific[32];
    const auto written = std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific);
    const std::string_view text(scientific, size_t(written.ptr - scientific));
    const size_t e = text.find('e');
    std::string digits;
    bool negative = false;
    for (const char c : text.substr(0, e)) {
        if (c == '-')
            negative = true;
        else if (c != '.')
            digits += c;
    }
    const int exponent = e == std::string_view::npos ? 0 : std::stoi(std::string(text.substr(e + 1)));
    const int point = exponent + 1;   // digits before the decimal point
    std::string out = negative ? "-" : "";
    if (point <= 0)
        out += "0." + std::string(size_t(-point), '0') + digits;
    else if (size_t(point) >= digits.size())
        out += digits + std::string(size_t(point) - digits.size(), '0');
    else
        out += digits.substr(0, size_t(point)) + '.' + digits.substr(size_t(point));
    return out;
}

// The digits of a whole-number value, written into room the caller gives.
std::string_view wholeNumberText(const QVariant& value, char (&room)[24])
{
    const bool isUnsigned = value.metaType().id() == QMetaType::UInt || value.metaType().id() == QMetaType::ULongLong;
    const auto written = isUnsigned ? std::to_chars(room, room + sizeof room, value.toULongLong())
                                    : std::to_chars(room, room + sizeof room, value.toLongLong());
    return std::string_view(room, size_t(written.ptr - room));
}

} // namespace

QString formatNumber(double value, const QString& pattern)
{
    if (pattern.isEmpty() || !std::isfinite(value))
        return QString::number(value, 'g', 15);
    // The shortest text that reads back as the value: the digits the value was written with.
    return formatDecimalText(shortestDecimalText(value), pattern);
}

QString formatNumber(double value, int decimals, bool groupThousands)
{
    QString pattern = QStringLiteral("0");
    if (decimals > 0)
        pattern += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return formatNumber(value, groupThousands ? QStringLiteral("#,") + pattern : pattern);
}

namespace {

// A date/time pattern read into its parts.
struct DatePart {
    enum Kind { Text, Day, Month, Minute, Year, Hour, Second, Milliseconds, AmPm, AP } kind = Text;
    qsizetype run = 0;
    QString text;   // for Text
};

struct DatePattern {
    std::vector<DatePart> parts;
    bool twelveHour = false;
};

DatePattern readDatePattern(const QString& pattern)
{
    DatePattern read;
    read.twelveHour = pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive)
        || pattern.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
    auto text = [&read](QStringView piece) {
        if (read.parts.empty() || read.parts.back().kind != DatePart::Text)
            read.parts.push_back({DatePart::Text, 0, QString()});
        read.parts.back().text += piece;
    };
    bool lastWasHour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar ch = pattern.at(i);
        const QChar lower = ch.toLower();
        if (ch == u'"' || ch == u'\'') {
            const qsizetype end = pattern.indexOf(ch, i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end;
            text(QStringView(pattern).mid(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        if (QStringView(pattern).mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            read.parts.push_back({DatePart::AmPm, 5, QString()});
            i += 5;
            continue;
        }
        if (QStringView(pattern).mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            read.parts.push_back({DatePart::AP, 3, QString()});
            i += 3;
            continue;
        }
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run).toLower() == lower)
            ++run;
        DatePart::Kind kind = DatePart::Text;
        if (lower == u'd') kind = DatePart::Day;
        else if (lower == u'm') kind = lastWasHour ? DatePart::Minute : DatePart::Month;
        else if (lower == u'y') kind = DatePart::Year;
        else if (lower == u'h') kind = DatePart::Hour;
        else if (lower == u'n') kind = DatePart::Minute;
        else if (lower == u's') kind = DatePart::Second;
        else if (lower == u'z') kind = DatePart::Milliseconds;
        if (kind == DatePart::Text) {
            text(QStringView(pattern).mid(i, run));
            i += run;
            continue;
        }
        read.parts.push_back({kind, run, QString()});
        // "hh:nn" and "hh:mm" both mean minutes; a separator between keeps the hour context.
        lastWasHour = kind == DatePart::Hour;
        i += run;
        if (lastWasHour)
            while (i < pattern.size() && (pattern.at(i) == u':' || pattern.at(i) == u' ')) {
                text(QStringView(pattern).mid(i, 1));
                ++i;
            }
    }
    return read;
}

void appendPadded(QString& out, int value, int width)
{
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    for (qsizetype i = written.ptr - digits; i < width; ++i)
        out += u'0';
    out += QLatin1StringView(digits, written.ptr);
}

QString formatDateParts(const QDate& date, const QTime& time, const QString& pattern)
{
    static const QLocale c = QLocale::c();
    const DatePattern& read = keptPattern(pattern, readDatePattern);
    QString out;
    out.reserve(pattern.size() + 8);
    for (const DatePart& part : read.parts) {
        const qsizetype run = part.run;
        auto number = [&out, run](int v, int width) { appendPadded(out, v, run == 1 ? 0 : width); };
        switch (part.kind) {
        case DatePart::Text: out += part.text; break;
        case DatePart::AmPm: out += time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"); break;
        case DatePart::AP: out += time.hour() < 12 ? QStringLiteral("A") : QStringLiteral("P"); break;
        case DatePart::Day:
            if (run <= 2) number(date.day(), 2);
            else out += c.dayName(date.dayOfWeek(), run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case DatePart::Month:
            if (run <= 2) number(date.month(), 2);
            else out += c.monthName(date.month(), run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case DatePart::Minute: number(time.minute(), 2); break;
        case DatePart::Year: appendPadded(out, run <= 2 ? date.year() % 100 : date.year(), run <= 2 ? 2 : 4); break;
        case DatePart::Hour: {
            int hour = time.hour();
            if (read.twelveHour)
                hour = hour % 12 == 0 ? 12 : hour % 12;
            number(hour, 2);
            break;
        }
        case DatePart::Second: number(time.second(), 2); break;
        case DatePart::Milliseconds: appendPadded(out, time.msec(), run < 3 ? 0 : 3); break;
        }
    }
    return out;
}

} // namespace

QString formatDateTime(const QDateTime& value, const QString& pattern)
{
    return formatDateParts(value.date(), value.time(), pattern);
}

QString formatValue(const QVariant& value, const QString& pattern)
{
    if (!value.isValid() || value.isNull())
        return QString();
    // Dates and times are shown as they are, from their parts: no time-zone lookup (which reads
    // the zone file for every value) and no midnight lost to a daylight-saving gap.
    switch (value.metaType().id()) {
    // Without a pattern a date takes the installation's date format, as the editors show it.
    case QMetaType::QDate:
        // As the start of the day (an invalid date has no time either).
        return pattern.isEmpty() ? value.toDate().toString(DateDisplayFormat())
                                 : formatDateParts(value.toDate(), value.toDate().isValid() ? QTime(0, 0) : QTime(), pattern);
    case QMetaType::QDateTime:
        return pattern.isEmpty() ? value.toDateTime().toString(DateDisplayFormat() + QStringLiteral(" hh:mm:ss"))
                                 : formatDateTime(value.toDateTime(), pattern);
    case QMetaType::QTime:
        return pattern.isEmpty() ? value.toTime().toString(QStringLiteral("hh:mm:ss"))
                                 : formatDateParts(QDate(1899, 12, 30), value.toTime(), pattern);
    case QMetaType::Double:
    case QMetaType::Float:
        if (!pattern.isEmpty())
            return formatNumber(value.toDouble(), pattern);
        return value.toString();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        // Whole numbers keep every digit: a double holds only 15 or 16 of them.
        char digits[24];
        if (pattern.isEmpty())
            return value.toString();
        return formatDecimalText(wholeNumberText(value, digits), pattern);
    }
    default:
        return value.toString();
    }
}

} // namespace platform::db
