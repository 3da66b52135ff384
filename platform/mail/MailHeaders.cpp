#include "platform/mail/MailHeaders.h"

#include "platform/mail/EmailAddress.h"

#include <QRegularExpression>
#include <QUrl>

namespace platform::mail {

namespace {

// An encoded word may be 75 characters long: 45 bytes of UTF-8 make 60 of base64 plus 12 of
// framing. Words are cut between characters, never inside one.
constexpr qsizetype EncodedWordBytes = 45;

QString withoutLineBreaks(const QString& text)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    return QString(text).replace(lineBreaks, QStringLiteral(" "));
}

bool isPlainAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    // Readers decode "=?...?=" wherever it stands, so such a text must be encoded to arrive as typed.
    return !text.contains(QStringLiteral("=?"));
}

QByteArray encodedWords(const QString& text)
{
    QList<QByteArray> words;
    QByteArray chunk;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray character = text.mid(i, length).toUtf8();
        i += length - 1;
        if (chunk.size() + character.size() > EncodedWordBytes) {
            words << chunk;
            chunk.clear();
        }
        chunk += character;
    }
    if (!chunk.isEmpty())
        words << chunk;
    QList<QByteArray> encoded;
    for (const QByteArray& word : words)
        encoded << "=?UTF-8?B?" + word.toBase64() + "?=";
    // Folded lines: readers join adjacent encoded words without the blank between them.
    return encoded.join("\r\n ");
}

QByteArray quotedString(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return '"' + escaped.toLatin1() + '"';
}

} // namespace

QByteArray headerText(const QString& text)
{
    const QString value = withoutLineBreaks(text);
    return isPlainAscii(value) ? value.toLatin1() : encodedWords(value);
}

QByteArray mailboxHeader(const Mailbox& mailbox)
{
    const QString name = withoutLineBreaks(mailbox.name).trimmed();
    const QByteArray address = mailbox.address.toLatin1();
    if (name.isEmpty())
        return address;
    const QByteArray phrase = isPlainAscii(name) ? quotedString(name) : encodedWords(name);
    return phrase + " <" + address + '>';
}

QByteArray mailboxListHeader(const QList<Mailbox>& mailboxes)
{
    QList<QByteArray> entries;
    for (const Mailbox& mailbox : mailboxes)
        entries << mailboxHeader(mailbox);
    return entries.join(",\r\n ");
}

QByteArray attachmentTypeHeader(const QString& mimeType, const QString& fileName)
{
    const QString name = withoutLineBreaks(fileName);
    const QByteArray value = isPlainAscii(name) ? quotedString(name) : '"' + encodedWords(name) + '"';
    return "Content-Type: " + mimeType.toLatin1() + "; name=" + value;
}

QByteArray attachmentDispositionHeader(const QString& fileName)
{
    const QString name = withoutLineBreaks(fileName);
    if (isPlainAscii(name))
        return "Content-Disposition: attachment; filename=" + quotedString(name);
    // The characters a parameter value may carry unencoded; the rest as %XX of UTF-8.
    return "Content-Disposition: attachment; filename*=UTF-8''" + QUrl::toPercentEncoding(name, "!#$&+^`|~");
}

} // namespace platform::mail
