#pragma once
// The user's own desktop mail program: a new message with recipients, subject, body and the
// attachment, opened for the user to read and send. Started through xdg-email with an argument
// list, so no value is ever read by a shell.
#include "platform/mail/MailMessage.h"

#include <QString>
#include <QStringList>

namespace platform::mail {

// The arguments for xdg-email. Addresses are checked first (MailError Address) and go one to an
// option, so none can be taken for an option itself.
QStringList desktopMailArguments(const MailMessage& message);

// Hands the message to the desktop mail program and returns once it is started. Throws
// MailError: Address, Attachment when the attachment file does not exist, MailClient when the
// program cannot be started. The sender fields are the mail program's own.
void openInDesktopMailClient(const MailMessage& message, const QString& program = QStringLiteral("xdg-email"));

} // namespace platform::mail
