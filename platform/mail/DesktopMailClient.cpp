/*
 * Turns a message into an argument list and starts the desktop mail program with it as a separate
 * process. The list is completed first, so a bad address or a missing attachment throws before
 * anything is started.
 */
#include "platform/mail/DesktopMailClient.h"

#include "platform/mail/EmailAddress.h"
#include "platform/mail/MailError.h"

#include <QFileInfo>
#include <QProcess>

namespace platform::mail {

namespace {

void appendAddresses(QStringList& arguments, const QString& option, const QString& addresses)
{
    for (const Mailbox& mailbox : parseAddressList(addresses))
        arguments << option << mailbox.address;
}

} // namespace

QStringList desktopMailArguments(const MailMessage& message)
{
    QStringList arguments{QStringLiteral("--utf8")};
    appendAddresses(arguments, QStringLiteral("--to"), message.to);
    appendAddresses(arguments, QStringLiteral("--cc"), message.cc);
    appendAddresses(arguments, QStringLiteral("--bcc"), message.bcc);
    // An empty subject or body leaves its option out instead of passing an empty value.
    if (!message.subject.isEmpty())
        arguments << QStringLiteral("--subject") << message.subject;
    if (!message.body.isEmpty())
        arguments << QStringLiteral("--body") << message.body;
    if (!message.attachmentFile.isEmpty()) {
        const QFileInfo file(message.attachmentFile);
        // A directory fails this test as well as a missing path.
        if (!file.isFile())
            throw MailError(MailErrorKind::Attachment,
                            QStringLiteral("The file to attach does not exist: %1").arg(message.attachmentFile));
        // Made absolute so that the path does not depend on the working directory of the program
        // that opens it.
        arguments << QStringLiteral("--attach") << file.absoluteFilePath();
    }
    return arguments;
}

void openInDesktopMailClient(const MailMessage& message, const QString& program)
{
    const QStringList arguments = desktopMailArguments(message);
    // Detached: the mail program may stay in the foreground until the user closes it.
    if (!QProcess::startDetached(program, arguments))
        throw MailError(MailErrorKind::MailClient,
                        QStringLiteral("The desktop mail program could not be started (%1).").arg(program));
}

} // namespace platform::mail
