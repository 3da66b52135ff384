#pragma once
// One mail as the senders take it: address texts as users type them (one or more addresses
// separated by commas), the body, and at most one attached file.
#include <QString>

namespace platform::mail {

struct MailMessage {
    QString senderAddress;
    QString senderName;
    QString to;
    QString cc;
    QString bcc;
    QString subject;
    // Sent over SMTP as HTML; the desktop mail program gets it as the text of a new message.
    QString body;
    // Full path of the file to attach; empty for none.
    QString attachmentFile;
};

} // namespace platform::mail
