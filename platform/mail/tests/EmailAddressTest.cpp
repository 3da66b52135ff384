/*
 * Checks which texts count as one mail address and how a list of addresses is taken apart. The
 * first test runs IsValidEmail over a table of accepted and a table of refused texts. The second
 * gives parseAddressList a list with a quoted comma and empty entries, then one with a broken
 * entry, which must make the whole call throw.
 */
#include "platform/mail/EmailAddress.h"
#include "platform/mail/MailError.h"

#include <gtest/gtest.h>

using namespace platform::mail;

TEST(EmailAddress, ValidAndInvalidAddresses)
{
    // Letters outside ASCII occur here only in display names; in the address itself they are
    // refused, as "jöhn" below shows.
    const char* valid[] = {
        "john@example.com",
        "john.smith+tag@sub.example.co.uk",
        "!#$%&'*+-/=?^_`{|}~@example.org",
        "\"john smith\"@example.com",
        "\"a\\\"b\"@example.com",
        "x@a-1.b2.museum",
        "user@[192.168.0.1]",
        "user@[IPv6:2001:db8::1]",
        "John Smith <john@example.com>",
        "\"Smith, John\" <john@example.com>",
        "John<john@example.com>",
        "<john@example.com>",
        "José Müller <jose@example.com>",
        "\"Núñez, Carol\" <carol@example.com>",
    };
    // A list of two addresses is refused because this check is for a single one. The entries with
    // line breaks matter because a line break ends a header or an SMTP command.
    const char* invalid[] = {
        "",
        "plainaddress",
        "@example.com",
        "john@",
        ".john@example.com",
        "john.@example.com",
        "jo..hn@example.com",
        "john@example",
        "john@example.c",
        "john@example.c0m",
        "john@-example.com",
        "john@example-.com",
        "john@exa_mple.com",
        "john@[256.1.1.1]",
        "john@[1.2.3]",
        "jöhn@example.com",
        "John Smith john@example.com",
        "John <john@example.com",
        "john@example.com ",
        "a@x.com, b@y.com",
        "\"a\r\nb\"@example.com",
        "john@example.com\r\nBcc: x@y.com",
    };
    for (const char* address : valid)
        EXPECT_TRUE(IsValidEmail(QString::fromUtf8(address))) << address;
    for (const char* address : invalid)
        EXPECT_FALSE(IsValidEmail(QString::fromUtf8(address))) << address;
}

TEST(EmailAddress, ListSplitsOnCommasOutsideQuotedNames)
{
    // The commas outside the quotes make four parts; the two blank ones are skipped and the others
    // trimmed, which leaves two mailboxes.
    const QList<Mailbox> list = parseAddressList(QStringLiteral(" a@x.com , \"Roe, Jane\" <jane@y.com>,, "));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].name, QString());
    EXPECT_EQ(list[0].address, QStringLiteral("a@x.com"));
    EXPECT_EQ(list[1].name, QStringLiteral("Roe, Jane"));
    EXPECT_EQ(list[1].address, QStringLiteral("jane@y.com"));

    try {
        parseAddressList(QStringLiteral("a@x.com, b@y.com>\r\nRCPT TO:<c@z.com"));
        FAIL() << "an entry that is no address must be refused";
    } catch (const MailError& error) {
        EXPECT_EQ(error.kind(), MailErrorKind::Address);
    }
}
