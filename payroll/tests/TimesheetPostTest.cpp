// The timesheet posting screen (form 20200205) in the program's main window: January's
// timesheets summed per employee (overtime at his own factor, annual leave on basic and
// allowance, other leave on basic, the fixed pay), an edited amount posted as edited, a second
// posting replacing the first and leaving hand-entered items alone, a posting that fails half-way
// posting nothing, overtime and leave on one component kept as one net row, a closed payroll
// refused; the payroll run then pays the posted items, and the ledger stays consistent.
#include "TimesheetSession.h"

#include "app/MainForm.h"
#include "app/base/PrintPreviewForm.h"
#include "payroll/E_PayrollProcess.h"
#include "payroll/E_TimesheetPost.h"
#include "payroll/TimesheetPosting.h"
#include "platform/ui/DataGrid.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/Workstations.h"

#include <QComboBox>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using namespace payrolltest;
using platform::db::ClientDataSet;

// Joins the messages a screen showed. No messages give an empty string, so comparing with ""
// asserts that nothing was shown.
std::string text(const QStringList& shown)
{
    return shown.join('|').toStdString();
}

// Google Test builds a new fixture for each test, so each starts from SetUp's sheets and a newly
// opened screen. The tests compare two views: shown() reads the summary held by the screen,
// items() the rows stored in E_PAYTRANS. An edit reaches the first at once and the second only
// through btnPost.
class TimesheetPostTest : public ::testing::Test, public TimesheetSession
{
protected:
    // A failed ASSERT here leaves SetUp and Google Test then skips the test body, so the tests may
    // use screen without a null check.
    void SetUp() override
    {
        ASSERT_TRUE(ready()) << text(session.messages());
        // January's sheets: ALI 3.5 hours overtime, a day of annual leave and a short day (a
        // quarter of a leave day); BADER a day of sick leave and overtime without a factor; a
        // February row and DANA (not on the list) left out.
        for (const char* row :
             {"insert into E_TIMESHEET (TS_DATE, AC_CODE, DEPTCODE, TOTAL_HRS, OT_HRS, LEAVE_ID) values "
              "('2023-01-02', '1205A001', 'ADM', '10:00', '02:00', 0)",
              "insert into E_TIMESHEET (TS_DATE, AC_CODE, DEPTCODE, TOTAL_HRS, OT_HRS, LEAVE_ID) values "
              "('2023-01-03', '1205A001', 'ADM', '09:30', '01:30', 0)",
              "insert into E_TIMESHEET (TS_DATE, AC_CODE, DEPTCODE, LEAVE_ID, LEAVE_DAYS) values "
              "('2023-01-04', '1205A001', 'ADM', 1, 1)",
              "insert into E_TIMESHEET (TS_DATE, AC_CODE, DEPTCODE, TOTAL_HRS, LEAVE_HRS, LEAVE_ID, LEAVE_DAYS) values "
              "('2023-01-05', '1205A001', 'ADM', '06:00', '02:00', 0, 0.25)",
              "insert into E_TIMESHEET (TS_DATE, AC_CODE, DEPTCODE, LEAVE_ID, LEAVE_DAYS) values "
              "('2023-01-02', '1205B001', 'ADM', 2, 1)",
              "insert into E_TIMESHEET (TS_DATE, AC_CODE, DEPTCODE, TOTAL_HRS, OT_HRS, LEAVE_ID) values "
              "('2023-01-09', '1205B001', 'ADM', '12:00', '04:00', 0)",
              "insert into E_TIMESHEET (TS_DATE, AC_CODE, DEPTCODE, TOTAL_HRS, OT_HRS, LEAVE_ID) values "
              "('2023-02-01', '1205A001', 'ADM', '12:00', '04:00', 0)",
              "insert into E_TIMESHEET (TS_DATE, AC_CODE, DEPTCODE, TOTAL_HRS, OT_HRS, LEAVE_ID) values "
              "('2023-01-02', '1205D001', 'ADM', '12:00', '04:00', 0)"})
            timesheetSql(QString::fromLatin1(row));
        screen = open();
        ASSERT_NE(screen, nullptr);
    }
    // Returns null when the form is not of the expected class, which SetUp turns into a fatal
    // failure. ASSERT macros cannot be used in a function that returns a value, hence the EXPECT.
    TE_TimesheetPostForm* open()
    {
        const testkit::ProgramSession::Opened opened = session.openForm(QStringLiteral("E"), 20200205, "Post Timesheet");
        EXPECT_TRUE(opened.messages.isEmpty()) << text(opened.messages);
        auto* shown = qobject_cast<TE_TimesheetPostForm*>(opened.screen);
        if (shown)
            shown->cxLkpPeriod->setCurrentIndex(0);
        return shown;
    }
    // The dataset belongs to the screen's own posting object, so an amount changed through it is
    // what the next click on btnPost posts.
    ClientDataSet& summary() { return screen->Posting().cdsSummary; }
    // The summary: employee/department/hours/leave days/salary/allowance/overtime/leave/other/net.
    QString shown()
    {
        QStringList lines;
        for (summary().First(); !summary().Eof(); summary().Next()) {
            // An empty text becomes "-", which keeps a missing amount apart from a zero: BADER's
            // allowance shows as - but his leave hours as 0.00.
            const auto f = [this](const char* name) {
                const QString value = summary().FieldByName(QLatin1String(name)).DisplayText();
                return value.isEmpty() ? QStringLiteral("-") : value;
            };
            lines << f("EMPNAME") + "/" + f("DEPTNAME") + "/" + f("TOTAL_HRS") + "," + f("OT_HRS") + "," + f("LEAVE_HRS") +
                         "/" + f("LEAVE_DAYS") + "/" + f("SALARY_AMT") + "/" + f("ALLOWANCE_AMT") + "/" + f("OT_AMT") +
                         "/" + f("DED_AMT") + "/" + f("OTHER_DED_AMT") + "/" + f("NET_AMOUNT");
        }
        return lines.join(" | ");
    }
    // January's items: employee/component/amount/narration/posting mark, by number.
    QString items()
    {
        // Reads the stored rows by SQL rather than through the screen, so a posting that was
        // rolled back leaves no trace here. The order by number puts the hand-entered items ahead
        // of the posted ones.
        QSqlQuery rows = platform::db::execute(session.database(),
                                               "select AC_CODE, PAYMENTID, AMOUNT, NARRATION, TSPOSTING from E_PAYTRANS "
                                               "where FIN_YR_CODE = 1 and PERIOD = 1 order by SLNO");
        QStringList lines;
        // Amounts are written with up to ten significant digits and no trailing zeros: -27.60
        // reads -27.6, while 1234.5678 keeps its four decimals.
        while (rows.next())
            lines << rows.value(0).toString().trimmed() + "/" + rows.value(1).toString() + "/" +
                         QString::number(rows.value(2).toDouble(), 'g', 10) + "/" + rows.value(3).toString() + "/" +
                         rows.value(4).toString();
        return lines.join(" | ");
    }
    // Post() puts the edit into the dataset only. The ASSERT leaves just this helper, so with an
    // unknown employee the calling test goes on, already marked as failed.
    void setAmount(const char* employee, const char* field, double amount)
    {
        ASSERT_TRUE(summary().Locate("AC_CODE", QString::fromLatin1(employee)));
        summary().Edit();
        summary().FieldByName(QLatin1String(field)).SetValue(amount);
        summary().Post();
    }

    TE_TimesheetPostForm* screen = nullptr;
};

// Two items with posting mark 0 that are there before any posting. Each expected list begins with
// them unchanged, because a posting may replace only rows marked 1.
constexpr const char* HandItems = "1205C001/5/20.0006/Sales target/0 | 1205D001/3/33.3333/Leave 1 day/0";

TEST_F(TimesheetPostTest, TheMonthIsSummedPostedAgainAsEditedAndPaidByTheRun)
{
    EXPECT_EQ(screen->windowTitle(), "Post Timesheet");
    EXPECT_EQ(screen->cxLkpPeriod->currentText(), "January 2023");
    // Printing needs a processed summary, so its button waits for btnProcess; posting depends on
    // the month being open, so btnPost is enabled already.
    EXPECT_FALSE(screen->btnPrint->isEnabled());
    EXPECT_TRUE(screen->btnPost->isEnabled());
    ASSERT_EQ(text(click(screen->btnProcess)), "");
    EXPECT_TRUE(screen->btnPrint->isEnabled());
    // ALI: 1234.567 / 30 / 8 x 3.5 x 1.25 = 22.51; annual leave (1234.567 + 10.005) / 31 = 40.15
    // and a quarter day 1234.567 x 0.25 / 31 = 9.96. BADER: sick leave 10.005 / 31 = 0.32.
    EXPECT_EQ(shown().toStdString(), "ALI/ADMINISTRATION/25.50,3.50,2.00/1.25/1234.567/10.005/22.510/50.110/12.346/1204.626 | "
                       "BADER/ADMINISTRATION/12.00,4.00,0.00/1.00/10.005/-/-/0.320/5.500/4.185");
    EXPECT_EQ(screen->cxGrid1->summaryText("NET_AMOUNT").toStdString(), "1208.811");
    EXPECT_EQ(screen->cxGrid1->groupFields(), QStringList{"DEPTNAME"});

    EXPECT_EQ(text(click(screen->btnPost)), "Posted to Additions / Deductions");
    // Overtime goes to component 6 and the leave deduction to component 3, both stored as positive
    // amounts. BADER has no overtime amount and so gets no row for component 6.
    EXPECT_EQ(items().toStdString(), (QString(HandItems) + " | 1205A001/6/22.51/Overtime/1 | 1205A001/3/50.11/Leave Deduction/1 | "
                                            "1205B001/3/0.32/Leave Deduction/1").toStdString());
    EXPECT_EQ(count("select count(*) from E_TSSUMMARY"), 0) << "the summary is never stored";

    // An amount edited in the grid is posted as edited, and the second posting replaces the first.
    setAmount("1205A001", "OT_AMT", 1234.5678);
    setAmount("1205B001", "DED_AMT", 10.005);
    EXPECT_EQ(text(click(screen->btnPost)), "Posted to Additions / Deductions");
    // Edited amounts are not rounded again: 10.005 keeps its third decimal. ALI's untouched 50.11
    // is posted once more, and three marked rows remain, not six.
    EXPECT_EQ(items().toStdString(), (QString(HandItems) + " | 1205A001/6/1234.5678/Overtime/1 | 1205A001/3/50.11/Leave Deduction/1 | "
                                            "1205B001/3/10.005/Leave Deduction/1").toStdString());

    // The payroll run pays them with the month's other items.
    const testkit::ProgramSession::Opened run = session.openForm(QStringLiteral("E"), 20200201);
    auto* process = qobject_cast<TE_PayrollProcessForm*>(run.screen);
    ASSERT_NE(process, nullptr) << text(run.messages);
    ASSERT_EQ(text(clickYes(process->cxBtnGenerate)), "Generate Payroll for January 2023?");
    // The deduction stored as 50.11 becomes negative on the payslip and the overtime stays
    // positive; one row of each makes 2.
    EXPECT_EQ(count("select count(*) from E_PAYSLIP where FIN_YR_CODE = 1 and PERIOD = 1 and AC_CODE = '1205A001' and "
                    "((PAYMENTID = 6 and AMOUNT = 1234.5678) or (PAYMENTID = 3 and AMOUNT = -50.11))"),
              2);
    EXPECT_EQ(count("select count(*) from E_PAYSLIP where FIN_YR_CODE = 1 and PERIOD = 1 and AC_CODE = '1205B001' and "
                    "PAYMENTID = 3 and AMOUNT = -10.005"),
              1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(TimesheetPostTest, OvertimeAndLeaveOnOneComponentArePostedAsTheirNetWithBothInTheNarration)
{
    // Overtime Pay (6) is an addition: it pays the overtime less the deduction.
    platform::db::execute(session.database(), "update E_SETTINGS set LEAVE_PAYMENTID = 6");
    ASSERT_EQ(text(click(screen->btnProcess)), "");
    EXPECT_EQ(text(click(screen->btnPost)), "Posted to Additions / Deductions");
    // For ALI 22.51 - 50.11 = -27.60, with both parts in the narration. BADER has only the
    // deduction, so his row keeps the plain narration; it is negative because component 6 adds to
    // the pay.
    EXPECT_EQ(items().toStdString(),
              (QString(HandItems) + " | 1205A001/6/-27.6/Overtime 22.510 less Leave Deduction 50.110/1 | "
                                    "1205B001/6/-0.32/Leave Deduction/1").toStdString());

    const testkit::ProgramSession::Opened run = session.openForm(QStringLiteral("E"), 20200201);
    auto* process = qobject_cast<TE_PayrollProcessForm*>(run.screen);
    ASSERT_NE(process, nullptr) << text(run.messages);
    ASSERT_EQ(text(clickYes(process->cxBtnGenerate)), "Generate Payroll for January 2023?");
    EXPECT_EQ(count("select count(*) from E_PAYSLIP where FIN_YR_CODE = 1 and PERIOD = 1 and PAYMENTID = 6 and "
                    "((AC_CODE = '1205A001' and AMOUNT = -27.6) or (AC_CODE = '1205B001' and AMOUNT = -0.32))"),
              2);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(TimesheetPostTest, APostingThatFailsHalfWayOrMeetsAClosedPayrollPostsNothing)
{
    ASSERT_EQ(text(click(screen->btnProcess)), "");
    EXPECT_EQ(text(click(screen->btnPost)), "Posted to Additions / Deductions");
    const std::string first = items().toStdString();
    // Makes sure there is a first posting to lose; otherwise the comparisons with first would
    // prove little.
    ASSERT_EQ(count("select count(*) from E_PAYTRANS where TSPOSTING = 1"), 3);

    // The database refuses BADER's row, written after ALI's: ALI's new amount and the removal of
    // the first posting go back with it.
    platform::db::execute(session.database(), "create exception PAYTRANS_REFUSED 'Items of this employee are locked'");
    // Only BADER's inserts are refused, so the posting breaks off after it has written ALI's rows.
    // Without one transaction around the whole posting, that half would stay.
    platform::db::execute(session.database(),
                          "create trigger PAYTRANS_REFUSE for E_PAYTRANS before insert as begin "
                          "if (new.AC_CODE = '1205B001') then exception PAYTRANS_REFUSED; end");
    // 99 differs from the 22.51 posted before, so a half-kept posting would show in items().
    setAmount("1205A001", "OT_AMT", 99);
    const QStringList failed = click(screen->btnPost);
    ASSERT_EQ(failed.size(), 1) << text(failed);
    EXPECT_TRUE(failed.front().contains("Items of this employee are locked")) << text(failed);
    EXPECT_EQ(items().toStdString(), first);
    platform::db::execute(session.database(), "drop trigger PAYTRANS_REFUSE");

    // Another user closes the month after it was chosen: the posting is refused inside its save.
    platform::db::execute(session.database(),
                          "insert into E_PAYHDR (FIN_YR_CODE, PERIOD, GENJV_VOUCHER_NO, ISCLOSED) values (1, 1, 0, 1)");
    // The button still shows the state from when the month was chosen, so the refusal has to come
    // from a check made while posting.
    EXPECT_TRUE(screen->btnPost->isEnabled());
    EXPECT_EQ(text(click(screen->btnPost)), "The payroll of January 2023 is closed. Nothing was posted.");
    EXPECT_EQ(items().toStdString(), first);
    // Chosen again, the closed month can be processed and printed but not posted.
    screen->cxLkpPeriod->setCurrentIndex(1);
    // Index 0 was still current before the step to 1, and QComboBox signals a change only when the
    // index really changes. Going away and back makes the screen look at the month again.
    screen->cxLkpPeriod->setCurrentIndex(0);
    EXPECT_FALSE(screen->btnPost->isEnabled());
    EXPECT_FALSE(screen->btnPrint->isEnabled()) << "the summary went with the month";
    EXPECT_EQ(summary().Active(), false);
    ASSERT_EQ(text(click(screen->btnProcess)), "");
    EXPECT_TRUE(screen->btnPrint->isEnabled());
    EXPECT_EQ(summary().RecordCount(), 2);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(TimesheetPostTest, TheSummaryPrintsByDepartmentWithItsNetAmounts)
{
    ASSERT_EQ(text(click(screen->btnProcess)), "");
    ASSERT_EQ(text(click(screen->btnPrint)), "");
    auto* preview = session.main().findChild<TdxPrintPreviewForm*>();
    ASSERT_NE(preview, nullptr) << "the preview opens in a tab of the main window";
    EXPECT_EQ(preview->exportFileName(), "Timesheet Summary");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("summary.pdf");
    preview->exportPdf(pdf);
    session.runAsUserAction([preview] { preview->btnClose->click(); });
    // With -layout the columns stay as they are on the page, and "-" sends the text to standard
    // output, where read.out takes it.
    const testkit::ToolRun read = testkit::runTool("pdftotext", {"-layout", pdf, "-"});
    for (const char* printed : {"Timesheet Summary for January, 2023", "ADMINISTRATION", "Net Amount", "Leave Deduction",
                                "ALI", "BADER", "1234.567", "22.510", "50.110", "1204.626", "4.185", "1208.811"})
        EXPECT_TRUE(read.out.contains(printed)) << printed << "\n" << read.out.toStdString();
    // The size reads like "842 x 595 pts", so after the split part 0 is the width and part 2 the
    // height. The size check guards both indexes.
    const QStringList size = testkit::pdfInfo(pdf, "Page size").split(' ');
    ASSERT_GE(size.size(), 3);
    EXPECT_GT(size[0].toDouble(), size[2].toDouble()) << "landscape";
}

// Two workstations post the month at once.
const char* const CompanyVariable = "ZENTU_TIMESHEET_WORKSTATION_COMPANY";
const char* const TimesheetsVariable = "ZENTU_TIMESHEET_WORKSTATION_TIMESHEETS";

// In an ordinary run the company variable is not set and this test skips itself. As a child
// process it opens the company database named there, works out January and posts it.
TEST(TimesheetPostWorkstation, PostsJanuary)
{
    const QString company = qEnvironmentVariable(CompanyVariable);
    if (company.isEmpty())
        GTEST_SKIP() << "a workstation of TwoWorkstationsPostingAtOnceLeaveOnePosting, started by it";
    testkit::ProgramSession session({}, company);
    ASSERT_TRUE(session.signedIn()) << text(session.messages());
    ASSERT_TRUE(QFile::link(qEnvironmentVariable(TimesheetsVariable), session.databaseFolder() + "/TS_TST.FDB"));
    const testkit::ProgramSession::Opened opened = session.openForm(QStringLiteral("E"), 20200205, "Post Timesheet");
    auto* screen = qobject_cast<TE_TimesheetPostForm*>(opened.screen);
    ASSERT_NE(screen, nullptr) << text(opened.messages);
    screen->cxLkpPeriod->setCurrentIndex(0);
    // The summary is worked out before the workstation reports itself ready, so that only the
    // posting is left to do and the two can meet.
    ASSERT_EQ(text(session.runAsUserAction([screen] { screen->btnProcess->click(); })), "");
    testkit::WorkstationReady();
    testkit::WorkstationSays(session.runAsUserAction([screen] { screen->btnPost->click(); }).join('|'));
}

TEST_F(TimesheetPostTest, TwoWorkstationsPostingAtOnceLeaveOnePosting)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // canonicalFilePath() gives an empty string for a file that does not exist, and with an empty
    // company the workstation would skip itself.
    environment.insert(CompanyVariable, QFileInfo(session.databaseFolder() + "/DB_TST.FDB").canonicalFilePath());
    environment.insert(TimesheetsVariable, TimesheetDatabaseName(QStringLiteral("TST")).path);
    const std::vector<testkit::WorkstationResult> results =
        testkit::RunWorkstations("TimesheetPostWorkstation.*", {environment, environment});
    for (const testkit::WorkstationResult& result : results) {
        EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
        // A skipped workstation also ends with exit code 0, so it is the reported text that proves
        // each one posted.
        EXPECT_EQ(result.said, QStringList{TTimesheetPosting::PostedText}) << result.output.toStdString();
    }
    // One posting's rows: the later one replaced the earlier.
    EXPECT_NEAR(platform::db::selectValue(session.database(), "select sum(AMOUNT) from E_PAYTRANS where TSPOSTING = 1")
                  .toDouble(),
              22.51 + 50.11 + 0.32, 1e-9);
    // Two postings side by side would leave six rows and a sum of 145.88 instead of 72.94.
    EXPECT_EQ(count("select count(*) from E_PAYTRANS where FIN_YR_CODE = 1 and PERIOD = 1 and TSPOSTING = 1"), 3);
    // Three rows could still hold one item twice and lack another; three different pairs of
    // employee and component rule that out.
    EXPECT_EQ(count("select count(distinct AC_CODE || '/' || PAYMENTID) from E_PAYTRANS where TSPOSTING = 1"), 3);
    EXPECT_EQ(count("select count(*) from E_PAYTRANS where TSPOSTING = 0"), 2);
}

} // namespace
