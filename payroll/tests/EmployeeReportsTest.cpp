// The reports of the employee register in the program's main window on a scratch company, opened
// from their payroll form numbers and printed to PDF, read back as a reader sees them: documents
// expiring on or before the as-on date (the boundary day listed, inactive documents never), the
// list of active or of inactive employees, and one employee's details with the pay components.
#include "app/shared/LoginDataMod.h"
#include "payroll/E_DocExpiryReport.h"
#include "payroll/E_EmployeeDetails.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Drives the report forms as a user would and checks the text, and for the logo the pictures, of
// the PDF files they write. Each test gets its own session, built from the rows of withEmployees,
// and SetUp ends a test whose sign-in failed. A test opens its form by number through open, sets
// the controls, and passes the print button with its report to printed, which returns the text.
// Messages shown on the way are joined into one string, so a single comparison covers their
// wording, number and order.
std::string text(const QStringList& shown)
{
    return shown.join('|').toStdString();
}

testkit::ProgramOptions withEmployees()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        const auto run = [&db](const char* sql) { platform::db::execute(db, QString::fromLatin1(sql)); };
        run("insert into DEPT (DEPTCODE, DEPTNAME) values ('OPS', 'OPERATIONS')");
        run("insert into E_WORKLOCATION (LOC_ID, LOC_NAME, ISACTIVE) values (1, 'NORTH YARD', 1)");
        run("insert into E_EMPMAS (AC_CODE, ID, EMPNAME, GENDER, DEPTCODE, POSITIONID, ISACTIVE, LOC_ID, ADDRESS1) "
            "values ('1205A001', 'E-7', 'AMINA', 'F', 'OPS', 1, 1, 1, 'PO BOX 12')");
        run("insert into E_EMPMAS (AC_CODE, ID, EMPNAME, GENDER, DEPTCODE, POSITIONID, ISACTIVE) "
            "values ('1205B001', 'E-8', 'BILAL', 'M', 'OPS', 2, 0)");
        // The two amounts need three decimals to print in full; the details test expects them as
        // 1000.005 and -10.010.
        run("insert into E_EMPPAY (AC_CODE, PAYMENTID, AMOUNT) values ('1205A001', 1, 1000.005)");
        run("insert into E_EMPPAY (AC_CODE, PAYMENTID, AMOUNT) values ('1205A001', 4, -10.01)");
        // The expiry dates surround 30 June 2023: one on the day, one a day later and two earlier.
        // P-INACTIVE would qualify by its date, so only its own ISACTIVE = 0 keeps it out.
        // C-EARLIER belongs to the inactive BILAL and is still expected, because the document's
        // flag counts and not the employee's.
        run("insert into E_EMPDOCS (AC_CODE, SERIAL_NO, DOC_CODE, DOC_NO, EXPIRY_DATE, ISACTIVE) values "
            "('1205A001', 1, 'PP', 'P-ON-THE-DAY', '2023-06-30', 1)");
        run("insert into E_EMPDOCS (AC_CODE, SERIAL_NO, DOC_CODE, DOC_NO, EXPIRY_DATE, ISACTIVE) values "
            "('1205A001', 2, 'RES', 'R-DAY-AFTER', '2023-07-01', 1)");
        run("insert into E_EMPDOCS (AC_CODE, SERIAL_NO, DOC_CODE, DOC_NO, EXPIRY_DATE, ISACTIVE) values "
            "('1205B001', 1, 'PP', 'P-INACTIVE', '2023-01-01', 0)");
        run("insert into E_EMPDOCS (AC_CODE, SERIAL_NO, DOC_CODE, DOC_NO, EXPIRY_DATE, ISACTIVE) values "
            "('1205B001', 2, 'CPR', 'C-EARLIER', '2023-05-01', 1)");
    };
    return options;
}

class EmployeeReportsTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the session
    // without checking the sign-in again.
    void SetUp() override { ASSERT_TRUE(session.signedIn()) << text(session.messages()); }

    template <typename Screen>
    Screen* open(int formNo)
    {
        const testkit::ProgramSession::Opened opened = session.openForm(QStringLiteral("E"), formNo);
        // This is EXPECT because ASSERT cannot be used in a function that returns a value. Callers
        // check the returned pointer, which is null when the screen is of another type.
        EXPECT_TRUE(opened.messages.isEmpty()) << text(opened.messages);
        return qobject_cast<Screen*>(opened.screen);
    }
    QStringList click(QPushButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    // Prints to PDF and reads the file back.
    QString printed(QPushButton* print, report::Report& report)
    {
        // The device is chosen before the click that prints. Printing must show no message here,
        // so a case that expects one uses click directly.
        report.device = report::devices::Pdf;
        const QStringList shown = click(print);
        EXPECT_TRUE(shown.isEmpty()) << text(shown);
        return testkit::runTool("pdftotext", {"-layout", report.fileName, "-"}).out;
    }

    testkit::ProgramSession session{withEmployees()};
};

TEST_F(EmployeeReportsTest, DocumentsExpiringOnOrBeforeTheDateAreListedActiveOnly)
{
    auto* screen = open<TE_DocExpiryReportForm>(304);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->cxDtAsOn->date(), QDate::currentDate());
    screen->cxDtAsOn->setDate(QDate(2023, 6, 30));
    const QString pdf = printed(screen->btnPrint, screen->reports.DocExpiryReport());
    for (const char* expected : {"DOCUMENT EXPIRY REPORT", "Expiring on or before 30/06/2023", "P-ON-THE-DAY", "C-EARLIER",
                                 "AMINA", "BILAL", "PASSPORT", "CPR"})
        EXPECT_TRUE(pdf.contains(expected)) << expected << "\n" << pdf.toStdString();
    for (const char* absent : {"R-DAY-AFTER", "P-INACTIVE"})
        EXPECT_FALSE(pdf.contains(absent)) << absent;
    // CPR sorts before PASSPORT, which puts BILAL's document ahead of AMINA's.
    EXPECT_LT(pdf.indexOf("C-EARLIER"), pdf.indexOf("P-ON-THE-DAY")) << "by document name";
    EXPECT_TRUE(screen->btnPrint->isEnabled());

    // The earliest active document expires on 1 May 2023, so 30 April leaves nothing to list. The
    // inactive one of 1 January would match by date but does not count.
    screen->cxDtAsOn->setDate(QDate(2023, 4, 30));
    EXPECT_EQ(text(click(screen->btnPrint)), "Sorry !!! No Records Found.");
}

TEST_F(EmployeeReportsTest, TheExpiryReportCarriesTheCompanyLogoWhenTheCompanyHasOne)
{
    auto* screen = open<TE_DocExpiryReportForm>(304);
    ASSERT_NE(screen, nullptr);
    screen->cxDtAsOn->setDate(QDate(2023, 6, 30));
    report::Report& report = screen->reports.DocExpiryReport();
    // The first print, made before a logo is stored, shows that the report has no picture of its
    // own, so the one counted later must be the logo.
    EXPECT_TRUE(printed(screen->btnPrint, report).contains("DOCUMENT EXPIRY REPORT"));
    EXPECT_TRUE(testkit::pdfPictureEncodings(report.fileName).isEmpty()) << "no logo, no picture";

    QImage logo(64, 32, QImage::Format_RGB32);
    logo.fill(QColor(200, 30, 30));
    // The buffer writes straight into png, so the encoded picture is ready to be bound as a
    // parameter without a file.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    platform::db::execute(session.database(), "update COMPANY set COMPANY_LOGO = ?", {png});
    // The logo was written by SQL behind the data set's back; an open cdsCompany would still hold
    // the company row from before.
    LoginDataMod->cdsCompany.Close();  // read again as a change of company reads it
    EXPECT_TRUE(printed(screen->btnPrint, report).contains("DOCUMENT EXPIRY REPORT"));
    EXPECT_EQ(testkit::pdfPictureEncodings(report.fileName).size(), 1);

    // A logo that is no picture prints the report without one.
    platform::db::execute(session.database(), "update COMPANY set COMPANY_LOGO = ?", {QByteArray("not a picture")});
    LoginDataMod->cdsCompany.Close();
    EXPECT_TRUE(printed(screen->btnPrint, report).contains("P-ON-THE-DAY"));
    EXPECT_TRUE(testkit::pdfPictureEncodings(report.fileName).isEmpty());
}

TEST_F(EmployeeReportsTest, TheListShowsActiveOrInactiveEmployeesAndTheDetailsOneEmployee)
{
    auto* screen = open<TE_EmployeeDetailsForm>(307);
    ASSERT_NE(screen, nullptr);
    // The check box chooses the report: checked, the button prints the employee list and the
    // single employee's lookup is disabled; unchecked, it prints the details.
    screen->chkAllEmployees->setChecked(true);
    EXPECT_FALSE(screen->cxLkpEmployee->isEnabled());
    struct Case
    {
        bool active;
        const char* listed;
        const char* left;
    };
    // The same form is printed twice with the flag turned over, and the name expected in one run
    // must be missing from the other.
    for (const Case& c : {Case{true, "AMINA", "BILAL"}, Case{false, "BILAL", "AMINA"}}) {
        SCOPED_TRACE(c.listed);
        screen->chkActiveEmployees->setChecked(c.active);
        const QString pdf = printed(screen->btnPrint, screen->reports.EmployeeListReport());
        for (const char* expected : {"EMPLOYEE LIST", "OPERATIONS", c.listed, c.active ? "Active" : "Not Active"})
            EXPECT_TRUE(pdf.contains(expected)) << expected << "\n" << pdf.toStdString();
        EXPECT_FALSE(pdf.contains(c.left));
    }

    screen->chkAllEmployees->setChecked(false);
    screen->cxLkpEmployee->setCurrentIndex(screen->cxLkpEmployee->findText("AMINA"));
    const QString pdf = printed(screen->btnPrint, screen->reports.EmployeeDetailsReport());
    // Several words come from codes in AMINA's rows: F prints as Female, position 1 as Manager,
    // and components 1 and 4 as Basic Pay and Insurance. The amount -10.01 is padded to three
    // decimals.
    for (const char* expected : {"EMPLOYEE DETAILS", "1205A001", "E-7", "Female", "OPERATIONS", "Manager", "NORTH YARD",
                                 "PO BOX 12", "Basic Pay", "1000.005", "Insurance", "-10.010"})
        EXPECT_TRUE(pdf.contains(expected)) << expected << "\n" << pdf.toStdString();

    // No employee chosen: the details come out empty.
    screen->cxLkpEmployee->setCurrentIndex(0);
    const QString empty = printed(screen->btnPrint, screen->reports.EmployeeDetailsReport());
    EXPECT_TRUE(empty.contains("EMPLOYEE DETAILS"));
    EXPECT_FALSE(empty.contains("AMINA"));
}

} // namespace
