#pragma once
// The one exception type of mail sending. The kind tells the caller what went wrong in a word it
// can show before the message ("[LoginError] ..."); the message never holds a password.
#include <QString>
#include <stdexcept>

namespace platform::mail {

enum class MailErrorKind {
    Address,     // a sender or recipient that is not an e-mail address, or no recipient at all
    Attachment,  // the desktop mail program was asked to attach a file that does not exist
    Connection,  // no server set, the server not reached, or no answer in time
    Tls,         // no encrypted connection: not offered, refused, or the certificate not trusted
    Login,       // the server refused the user name and password
    Send,        // the server refused the sender, a recipient or the message
    MailClient,  // the desktop mail program could not be started
};

class MailError : public std::runtime_error
{
public:
    MailError(MailErrorKind kind, const QString& message);

    MailErrorKind kind() const { return kind_; }
    QString message() const { return message_; }
    // "AddressError", "TlsError", "LoginError", ...
    QString kindName() const;

private:
    MailErrorKind kind_;
    QString message_;
};

} // namespace platform::mail
