/*
 * Cleans up and tests short texts one QChar at a time, returning new strings and leaving the
 * argument as it was. Three of the strip functions hand a character list to one shared filter, and
 * the two digit tests share one loop; caption casing is left to the platform's ui code. Nothing
 * here keeps state.
 */
#include "app/shared/TextProcs.h"

#include "platform/ui/Captions.h"

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// ASCII digits only, unlike QChar::isDigit, so the digits written by ToArabicIndicDigits fail
// IsAllDigits.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QString without(const QString& text, QStringView characters)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        if (!characters.contains(c))
            result += c;
    return result;
}

bool allOf(const QString& text, bool allowPoint)
{
    // Trimming serves this emptiness test alone: the loop reads the untrimmed text, so "12" passes
    // and " 12" fails on its blank.
    if (text.trimmed().isEmpty())
        return false;
    for (QChar c : text)
        if (!isDigit(c) && !(allowPoint && c == u'.'))
            return false;
    return true;
}

} // namespace

QString ProperCase(const QString& text)
{
    return ui::properCase(text);
}

QString CaptionFromFieldName(const QString& fieldName)
{
    return ui::captionFromFieldName(fieldName);
}

QString StripSymbols(const QString& text)
{
    return without(text, u"-*/+,'()[]=><");
}

QString StripSymbolsAndSpaces(const QString& text)
{
    return without(text, u" -*/+,'()[]=><#");
}

QString StripDigits(const QString& text)
{
    return without(text, u"0123456789");
}

QString StripControlChars(const QString& text)
{
    QString result;
    for (QChar c : text)
        if (c.unicode() >= 32 && c.unicode() <= 127)
            result += c;
    return result;
}

QString MakeSafeName(const QString& text)
{
    QString result;
    for (QChar c : text) {
        if (c == u' ')
            result += u'_';
        else if (isAsciiLetter(c))
            result += c;
    }
    return result;
}

QString CompressSpaces(const QString& text)
{
    QString result;
    result.reserve(text.size());
    // A blank is dropped when the last kept character is a blank, so a leading or trailing run
    // still leaves one.
    for (QChar c : text)
        if (!(c == u' ' && result.endsWith(u' ')))
            result += c;
    return result;
}

QString TextBetween(const QString& text, const QString& startMarker, const QString& endMarker)
{
    if (startMarker.isEmpty() || endMarker.isEmpty())
        return {};
    const qsizetype start = text.indexOf(startMarker);
    const qsizetype end = text.indexOf(endMarker);
    if (start < 0 || end < 0 || start >= end)
        return {};
    // For "a[b]c" with "[" and "]" start is 1 and end is 3, so one character from position 2 is
    // taken: "b".
    return text.mid(start + 1, end - start - 1);
}

bool IsAllDigits(const QString& text)
{
    return allOf(text, false);
}

bool IsDigitsOrPoint(const QString& text)
{
    return allOf(text, true);
}

bool IntInArray(int key, const QList<int>& values)
{
    return values.contains(key);
}

QString ToArabicIndicDigits(const QString& text)
{
    QString result = text;
    // The offset maps "0" (U+0030) to U+0660 and "7" (U+0037) to U+0667.
    for (QChar& c : result)
        if (isDigit(c))
            c = QChar(c.unicode() + 0x630);
    return result;
}
