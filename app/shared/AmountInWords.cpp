/*
 * Spells amounts in English words with the currency's names. An amount is rounded to the
 * currency's decimals, split into a whole and a fractional number, and each part goes through the
 * recursive NumberToWords. The public variants differ in word order, decoration and what they
 * return for zero; a failure while looking up or rounding gives an empty text in all of them.
 */
#include "app/shared/AmountInWords.h"

#include "app/shared/CurrencyLookup.h"
#include "app/shared/Rounding.h"

#include <array>
#include <cmath>
#include <exception>
#include <optional>

namespace {

const std::array<const char*, 20> units = {
    "",        "One",     "Two",       "Three",    "Four",     "Five",    "Six",
    "Seven",   "Eight",   "Nine",      "Ten",      "Eleven",   "Twelve",  "Thirteen",
    "Fourteen", "Fifteen", "Sixteen",  "Seventeen", "Eighteen", "Nineteen",
};
// The first two entries are never used, because numbers below 20 are taken from the units table.
const std::array<const char*, 10> tens = {
    "", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety",
};

struct Parts {
    qint64 whole = 0;
    qint64 fraction = 0;
};

// The amount rounded to the currency's decimals and split; throws when RoundN refuses it.
Parts split(double amount, int decimals)
{
    // The sign is dropped here, so a negative amount reads like a positive one.
    const double rounded = RoundN(decimals, std::fabs(amount));
    const double whole = std::trunc(rounded);
    // The difference is inexact in binary: 12.35 - 12 times 100 gives slightly less than 35.
    // Rounding to the nearest integer yields 35, where truncation would give 34.
    const double fraction = std::nearbyint((rounded - whole) * std::pow(10.0, decimals));
    return {qint64(whole), qint64(fraction)};
}

// Round numbers end in a separator, as 2000 gives "Two Thousand, ", which must go before more text
// follows.
QString wordsWithoutTrailingSeparator(qint64 number)
{
    QString words = NumberToWords(number);
    if (words.endsWith(QStringLiteral(", ")))
        words.chop(2);
    return words;
}

// Prefix and whole part, then " and ", suffix and fraction, each only when not zero;
// nothing when the amount cannot be rounded.
std::optional<QString> amountWords(const QString& currencyCode, bool withPrefix, double amount)
{
    // An empty text means a zero amount, while nullopt means failure. AmountInWords needs the
    // difference to print "Nil" only for a true zero.
    try {
        QString prefix, suffix;
        const int decimals = GetCurrencyNames(currencyCode, prefix, suffix);
        const Parts parts = split(amount, decimals);
        QString text;
        if (parts.whole != 0)
            text = (withPrefix ? prefix + u' ' : QString()) + wordsWithoutTrailingSeparator(parts.whole);
        if (parts.fraction != 0)
            text += QStringLiteral(" and ") + suffix + u' ' + wordsWithoutTrailingSeparator(parts.fraction);
        return text;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

QString NumberToWords(qint64 number)
{
    // Zero gives an empty text, which ends the recursion when a remainder is 0.
    if (number <= 0)
        return {};
    if (number < 20)
        return QString::fromLatin1(units[number]);
    if (number < 100)
        return QString::fromLatin1(tens[number / 10]) + u' ' + NumberToWords(number % 10);
    if (number < 1000)
        return NumberToWords(number / 100) + QStringLiteral(" Hundred ") + NumberToWords(number % 100);
    // Each step spells the group count and then the remainder: 1234567 becomes "One Million, Two
    // Hundred Thirty Four Thousand, Five Hundred Sixty Seven".
    if (number < 1000000)
        return NumberToWords(number / 1000) + QStringLiteral(" Thousand, ") + NumberToWords(number % 1000);
    if (number < 1000000000)
        return NumberToWords(number / 1000000) + QStringLiteral(" Million, ") + NumberToWords(number % 1000000);
    return NumberToWords(number / 1000000000) + QStringLiteral(" Billion, ") + NumberToWords(number % 1000000000);
}

QString AmountInWordsEx(const QString& currencyCode, bool withPrefix, double amount)
{
    const auto words = amountWords(currencyCode, withPrefix, amount);
    // Zero gives an empty text here, not "Nil".
    return words && !words->isEmpty() ? *words + QStringLiteral(" Only.") : QString();
}

QString AmountInWords(const QString& currencyCode, double amount)
{
    const auto words = amountWords(currencyCode, true, amount);
    if (!words)
        return {};
    return words->isEmpty() ? QStringLiteral("Nil") : *words + QStringLiteral(" Only.");
}

QString AmountInWordsStarred(const QString& currencyCode, bool withPrefix, const QString& caseText, double amount)
{
    try {
        QString prefix, suffix;
        const int decimals = GetCurrencyNames(currencyCode, prefix, suffix);
        const Parts parts = split(amount, decimals);
        QString text = QStringLiteral("***");
        if (parts.whole != 0)
            text += (withPrefix ? prefix + u' ' : QString()) + wordsWithoutTrailingSeparator(parts.whole);
        // The suffix follows the fraction's words here, while amountWords puts it in front of
        // them.
        if (parts.fraction != 0)
            text += QStringLiteral(" and ") + wordsWithoutTrailingSeparator(parts.fraction) + u' ' + suffix;
        // More than three characters means that words were added after the opening stars; a zero
        // amount stays "***".
        if (text.size() > 3)
            text += QStringLiteral(" Only***");
        return caseText == QLatin1String("U") ? text.toUpper() : text;
    } catch (const std::exception&) {
        return {};
    }
}

QString ZeroPad(qint64 value, int width)
{
    // For width 4, 7 becomes "0007" and 12345 stays whole, while zero and negative values give an
    // empty text.
    return value > 0 ? QString::number(value).rightJustified(width, u'0') : QString();
}
