#include "platform/db/DisplayFormat.h"

#include "platform/db/DateFormat.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>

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

// A number in decimal digits, rounded to a count of decimals.
struct Decimal {
    bool negative = false;
    QString integer;   // without leading zeros; "0" below one
    QString fraction;  // exactly the decimals asked for

    bool isZero() const
    {
        return integer == u"0" && std::all_of(fraction.begin(), fraction.end(), [](QChar c) { return c == u'0'; });
    }
};

// Rounds the plain decimal text ("-12.345") half away from zero at the given decimals. Working on
// digits rather than on a double keeps what is shown what was written: 2.675 (2.67499.. in
// binary) rounds to 2.68, and a whole number of any size shows as it is.
Decimal roundDecimal(QStringView text, int decimals)
{
    Decimal result;
    result.negative = text.startsWith(u'-');
    if (result.negative)
        text = text.mid(1);
    const qsizetype point = text.indexOf(u'.');
    const QStringView wholePart = point < 0 ? text : text.left(point);
    const QStringView fractionPart = point < 0 ? QStringView() : text.mid(point + 1);
    const bool roundUp = fractionPart.size() > decimals && fractionPart[decimals] >= u'5';
    QString digits = wholePart.toString() + fractionPart.left(decimals).toString().leftJustified(decimals, u'0');
    if (roundUp) {
        qsizetype i = digits.size() - 1;
        for (; i >= 0 && digits[i] == u'9'; --i)
            digits[i] = u'0';
        if (i < 0)
            digits.prepend(u'1');
        else
            digits[i] = QChar(digits[i].unicode() + 1);
    }
    result.integer = digits.left(digits.size() - decimals);
    result.fraction = digits.right(decimals);
    qsizetype zeros = 0;
    while (zeros < result.integer.size() - 1 && result.integer[zeros] == u'0')
        ++zeros;
    result.integer.remove(0, zeros);
    if (result.integer.isEmpty())
        result.integer = QStringLiteral("0");
    return result;
}

QString digitsOf(const Decimal& number, const NumberSection& s)
{
    QString intPart = number.integer;
    QString decPart = number.fraction;
    while (decPart.size() > s.minDecimals && decPart.endsWith(u'0'))
        decPart.chop(1);
    if (intPart == u"0" && s.integerZeros == 0)
        intPart.clear();
    while (intPart.size() < s.integerZeros)
        intPart.prepend(u'0');
    if (s.thousands) {
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, u',');
    }
    return decPart.isEmpty() ? intPart : intPart + u'.' + decPart;
}

// The pattern applied to a number given as plain decimal text.
QString formatDecimalText(const QString& text, const QString& pattern)
{
    const QStringList sections = splitSections(pattern);
    NumberSection chosen = parseSection(sections.at(0));
    const Decimal rounded = roundDecimal(text, chosen.maxDecimals);
    bool minus = rounded.negative && !rounded.isZero();
    if (rounded.isZero() && sections.size() > 2 && !sections.at(2).isEmpty()) {
        chosen = parseSection(sections.at(2));
        minus = false;
    } else if (minus && sections.size() > 1 && !sections.at(1).isEmpty()) {
        chosen = parseSection(sections.at(1));
        minus = false;
    }
    if (!chosen.hasPlaceholder)
        return chosen.prefix + chosen.suffix;
    const QString digits = digitsOf(roundDecimal(text, chosen.maxDecimals), chosen);
    return (minus ? QStringLiteral("-") : QString()) + chosen.prefix + digits + chosen.suffix;
}

} // namespace

QString formatNumber(double value, const QString& pattern)
{
    if (pattern.isEmpty() || !std::isfinite(value))
        return QString::number(value, 'g', 15);
    // The shortest text that reads back as the value: the digits the value was written with.
    return formatDecimalText(QString::number(value, 'f', QLocale::FloatingPointShortest), pattern);
}

QString formatNumber(double value, int decimals, bool groupThousands)
{
    QString pattern = QStringLiteral("0");
    if (decimals > 0)
        pattern += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return formatNumber(value, groupThousands ? QStringLiteral("#,") + pattern : pattern);
}

QString formatDateTime(const QDateTime& value, const QString& pattern)
{
    const QLocale c = QLocale::c();
    const QDate date = value.date();
    const QTime time = value.time();
    const bool twelveHour = pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive)
        || pattern.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
    QString out;
    bool lastWasHour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar ch = pattern.at(i);
        const QChar lower = ch.toLower();
        if (ch == u'"' || ch == u'\'') {
            const qsizetype end = pattern.indexOf(ch, i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (pattern.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            i += 5;
            continue;
        }
        if (pattern.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            out += time.hour() < 12 ? QStringLiteral("A") : QStringLiteral("P");
            i += 3;
            continue;
        }
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run).toLower() == lower)
            ++run;
        auto pad = [](int v, int width) { return QString::number(v).rightJustified(width, u'0'); };
        bool isHour = false;
        if (lower == u'd') {
            if (run == 1) out += QString::number(date.day());
            else if (run == 2) out += pad(date.day(), 2);
            else if (run == 3) out += c.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else out += c.dayName(date.dayOfWeek(), QLocale::LongFormat);
        } else if (lower == u'm' && lastWasHour) {
            out += run == 1 ? QString::number(time.minute()) : pad(time.minute(), 2);
        } else if (lower == u'm') {
            if (run == 1) out += QString::number(date.month());
            else if (run == 2) out += pad(date.month(), 2);
            else if (run == 3) out += c.monthName(date.month(), QLocale::ShortFormat);
            else out += c.monthName(date.month(), QLocale::LongFormat);
        } else if (lower == u'y') {
            out += run <= 2 ? pad(date.year() % 100, 2) : pad(date.year(), 4);
        } else if (lower == u'h') {
            int hour = time.hour();
            if (twelveHour)
                hour = hour % 12 == 0 ? 12 : hour % 12;
            out += run == 1 ? QString::number(hour) : pad(hour, 2);
            isHour = true;
        } else if (lower == u'n') {
            out += run == 1 ? QString::number(time.minute()) : pad(time.minute(), 2);
        } else if (lower == u's') {
            out += run == 1 ? QString::number(time.second()) : pad(time.second(), 2);
        } else if (lower == u'z') {
            out += run < 3 ? QString::number(time.msec()) : pad(time.msec(), 3);
        } else {
            out += pattern.mid(i, run);
            i += run;
            continue;
        }
        // "hh:nn" and "hh:mm" both mean minutes; a separator between keeps the hour context.
        lastWasHour = isHour;
        i += run;
        if (isHour)
            while (i < pattern.size() && (pattern.at(i) == u':' || pattern.at(i) == u' ')) {
                out += pattern.at(i);
                ++i;
            }
    }
    return out;
}

QString formatValue(const QVariant& value, const QString& pattern)
{
    if (!value.isValid() || value.isNull())
        return QString();
    // Dates and times are shown as they are, so they are wrapped as UTC: no time-zone lookup
    // (which reads the zone file for every value) and no midnight lost to a daylight-saving gap.
    switch (value.metaType().id()) {
    // Without a pattern a date takes the installation's date format, as the editors show it.
    case QMetaType::QDate:
        return pattern.isEmpty() ? value.toDate().toString(DateDisplayFormat())
                                 : formatDateTime(value.toDate().startOfDay(Qt::UTC), pattern);
    case QMetaType::QDateTime:
        return pattern.isEmpty() ? value.toDateTime().toString(DateDisplayFormat() + QStringLiteral(" hh:mm:ss"))
                                 : formatDateTime(value.toDateTime(), pattern);
    case QMetaType::QTime:
        return pattern.isEmpty() ? value.toTime().toString(QStringLiteral("hh:mm:ss"))
                                 : formatDateTime(QDateTime(QDate(1899, 12, 30), value.toTime(), Qt::UTC), pattern);
    case QMetaType::Double:
    case QMetaType::Float:
        if (!pattern.isEmpty())
            return formatNumber(value.toDouble(), pattern);
        return value.toString();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Whole numbers keep every digit: a double holds only 15 or 16 of them.
        return pattern.isEmpty() ? value.toString() : formatDecimalText(value.toString(), pattern);
    default:
        return value.toString();
    }
}

} // namespace platform::db
