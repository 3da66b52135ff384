// Statements printed and mailed from the statement screen (form 307, customers) in the program's
// main window: an outstanding and a full statement saved as PDF and read back, and the outstanding
// statements of three customers mailed to a loopback SMTP server that refuses the second: each
// attempt logged and shown on the "Email Sent Log" page, the third still sent.
#include "StatementFixture.h"

#include "accounts/ledgers/EmailConfirm.h"
#include "accounts/ledgers/Statement.h"
#include "accounts/ledgers/StatementOutput.h"
#include "app/shared/Globals.h"
#include "app/shared/InstallationSettings.h"
#include "app/shared/MailSecret.h"
#include "app/shared/Session.h"
#include "app/shared/SystemProcs.h"
#include "app/shared/UserMailSettings.h"
#include "platform/db/DateFormat.h"
#include "platform/sys/IniFile.h"
#include "platform/ui/DataGrid.h"
#include "testkit/LoopbackSmtpServer.h"
#include "testkit/PdfTools.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>

namespace {

using platform::db::ClientDataSet;

// Drives the real form: each test books vouchers with the fixture, opens the screen, refreshes the
// list, ticks accounts, picks the report type and output, then calls run(). The output is judged
// from outside, by the files in gvUserFolder, the mails the server received or the log table.
class StatementPrintTest : public StatementFixture
{
protected:
    // qobject_cast gives null when another kind of screen or none came up, so callers assert on
    // the result before using it. A message shown while opening fails the test but does not stop
    // it.
    TStatementForm* open()
    {
        const testkit::ProgramSession::Opened opened = session.openForm("AC", 307, QStringLiteral("Statement"));
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        return qobject_cast<TStatementForm*>(opened.screen);
    }
    // Ticks exactly these accounts: earlier ticks are cleared first. The row number in the data
    // set's view is used as the grid's row number, so both must show the same rows in the same
    // order. A code that is not listed is skipped silently, which the mail test relies on.
    static void tick(TStatementForm* screen, const QStringList& codes)
    {
        screen->cxbtnClearAllClick();
        const ClientDataSet& list = screen->sets.fdqAcList;
        for (int row = 0; row < list.ViewCount(); ++row)
            if (codes.contains(list.ValueAt(row, list.FieldByName("AC_CODE")).toString().trimmed()))
                screen->cxgrdAcList->setRowChecked(row, true);
    }
    // Returns the messages shown during the click. Answers to dialogs must be queued before this
    // call, because the click returns only after they are dealt with.
    QStringList run(TStatementForm* screen) { return session.runAsUserAction([screen] { screen->cxbtnExecute->click(); }); }
    static QString shown(const QDate& date) { return date.toString(platform::db::DateDisplayFormat()); }
    // The PDFs of the user's output folder whose names start so.
    static QStringList pdfs(const QString& start)
    {
        // Gives bare file names sorted by name, so callers add the folder themselves. An empty
        // start matches every PDF.
        return QDir(gvUserFolder).entryList({start + "*.pdf"}, QDir::Files, QDir::Name);
    }
};

TEST_F(StatementPrintTest, AnOutstandingAndAFullStatementPrintToPdf)
{
    // The figures expected below: 1000 less the allocated 600 leaves 400.000 on the first invoice,
    // and the second invoice's 10.005 brings the total to 410.005. Without the allocation the
    // receipt would stay open as a line of its own.
    const int part = invoice(Customer, 1000, day(12));
    allocate(receipt(Customer, 600, day(13)), part, Customer, 600);
    invoice(Customer, 10.005, day(40));
    TStatementForm* screen = open();
    ASSERT_NE(screen, nullptr);
    screen->cxBtnRefresh->click();
    // Moves the focused row, which is separate from the tick: the screen hides the Outstanding
    // choice while an account without bill-wise allocation is focused.
    ASSERT_TRUE(screen->sets.fdqAcList.Locate("AC_CODE", Customer));
    tick(screen, {Customer});
    screen->cxRgRptType[TStatementForm::Outstanding]->click();
    screen->cxCbSaveReport->setChecked(true);
    // setChecked works on a hidden box too, so this proves that the user is really offered the
    // option.
    ASSERT_FALSE(screen->cxCbSaveReport->isHidden());
    QStringList messages = run(screen);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    // Stops the test before [0] is read from an empty list.
    ASSERT_EQ(pdfs("Statement Gulf Traders").size(), 1);
    // "-layout" keeps the columns of the page and "-" sends the text to standard output, where
    // runTool picks it up.
    QString text = testkit::runTool("pdftotext", {"-layout", QDir(gvUserFolder).filePath(pdfs("Statement Gulf Traders")[0]), "-"}).out;
    for (const QString& expected : {QString("STATEMENT GULF TRADERS"), "As on " + shown(screen->edtToDate->date()),
                                    QString("Gulf Traders"), QString("Attn: JOHN SMITH"), QString("Tel: 04 555 0101"),
                                    QString("Amount (BHD)"), QString("1,000.000"), QString("400.000"), QString("410.005"),
                                    QString("0 - 30 days"), QString("Above 120 days")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("600.000")) << "the receipt is settled";

    // The full statement's file name starts the same way, so the first file has to go before the
    // next count of one can prove that a new file was written.
    QDir(gvUserFolder).remove(pdfs("Statement Gulf Traders")[0]);
    screen->cxRgRptType[TStatementForm::Full]->click();
    // Vouchers dated before the From date move into the opening balance, so the closing figure is
    // still 410.005.
    screen->edtFromDate->setDate(day(20));
    messages = run(screen);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    ASSERT_EQ(pdfs("Statement Gulf Traders").size(), 1);
    text = testkit::runTool("pdftotext", {"-layout", QDir(gvUserFolder).filePath(pdfs("Statement Gulf Traders")[0]), "-"}).out;
    for (const QString& expected : {"From " + shown(day(20)) + " - To " + shown(screen->edtToDate->date()),
                                    QString("Opening Balance B/F"), QString("Balance Amount (BHD)"),
                                    QString("410.005")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("0 - 30 days")) << "no ageing on a full statement";
}

TEST_F(StatementPrintTest, AMergedStatementPrintsTheAccountsOnOneRunningBalance)
{
    invoice(Customer, 100, day(5));
    // 120.005 is 100 + 20.005. It can only appear if the second account carries on from the first
    // one's balance; separate statements would end at 100.000 and 20.005.
    invoice(Third, 20.005, day(6));
    TStatementForm* screen = open();
    ASSERT_NE(screen, nullptr);
    screen->cxRgRptType[TStatementForm::Outstanding]->click();
    screen->cxBtnRefresh->click();
    tick(screen, {Customer, Third});
    screen->cxCBGroup->setChecked(true);
    screen->cxCbSaveReport->setChecked(true);
    // The new file is found by comparing the folder before and after, so the test does not depend
    // on how a merged statement is named.
    const QStringList before = pdfs("");
    const QStringList messages = run(screen);
    EXPECT_EQ(messages, QStringList{"Print Preview"}) << "saved, then shown in the preview";
    QStringList made;
    for (const QString& file : pdfs(""))
        if (!before.contains(file))
            made << file;
    ASSERT_EQ(made.size(), 1) << made.join('|').toStdString();
    const QString text = testkit::runTool("pdftotext", {"-layout", QDir(gvUserFolder).filePath(made[0]), "-"}).out;
    for (const QString& expected : {QString("OUTSTANDING STATEMENT"), QString("100.000"), QString("120.005")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    QDir(gvUserFolder).remove(made[0]);
}

TEST_F(StatementPrintTest, EachCustomerIsMailedItsStatementAndEveryAttemptIsLogged)
{
    // The user name and password given here must match those put in gvUserMail below, or the login
    // fails for every mail.
    testkit::LoopbackSmtpServer server(LOOPBACK_SMTP_PYTHON, LOOPBACK_SMTP_SCRIPT, "mailer", "s3cret pass");
    ASSERT_GT(server.port("starttls"), 0) << server.failure().toStdString();
    // The server's own certificate serves as the CA file for the STARTTLS connection. It must be
    // in the settings before the first mail goes out.
    sys::IniFile(InstallationIniFile()).writeString(SettingsSection, "SMTP_CA_FILE", server.certificate());
    // The password is stored sealed, never as plain text. The values follow the member order of
    // the settings type.
    gvUserMail = {"accounts@example.com", "127.0.0.1", "mailer", SealMailPassword("s3cret pass"), true,
                  server.port("starttls"), "N"};
    // Clears the company's own mail text, so that the default wording checked in the dialog below
    // is used.
    exec("UPDATE COMPANY SET EMAILBODY = NULL");
    for (const QString& party : {Customer, Second, Third, NoAddress})
        invoice(party, 10.005, day(30));

    TStatementForm* screen = open();
    ASSERT_NE(screen, nullptr);
    screen->cxRgRptType[TStatementForm::Outstanding]->click();
    // Email is chosen before the refresh, so the list holds only accounts with an address by the
    // time they are ticked. NoAddress then has no row to tick: four codes go in and three are
    // selected.
    screen->cxRgPrintOption[TStatementForm::Email]->click();
    screen->cxBtnRefresh->click();
    tick(screen, {Customer, Second, Third, NoAddress});
    EXPECT_EQ(screen->SelectedAccounts().size(), 3) << "the list leaves out customers without an address";
    QStringList listed;
    // Queued ahead because the dialog appears in the middle of run(). The handler fills the
    // captured list, which is checked afterwards, and the copy address typed here must turn up
    // among the recipients of the mails. Any other kind of dialog makes the reference cast throw.
    session.answers().handleModal([&listed](QDialog& dialog) {
        auto& form = dynamic_cast<TEmailConfirmForm&>(dialog);
        for (int i = 0; i < form.lbRecipients->count(); ++i)
            listed << form.lbRecipients->item(i)->text();
        EXPECT_EQ(form.lblCount->text(), "Count: 3");
        EXPECT_EQ(form.cxTxtSubject->text(), "Outstanding Statement");
        EXPECT_TRUE(form.cxMemoMessage->toPlainText().contains("Please find your Outstanding Statement as attached."));
        form.cxTxtCC->setText("audit@example.com");
        form.cxButton1->click();
    });
    session.answers().answer(ui::MsgButton::Yes);
    const QStringList shown = run(screen);
    EXPECT_TRUE(listed.contains("John Smith <gulf@example.com> ")) << listed.join('|').toStdString();
    ASSERT_FALSE(shown.isEmpty());
    // The totals are the last message of the run, after the one for the refused mail: three
    // attempts, two sent and one failed.
    EXPECT_EQ(shown.back(), "Number of Email(s) Sent: 2\n\rNumber of Email(s) Sent Failed: 1")
        << shown.join('|').toStdString();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QString& m) { return m.startsWith("Failed!\r["); }))
        << "the refusal is shown";

    // The refused mail is not among these, so index 1 is the third customer, not the second.
    const QList<QJsonObject> mails = server.receivedMails();
    ASSERT_EQ(mails.size(), 2);
    // The copy address follows the customer's own in the envelope, which is why the check of the
    // second mail looks at the first entry only.
    EXPECT_EQ(mails[0]["rcpt_tos"].toArray(), QJsonArray({"gulf@example.com", "audit@example.com"}));
    EXPECT_TRUE(mails[0]["body"]["text"].toString().contains("Dear John Smith,")) << "the contact in proper case";
    EXPECT_EQ(mails[1]["rcpt_tos"].toArray()[0].toString(), "dune@example.com");
    EXPECT_TRUE(mails[1]["body"]["text"].toString().contains("Dear Customer,"));
    for (const QJsonObject& mail : mails)
        ASSERT_EQ(mail["attachments"].toArray().size(), 1);
    EXPECT_NE(mails[0]["attachments"][0]["data"], mails[1]["attachments"][0]["data"])
        << "each mail carries its own account's statement";
    EXPECT_TRUE(pdfs("Outstanding Statement").isEmpty()) << "the sent files are removed";

    // Runs parallel to codes below: entry i is the status expected for account i. The count of
    // three comes first, so that a duplicate row or one for NoAddress would be noticed.
    const QStringList statuses = {"SEND", "NOT SEND", "SEND"};
    const QString codes[] = {Customer, Second, Third};
    EXPECT_EQ(value("SELECT COUNT(*) FROM EMAIL_SENTLOG").toInt(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(value("SELECT TRIM(STATUS) FROM EMAIL_SENTLOG WHERE AC_CODE = ?", {codes[i]}).toString(), statuses[i]);
        EXPECT_EQ(value("SELECT TRIM(REPORT_TYPE) FROM EMAIL_SENTLOG WHERE AC_CODE = ?", {codes[i]}).toString(),
                  "Statement");
    }
    EXPECT_FALSE(value("SELECT STATUS_MESSAGE FROM EMAIL_SENTLOG WHERE AC_CODE = ?", {Second}).toString().isEmpty())
        << "the server's answer is kept";

    screen->cxPC->setCurrentIndex(2);
    // Called directly with the same index as the tab just chosen, so that the log is read before
    // its rows are counted.
    screen->cxPCPageChanging(2);
    EXPECT_EQ(screen->fdqSendLog.RecordCount(), 3);
    // No row is located first, so this reads the row the page itself stopped on, the account
    // mailed last.
    EXPECT_EQ(screen->fdqSendLog.FieldByName("AC_CODE").AsString().trimmed(), Third) << "opens on the last row";
    // The settings are global and would outlive this test, still pointing at the port of a server
    // that ends with it.
    gvUserMail = {};
}

} // namespace
