/*
 * Runs openInDesktopMailClient against a small shell script in a temporary folder, which takes the
 * place of the mail program and records the arguments it was started with. The test reads that
 * record back and compares it with the expected list, so any splitting or quoting on the way would
 * show. The script may finish after the call has returned, so the reader waits for the record to
 * appear. Two failing calls then reuse the same message.
 */
#include "platform/mail/DesktopMailClient.h"
#include "platform/mail/MailError.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace platform::mail;

namespace {

// Stands in for xdg-email: records its arguments, NUL-separated, next to itself.
QString writeRecordingProgram(const QDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("fake-xdg-email"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // printf repeats its format for each argument and ends each with a NUL, which no argument can
    // contain, so line breaks and quotes survive. The rename at the end makes the ".args" file
    // appear only when it is complete.
    file.write("#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.args\"\n");
    // Closed before it is run: Linux can refuse to start a file that is still open for writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QStringList recordedArguments(const QString& program)
{
    QFile file(program + QStringLiteral(".args"));
    // Polls for up to 10 seconds. After that the open below fails and the empty list makes the
    // comparison fail instead of hanging the test.
    for (QDeadlineTimer deadline(10000); !file.exists() && !deadline.hasExpired();)
        QThread::msleep(20);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList arguments;
    for (const QByteArray& argument : file.readAll().split('\0'))
        arguments << QString::fromUtf8(argument);
    arguments.removeLast();  // after the last NUL
    return arguments;
}

} // namespace

TEST(DesktopMailClient, HandsEveryFieldOverAsItsOwnArgument)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString attachment = QDir(folder.path()).filePath(QStringLiteral("Relevé 5.pdf"));
    QFile pdf(attachment);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4");
    pdf.close();
    const QString program = writeRecordingProgram(QDir(folder.path()));

    MailMessage message;
    message.to = QStringLiteral("\"Roe, Jane\" <jane@example.com>, bob@example.com");
    message.cc = QStringLiteral("carol@example.com");
    message.bcc = QStringLiteral("dave@example.com");
    // Shell syntax and something that looks like an option: all of it must arrive unchanged as the
    // one argument after --subject.
    message.subject = QStringLiteral("Invoice \"5\"; $(touch pwned) & `id` --attach /etc/passwd");
    message.body = QStringLiteral("Dear Jane,\nPlease find the invoice (€ 5) as attachment.");
    message.attachmentFile = attachment;
    openInDesktopMailClient(message, program);

    const QStringList expected{
        "--utf8", "--to", "jane@example.com", "--to", "bob@example.com", "--cc", "carol@example.com",
        "--bcc", "dave@example.com", "--subject", message.subject, "--body", message.body,
        "--attach", attachment,
    };
    EXPECT_EQ(recordedArguments(program), expected);

    message.attachmentFile = QDir(folder.path()).filePath(QStringLiteral("missing.pdf"));
    try {
        openInDesktopMailClient(message, program);
        FAIL() << "a missing attachment must be reported";
    } catch (const MailError& error) {
        EXPECT_EQ(error.kind(), MailErrorKind::Attachment);
    }
    // Cleared so that the error can only come from starting the program, not from the missing
    // file.
    message.attachmentFile.clear();
    try {
        openInDesktopMailClient(message, QDir(folder.path()).filePath(QStringLiteral("no-such-program")));
        FAIL() << "a mail program that cannot start must be reported";
    } catch (const MailError& error) {
        EXPECT_EQ(error.kind(), MailErrorKind::MailClient);
    }
}
