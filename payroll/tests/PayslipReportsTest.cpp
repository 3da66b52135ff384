// The payslips and payroll reports of January 2023, generated through the payroll screen: the
// payslip report (form 301) leaves out employees whose payslips are not printed, the own payslip
// (303) shows nothing until the month is posted, the salary list (302) and the posting details
// (308) by employee and by account; the payroll screen's "Print Payslips" and its "Deliver
// Payslips" page printing the chosen employees and mailing each his own payslip to a loopback
// server, an employee without an address logged "NOT SEND" while the others go on. Every report
// is printed to PDF and read back.
#include "PayrollScreen.h"

#include "app/shared/InstallationSettings.h"
#include "app/shared/MailSecret.h"
#include "app/shared/ReportFiles.h"
#include "app/shared/SystemProcs.h"
#include "app/shared/UserMailSettings.h"
#include "payroll/E_PayslipDelivery.h"
#include "payroll/E_PayslipReports.h"
#include "payroll/E_SalaryPosting.h"
#include "platform/report/Report.h"
#include "platform/sys/IniFile.h"
#include "platform/ui/DataGrid.h"
#include "testkit/LedgerCheck.h"
#include "testkit/LoopbackSmtpServer.h"
#include "testkit/PdfTools.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

using namespace payrolltest;
using platform::db::execute;

// ALI's payslips are printed and mailed, BADER's mailed, CHARLES's (paid this month) neither,
// DANA's both, though he has no address.
void delivery(const QSqlDatabase& db)
{
    // In PRINT_PAYSLIP 2 means mailed only, 3 printed and mailed, 0 neither. The grid counts and
    // the mails expected below rest on these values.
    execute(db, "update E_EMPMAS set PRINT_PAYSLIP = 2, EMAIL = 'bader@example.com' where AC_CODE = '1205B001'");
    // The earlier joining date brings CHARLES into the month's pay: where JanuaryJournal credits
    // him 20.001 for his items alone, the salary list shows 520.001.
    execute(db, "update E_EMPMAS set PRINT_PAYSLIP = 0, DOJ = '2022-06-01' where AC_CODE = '1205C001'");
    execute(db, "update E_EMPMAS set PRINT_PAYSLIP = 3, EMAIL = null where AC_CODE = '1205D001'");
    // The user id ties ALI to the signed-in user, which is what the own payslip (303) goes by.
    execute(db, "update E_EMPMAS set PRINT_PAYSLIP = 3, EMAIL = 'ali@example.com', USERID = 'ADMIN' "
                "where AC_CODE = '1205A001'");
    // Gives payment 2 the account 52030002, which the posting details are later narrowed to.
    execute(db, "update E_PAYMENTS set AC_CODE = '52030002' where PAYMENTID = 2");
    // ALI repays 10.005 in January.
    execute(db, "insert into E_LOANHDR (FIN_YR_CODE, TRAN_CODE, TRAN_NO, VOUCHER_NO, VOUCHER_DATE, EMP_AC_CODE, "
                "LOAN_AMOUNT, OP_BALANCE, INSTALLMENTS, ISACTIVE) values (1, 37, 960, 1, '2022-12-20', '1205A001', "
                "10.005, 10.005, 1, 1)");
    // A single instalment for the whole loan, tied to its header by TRAN_CODE and TRAN_NO and
    // dated inside January, so it falls on this month's payslip.
    execute(db, "insert into E_LOANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, INST_DATE, INST_AMOUNT) "
                "values (37, 960, 1, '2023-01-01', 10.005)");
}

class PayslipReportsTest : public ::testing::Test, public PayrollScreen
{
protected:
    PayslipReportsTest() : PayrollScreen(payrollCompany(delivery)) {}
    // Each test starts from a January that is generated but not posted. The question being the
    // only message shows that the generation raised no error.
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join('|').toStdString();
        payroll = open();
        ASSERT_NE(payroll, nullptr);
        ASSERT_EQ(clickYes(payroll->cxBtnGenerate).join('|').toStdString(), "Generate Payroll for January 2023?");
    }
    // Prints through the given button and returns the PDF's text. The report must be the one that
    // button prints, since its device is set before the click and its file name read after it.
    // simplified() turns each run of blanks and line breaks into one space, so the expected texts
    // can run across columns.
    QString printed(report::Report& report, QPushButton* button)
    {
        report.device = report::devices::Pdf;
        const QStringList shown = session.runAsUserAction([button] { button->click(); });
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        return testkit::runTool("pdftotext", {"-layout", report.fileName, "-"}).out.simplified();
    }
    // The cast gives null when another kind of form has opened, so callers check the result before
    // using it.
    template <typename Screen>
    Screen* openReport(int formNo)
    {
        const testkit::ProgramSession::Opened opened = session.openForm(QStringLiteral("E"), formNo);
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        return qobject_cast<Screen*>(opened.screen);
    }
    // Sets only the closed mark on the header, without a posting journal or marks on the
    // employees' rows; the own payslip needs no more than that.
    void post() { execute(session.database(), "update E_PAYHDR set ISCLOSED = 1 where FIN_YR_CODE = 1 and PERIOD = 1"); }

    TE_PayrollProcessForm* payroll = nullptr;
};

TEST_F(PayslipReportsTest, ThePayslipReportPrintsTheEmployeesWhosePayslipsArePrinted)
{
    auto* screen = openReport<TE_PayslipReportForm>(301);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->cxLkpPeriod->currentText(), "January 2023");
    const QString text = printed(screen->reports.PayslipReport(), screen->cxBtnPayslip);
    // ALI's figures hang together: his deductions are 12.346 and the instalment of 10.005,
    // together 22.351, and 1,244.572 less 22.351 leaves 1,222.221.
    for (const char* expected :
         {"PAYSLIP", "01/01/2023 - 31/01/2023", "ID ID-1205A001", "Name: Mr. ALI", "Bank A/c. No. BK-1205A001",
          "Currency: ", "Code Description Narration Amount", "Payments", "Total Payments 1,244.572", "Deductions",
          "LOAN Loan Installment (10.005)", "Total Deductions (22.351)", "Net Payment 1,222.221",
          "This is a computer generated report and no signature is required", "Mr. DANA", "(100.000)"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("BADER")) << "mailed only";
    EXPECT_FALSE(text.contains("CHARLES")) << "neither printed nor mailed";
    EXPECT_FALSE(text.contains("EMAD")) << "an inactive employee's instalment is not a payslip";
    EXPECT_LT(text.indexOf("Total Payments"), text.indexOf("Total Deductions")) << "payments first";
    // The page count is read from the file just printed: ALI and DANA are the two whose payslips
    // are printed.
    const QString info = testkit::runTool("pdfinfo", {screen->reports.PayslipReport().fileName}).out;
    EXPECT_EQ(QRegularExpression("Pages:\\s+(\\d+)").match(info).captured(1), "2") << "one page per employee";
}

TEST_F(PayslipReportsTest, MyPayslipShowsNothingUntilTheMonthIsPosted)
{
    auto* screen = openReport<TE_MyPayslipReportForm>(303);
    ASSERT_NE(screen, nullptr);
    const QString generated = printed(screen->reports.PayslipReport(), screen->cxBtnPayslip);
    EXPECT_FALSE(generated.contains("ALI")) << generated.toStdString();
    EXPECT_FALSE(generated.contains("Loan Installment"));
    post();
    // Printed again from the same open screen, so the report has to read the month's state at each
    // print and not once at opening.
    const QString posted = printed(screen->reports.PayslipReport(), screen->cxBtnPayslip);
    EXPECT_TRUE(posted.contains("Name: Mr. ALI")) << posted.toStdString();
    EXPECT_TRUE(posted.contains("Loan Installment"));
    EXPECT_FALSE(posted.contains("DANA")) << "only the signed-in user's own";
}

TEST_F(PayslipReportsTest, TheSalaryListAndThePostingDetails)
{
    auto* list = openReport<TE_SalaryListReportForm>(302);
    ASSERT_NE(list, nullptr);
    const QString salaries = printed(list->reports.SalaryListReport(), list->cxBtnPayslip);
    // The total covers BADER's 15.505 too: 1,232.226 + 15.505 + 766.790 + 520.001 = 2,534.522. The
    // list gives ALI 1,232.226, his pay before the loan instalment.
    for (const char* expected : {"SALARY LIST", "01/01/2023 - 31/01/2023", "ID Employee Name Position Salary",
                                 "ID-1205A001 Mr. ALI", "1,232.226", "ID-1205D001 Mr. DANA", "766.790",
                                 "ID-1205C001 Mr. CHARLES", "520.001", "Total: 2,534.522"})
        EXPECT_TRUE(salaries.contains(QLatin1String(expected))) << expected << "\n" << salaries.toStdString();

    auto* posting = openReport<TE_SalaryPostingForm>(308);
    ASSERT_NE(posting, nullptr);
    EXPECT_EQ(posting->dtFrom->date(), QDate(2023, 1, 1));
    EXPECT_EQ(posting->dtTo->date(), QDate(2023, 12, 31));
    EXPECT_EQ(posting->cxLkpAccount->itemText(0), "<All>");
    EXPECT_GE(posting->cxLkpAccount->count(), 3) << "the accounts of the range";
    const QString byEmployee = printed(posting->reports.SalaryPostingReport(), posting->cxBtnPrint);
    // 1,767.732 is ALI, BADER and CHARLES together, 1,232.226 + 15.505 + 520.001; DANA's 766.790
    // is not in it.
    for (const char* expected : {"SALARY POSTING", "01/01/2023 - 31/12/2023", "January 2023", "ALI", "BADER", "CHARLES",
                                 "Total 1,232.226", "Total 1,767.732"})
        EXPECT_TRUE(byEmployee.contains(QLatin1String(expected))) << expected << "\n" << byEmployee.toStdString();
    EXPECT_FALSE(byEmployee.contains("DANA")) << "without a department";

    // The account is looked up by the code stored with the entry, so the test does not depend on
    // the caption or the order of the list.
    session.runAsUserAction([posting] {
        posting->rbAccount->setChecked(true);
        posting->cxLkpAccount->setCurrentIndex(posting->cxLkpAccount->findData("52030002"));
    });
    const QString oneAccount = printed(posting->reports.SalaryPostingReport(), posting->cxBtnPrint);
    EXPECT_TRUE(oneAccount.contains("52030002")) << oneAccount.toStdString();
    EXPECT_TRUE(oneAccount.contains("10.005"));
    EXPECT_FALSE(oneAccount.contains("BADER")) << "only the house rent's lines";

    // With both dates on the same day the range is empty, because it stops before the To day. The
    // account list follows the dates and is left with "<All>" alone.
    session.runAsUserAction([posting] {
        posting->dtFrom->setDate(QDate(2023, 1, 1));
        posting->dtTo->setDate(QDate(2023, 1, 1));
    });
    EXPECT_EQ(posting->cxLkpAccount->count(), 1);
    const QString none = printed(posting->reports.SalaryPostingReport(), posting->cxBtnPrint);
    EXPECT_FALSE(none.contains("ALI")) << "the To day itself is left out";
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(PayslipReportsTest, PrintPayslipsAndTheToPrintListOfTheDeliveryPage)
{
    // This button prints everybody with pay in the month, whatever PRINT_PAYSLIP says. It uses the
    // delivery page's report object even though that page has not been shown yet.
    const QString all = printed(payroll->tsDeliver->delivery.reports.PayslipReport(), payroll->cxBtnPayslip);
    for (const char* name : {"ALI", "BADER", "CHARLES", "DANA"})
        EXPECT_TRUE(all.contains(QLatin1String(name))) << name << "\n" << all.toStdString();
    EXPECT_TRUE(all.contains("01/01/2023 - 31/01/2023"));

    const QString caption = payroll->windowTitle();
    // Going to the delivery page changes the window title, and leaving it must bring the old one
    // back. The page is then entered a second time, since the rest of the test works on it.
    session.runAsUserAction([this] { payroll->cxPageControl1->setCurrentWidget(payroll->tsDeliver); });
    EXPECT_EQ(payroll->windowTitle(), "Payslip Delivery for January 2023");
    session.runAsUserAction([this] { payroll->cxPageControl1->setCurrentIndex(1); });
    EXPECT_EQ(payroll->windowTitle(), caption);
    session.runAsUserAction([this] { payroll->cxPageControl1->setCurrentWidget(payroll->tsDeliver); });
    TPayslipDeliveryPage& page = *payroll->tsDeliver;
    EXPECT_EQ(page.edSubject->text(), "Payslip for January 2023");
    EXPECT_EQ(page.cxGrid1->shownRowCount(), 2) << "ALI and DANA";
    EXPECT_EQ(page.cxGridEmail->shownRowCount(), 3) << "ALI, BADER and DANA";
    EXPECT_EQ(page.cxGridNone->shownRowCount(), 1) << "CHARLES";
    // Everyone deselected, then everyone selected again, then DANA left out.
    TPayslipDelivery::InvertSelection(page.delivery.cdsToPrint);
    // With nobody selected the call returns false and there is nothing to print.
    const QString nobody = page.delivery.PrepareSelectedPayslips(payroll->Run().cdsPayslip) ? "printed" : "none";
    EXPECT_EQ(nobody, "none");
    TPayslipDelivery::InvertSelection(page.delivery.cdsToPrint);
    // Locate() moves the dataset to DANA's row; the edit that follows changes whichever row is
    // current, so it must not run if she is not found.
    ASSERT_TRUE(page.delivery.cdsToPrint.Locate("AC_CODE", "1205D001"));
    page.delivery.cdsToPrint.Edit();
    page.delivery.cdsToPrint.FieldByName("pselect").SetValue(0);
    page.delivery.cdsToPrint.Post();
    const QString chosen = printed(page.delivery.reports.PayslipReport(), page.cxBtnPrint);
    EXPECT_TRUE(chosen.contains("ALI")) << chosen.toStdString();
    EXPECT_FALSE(chosen.contains("DANA"));
    EXPECT_FALSE(chosen.contains("BADER")) << "mailed only: not printed";
    // The name stands once on each payslip, so counting it counts the copies.
    page.cxSpinCopies->setValue(2);
    EXPECT_EQ(printed(page.delivery.reports.PayslipReport(), page.cxBtnPrint).count("Mr. ALI"), 2) << "two copies";
    // Loads BADER's payslip into the same report object that has just printed ALI alone. A choice
    // of employees left over from that print would cut his two lines.
    page.delivery.reports.LoadEmployeePayslip({1, 1, QDate(2023, 1, 1), QDate(2023, 1, 31)}, "1205B001");
    EXPECT_EQ(page.delivery.reports.fdqPayslip.RecordCount(), 2) << "a mailed payslip after a chosen print is whole";
    // PrepareSelectedPayslips() was given the screen's own dataset, so this makes sure that no
    // filter or deletion stayed behind on it.
    EXPECT_TRUE(payroll->Run().cdsPayslip.Locate("AC_CODE", "1205B001")) << "the salary list keeps every line";
}

TEST_F(PayslipReportsTest, EachMailedPayslipCarriesItsOwnEmployeesPay)
{
    testkit::LoopbackSmtpServer server(LOOPBACK_SMTP_PYTHON, LOOPBACK_SMTP_SCRIPT, "mailer", "s3cret pass");
    ASSERT_GT(server.port("starttls"), 0) << server.failure().toStdString();
    // The server's certificate is entered as the CA file before anything is sent, so the mailer
    // can verify the encrypted connection to it.
    sys::IniFile(InstallationIniFile()).writeString(SettingsSection, "SMTP_CA_FILE", server.certificate());
    // The mail settings hold the password in sealed form, so the plain one the server expects is
    // sealed first.
    gvUserMail = {"payroll@example.com", "127.0.0.1", "mailer", SealMailPassword("s3cret pass"), true,
                  server.port("starttls"), "N"};

    session.runAsUserAction([this] { payroll->cxPageControl1->setCurrentWidget(payroll->tsDeliver); });
    TPayslipDeliveryPage& page = *payroll->tsDeliver;
    EXPECT_EQ(page.edMessage->toPlainText(), "Please find attached Payslip for January 2023");
    // Taken before sending and compared again at the end, so files already in the folder do not
    // matter.
    const QStringList filesBefore = QDir(UserOutputFolder()).entryList({"Payslip*.pdf"});
    const QStringList shown = session.runAsUserAction([&page] { page.cxButton1->click(); });
    // DANA is chosen for mailing but has no address, so she counts as a failure and does not stop
    // the two others.
    EXPECT_EQ(shown.join('|').toStdString(), "Number of Email(s) Sent: 2\n\rNumber of Email(s) Sent Failed: 1");

    const QList<QJsonObject> mails = server.receivedMails();
    ASSERT_EQ(mails.size(), 2);
    QTemporaryDir folder;
    // Decodes the only attachment, writes it to a file named after the recipient and returns its
    // text. It returns a value, so its checks are EXPECT and not ASSERT, which works only in
    // functions returning nothing.
    const auto payslipOf = [&](const QJsonObject& mail) {
        const QJsonArray attachments = mail["attachments"].toArray();
        EXPECT_EQ(attachments.size(), 1);
        const QString file = folder.filePath(mail["rcpt_tos"][0].toString() + ".pdf");
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromBase64(attachments[0]["data"].toString().toLatin1()));
        // Closed before the tool runs, so that the whole file is on disk when it is read.
        out.close();
        return testkit::runTool("pdftotext", {"-layout", file, "-"}).out.simplified();
    };
    EXPECT_EQ(mails[0]["rcpt_tos"].toArray(), QJsonArray({"ali@example.com"}));
    EXPECT_EQ(mails[0]["subject"].toString(), "Payslip for January 2023");
    const QString ali = payslipOf(mails[0]);
    EXPECT_TRUE(ali.contains("Mr. ALI")) << ali.toStdString();
    EXPECT_TRUE(ali.contains("Loan Installment"));
    EXPECT_FALSE(ali.contains("BADER"));
    const QString bader = payslipOf(mails[1]);
    EXPECT_EQ(mails[1]["rcpt_tos"].toArray(), QJsonArray({"bader@example.com"}));
    EXPECT_TRUE(bader.contains("Mr. BADER")) << bader.toStdString();
    // Both payslips come from one run over the same report, so this catches lines of the previous
    // employee carried into the next mail.
    EXPECT_FALSE(bader.contains("ALI"));
    EXPECT_FALSE(bader.contains("Loan Installment"));

    QSqlQuery log = execute(session.database(), "select CONTACT_PERSON, SENT_TO, STATUS, REPORT_TYPE, SENT_FROM "
                                                "from EMAIL_SENTLOG order by ID");
    QStringList rows;
    while (log.next())
        rows << log.value(0).toString() + "/" + log.value(1).toString() + "/" + log.value(2).toString() + "/" +
                    log.value(3).toString() + "/" + log.value(4).toString();
    EXPECT_EQ(rows.join(" | ").toStdString(),
              "ALI/ali@example.com/SEND/Payslip/mailer | BADER/bader@example.com/SEND/Payslip/mailer | "
              "DANA//NOT SEND/Payslip/mailer");
    EXPECT_EQ(QDir(UserOutputFolder()).entryList({"Payslip*.pdf"}), filesBefore) << "each mail's own file is removed";
    session.runAsUserAction([&page] { page.cxPageControl2->setCurrentIndex(3); });
    EXPECT_EQ(page.cxGridLog->shownRowCount(), 3);

    // Nobody selected: nothing sent, nothing failed.
    TPayslipDelivery::InvertSelection(page.delivery.cdsToEmail);
    // DANA is deselected as well, so her missing address no longer counts as a failure.
    EXPECT_EQ(session.runAsUserAction([&page] { page.cxButton1->click(); }).join('|').toStdString(),
              "Number of Email(s) Sent: 0\n\rNumber of Email(s) Sent Failed: 0");
    // The server keeps all it has received, so an unchanged two means that the second click sent
    // nothing.
    EXPECT_EQ(server.receivedMails().size(), 2);
    // The settings are global and outlive the fixture, so they are emptied for the tests that
    // follow.
    gvUserMail = {};
}

} // namespace
