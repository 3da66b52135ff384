// The shipping register dialogs opened from the shipping menu on a scratch company holding a sea
// and an air export job under the same job key, a cancelled job and invoices, a credit note and
// a cancelled invoice; each register printed to PDF and read back as a reader sees it.
#include "ReportDialogFixture.h"

#include "app/base/ReportOutput.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFolders.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/RtmFormat.h"
#include "platform/report/TextComponents.h"
#include "platform/ui/DateEditor.h"
#include "shipping/reports/S_CustPerfomRptDlg.h"
#include "shipping/reports/S_DailySalesRptDlg.h"
#include "shipping/reports/S_JobListRptDlg.h"
#include "shipping/reports/S_JobNAccRptDlg.h"
#include "shipping/reports/S_JobStatRptDlg.h"
#include "shipping/reports/ShippingRegisters.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// The rows are built around likely mix-ups. A sea and an air export job share key 7, so a match on
// the key without the job type gives one the other's invoices. An invoice and a credit note of 100
// at 0.377 cancel out at 37.700 each, which shows whether the credit note is signed. The sea job's
// one invoice is cancelled, and job SE/0020 is cancelled and has no house. The A7 job belongs to
// an air type that is neither import nor export.
testkit::ProgramOptions withJobsAndInvoices()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        // The order matters: the UPDATE near the end needs the house it changes to exist already.
        // It links house HBL-A to a shipping customer and leaves HBL-B with its shipper as text
        // alone, which the register of jobs not invoiced shows differently in its two modes. The
        // measurement '12 cbm' of HBL-B is not a plain number, unlike the '12.5' of HBL-A. The A7
        // job gets no department row and no house.
        const char* rows[] = {
            "INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, MASTER_BL_NO) VALUES "
            "(7, 'SE/0010', 'SE', '2023-03-01', 'O', 'MBL-0010')",
            "INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO, MEASUREMENT, GROSS_WT, NO_PACKAGES, CONSIGNEE, SHIPPER) VALUES "
            "(7, 1, 'HBL-A', '12.5', 100, 5, 'CONS A', 'SHIPPER A')",
            "INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO, MEASUREMENT, GROSS_WT, NO_PACKAGES, CONSIGNEE, SHIPPER) VALUES "
            "(7, 2, 'HBL-B', '12 cbm', 50, 3, 'CONS B', 'SHIPPER B')",
            "INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS) VALUES "
            "(8, 'SE/0020', 'SE', '2023-03-05', 'U')",
            "INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, MAWB_NO) VALUES "
            "(7, 'AE/0001', 'AE', '2023-03-02', 'C', 'M-777')",
            "INSERT INTO S_AIRDET (JOB_KEY, SLNO, HAW_NO, GROSS_WT, NO_OF_PACKAGES, CONSIGNEE) VALUES "
            "(7, 1, 'H-1', 20, 2, 'AIR CONS')",
            "INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, JOB_TYPE, JOB_KEY, HOUSE_KEY, JOB_NO, "
            "JOB_DATE, MASTER_NO, HOUSE_NO, TOTAL_AMOUNT, EXCH_RATE, TRAN_STATUS, GROSS_WT) VALUES "
            "(1, 501, '2023-03-10', 1, 'AE', 7, 1, 'AE/0001', '2023-03-02', 'M-777', 'H-1', 100, 0.377, 'A', 20)",
            "INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, JOB_TYPE, JOB_KEY, HOUSE_KEY, JOB_NO, "
            "JOB_DATE, MASTER_NO, HOUSE_NO, TOTAL_AMOUNT, EXCH_RATE, TRAN_STATUS, GROSS_WT) VALUES "
            "(2, 502, '2023-03-11', 11, 'AE', 7, 1, 'AE/0001', '2023-03-02', 'M-777', 'H-1', 100, 0.377, 'A', 0)",
            "INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, JOB_TYPE, JOB_KEY, HOUSE_KEY, JOB_NO, "
            "JOB_DATE, TOTAL_AMOUNT, EXCH_RATE, TRAN_STATUS) VALUES "
            "(3, 503, '2023-03-12', 1, 'SE', 7, 1, 'SE/0010', '2023-03-01', 10.005, 3.6725, 'U')",
            "INSERT INTO S_INVDET (INV_KEY, SL_KEY, NARRATION, TOTAL) VALUES (1, 1, 'AIR FREIGHT LINE', 100)",
            "INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS, CONSKEY) VALUES ('SE', 'SE/0010', 'O', 0)",
            "INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS, CONSKEY) VALUES ('SE', 'SE/0020', 'U', 0)",
            "INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS, CONSKEY) VALUES ('AE', 'AE/0001', 'C', 0)",
            "INSERT INTO S_SHIPCUSTOMER (SHIPCUSTKEY, CUSTNAME) VALUES (901, 'SHIPPER A')",
            "UPDATE S_SEADET SET SHIPPER_KEY = 901 WHERE JOB_KEY = 7 AND SLNO = 1",
            "INSERT INTO S_JOBNO (FIN_YR_CODE, JOB_TYPE, JOB_NO, PREFIX, JOB_DESC) VALUES (1, 'A7', 0, 'A7/', 'Air Courier')",
            "INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, FLIGHT_DATE) VALUES "
            "(9, 'A7/0001', 'A7', '2023-04-01', 'O', '2023-04-02')",
        };
        // Run one by one in the order of the array, as later rows refer to earlier ones.
        for (const char* row : rows)
            platform::db::execute(db, row);
    };
    return options;
}

// Starts each test on its own program with the company above. The sign-in check, the ledger check
// at the end, and the opening and printing of dialogs come from the base fixture.
class ShippingRegistersTest : public ReportDialogFixture
{
protected:
    // The rows have to be handed over here, because the base class constructs the program session
    // from these options before SetUp runs.
    ShippingRegistersTest() : ReportDialogFixture(withJobsAndInvoices()) {}
    // Picks an entry as a user would. Qt emits activated only for a user's choice and not for
    // setCurrentIndex, so the signal is emitted by hand; without it a dialog that listens to it
    // would not refresh what depends on the box.
    static void choose(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text);
        // findText gives -1 when no entry matches exactly, case included. The assertion then
        // leaves this helper but not the test, which goes on with the old choice after the failure
        // is recorded.
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
};

// Prints the summary, then the detail, then a range without invoices, all from one dialog. The
// report handed to print must be the one the chosen option produces, because print reads the PDF's
// name from that object.
TEST_F(ShippingRegistersTest, DailySalesSignsCreditNotesAndTheDetailListsInvoicesWithTheirLines)
{
    auto* dialog = open<TS_DailySalesRptDlgForm>(304);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->cxDtFrom->value(), QDate(2023, 1, 1));
    // The summary report lives in the shared registers object, while the detail report further
    // down belongs to the dialog.
    ShippingRegisters& registers = dmShippingRegisters();
    auto [shown, text] = print(dialog->cxbtnExecute, *registers.RptDailySales);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    // The invoice gives 100 x 0.377 = 37.700 and the credit note the same with a minus, so the
    // amounts total 0.000; the weights are 20 and 0, hence 20.00.
    contains(text, {"DAILY SALES REPORT", "From 01/01/2023 To 31/12/2023", "AIR EXPORT", "INV 501", "CN 502", "37.700",
                    "-37.700", "Grant Total : 20.00 0.000"});
    // Invoice 503 is in the range but cancelled, so it must not appear.
    contains(text, {"503"}, false);

    dialog->cxRadioGroup1[1]->setChecked(true);
    // std::tie assigns to the two names bound by the first print, so each later print replaces
    // both the messages and the text.
    std::tie(shown, text) = print(dialog->cxbtnExecute, *dialog->rptSalesReport);
    contains(text, {"SALES REPORT", "501", "AIR FREIGHT LINE", "37.70"});
    // The credit note is in the summary but not in the detail, which lists invoices.
    contains(text, {"502"}, false);

    dialog->cxRadioGroup1[0]->setChecked(true);
    // All the invoices are dated in March, so a range starting in June finds none.
    dialog->cxDtFrom->setValue(QDate(2023, 6, 1));
    std::tie(shown, text) = print(dialog->cxbtnExecute, *registers.RptDailySales);
    EXPECT_EQ(shown, QStringList{"Sorry !!! No Records Found."});
    // print clears the file name before it clicks, so an empty text means that this click wrote no
    // PDF and not that an older one was read.
    EXPECT_TRUE(text.isEmpty());
}

// Runs one dialog through several pairs of job type and status. Each case sets both, so nothing
// depends on what the case before it left chosen.
TEST_F(ShippingRegistersTest, JobStatusShowsVolumesInvoicesAndTheChosenStatuses)
{
    auto* dialog = open<TS_JobStatRptDlgForm>(309);
    ASSERT_NE(dialog, nullptr);
    ShippingRegisters& registers = dmShippingRegisters();
    struct Case
    {
        // The text of the entry in the job type box, not the two-letter code stored with the job.
        const char* type;
        int status;  // "Open Jobs", "Closed Jobs", "Both"
        // Texts the printed report must contain; those in absent must not occur anywhere in it.
        std::initializer_list<const char*> shown;
        std::initializer_list<const char*> absent;
    };
    // With both statuses the cancelled SE/0020 is listed too, and with open jobs it is gone.
    // HBL-A's measurement '12.5' prints as 12.500, while '12 cbm' of HBL-B is expected as 0.000.
    // The air case must not show 503: that invoice has job key 7 as well, but it is the sea job's.
    const Case cases[] = {
        {"Sea Export", 2, {"JOB STATUS REPORT", "SE/0010", "MBL-0010", "HBL-A", "12.500", "HBL-B", "0.000", "SE/0020", "503"},
         {"AE/0001"}},
        {"Sea Export", 0, {"SE/0010"}, {"SE/0020"}},
        {"Air Export", 1, {"AE/0001", "M-777", "H-1", "501", "37.700", "-37.700"}, {"SE/0010", "503"}},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message. Both sea cases carry the same name, so the status
        // has to be told from the expected texts.
        SCOPED_TRACE(c.type);
        choose(dialog->cxLkpCBDept, QLatin1String(c.type));
        // The status is used directly as the index of the radio button, so its numbers must follow
        // the order of the buttons.
        dialog->cxRgJType[size_t(c.status)]->setChecked(true);
        const auto [shown, text] = print(dialog->cxbtnExecute, *registers.RptJobStat);
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        contains(text, c.shown);
        contains(text, c.absent, false);
    }
}

// Checks the selection first, by calling OpenJobNAcc directly for each mode and status, and then
// the dialog and its printout. The direct calls show the exact rows, which the text of a PDF
// cannot.
TEST_F(ShippingRegistersTest, JobsNotInvoicedMatchTheInvoicesJobTypeAndNeverCountCancelledInvoices)
{
    auto* dialog = open<TS_JobNAccRptDlgForm>(305);
    ASSERT_NE(dialog, nullptr);
    ShippingRegisters& registers = dmShippingRegisters();
    using Status = ShippingRegisters::Status;
    struct Case
    {
        // True gives the mode with one row per house and the shipper from the linked shipping
        // customer; false gives the mode that goes by department rows and the shipper's text.
        bool singleBl;
        Status status;
        QStringList rows;  // job number and shipper of each row
    };
    // The air export job is invoiced; the sea job of the same key is not (its one invoice is
    // cancelled). One row per house names the house's shipping customer; the other mode lists the
    // jobs with a department row, by the shipper's text.
    const Case cases[] = {
        {true, Status::All, {"A7/0001 ", "SE/0010 SHIPPER A", "SE/0010 ", "SE/0020 "}},
        {true, Status::Open, {"A7/0001 ", "SE/0010 SHIPPER A", "SE/0010 "}},
        {true, Status::Closed, {}},
        {false, Status::All, {"SE/0010 SHIPPER A", "SE/0010 SHIPPER B"}},
        {false, Status::Closed, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.singleBl << " " << int(c.status));
        // The return value tells whether rows were found, so it must be false exactly for the
        // cases that expect none.
        EXPECT_EQ(registers.OpenJobNAcc(c.singleBl, QDate(2023, 1, 1), QDate(2023, 12, 31), c.status), !c.rows.isEmpty());
        QStringList rows;
        // Both fields are trimmed, but the space between them stays. A row without a shipper
        // therefore ends in a space, as the expected 'A7/0001 ' does.
        for (registers.cdsJobNAcc.First(); !registers.cdsJobNAcc.Eof(); registers.cdsJobNAcc.Next())
            rows << registers.cdsJobNAcc.FieldByName("JOB_NO").AsString().trimmed() + " " +
                        registers.cdsJobNAcc.FieldByName("SHIPPER").AsString().trimmed();
        // Joined into one string, so that the order and the number of rows are compared as well,
        // and a failure prints both lists in readable form.
        EXPECT_EQ(rows.join('|').toStdString(), c.rows.join('|').toStdString());
    }

    EXPECT_EQ(dialog->cxDtFrom->value(), QDate(2023, 1, 1));
    dialog->cxDtTo->setValue(QDate(2023, 12, 31));
    dialog->cxRgStat[0]->setChecked(true);
    auto [shown, text] = print(dialog->cxbtnExecute, *registers.RptJobNAcc);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    // SHIPPER B is stored only as text on the house, so its presence shows that the dialog starts
    // in the mode that goes by department rows.
    contains(text, {"JOB LIST NOT INVOICED", "Job Status-All Jobs", "Sea Export", "SE/0010", "MBL-0010", "SHIPPER B"});
    // The air job is left out as invoiced, and SE/0020 as it is in the direct calls for this mode.
    contains(text, {"AE/0001", "SE/0020"}, false);
    // The closed jobs: the only one is invoiced, so the dialog shows its message and writes no
    // PDF.
    dialog->cxRgStat[2]->setChecked(true);
    std::tie(shown, text) = print(dialog->cxbtnExecute, *registers.RptJobNAcc);
    EXPECT_EQ(shown, QStringList{"Sorry !!! No Records Found."});
    EXPECT_TRUE(text.isEmpty());
}

// Prints the job list with the built-in layout, saves a template and prints the same selection
// again, so that any difference comes from the template. The customer performance dialog follows,
// with all shippers, with one, and with a job type it has no report for.
TEST_F(ShippingRegistersTest, JobListAndCustomerPerformancePrintAndATemplateReplacesTheBuiltInLayout)
{
    auto* list = open<TS_JobListRptDlgForm>(301);
    ASSERT_NE(list, nullptr);
    ShippingRegisters& registers = dmShippingRegisters();
    choose(list->cxLkpCbDepartment, "Sea Export");
    // The page with the date range, which is filled in next. The test of the air courier type
    // stays on the first page and selects by job number instead.
    list->cxpgRpts->setCurrentIndex(1);
    list->cxDtJFrom->setValue(QDate(2023, 1, 1));
    list->cxDtJTo->setValue(QDate(2023, 12, 31));
    auto [shown, text] = print(list->cxbtnExecute, *registers.RptSeaJobList);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    // The stored status O is printed as the word Open.
    contains(text, {"Sea Export", "SE/0010", "HBL-A", "HBL-B", "Open"});

    // A layout with a single label and no field of the job, so the printed text can tell without
    // doubt which layout was used.
    report::ReportLayout own;
    own.name = QStringLiteral("Job List - Sea Import");
    // Ties the layout to the data of the sea job list, so that the detail band has rows to repeat
    // for.
    own.pipeline = QStringLiteral("PlSeaJobList");
    own.detail.heightMm = 6;
    own.detail.add<report::LabelComponent>(QStringLiteral("lblOwn"), QRectF(0, 0, 100, 5)).text = QStringLiteral("OUR OWN LIST");
    // The folder may not exist yet on a scratch company, and the template could not be written
    // without it.
    QDir().mkpath(gvSPReportsPath);
    // The file is named in lower case although the layout's name is not, and after Sea Import
    // although the list printed is Sea Export. The next print passes only if the program finds the
    // template in spite of both.
    report::saveTemplate(own, gvSPReportsPath + QStringLiteral("/job list - sea import.rtm"));
    std::tie(shown, text) = print(list->cxbtnExecute, *registers.RptSeaJobList);
    contains(text, {"OUR OWN LIST"});
    // A house number would mean that the built-in layout was still used or had been printed as
    // well.
    contains(text, {"HBL-A"}, false);

    auto* performance = open<TS_CustPerfomRptDlgForm>(302);
    ASSERT_NE(performance, nullptr);
    choose(performance->cxLkpCBDepartment, "Sea Export");
    performance->cxDtFrom->setValue(QDate(2023, 1, 1));
    performance->cxDtTo->setValue(QDate(2023, 12, 31));
    std::tie(shown, text) = print(performance->cxbtnExecute, *registers.RptCustPerformExp);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    // One group per shipper: the two houses of SE/0010 have different shippers, so one job appears
    // under both headings.
    contains(text, {"Shipper : SHIPPER A", "Shipper : SHIPPER B", "CONS A", "12.500", "From 01/01/2023 To 31/12/2023"});

    // For an export type this box offers shippers, whatever its name says. Choosing one must
    // remove the other shipper together with that shipper's consignee.
    choose(performance->cxExtLkpcbConsingnee, "SHIPPER A");
    std::tie(shown, text) = print(performance->cxbtnExecute, *registers.RptCustPerformExp);
    contains(text, {"Shipper : SHIPPER A", "CONS A"});
    contains(text, {"SHIPPER B", "CONS B"}, false);

    // A type outside the performance families prints nothing and says nothing.
    choose(performance->cxLkpCBDepartment, "Air Courier");
    std::tie(shown, text) = print(performance->cxbtnExecute, *registers.RptCustPerformExp);
    // Differs from a range without rows, where the daily sales and not invoiced dialogs show a
    // message: here both the messages and the text must be empty.
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(text.isEmpty());
}

// The type A7 is neither import nor export, so its job must be found by its own type and printed
// without a heading borrowed from either side.
TEST_F(ShippingRegistersTest, AnAirTypeOfNoSettledSideListsItsAirJobsUnderTheLayoutsOwnDepartment)
{
    auto* list = open<TS_JobListRptDlgForm>(301);
    ASSERT_NE(list, nullptr);
    choose(list->cxLkpCbDepartment, "Air Courier");
    // A count of 1 shows that the export job AE/0001 is not offered. It is an assertion because
    // the choice of entry 0 below needs that entry to exist.
    ASSERT_EQ(list->cxExtLkpcbFjobno->count(), 1) << "the air jobs of type A7";
    EXPECT_EQ(list->cxExtLkpcbFjobno->currentText(), "A7/0001");
    // The first box already stands on the job; setting the second to the same entry makes the
    // range run from A7/0001 to A7/0001.
    list->cxExtLkpcbTjobno->setCurrentIndex(0);
    ShippingRegisters& registers = dmShippingRegisters();
    auto [shown, text] = print(list->cxbtnExecute, *registers.RptAirJobList);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    // 02/04/2023 is the flight date of 2 April with the day first; the job itself is dated 1
    // April.
    contains(text, {"A7/0001", "02/04/2023", "Open"});
    contains(text, {"Air Import", "Air Export", "AE/0001"}, false);
}

} // namespace

namespace {

// The registers whose rows their dialogs select: each filled with rows of the company, printed
// through the program's report output to PDF and read back with its figures and totals.
TEST_F(ShippingRegistersTest, TonnageJobChargesAndWaybillStockRegistersPrintTheirRowsAndTotals)
{
    ShippingRegisters& registers = dmShippingRegisters();
    // One register to print: the report, the data set it draws from, the query that fills the data
    // set and the texts expected in the PDF.
    struct Case
    {
        const char* title;
        // Borrowed from the registers object, which keeps ownership; the pointers are valid as
        // long as it lives.
        report::Report* report;
        // The two job charges cases share one data set, so it must be closed and filled anew for
        // each of them.
        platform::db::ClientDataSet* rows;
        // Has to deliver the column names the layout prints. Where no table holds suitable rows,
        // constants are selected from RDB$DATABASE, Firebird's one-row system table.
        const char* select;
        std::initializer_list<const char*> shown;
    };
    // The totals show that sums are taken before rounding: each sea house has 10.01 x 3.6725 =
    // 36.761725, printed as 36.762, and the two give 73.52345, printed as 73.523 and not 73.524.
    // Packages are 5 + 3 = 8 and weights 100 + 50 = 150. In the job charges, SE/0010 sells for
    // 1000.005 + 45.5 = 1,045.505, and the 30 of SE/0020 brings the grand total to 1,075.505.
    const Case cases[] = {
        {"Tonnage", registers.RptTonnageAir.get(), &registers.cdsTonnageAir,
         "SELECT H.JOB_DATE, H.JOB_NO, H.MAWB_NO AS MASTER_NO, D.HAW_NO AS HOUSE_NO, D.CONSIGNEE, "
         "CAST('DUBAI' AS VARCHAR(30)) AS ORIGIN, CAST('LONDON' AS VARCHAR(30)) AS DESTINATION, "
         "D.NO_OF_PACKAGES AS PACKAGES, D.GROSS_WT, CAST(20.5 AS DOUBLE PRECISION) AS CHARGABLE_WT, "
         "CAST('501,502' AS VARCHAR(40)) AS INVOICE_NOS, "
         "(SELECT SUM(CASE WHEN I.TRAN_CODE IN (1, 21) THEN 1 ELSE -1 END * I.TOTAL_AMOUNT * I.EXCH_RATE) "
         "FROM S_INVHDR I WHERE I.JOB_NO = H.JOB_NO AND I.TRAN_CODE = 1) AS AMOUNT "
         "FROM S_AIRHDR H JOIN S_AIRDET D ON D.JOB_KEY = H.JOB_KEY WHERE H.JOB_NO = 'AE/0001'",
         {"TONNAGE REPORT", "Master BL/AWB", "Chargeable Wt", "AE/0001", "M-777", "H-1", "AIR CONS", "DUBAI", "LONDON",
          "501,502", "20.000", "20.500", "37.700", "Total :", "From: 01/01/2023 To: 31/12/2023"}},
        {"Tonnage", registers.RptTonnageSea.get(), &registers.cdsTonnageSea,
         "SELECT H.JOB_DATE, H.JOB_NO, D.BL_NO AS MASTER_NO, D.BL_NO AS HOUSE_NO, D.CONSIGNEE, "
         "CAST('JEBEL ALI' AS VARCHAR(30)) AS ORIGIN, CAST('MUMBAI' AS VARCHAR(30)) AS DESTINATION, "
         "D.NO_PACKAGES AS PACKAGES, D.GROSS_WT, D.GROSS_WT AS CHARGABLE_WT, CAST('' AS VARCHAR(40)) AS INVOICE_NOS, "
         "CAST(10.01 * 3.6725 AS DOUBLE PRECISION) AS AMOUNT "
         "FROM S_SEAHDR H JOIN S_SEADET D ON D.JOB_KEY = H.JOB_KEY WHERE H.JOB_KEY = 7 ORDER BY D.SLNO",
         {"TONNAGE REPORT", "SE/0010", "HBL-A", "HBL-B", "CONS A", "CONS B", "JEBEL ALI", "36.762", "Total : 8 150.000 "
                                                                                                     "150.000 73.523"}},
        {"Tonnage", registers.RptTonnageMisc.get(), &registers.cdsTonnageMisc,
         "SELECT CAST('2023-04-03' AS DATE) AS JOB_DATE, CAST('MI/0001' AS VARCHAR(15)) AS JOB_NO, "
         "CAST('TRUCK-9' AS VARCHAR(20)) AS MASTER_NO, CAST('CMR-1' AS VARCHAR(20)) AS HOUSE_NO, "
         "CAST('LAND CONS' AS VARCHAR(60)) AS CONSIGNEE, CAST('SHARJAH' AS VARCHAR(30)) AS ORIGIN, "
         "CAST('MUSCAT' AS VARCHAR(30)) AS DESTINATION, CAST(4 AS DOUBLE PRECISION) AS PACKAGES, "
         "CAST(1250.5 AS DOUBLE PRECISION) AS GROSS_WT, CAST(1250.5 AS DOUBLE PRECISION) AS CHARGABLE_WT, "
         "CAST('77' AS VARCHAR(40)) AS INVOICE_NOS, CAST(-10.005 AS DOUBLE PRECISION) AS AMOUNT FROM RDB$DATABASE",
         {"TONNAGE REPORT", "MI/0001", "TRUCK-9", "CMR-1", "LAND CONS", "SHARJAH", "MUSCAT", "1,250.500", "-10.005"}},
        {"Job Charges", registers.RptJobCharges.get(), &registers.cdsJobCharges,
         "SELECT CAST('SE/0010' AS VARCHAR(15)) AS JOB_NO, CAST('2023-03-01' AS DATE) AS JOB_DATE, "
         "CAST('OCEAN FREIGHT' AS VARCHAR(40)) AS CHARGENAME, CAST('MAIN LEG' AS VARCHAR(60)) AS NARRATION, "
         "CAST(800 AS DOUBLE PRECISION) AS BUYAMOUNT, CAST(1000.005 AS DOUBLE PRECISION) AS SELLAMOUNT, "
         "CAST(200.005 AS DOUBLE PRECISION) AS PROFIT FROM RDB$DATABASE UNION ALL "
         "SELECT 'SE/0010', CAST('2023-03-01' AS DATE), 'THC', '', 50, 45.5, -4.5 FROM RDB$DATABASE UNION ALL "
         "SELECT 'SE/0020', CAST('2023-03-05' AS DATE), 'DOCUMENTATION', '', 10, 30, 20 FROM RDB$DATABASE",
         {"JOB CHARGES", "Job No : SE/0010", "OCEAN FREIGHT", "MAIN LEG", "THC", "-4.500", "Job Total 850.000 1,045.505 "
                                                                                          "195.505",
          "Job No : SE/0020", "DOCUMENTATION", "Grand Total 860.000 1,075.505 215.505"}},
        {"Job Charges Summary", registers.RptJobchargesSumm.get(), &registers.cdsJobCharges,
         "SELECT CAST('SE/0010' AS VARCHAR(15)) AS JOB_NO, CAST('2023-03-01' AS DATE) AS JOB_DATE, "
         "CAST('SHIPPER A' AS VARCHAR(60)) AS AC_NAME, CAST(850 AS DOUBLE PRECISION) AS BUYAMOUNT, "
         "CAST(1045.505 AS DOUBLE PRECISION) AS SELLAMOUNT, CAST(195.505 AS DOUBLE PRECISION) AS PROFIT "
         "FROM RDB$DATABASE UNION ALL SELECT 'AE/0001', CAST('2023-03-02' AS DATE), 'AIR CONS', 100, 90, -10 "
         "FROM RDB$DATABASE",
         {"JOB CHARGES SUMMARY", "SE/0010", "SHIPPER A", "AE/0001", "-10.000", "Grand Total 950.000 1,135.505 185.505"}},
        {"AWB Stock Report", registers.RptAWBStock.get(), &registers.cdsAWBStock,
         "SELECT CAST(3 AS INTEGER) AS ASTKEY, CAST('2023-02-01' AS DATE) AS ASTDATE, CAST('1234' AS VARCHAR(10)) AS MNO, "
         "CAST('5670' AS VARCHAR(10)) AS RNO, CAST('1' AS VARCHAR(2)) AS CDIGIT, CAST('176' AS VARCHAR(5)) AS IATACODE, "
         "CAST(2 AS INTEGER) AS NOOFAWB, CAST(1 AS INTEGER) AS SLKEY, CAST('176-12345670' AS VARCHAR(20)) AS MAWBNO, "
         "CAST('2023-03-02' AS DATE) AS ISSUE_DATE, CAST('AE/0001' AS VARCHAR(15)) AS JOB_NO, "
         "CAST('GULF AGENT' AS VARCHAR(60)) AS AGENTNAME, CAST('USED' AS VARCHAR(60)) AS REMARKS FROM RDB$DATABASE "
         "UNION ALL SELECT 3, CAST('2023-02-01' AS DATE), '1234', '5670', '1', '176', 2, 2, '176-12345681', NULL, NULL, "
         "NULL, NULL FROM RDB$DATABASE",
         {"AWB STOCK", "Batch : 3", "Receipt Date : 01/02/2023", "Middle No : 1234", "Running No : 5670",
          "IATA Code : 176", "No of AWB's : 2", "176-12345670", "02/03/2023", "GULF AGENT", "USED", "176-12345681"}},
    };
    for (const Case& c : cases) {
        // Uses the layout's name, because three of the cases share the title Tonnage.
        SCOPED_TRACE(c.report->layout().name.toStdString());
        // Closed before its connection and query are changed, as the data set may still be open
        // from other use.
        c.rows->Close();
        c.rows->SetConnection(session.database());
        c.rows->SetCommandText(QLatin1String(c.select));
        c.rows->Open();
        // The heading, the device and the file name are all set on the report that Load returns,
        // which is also the one printed.
        report::Report& report = registers.Load(*c.report);
        // Done by hand because no dialog is involved here that would fill in the period.
        SetReportComponentText(QStringLiteral("lblHeading"), QStringLiteral("From: 01/01/2023 To: 31/12/2023"), report);
        report.device = report::devices::Pdf;
        // Cleared so that a name found after printing can only come from this print.
        report.fileName.clear();
        // The lambda captures by reference, which is sound because runAsUserAction returns the
        // messages shown, so the print is over by then.
        const QStringList shown = session.runAsUserAction([&report, &c] { PrintReport(report, QLatin1String(c.title), false); });
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        // Without the file there is nothing to read, so the test stops here and the remaining
        // cases do not run.
        ASSERT_TRUE(QFile::exists(report.fileName));
        // The dash makes pdftotext write to its output instead of a file. simplified() turns each
        // run of spaces and line breaks into one space, which is why a whole total line can be
        // expected as one string.
        const QString text = testkit::runTool("pdftotext", {"-layout", report.fileName, "-"}).out.simplified();
        contains(text, c.shown);
        // Leaves the data set closed for the next case, which may use the same one with other
        // columns.
        c.rows->Close();
    }
}

} // namespace
