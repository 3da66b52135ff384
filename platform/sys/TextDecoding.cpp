/*
 * Tries UTF-8 first; a single invalid sequence, such as a lone E9 byte, sends the whole text to
 * Latin-1.
 */
#include "platform/sys/TextDecoding.h"

#include <QStringDecoder>

namespace sys {

QString decodeUtf8OrAnsi(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

} // namespace sys
