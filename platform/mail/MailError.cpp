/*
 * Builds the mail exception and translates its kind into the word shown to users.
 */
#include "platform/mail/MailError.h"

namespace platform::mail {

// The text is kept twice: as UTF-8 for handlers that know only what(), and as a QString for
// message().
MailError::MailError(MailErrorKind kind, const QString& message)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(message)
{
}

QString MailError::kindName() const
{
    switch (kind_) {
    case MailErrorKind::Address: return QStringLiteral("AddressError");
    case MailErrorKind::Attachment: return QStringLiteral("AttachmentError");
    case MailErrorKind::Connection: return QStringLiteral("ConnectionError");
    case MailErrorKind::Tls: return QStringLiteral("TlsError");
    case MailErrorKind::Login: return QStringLiteral("LoginError");
    case MailErrorKind::Send: return QStringLiteral("SendError");
    case MailErrorKind::MailClient: return QStringLiteral("MailClientError");
    }
    // Reached only by a value outside the listed kinds.
    return QStringLiteral("MailError");
}

} // namespace platform::mail
