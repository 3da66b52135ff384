// The air waybill list and the not-returned list opened from the shipping menu on a scratch
// company, printed to PDF and read back as a reader sees them.
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/DateEditor.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/jobs/AwbReports.h"
#include "shipping/jobs/S_AWBNRRptDlg.h"
#include "shipping/jobs/S_AWBRptDlg.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Builds options whose callback adds one airline, its waybill stock and four air jobs to the
// database. The rows differ in just the fields the two reports filter on: job type, job date,
// waybill number and reported date.
testkit::ProgramOptions withAirJobsAndStock()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        // The three stock numbers stand for three states: 9983 has no job, 9994 has a job and an
        // issue date but no reported date, and 0005 has a reported date. Jobs 11 and 12 are both
        // AE but fall in March and April, which lets a date range separate them. Jobs 13 and 14
        // carry the types AI and A3.
        const char* rows[] = {
            "INSERT INTO S_AIRLINE (FLIGHTKEY, SHORTNAME, AIRLINE, IATACODE) VALUES (9001, 'TA', 'TEST AIR', '123')",
            "INSERT INTO S_AWBSTHDR (ASTKEY, FLIGHTKEY, IATACODE, MNO, RNO, CDIGIT, NOOFAWB, ASTDATE, AWBTYPE) "
            "VALUES (1, 9001, '123', '4567', '998', '3', 4, '2023-02-01', 1)",
            "INSERT INTO S_AWBSTDET (ASTKEY, SLKEY, MAWBNO, PRINTED, FLIGHTKEY, ASTDATE) VALUES "
            "(1, 1, '123-4567 9983', 'F', 9001, '2023-02-01')",
            "INSERT INTO S_AWBSTDET (ASTKEY, SLKEY, MAWBNO, PRINTED, FLIGHTKEY, ASTDATE, JOB_NO, ISSUE_DATE) VALUES "
            "(1, 2, '123-4567 9994', 'T', 9001, '2023-02-01', 'AE/000011', '2023-03-04')",
            "INSERT INTO S_AWBSTDET (ASTKEY, SLKEY, MAWBNO, PRINTED, FLIGHTKEY, ASTDATE, JOB_NO, REPORTED_DATE) VALUES "
            "(1, 3, '123-4568 0005', 'T', 9001, '2023-02-01', 'AE/000012', '2023-03-09')",
            "INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, MAWB_NO, FLIGHT_KEY) VALUES "
            "(11, 'AE/000011', 'AE', '2023-03-04', '123-4567 9994', 9001)",
            "INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, MAWB_NO, FLIGHT_KEY) VALUES "
            "(12, 'AE/000012', 'AE', '2023-04-10', '123-4568 0005', 9001)",
            "INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, MAWB_NO) VALUES "
            "(13, 'AI/000013', 'AI', '2023-04-11', '555-1111 2222')",
            "INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, MAWB_NO) VALUES "
            "(14, 'A3/000014', 'A3', '2023-04-12', '123-9999 0000')",
        };
        for (const char* row : rows)
            platform::db::execute(db, row);
    };
    return options;
}

// GoogleTest builds a new fixture for each test, so each one gets its own session and cannot see
// dialog settings left by the other. The helpers follow the order of a test: open a form, choose
// values, print, then read the PDF.
class AwbReportsTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without a signed-in session.
    void SetUp() override { ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString(); }
    void TearDown() override { EXPECT_TRUE(testkit::ledgerIsConsistent(session.database())); }  // it holds jobs
    // Opens a form by its number under "SP" and expects no messages on the way. The cast gives
    // null when the screen is of another class, so callers assert on the result before using it.
    template <class Dialog>
    Dialog* open(int formNo)
    {
        const testkit::ProgramSession::Opened opened = session.openForm("SP", formNo);
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        return qobject_cast<Dialog*>(opened.screen);
    }
    // Returns the messages shown during the click. An empty list means the report ran without
    // complaint.
    QStringList print(QPushButton* button) { return session.runAsUserAction([button] { button->click(); }); }
    // Reads the file the report last wrote, so the report must have been printed to the PDF device
    // first. The "-" sends the text to standard output, and "-layout" keeps the columns of a row
    // on one line.
    static QString pdfText(const report::Report& report)
    {
        return testkit::runTool("pdftotext", {"-layout", report.fileName, "-"}).out;
    }
    static void choose(QComboBox* box, const QString& text)
    {
        // findText gives -1 for a missing entry. The assertion then leaves only this helper, not
        // the calling test, so the box keeps its earlier choice while the test is marked failed.
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
    }

    testkit::ProgramSession session{withAirJobsAndStock()};
};

TEST_F(AwbReportsTest, TheListShowsTheJobsOfTheDepartmentInTheRangeAndNothingWhenFromIsAfterTo)
{
    auto* dialog = open<TS_AWBRptDlgForm>(303);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Airwaybill List") << "the menu's caption";
    EXPECT_EQ(dialog->cxpgRpts->currentIndex(), 0);
    // After the end of the working range the dates default to the whole range.
    EXPECT_EQ(dialog->cxDtJFrom->value(), QDate(2023, 1, 1));
    EXPECT_EQ(dialog->cxDtJTo->value(), QDate(2023, 12, 31));
    EXPECT_EQ(dialog->cxExtLkpCbFMAWB->count(), 1) << "air import jobs of type AI only";

    // Switching the department refills the waybill boxes: the single AI number gives way to those
    // of jobs 11 and 12.
    dialog->rbAirExport->click();
    EXPECT_EQ(dialog->cxExtLkpCbFMAWB->count(), 2) << "AE only, not A3";
    choose(dialog->cxExtLkpCbFMAWB, "123-4567 9994");
    choose(dialog->cxExtLkpCbTMAWB, "123-4568 0005");
    // The device has to be set before the button is clicked, since the click produces the output.
    dialog->report().RptAWB->device = report::devices::Pdf;
    QStringList shown = print(dialog->cxbtnExecute);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    EXPECT_TRUE(dialog->cxbtnExecute->isEnabled());
    const QString text = pdfText(*dialog->report().RptAWB);
    for (const char* expected : {"MAWB No From 123-4567 9994 To 123-4568 0005", "Department : Air Export", "AE/000011",
                                 "AE/000012", "TEST AIR"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("A3/000014"));
    // indexOf gives -1 for missing text, which would pass this comparison; the loop above has
    // already checked that both job numbers are present.
    EXPECT_LT(text.indexOf("AE/000011"), text.indexOf("AE/000012"));

    // The same two numbers in reverse order make an empty range, which must end in a message.
    choose(dialog->cxExtLkpCbFMAWB, "123-4568 0005");
    choose(dialog->cxExtLkpCbTMAWB, "123-4567 9994");
    EXPECT_EQ(print(dialog->cxbtnExecute), QStringList{"Sorry !!! No Records Found."});
    // On page 2 the dates decide. The waybill boxes still hold the reversed pair from above, yet
    // the April run below finds a job, so the current page selects the filter.
    dialog->cxpgRpts->setCurrentIndex(2);
    dialog->cxDtJFrom->setValue(QDate(2023, 4, 1));
    dialog->cxDtJTo->setValue(QDate(2023, 3, 1));
    EXPECT_EQ(print(dialog->cxbtnExecute), QStringList{"Sorry !!! No Records Found."});
    // Job 12 is dated 10 April and falls inside the range; job 11, dated 4 March, falls outside.
    // The department is still Air Export from the earlier click.
    dialog->cxDtJFrom->setValue(QDate(2023, 4, 1));
    dialog->cxDtJTo->setValue(QDate(2023, 4, 30));
    shown = print(dialog->cxbtnExecute);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    const QString byDate = pdfText(*dialog->report().RptAWB);
    EXPECT_TRUE(byDate.contains("AE/000012"));
    EXPECT_FALSE(byDate.contains("AE/000011"));
}

TEST_F(AwbReportsTest, TheNotReturnedListShowsIssuedNumbersWithoutAReportedDate)
{
    auto* dialog = open<TS_AWBNRRptDlgForm>(306);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Airwaybill - Not Returned") << "the menu's caption";
    // The airline field stays disabled until the selected-airline button is clicked, so the first
    // run covers the list without a named airline.
    EXPECT_FALSE(dialog->cxbtnedtAirline->isEnabled());
    dialog->report().RptAWBNR->device = report::devices::Pdf;
    QStringList shown = print(dialog->cxbtnExecute);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    const QString text = pdfText(*dialog->report().RptAWBNR);
    // Only the fixed part of the heading is compared, because the text after it is not known to
    // the test.
    EXPECT_TRUE(text.contains("AIRWAY BILLS-NOT RETURNED AS ON ")) << text.toStdString();
    EXPECT_TRUE(text.contains("123-4567 9994"));
    EXPECT_FALSE(text.contains("123-4567 9983")) << "a free number";
    EXPECT_FALSE(text.contains("123-4568 0005")) << "reported back";

    dialog->rbSelected->click();
    EXPECT_TRUE(dialog->cxbtnedtAirline->isEnabled());
    // An unknown airline name is accepted as input and simply matches nothing, giving the same
    // message as an empty list.
    dialog->cxbtnedtAirline->setText("NO SUCH AIR");
    EXPECT_EQ(print(dialog->cxbtnExecute), QStringList{"Sorry !!! No Records Found."});
    // The spaces around the name must not matter: " TEST AIR " has to find the airline stored as
    // TEST AIR, and with it number 9994.
    dialog->cxbtnedtAirline->setText(" TEST AIR ");
    shown = print(dialog->cxbtnExecute);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    EXPECT_TRUE(pdfText(*dialog->report().RptAWBNR).contains("123-4567 9994"));
}

} // namespace
