/*
 * Pins down two decisions taken before a mail goes out: which route follows from the user's
 * setting and the kind of send, and how an endpoint text becomes SmtpSettings. The first is
 * checked as a table, the second field by field.
 */
#include "platform/mail/MailRoute.h"
#include "platform/mail/SmtpClient.h"

#include <gtest/gtest.h>

using namespace platform::mail;

TEST(MailRoute, ChosenByUserSettingAndKindOfSend)
{
    struct Case {
        const char* setting;
        MailKind kind;
        MailRoute route;
    };
    // "Y" gives the same route for both kinds, while "N" and "O" depend on the kind. An empty or
    // unknown setting ends up on the same route as "O".
    const Case cases[] = {
        {"Y", MailKind::ReportPreview, MailRoute::DesktopClient},
        {"N", MailKind::ReportPreview, MailRoute::SystemMailClient},
        {"O", MailKind::ReportPreview, MailRoute::ReportEngineSmtp},
        {"", MailKind::ReportPreview, MailRoute::ReportEngineSmtp},
        {"Y", MailKind::DirectSend, MailRoute::DesktopClient},
        {"N", MailKind::DirectSend, MailRoute::UserSmtp},
        {"O", MailKind::DirectSend, MailRoute::SubmissionSmtp},
        {"X", MailKind::DirectSend, MailRoute::SubmissionSmtp},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mailRoute(QString::fromLatin1(c.setting), c.kind), c.route)
            << c.setting << " " << (c.kind == MailKind::ReportPreview ? "preview" : "direct");
}

TEST(MailRoute, SubmissionEndpointUsesStartTlsOnPort587UnlessGiven)
{
    const SmtpSettings plain = SmtpSettings::submissionEndpoint(QStringLiteral(" smtp.example.com "));
    EXPECT_EQ(plain.host, QStringLiteral("smtp.example.com"));
    EXPECT_EQ(plain.port, 587);
    EXPECT_EQ(plain.tls, SmtpTls::StartTls);
    const SmtpSettings withPort = SmtpSettings::submissionEndpoint(QStringLiteral("smtp.example.com:2525"));
    EXPECT_EQ(withPort.port, 2525);
    // An empty endpoint is no error here; it gives an empty host.
    EXPECT_EQ(SmtpSettings::submissionEndpoint(QString()).host, QString());
}
