#include "platform/mail/EmailAddress.h"

#include "platform/mail/MailError.h"

#include <QRegularExpression>

namespace platform::mail {

namespace {

// Built from named pieces so that each rule can be read on its own. Possessive quantifiers keep
// a long text that fails from backtracking for ages. No piece admits CR or LF, so an address that
// passes can go into a mail header or an SMTP command unchanged.
QString mailboxPattern()
{
    const QString atomChar = QStringLiteral(R"([A-Za-z0-9!#$%&'*+\-/=?^_`{|}~])");
    // Display names are people's names: letters of any script are allowed there, bare or quoted.
    const QString nameChar = QStringLiteral(R"([\p{L}\p{M}A-Za-z0-9!#$%&'*+\-/=?^_`{|}~])");
    // 7-bit text in quotes, with backslash pairs; no NUL, CR or LF.
    const QString quoted = QStringLiteral(
        R"("(?:[\x01-\x09\x0B\x0C\x0E-\x21\x23-\x5B\x5D-\x7F]|\\[\x01-\x09\x0B\x0C\x0E-\x7F])*+")");
    const QString localPart = QStringLiteral("(?:%1++(?:\\.%1++)*+|%2)").arg(atomChar, quoted);
    // Labels of letters, digits and inner hyphens; the last label is two or more letters.
    const QString label = QStringLiteral("[A-Za-z0-9]++(?:-++[A-Za-z0-9]++)*+");
    const QString domainName = QStringLiteral(R"((?:%1\.)++[A-Za-z]{2,}+)").arg(label);
    const QString octet = QStringLiteral("(?:25[0-5]|2[0-4][0-9]|[01]?[0-9]?[0-9])");
    const QString literal = QStringLiteral(R"(\[(?:%1(?:\.%1){3}|[A-Za-z0-9-]*[A-Za-z0-9]:[\x21-\x5A\x5E-\x7E]++)\])")
                                .arg(octet);
    const QString addrSpec = QStringLiteral("%1@(?:%2|%3)").arg(localPart, domainName, literal);
    const QString quotedName = QStringLiteral(R"("(?:[^\x00\r\n"\\]|\\[^\x00\r\n])*+")");
    const QString phrase = QStringLiteral("(?:(?:%1++|%2)[ ]*+)++").arg(nameChar, quotedName);
    return QStringLiteral(R"(\A(?:(?<name>%1)?[ ]*+<(?<angled>%2)>|(?<bare>%2))\z)").arg(phrase, addrSpec);
}

const QRegularExpression& mailboxRegex()
{
    static const QRegularExpression regex(mailboxPattern());
    return regex;
}

// Quoted parts of a display name lose their quotes and backslashes.
QString unquotedName(const QString& phrase)
{
    QString name;
    bool inQuotes = false;
    for (qsizetype i = 0; i < phrase.size(); ++i) {
        const QChar c = phrase.at(i);
        if (c == u'"')
            inQuotes = !inQuotes;
        else if (inQuotes && c == u'\\' && i + 1 < phrase.size())
            name += phrase.at(++i);
        else
            name += c;
    }
    return name.trimmed();
}

QStringList splitOutsideQuotes(const QString& text)
{
    QStringList parts;
    QString current;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u',' && !inQuotes) {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
        if (c == u'"')
            inQuotes = !inQuotes;
        else if (inQuotes && c == u'\\' && i + 1 < text.size())
            current += text.at(++i);
    }
    parts << current;
    return parts;
}

} // namespace

bool IsValidEmail(const QString& text)
{
    return mailboxRegex().match(text).hasMatch();
}

std::optional<Mailbox> parseMailbox(const QString& text)
{
    const QRegularExpressionMatch match = mailboxRegex().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    if (match.hasCaptured(u"bare"))
        return Mailbox{QString(), match.captured(u"bare")};
    return Mailbox{unquotedName(match.captured(u"name")), match.captured(u"angled")};
}

QList<Mailbox> parseAddressList(const QString& text)
{
    QList<Mailbox> mailboxes;
    for (const QString& part : splitOutsideQuotes(text)) {
        const QString entry = part.trimmed();
        if (entry.isEmpty())
            continue;
        const std::optional<Mailbox> mailbox = parseMailbox(entry);
        if (!mailbox)
            throw MailError(MailErrorKind::Address, QStringLiteral("\"%1\" is not an e-mail address.").arg(entry));
        mailboxes << *mailbox;
    }
    return mailboxes;
}

} // namespace platform::mail
