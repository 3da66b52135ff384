#pragma once
// Sending one mail to an SMTP server, always over TLS 1.2 or later where a login is involved:
// with a user name the connection must become encrypted (STARTTLS, or TLS from the start on
// port 465) before the LOGIN is sent, and a server that offers no encryption is refused.
// The call blocks until the server has taken the mail or refused it.
#include "platform/mail/MailMessage.h"

#include <QString>

namespace platform::mail {

enum class SmtpTls {
    ByPort,    // TLS from the start on port 465, STARTTLS on any other port
    StartTls,  // plain connect, then STARTTLS
    Implicit,  // TLS from the first byte
};

struct SmtpSettings {
    QString host;
    int port = 25;
    // Empty user name and password: no login, and STARTTLS is used only when the server offers it.
    QString userName;
    QString password;
    SmtpTls tls = SmtpTls::ByPort;
    // File of certificates to trust instead of the system's, for a company's own certificate
    // authority; empty for the system's store.
    QString caFile;
    int timeoutSeconds = 120;

    // A submission endpoint given as "host" or "host:port" (port 587 when none is given), with
    // STARTTLS; the login is the caller's to fill in.
    static SmtpSettings submissionEndpoint(const QString& endpoint);
};

// Sends the message. The attachment goes along when its file exists and is left out otherwise.
// Throws MailError: Address before connecting, else Connection, Tls, Login or Send.
void sendSmtpMail(const SmtpSettings& settings, const MailMessage& message);

} // namespace platform::mail
