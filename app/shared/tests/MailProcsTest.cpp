// Mail for the signed-in user: SMTP through the user's server and the Office 365 endpoint (to a
// loopback server with a certificate made here), the desktop mail program, the sent-mail log.
#include "SessionDatabase.h"

#include "app/shared/Globals.h"
#include "app/shared/InstallationSettings.h"
#include "app/shared/MailProcs.h"
#include "app/shared/MailSecret.h"
#include "app/shared/SystemProcs.h"
#include "app/shared/UserMailSettings.h"
#include "platform/mail/MailError.h"
#include "platform/db/Query.h"
#include "platform/mail/SmtpClient.h"
#include "platform/sys/IniFile.h"
#include "platform/ui/DialogHook.h"
#include "testkit/FakeProgram.h"
#include "testkit/LoopbackSmtpServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using platform::mail::MailError;
using platform::mail::MailErrorKind;

namespace {

const QString User = QStringLiteral("mailer");
const QString Password = QStringLiteral("s3cret pass");

class MailProcs : public ::testing::Test
{
protected:
    // One server runs for the whole suite and is shared through static members, so mails left by
    // one test would be seen by the next unless SetUp cleared them.
    static void SetUpTestSuite()
    {
        server_ = std::make_unique<testkit::LoopbackSmtpServer>(LOOPBACK_SMTP_PYTHON, LOOPBACK_SMTP_SCRIPT, User, Password);
        port_ = server_->port("starttls");
    }

    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override
    {
        // A port of 0 or less means that the server did not start. A failed ASSERT in SetUp skips
        // the test body, and TearDown still runs.
        ASSERT_GT(port_, 0) << server_->failure().toStdString();
        server_->clearReceived();
        // Has to be set before the password is sealed below, because sealing uses the key kept in
        // this folder.
        gvShareName = share.path();  // where the installation's key lives
        // An INI file of this run's own: the other test programs of this folder, run beside it,
        // write and remove theirs beside the program.
        SetInstallationFolder(share.path());
        // Written after the installation folder is set, since the setting goes to the INI file
        // there. The server's certificate is made for the test, so the client must be told to
        // accept it.
        setting("SMTP_CA_FILE", server_->certificate());
        gvUserMail = {"accounts@example.com", "127.0.0.1", User, SealMailPassword(Password), true, port_, "N"};
    }

    void TearDown() override
    {
        // Comes before the folder is reset, because the file's path follows from the folder.
        QFile::remove(InstallationIniFile());
        SetInstallationFolder({});
        gvUserMail = {};
    }

    static void setting(const char* key, const QString& value)
    {
        sys::IniFile(InstallationIniFile()).writeString(SettingsSection, key, value);
    }
    // Gives the path of a small file in the server's folder. The file is closed on return, so its
    // content is complete before a mail attaches it.
    static QString attachment()
    {
        const QString path = server_->filePath("Statement.pdf");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 statement");
        return path;
    }

    // Records the dialogs of a test, including the failure messages the mail functions show.
    ui::DialogAnswers answers;
    QTemporaryDir share;
    static inline std::unique_ptr<testkit::LoopbackSmtpServer> server_;
    static inline int port_ = 0;
};

} // namespace

TEST_F(MailProcs, SmtpThroughTheUsersServerWithAndWithoutTheAttachment)
{
    EXPECT_TRUE(SendMailSmtp("accounts@example.com", "Acme Accounts", "jane@example.com, bob@example.com",
                             "Statement", "carol@example.com", "", "<p>Dear Jane</p>", attachment()));
    // A missing attachment does not stop the mail: it goes out without one, reports success and
    // shows no message.
    EXPECT_TRUE(SendMailSmtp("accounts@example.com", "Acme Accounts", "jane@example.com", "Reminder", "", "",
                             "<p>Hello</p>", server_->filePath("missing.pdf")));
    const QList<QJsonObject> got = server_->receivedMails();
    ASSERT_EQ(got.size(), 2);
    // The comma-separated text becomes two recipients, and the copy address follows them in the
    // same list.
    EXPECT_EQ(got[0]["rcpt_tos"].toArray(), QJsonArray({"jane@example.com", "bob@example.com", "carol@example.com"}));
    EXPECT_EQ(got[0]["subject"].toString(), "Statement");
    EXPECT_EQ(got[0]["body"]["type"].toString(), "text/html");
    ASSERT_EQ(got[0]["attachments"].toArray().size(), 1);
    EXPECT_EQ(got[0]["attachments"][0]["filename"].toString(), "Statement.pdf");
    EXPECT_EQ(got[1]["attachments"].toArray(), QJsonArray());
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(MailProcs, RefusedLoginIsShownAsFailedAndRaised)
{
    // Sealed in the proper way, so the password can be opened again and it is the server that
    // refuses the login.
    gvUserMail.sealedSmtpPassword = SealMailPassword("wrong");
    try {
        SendMailSmtp("accounts@example.com", "", "jane@example.com", "Statement", "", "", "Hi", "");
        FAIL() << "a refused login reported success";
    } catch (const MailError& error) {
        EXPECT_EQ(error.kind(), MailErrorKind::Login);
        // The failure is reported twice, as a dialog for the user and as an exception for the
        // caller, so a caller that shows the error again would repeat it.
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_EQ(answers.texts()[0], "Failed!\r[LoginError] " + error.message());
    }
    EXPECT_TRUE(server_->receivedMails().isEmpty());
}

TEST_F(MailProcs, Office365GoesToTheInstallationsEndpointOnly)
{
    // An address reserved for documentation. The mail below could not arrive if this server were
    // used.
    gvUserMail.smtpServer = "192.0.2.1";  // the user's own server is not used
    EXPECT_THROW(SendMailOffice365("accounts@example.com", "", "jane@example.com", "Payslip", "", "", "Hi", ""),
                 MailError);  // no endpoint set: nothing built in
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts()[0].startsWith("Failed!\r[ConnectionError] "));

    // Host and port share one setting, separated by a colon. The user name and password still come
    // from the user's own settings.
    setting("OFFICE365_SMTP_HOST", QStringLiteral("127.0.0.1:%1").arg(port_));
    EXPECT_TRUE(SendMailOffice365("accounts@example.com", "", "jane@example.com", "Payslip", "", "", "Hi", ""));
    ASSERT_EQ(server_->receivedMails().size(), 1);
    EXPECT_EQ(server_->receivedMails()[0]["subject"].toString(), "Payslip");
}

TEST(MailSettings, PortIs25WhenItCannotBeRead)
{
    struct Case {
        QVariant port;
        bool column;
        int expected;
    };
    // A null port, a text that is no number and a missing column all give 25, while 587 is kept.
    for (const Case& c : {Case{587, true, 587}, Case{QVariant(), true, 25}, Case{"x", true, 25}, Case{{}, false, 25}}) {
        QSqlRecord user;
        user.append(QSqlField("MAILSERVER", QMetaType(QMetaType::QString)));
        user.setValue("MAILSERVER", " smtp.example.com ");
        // Leaving the field out gives a user record without a port column, which must be read
        // without an error.
        if (c.column) {
            user.append(QSqlField("MAILSERVER_PORT", QMetaType(QMetaType::Int)));
            user.setValue("MAILSERVER_PORT", c.port);
        }
        gvUserMail = MailSettingsOf(user);
        EXPECT_EQ(gvUserMail.smtpServer, "smtp.example.com");
        EXPECT_EQ(gvUserMail.smtpPort, c.expected) << c.port.toString().toStdString();
        // UserSmtpSettings takes no argument and reads the global set above, so the port must
        // survive this second step too.
        EXPECT_EQ(UserSmtpSettings().port, c.expected);
    }
    gvUserMail = {};
}

TEST(MailClient, DesktopProgramGetsTheMailOrTheFailureIsShown)
{
    // A stand-in for xdg-email first on the PATH records what it was given.
    const testkit::FakeProgram xdgEmail("xdg-email");

    // An empty file is enough, since it has to exist but its content is not looked at.
    QFile pdf(xdgEmail.filePath("Invoice.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    ui::DialogAnswers answers;
    EXPECT_TRUE(SendMailOutlook("Invoice", "jane@example.com", "", "", pdf.fileName(), "Dear Jane"));
    // The mail call can return before the program has run, so its arguments are read after this
    // wait.
    ASSERT_TRUE(xdgEmail.waitForRun());
    // The arguments are recorded one to a line, so "Dear Jane" staying whole shows that it was
    // passed as one argument. The empty copy addresses add no options.
    const QStringList given = xdgEmail.recordedArguments().split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(given, QStringList({"--utf8", "--to", "jane@example.com", "--subject", "Invoice", "--body", "Dear Jane",
                                  "--attach", pdf.fileName()}));

    // Unlike SendMailSmtp, a missing attachment stops this mail, with false and a message naming
    // the file.
    EXPECT_FALSE(SendMailOutlook("Invoice", "jane@example.com", "", "", xdgEmail.filePath("gone.pdf"), ""));
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts()[0].contains("gone.pdf"));
}

TEST(MailLog, RowIsWrittenWithTheNextIdAndNeverRaises)
{
    // The user is a global that other tests share, so it is put back at the end.
    const QString savedUser = gvUserID;
    gvUserID = "CLERK";
    {
        // Lives in an inner block, so the connection is gone for the last call of the test.
        sessiontest::SessionDatabase database;
        const QString longMessage(80, u'x');
        EXPECT_TRUE(LogEmailSent("accounts@example.com", "jane@example.com", "Jane", "D0000001", "", "Statement",
                                 "NOT SEND", longMessage));
        EXPECT_TRUE(LogEmailSent("accounts@example.com", "bob@example.com", "Bob", "D0000002", "", "Statement", "SEND", ""));
        QSqlQuery rows = platform::db::execute(database.db(), "SELECT ID, USER_ID, SENT_TO, AC_CODE, STATUS, "
                                                              "STATUS_MESSAGE, SENT_ON FROM EMAIL_SENTLOG ORDER BY ID");
        ASSERT_TRUE(rows.next());
        // The first ID is read and not assumed. What counts is that the second row gets the next
        // one.
        const int first = rows.value(0).toInt();
        EXPECT_EQ(rows.value(1).toString(), "CLERK");
        EXPECT_EQ(rows.value(2).toString(), "jane@example.com");
        EXPECT_EQ(rows.value(4).toString(), "NOT SEND");
        // The message of 80 characters is cut to 50 and still stored, not refused for its length.
        EXPECT_EQ(rows.value(5).toString(), longMessage.left(50));
        // The caller passes no time, so the log fills it in itself.
        EXPECT_TRUE(rows.value(6).toDateTime().isValid());
        ASSERT_TRUE(rows.next());
        EXPECT_EQ(rows.value(0).toInt(), first + 1);
        EXPECT_EQ(rows.value(3).toString(), "D0000002");
    }
    // No connection any more: false, nothing thrown.
    EXPECT_FALSE(LogEmailSent("a@example.com", "b@example.com", "", "", "", "", "SEND", ""));
    gvUserID = savedUser;
}

TEST(MatchRegex, PatternMatchesAnywhereAndBadPatternsAreFalse)
{
    // The pattern has no start anchor, so it may match in the middle of the text, while the $ ties
    // it to the end. In the next case "24" is too short for four digits.
    EXPECT_TRUE(MatchRegex("INV-2024-001", R"(\d{4}-\d{3}$)"));
    EXPECT_FALSE(MatchRegex("INV-24-001", R"(\d{4}-\d{3}$)"));
    EXPECT_TRUE(MatchRegex("jane@example.com", "^[^@]+@[^@]+$"));
    // An unclosed bracket makes the pattern invalid, which counts as no match and raises nothing.
    EXPECT_FALSE(MatchRegex("anything", "(unclosed"));
}
