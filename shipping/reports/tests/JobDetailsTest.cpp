// The job details screen opened from the shipping menu on a scratch company holding an open sea
// export job of two houses with estimated charges, an invoice in dollars, a credit note, a
// cancelled invoice and a payment booked to it, a cancelled job and a closed one; each report
// printed to PDF and read back.
#include "app/shared/ReportFolders.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/RtmFormat.h"
#include "platform/report/TextComponents.h"
#include "platform/ui/DateEditor.h"
#include "shipping/reports/JobDetailsSets.h"
#include "shipping/reports/S_JobDetails.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Prints each kind of job details report to PDF and looks in the text for figures that follow from
// three seeded jobs. The fixture opens the screen for March 2023, a test sets the report kind, job
// status and nomination, and print() clicks the button and returns the text of the report the test
// names. The test must name the report its choices select, because another one gets no file and
// print() then returns an empty text. The house counts and totals in the tests all derive from the
// rows inserted here, so both have to be changed together.
testkit::ProgramOptions withSeaJobs()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        const char* rows[] = {
            "INSERT INTO COUNTRY (COUNTRY_CODE, COUNTRY_NAME) VALUES ('ZQ', 'ZEDLAND')",
            "INSERT INTO S_PORT (PORTKEY, PORTNAME, PORTCODE, COUNTRY_CODE) VALUES (97171, 'ZED HARBOUR', 'ZQZED', 'ZQ')",
            "INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, MASTER_BL_NO, DISCHARGE_PORTKEY, "
            "NOMINATEDBY, EXCHRATE) VALUES (7, 'SE/0010', 'SE', '2023-03-01', 'O', 'MBL-0010', 97171, 1, 3.6725)",
            "INSERT INTO S_SEADET (JOB_KEY, SLNO, ALPHA_CODE, BL_NO, GROSS_WT, NO_PACKAGES, TOTAL_VOL) VALUES "
            "(7, 1, 'A', 'HBL-A', 100.125, 5, 12.5)",
            "INSERT INTO S_SEADET (JOB_KEY, SLNO, ALPHA_CODE, BL_NO, GROSS_WT, NO_PACKAGES, TOTAL_VOL) VALUES "
            "(7, 2, 'B', 'HBL-B', 50.5, 3, 2.25)",
            "INSERT INTO S_SEACHARGES (JOB_KEY, SLNO, SEACHARGE_KEY, CHARGEKEY, NARRATION1, VOL_WT_NO, BUYRATE, "
            "BUY_EXCH_RATE, SELLRATE, SELL_QTY) VALUES (7, 1, 1, 1, 'OCEAN FREIGHT LINE', 2, 10.005, 1, 10.01, 1)",
            "INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, JOB_TYPE, JOB_KEY, HOUSE_KEY, JOB_NO, "
            "TOTAL_AMOUNT, EXCH_RATE, TRAN_STATUS) VALUES (1, 501, '2023-03-10', 1, 'SE', 7, 1, 'SE/0010', 10.01, "
            "3.6725, 'A')",
            "INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, JOB_TYPE, JOB_KEY, HOUSE_KEY, JOB_NO, "
            "TOTAL_AMOUNT, EXCH_RATE, TRAN_STATUS) VALUES (2, 502, '2023-03-11', 11, 'SE', 7, 1, 'SE/0010', 2.5, 1, 'A')",
            "INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, JOB_TYPE, JOB_KEY, HOUSE_KEY, JOB_NO, "
            "TOTAL_AMOUNT, EXCH_RATE, TRAN_STATUS) VALUES (3, 503, '2023-03-12', 1, 'SE', 7, 1, 'SE/0010', 99, 1, 'U')",
            "INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, NOMINATEDBY) VALUES "
            "(8, 'SE/0020', 'SE', '2023-03-05', 'U', 0)",
            "INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO, GROSS_WT) VALUES (8, 1, 'HBL-C', 7)",
            "INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS) VALUES "
            "(9, 'SE/0030', 'SE', '2023-03-06', 'C')",
            "INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO, GROSS_WT) VALUES (9, 1, 'HBL-D', 1)",
            // A payment booked to the job: one of its other accounting entries.
            "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, "
            "CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE) VALUES "
            "(4, 950, 1, 50, '2023-03-14', '12030003', 'AED', 1, 7.25, 7.25, 0, 0, 'C', 'A', 'N')",
            "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
            "DISC_AMOUNT, TRAN_TYPE_ID, JOB_NO) VALUES (4, 950, 1, '51010001', 'D', 7.25, 7.25, 0, 0, 0, 'SE/0010')",
        };
        for (const char* row : rows)
            platform::db::execute(db, row);
    };
    return options;
}

class JobDetailsTest : public ::testing::Test
{
protected:
    // The range takes in all three jobs, dated 1, 5 and 6 March, so a job missing from a report
    // was left out by status, nomination or job number and not by its date.
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString();
        const testkit::ProgramSession::Opened opened = session.openForm("SP", 314);
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        screen = qobject_cast<TS_JobDetailsForm*>(opened.screen);
        ASSERT_NE(screen, nullptr);
        screen->cxFromDate->setValue(QDate(2023, 3, 1));
        screen->cxToDate->setValue(QDate(2023, 3, 31));
    }
    // The screen only reports, so the ledger with its seeded payment must still be consistent
    // after each test.
    void TearDown() override { EXPECT_TRUE(testkit::ledgerIsConsistent(session.database())); }
    QString print(report::Report& report)
    {
        report.device = report::devices::Pdf;
        // An old name would otherwise let the PDF of an earlier print in the same test be read
        // again, which matters where one test prints several times.
        report.fileName.clear();
        // Any message counts as a failure here, so a test that expects a refusal clicks the button
        // itself.
        const QStringList shown = session.runAsUserAction([this] { screen->cxbtnExecute->click(); });
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        // The button must be ready for the next print as soon as the action is over.
        EXPECT_TRUE(screen->cxbtnExecute->isEnabled());
        if (report.fileName.isEmpty() || !QFile::exists(report.fileName))
            return {};
        return testkit::runTool("pdftotext", {"-layout", report.fileName, "-"}).out.simplified();
    }
    // Looks for each text in turn and reports every one that fails, since the expectation does not
    // stop the loop. With present set to false it demands that none of them appear.
    static void contains(const QString& text, std::initializer_list<const char*> expected, bool present = true)
    {
        for (const char* e : expected)
            EXPECT_EQ(text.contains(QLatin1String(e)), present) << e << "\n" << text.toStdString();
    }

    testkit::ProgramSession session{withSeaJobs()};
    TS_JobDetailsForm* screen = nullptr;
};

TEST_F(JobDetailsTest, TheSummaryListsEveryHouseOfTheChosenStatus)
{
    EXPECT_TRUE(screen->cxRgJType[2]->isChecked());
    EXPECT_EQ(screen->cxLkpJobType->currentText(), "<All>");
    // The half-ticked state means that nomination is not filtered; ticked and cleared each select
    // one side.
    EXPECT_EQ(screen->cxCbNominatedBy->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(screen->rbJobWise->isEnabled());
    EXPECT_FALSE(screen->edtRemarks->isVisibleTo(screen));
    // "Both" takes cancelled jobs too; every filter at "<All>" leaves the heading empty.
    QString text = print(*screen->rptJobDetails);
    // One record for each house, not for each job: two of SE/0010 and one each of SE/0020 and
    // SE/0030. The printed weight is 100.125 + 50.5 + 7 + 1 = 158.625, and the volume 12.5 + 2.25
    // = 14.750, as the other two houses have none.
    EXPECT_EQ(screen->sets->cdsJobDetails.RecordCount(), 4);
    contains(text, {"Job Details", "01/03/2023 - 31/03/2023", "SE/0010", "HBL-A", "HBL-B", "SE/0020", "Cancelled",
                    "Closed", "158.625", "14.750"});
    contains(text, {"Jobs", "Nominated"}, false);

    // Each case gives the index of the status button, the nomination state, the houses expected
    // and the heading. Nominated finds both houses of SE/0010. Not nominated finds SE/0020, stored
    // as 0, and also SE/0030, whose field was never filled, so an empty value counts as not
    // nominated.
    const struct
    {
        int status;
        Qt::CheckState nominated;
        int houses;
        const char* heading;
    } cases[] = {{3, Qt::PartiallyChecked, 1, "Cancelled Jobs"},
                 {0, Qt::PartiallyChecked, 2, "Open Jobs"},
                 {2, Qt::Checked, 2, "Nominated by: "},
                 {2, Qt::Unchecked, 2, "Not Nominated by: "}};
    for (const auto& c : cases) {
        // Both filters are set in every round, because the screen keeps the choices of the round
        // before.
        screen->cxRgJType[size_t(c.status)]->setChecked(true);
        screen->cxCbNominatedBy->setCheckState(c.nominated);
        text = print(*screen->rptJobDetails);
        EXPECT_EQ(screen->sets->cdsJobDetails.RecordCount(), c.houses) << c.heading;
        contains(text, {c.heading});
    }
}

TEST_F(JobDetailsTest, TheDetailShowsChargesInvoicesWithCreditNotesNegativeAndOtherEntries)
{
    // Index 1 selects the detail report, and status 0 the open jobs, which leaves SE/0010 alone.
    screen->cxRgRptType[1]->setChecked(true);
    screen->cxRgJType[0]->setChecked(true);
    const QString text = print(*screen->rptDetailReport);
    // The charge costs 2 * 10.005 = 20.010 and sells for 10.01 * 3.6725 = 36.762, a gain of
    // 16.752. The invoice comes to 36.762 as well, and less the credit note of 2.500 the job
    // stands at 34.262. The 7.250 is the payment, listed under the name of its account.
    contains(text, {"Job#", "SE/0010", "Estimation Details", "OCEAN FREIGHT LINE", "20.010", "36.762", "16.752",
                    "Invoice Details", "INV", "CN", "(2.500)", "34.262", "Other Accounting Entries", "COST OF SALES",
                    "7.250", "HBL-B", "Open Jobs"});
    // SE/0020 is not open, and 99.000 is the amount of the cancelled invoice, which must not be
    // listed even though it belongs to the job shown.
    contains(text, {"SE/0020", "99.000"}, false);

    // Job wise: the lists of job numbers are read when the page is first shown.
    screen->rbJobWise->setChecked(true);
    // Stops here if the list was not filled, since the choices below would then have no job number
    // to find.
    ASSERT_GT(screen->cxLkpFromJob->count(), 0);
    screen->cxLkpFromJob->setCurrentText("SE/0010");
    // The same number at both ends narrows the range to one job.
    screen->cxLkpToJob->setCurrentText("SE/0010");
    contains(print(*screen->rptDetailReport), {"SE/0010 - SE/0010", "OCEAN FREIGHT LINE"});
}

TEST_F(JobDetailsTest, TheTonnageGroupsHousesByCountryWithTheirTotals)
{
    // The remarks field belongs to this report; the summary test expects it hidden.
    screen->cxRgRptType[2]->setChecked(true);
    EXPECT_TRUE(screen->edtRemarks->isVisibleTo(screen));
    screen->edtRemarks->setText("Quarterly tonnage");
    screen->cxRgJType[0]->setChecked(true);
    const QString text = print(*screen->rptTonnage);
    // Both houses go to one port, so the country's totals are 100.125 + 50.5 = 150.625 in weight
    // and 12.5 + 2.25 = 14.750 in volume. The port is linked to ZEDLAND by its country code.
    contains(text, {"TONNAGE REPORT", "Quarterly tonnage", "ZEDLAND", "ZED HARBOUR", "100.125", "50.500", "150.625",
                    "14.750", "Open Jobs"});
}

TEST_F(JobDetailsTest, ATemplateInTheShippingReportsFolderReplacesTheBuiltInSummary)
{
    // A layout with a single fixed label is enough: its text appears in no built-in report checked
    // here, so finding it shows which layout was printed.
    report::ReportLayout own;
    own.name = QStringLiteral("Job Details Report");
    own.pipeline = QStringLiteral("plJobDetails");
    own.detail.heightMm = 6;
    own.detail.add<report::LabelComponent>(QStringLiteral("lblOwn"), QRectF(0, 0, 100, 5)).text = QStringLiteral("OUR OWN");
    // The folder may not exist yet on a scratch installation; mkpath also succeeds when it does.
    QDir().mkpath(gvSPReportsPath);
    // The template has to be in place before the button is clicked, and under this file name,
    // since nothing else tells the screen about it.
    report::saveTemplate(own, gvSPReportsPath + QStringLiteral("/Job Details Report.rtm"));
    const QString text = print(*screen->rptJobDetails);
    contains(text, {"OUR OWN"});
    // The house number is missing because the template takes the place of the built-in layout and
    // is not added to it.
    contains(text, {"HBL-A"}, false);
}

TEST_F(JobDetailsTest, ADateBeforeTheWorkingYearIsRefused)
{
    // One day before 2023 begins, with the end date left in March, so the start date alone causes
    // the refusal.
    screen->cxFromDate->setValue(QDate(2022, 12, 31));
    const QStringList shown = session.runAsUserAction([this] { screen->cxbtnExecute->click(); });
    // The whole list is compared, so the refusal must be the only message.
    EXPECT_EQ(shown, QStringList{"Invalid Date!"});
}

} // namespace
