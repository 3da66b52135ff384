/*
 * Turns column names into headings by changing blanks and letter case, on copies of the text.
 */
#include "platform/ui/Captions.h"

namespace ui {

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

QString properCase(const QString& text)
{
    QString result = text;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        // Looks at the original text, and the first character stays as it is: "ab CD" gives "ab
        // Cd".
        if (isAsciiLetter(text[i - 1]))
            result[i] = c.toLower();
        else if (c >= u'a' && c <= u'z')
            result[i] = c.toUpper();
    }
    return result;
}

QString captionFromFieldName(const QString& fieldName)
{
    QString caption = fieldName;
    caption.replace(u'_', u' ');
    return caption.size() > 3 ? properCase(caption) : caption;
}

} // namespace ui
