// Sends to a loopback SMTP server (tests/loopback_smtp.py, on Debian's python3-aiosmtpd) with a
// certificate made here, and checks the mail as the server's own parser reads it.
#include "platform/mail/MailError.h"
#include "platform/mail/SmtpClient.h"
#include "testkit/LoopbackSmtpServer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace platform::mail;

namespace {

// The server is started with this pair and endpoint() logs in with it, so a login succeeds unless
// a test changes one of them.
const QString User = QStringLiteral("mailer");
const QString Password = QStringLiteral("s3cret pass");

// Shares one loopback server among all tests of the suite and clears its record before each. A
// test takes working settings from endpoint(), changes the field it is about, sends, and then
// looks at what the server wrote down.
class SmtpLoopback : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server_ = std::make_unique<testkit::LoopbackSmtpServer>(QStringLiteral(LOOPBACK_SMTP_PYTHON),
                                                                QStringLiteral(LOOPBACK_SMTP_SCRIPT), User, Password);
    }

    // Ends the server while the test program is still running, instead of leaving it to the
    // destruction of statics at exit.
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override
    {
        // One port each for "starttls", "implicit" and "plain". If the server did not start, this
        // fails with the server's own explanation, and googletest then skips the test body.
        ASSERT_EQ(server_->ports().size(), 3) << server_->failure().toStdString();
        // The tests count mails and look for auth.log, so leftovers of an earlier test would spoil
        // both checks.
        server_->clearReceived();
    }

    // The name picks the server's port and tls how the client connects. They are independent, so a
    // test can ask for STARTTLS on the port that does not offer it.
    static SmtpSettings endpoint(const char* name, SmtpTls tls)
    {
        SmtpSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = server_->port(name);
        settings.tls = tls;
        settings.userName = User;
        settings.password = Password;
        // The certificate is made for the test and unknown to the system's store, so the
        // connection would be refused without this.
        settings.caFile = server_->certificate();
        settings.timeoutSeconds = 20;
        return settings;
    }

    // The log file serves as the sign that a login reached the server; its absence shows that the
    // password was not sent.
    static bool loginWasAttempted() { return server_->receivedFolder().exists(QStringLiteral("auth.log")); }

    // Gives the kind of the MailError, or nullopt when the mail went out, so that an unexpected
    // success shows up as a failed comparison.
    static std::optional<MailErrorKind> failureOf(const SmtpSettings& settings, const MailMessage& message)
    {
        try {
            sendSmtpMail(settings, message);
        } catch (const MailError& error) {
            return error.kind();
        }
        return std::nullopt;
    }

    static MailMessage simpleMessage()
    {
        MailMessage message;
        message.senderAddress = QStringLiteral("accounts@example.com");
        message.to = QStringLiteral("jane@example.com");
        message.subject = QStringLiteral("Statement");
        message.body = QStringLiteral("<p>Hello</p>");
        return message;
    }

    // A pointer, so that the server starts in SetUpTestSuite and not while statics are being
    // initialised.
    static inline std::unique_ptr<testkit::LoopbackSmtpServer> server_;
};

// Builds the form in which the server reports mailboxes, with an empty name where there is none.
// Arrays compare in order, so the order of the recipients is checked too.
QJsonArray mailboxes(std::initializer_list<std::pair<QString, QString>> list)
{
    QJsonArray array;
    for (const auto& [name, address] : list)
        array.append(QJsonObject{{"name", name}, {"address", address}});
    return array;
}

} // namespace

TEST_F(SmtpLoopback, DeliversOverStartTlsWithAttachmentAndEveryRecipient)
{
    // Starts with a line holding a single dot, which would end the mail in SMTP if it were sent as
    // it stands. The 10000 bytes after it run through every byte value 39 times and a little more,
    // so any treatment as text would change them.
    QByteArray pdf("%PDF-1.4\r\n.\r\n");
    for (int i = 0; i < 10000; ++i)
        pdf += char(i % 256);
    const QString attachment = server_->filePath(QStringLiteral("Relevé März – Ünits.pdf"));
    QFile file(attachment);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();

    MailMessage message;
    message.senderAddress = QStringLiteral("accounts@example.com");
    message.senderName = QStringLiteral("Zoë Accounts");
    message.to = QStringLiteral("\"Roe, Jane\" <jane@example.com>, bob@example.com");
    message.cc = QStringLiteral("Carol Núñez <carol@example.com>");
    message.bcc = QStringLiteral("dave@example.com");
    // Too long for one encoded word, which may have at most 75 characters, so it has to be split,
    // and without cutting a character of several bytes in two.
    message.subject = QStringLiteral("Kontoauszug für März – Übersicht der offenen Posten 2024 ✓ 📄 Ende");
    message.body = QStringLiteral("<p>Dear Jane,</p><p>Please find the statement (€ 1.234,50) as attachment.</p>");
    message.attachmentFile = attachment;
    // The call returns only after the server has taken the mail, so its record can be read at
    // once.
    sendSmtpMail(endpoint("starttls", SmtpTls::StartTls), message);

    const QList<QJsonObject> mails = server_->receivedMails();
    ASSERT_EQ(mails.size(), 1);
    const QJsonObject& mail = mails.first();
    EXPECT_EQ(mail["defects"].toArray(), QJsonArray());
    EXPECT_EQ(mail["mail_from"].toString(), message.senderAddress);
    // The envelope names all recipients, Bcc included; the header check further down makes sure
    // that the others do not get to see that one.
    EXPECT_EQ(mail["rcpt_tos"].toArray(),
              QJsonArray({"jane@example.com", "bob@example.com", "carol@example.com", "dave@example.com"}));
    EXPECT_EQ(mail["subject"].toString(), message.subject);
    EXPECT_EQ(mail["from"].toArray(), mailboxes({{message.senderName, message.senderAddress}}));
    EXPECT_EQ(mail["reply_to"].toArray(), mailboxes({{"", message.senderAddress}}));
    EXPECT_EQ(mail["to"].toArray(), mailboxes({{"Roe, Jane", "jane@example.com"}, {"", "bob@example.com"}}));
    EXPECT_EQ(mail["cc"].toArray(), mailboxes({{"Carol Núñez", "carol@example.com"}}));
    EXPECT_FALSE(mail["has_bcc_header"].toBool());
    EXPECT_TRUE(mail["has_date"].toBool());
    EXPECT_EQ(mail["body"]["type"].toString(), QStringLiteral("text/html"));
    // Trimmed because the body may reach the server's parser with a line break at its end.
    EXPECT_EQ(mail["body"]["text"].toString().trimmed(), message.body);

    const QJsonArray attachments = mail["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0]["filename"].toString(), QStringLiteral("Relevé März – Ünits.pdf"));
    EXPECT_EQ(attachments[0]["type"].toString(), QStringLiteral("application/pdf"));
    EXPECT_EQ(QByteArray::fromBase64(attachments[0]["data"].toString().toLatin1()), pdf);

    QFile log(server_->receivedFolder().filePath(QStringLiteral("auth.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The whole log is parsed as one JSON object, so a second login recorded after the first would
    // make the parsing, and with it this check, fail.
    EXPECT_EQ(QJsonDocument::fromJson(log.readAll()).object(), QJsonObject({{"mechanism", "LOGIN"}, {"ok", true}}));
}

// Also: a missing attachment file leaves the mail without attachment, and a line break in the
// subject cannot add a header (here a Bcc).
TEST_F(SmtpLoopback, ImplicitTlsSendsWithoutMissingAttachment)
{
    MailMessage message = simpleMessage();
    message.subject = QStringLiteral("Statement\r\nBcc: intruder@example.com");
    message.attachmentFile = server_->filePath(QStringLiteral("not-there.pdf"));
    sendSmtpMail(endpoint("implicit", SmtpTls::Implicit), message);

    const QList<QJsonObject> mails = server_->receivedMails();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0]["rcpt_tos"].toArray(), QJsonArray({"jane@example.com"}));
    // The line break has become one space, which keeps "Bcc:" inside the subject.
    EXPECT_EQ(mails[0]["subject"].toString(), QStringLiteral("Statement Bcc: intruder@example.com"));
    EXPECT_FALSE(mails[0]["has_bcc_header"].toBool());
    EXPECT_EQ(mails[0]["attachments"].toArray(), QJsonArray());
}

TEST_F(SmtpLoopback, RefusesToLogInWhereTheServerOffersNoTls)
{
    try {
        sendSmtpMail(endpoint("plain", SmtpTls::StartTls), simpleMessage());
        FAIL() << "the login went over a plain connection";
    } catch (const MailError& error) {
        EXPECT_EQ(error.kind(), MailErrorKind::Tls);
        // The kind alone would not do: a certificate that is not trusted also gives Tls.
        EXPECT_TRUE(error.message().contains(QStringLiteral("offers no encrypted connection"))) << error.what();
    }
    EXPECT_FALSE(loginWasAttempted());
    EXPECT_TRUE(server_->receivedMails().isEmpty());
}

TEST_F(SmtpLoopback, UntrustedCertificateAndWrongPasswordFail)
{
    SmtpSettings untrusted = endpoint("starttls", SmtpTls::StartTls);
    untrusted.caFile.clear();  // the system's store does not know the test's certificate
    // The certificate is checked during the handshake, before any login, hence Tls and no trace in
    // auth.log.
    EXPECT_EQ(failureOf(untrusted, simpleMessage()), MailErrorKind::Tls);
    EXPECT_FALSE(loginWasAttempted());

    // The certificate stays trusted here, so the connection gets encrypted and the failure is that
    // of the login.
    SmtpSettings wrongPassword = endpoint("starttls", SmtpTls::StartTls);
    wrongPassword.password = QStringLiteral("wrong");
    EXPECT_EQ(failureOf(wrongPassword, simpleMessage()), MailErrorKind::Login);
    EXPECT_TRUE(server_->receivedMails().isEmpty());
}
