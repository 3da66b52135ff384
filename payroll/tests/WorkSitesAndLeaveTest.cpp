// Work sites and the employees' leave records in the program's main window on a scratch company
// with timesheets in use, opened from their payroll form numbers: a site saved with its location,
// jobs put at a site, moved to another and taken off again; leave records saved through the
// screen's own save as entered (a weekend or a holiday inside the range included), their checks,
// and their leave names following a renamed leave type.
#include "accounts/core/SmallMaster.h"
#include "payroll/E_LeaveTrans.h"
#include "payroll/E_WorkSite.h"
#include "payroll/PayrollMasterSets.h"
#include "app/base/SearchEx.h"
#include "app/shared/Session.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "testkit/ProgramSession.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using platform::db::ClientDataSet;

// Joins the shown messages with "|" so that a step compares with one literal; an empty list gives
// "", which is how the tests say that nothing was shown.
std::string text(const QStringList& shown)
{
    return shown.join('|').toStdString();
}

// The rows that both tests start from: two jobs, one location, an active and an inactive employee
// and one holiday. The tests compare against these codes, names and dates, so a change here
// changes their expected values.
testkit::ProgramOptions withTimesheetsAndJobs()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        platform::db::execute(db, "update E_SETTINGS set TIMESHEET_ENABLED = 1");
        platform::db::execute(db, "insert into DEPT (DEPTCODE, DEPTNAME) values ('OPS', 'OPERATIONS')");
        // Both jobs start with SITE_ID 0, the value JobsArePutAtOneSiteAtATimeAndTakenOffAgain
        // expects again once a job is taken off its site.
        for (const char* job : {"J-100", "J-200"})
            platform::db::execute(db, "insert into JOB_DEPT (DEPTCODE, JOB_NO, JOB_DESCRIPTION, SITE_ID) "
                                      "values ('OPS', ?, 'Warehouse fit-out', 0)",
                                  {QString::fromLatin1(job)});
        platform::db::execute(db, "insert into E_WORKLOCATION (LOC_ID, LOC_NAME, ISACTIVE) values (1, 'NORTH YARD', 1)");
        platform::db::execute(db, "insert into E_EMPMAS (AC_CODE, EMPNAME, ID, DEPTCODE, ISACTIVE) "
                                  "values ('1205A001', 'AMINA', 'E-7', 'OPS', 1)");
        // BILAL is inactive so that the leave test can show he is missing from the employees
        // offered.
        platform::db::execute(db, "insert into E_EMPMAS (AC_CODE, EMPNAME, ISACTIVE) values ('1205B001', 'BILAL', 0)");
        // 20 March 2023 is a Monday inside the range from 17 to 21 March that the leave test
        // saves.
        platform::db::execute(db, "insert into E_HOLIDAY (HOLIDAY_DATE, HOLIDAY_NAME) values ('2023-03-20', 'Spring')");
    };
    return options;
}

class WorkSitesAndLeaveTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can count on a signed-in
    // session.
    void SetUp() override { ASSERT_TRUE(session.signedIn()) << text(session.messages()); }

    // Gives null when the opened screen is of another class than asked for, so callers check the
    // pointer before they use it. Messages shown while opening fail the test but do not end it.
    template <typename Screen>
    Screen* open(int formNo)
    {
        const testkit::ProgramSession::Opened opened = session.openForm(QStringLiteral("E"), formNo);
        EXPECT_TRUE(opened.messages.isEmpty()) << text(opened.messages);
        return qobject_cast<Screen*>(opened.screen);
    }
    QStringList click(QPushButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }
    // The search window of the site's "Add" picks the job.
    QStringList addJob(TE_WorkSiteForm* screen, const QString& jobNo)
    {
        // The handler is set before the click because the window is modal: the click returns only
        // after the window has closed.
        session.answers().handleModal([jobNo](QDialog& dialog) {
            auto& search = static_cast<TSearchExForm&>(dialog);
            search.cxgrdSearch->setFindText(jobNo);
            // Exactly one row must be left by the search text, or OK could take another job than
            // the one named.
            ASSERT_EQ(search.cxgrdSearch->shownRowCount(), 1);
            search.btnOk->click();
        });
        return click(screen->btnAddJob);
    }

    // The test framework builds a new fixture for each test, so neither test sees the sites or
    // leave records of the other.
    testkit::ProgramSession session{withTimesheetsAndJobs()};
};

// Works the screen by its buttons and by the dataset behind it, then reads the tables with SQL, so
// that what was stored is checked and not only what the screen holds.
TEST_F(WorkSitesAndLeaveTest, JobsArePutAtOneSiteAtATimeAndTakenOffAgain)
{
    auto* screen = open<TE_WorkSiteForm>(105);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->btnFind->isVisible());
    EXPECT_FALSE(screen->btnAddJob->isEnabled()) << "only while a site is inserted or edited";
    ClientDataSet& sites = PayrollMasters().cdsWorkSite;
    for (const char* name : {"DOCK 4", "DOCK 5"}) {
        ASSERT_EQ(text(click(screen->btnNew)), "");
        EXPECT_EQ(sites.FieldByName("ISACTIVE").AsInteger(), 1);
        // The refused save leaves the new record open: the name and location are set on it next
        // and the second save succeeds without another click on New.
        EXPECT_EQ(text(click(screen->btnSave)), "Site Name cannot be empty.");
        sites.FieldByName("SITE_NAME").SetValue(QString::fromLatin1(name));
        sites.FieldByName("LOC_ID").SetValue(1);
        ASSERT_EQ(text(click(screen->btnSave)), "");
    }
    EXPECT_EQ(value("select list(SITE_ID || ':' || SITE_NAME || ':' || LOC_ID, ',') from E_WORKSITE").toString(),
              "1:DOCK 4:1,2:DOCK 5:1");

    struct Step
    {
        const char* site;
        const char* job;  // added; empty: the site's current job is deleted
        const char* sites;  // SITE_ID of J-100 and J-200 afterwards
    };
    // The steps build on each other, so their order matters. From "0,0" J-100 goes to site 1, then
    // J-200 joins it; adding J-100 at site 2 takes it from site 1, giving "2,1". J-200 is then the
    // only job left at DOCK 4, so the delete takes that one and gives "2,0".
    const Step steps[] = {{"DOCK 4", "J-100", "1,0"}, {"DOCK 4", "J-200", "1,1"},
                          {"DOCK 5", "J-100", "2,1"},  // moved
                          {"DOCK 4", "", "2,0"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.site) + " " + s.job);
        ASSERT_TRUE(sites.Locate("SITE_NAME", QString::fromLatin1(s.site)));
        ASSERT_EQ(text(click(screen->btnEdit)), "");
        // Adding passes through the search window, which is reported as "Search "; deleting a job
        // is expected to show nothing, not even a question.
        if (*s.job)
            EXPECT_EQ(text(addJob(screen, QString::fromLatin1(s.job))), "Search ");
        else
            EXPECT_EQ(text(click(screen->btnDeleteJob)), "");
        ASSERT_EQ(text(click(screen->btnSave)), "");
        // The inner select orders by JOB_NO, so the first number belongs to J-100 and the second
        // to J-200.
        EXPECT_EQ(value("select list(SITE_ID, ',') from (select SITE_ID from JOB_DEPT order by JOB_NO)").toString(), s.sites);
    }
    // The jobs dataset has to follow the site: with the cursor on DOCK 5 it holds just the job
    // that was moved there.
    ASSERT_TRUE(sites.Locate("SITE_NAME", QStringLiteral("DOCK 5")));
    EXPECT_EQ(PayrollMasters().cdsSiteJobs.RecordCount(), 1);
    EXPECT_EQ(PayrollMasters().cdsSiteJobs.FieldByName("JOB_NO").AsString(), "J-100");
}

TEST_F(WorkSitesAndLeaveTest, LeaveRecordsAreCheckedAndSavedAsEntered)
{
    auto* screen = open<TE_LeaveTransForm>(20200206);
    ASSERT_NE(screen, nullptr);
    ClientDataSet& leave = PayrollMasters().cdsLeaveTrans;
    struct Case
    {
        const char* acCode;
        QVariant leaveId;
        QDate from;
        QDate to;
        const char* shown;
    };
    // Each of the first three cases breaks one rule and is otherwise valid, so the message can
    // come from that rule alone. The fourth shows that equal dates pass, although the message
    // speaks of "less than".
    const Case cases[] = {
        {"", 1, {2023, 3, 1}, {2023, 3, 1}, "Please select Employee!"},
        {"1205A001", QVariant(), {2023, 3, 1}, {2023, 3, 1}, "Please select Leave name!"},
        {"1205A001", 1, {2023, 3, 2}, {2023, 3, 1}, "From date should be less than To date!"},
        {"1205A001", 2, {2023, 3, 1}, {2023, 3, 1}, ""},    // one day
        {"1205A001", 1, {2023, 3, 17}, {2023, 3, 21}, ""},  // Friday to Tuesday, over the weekend and a holiday
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ASSERT_EQ(text(click(screen->btnNew)), "");
        EXPECT_EQ(leave.FieldByName("FROM_DATE").AsDate(), gvWorkDate);
        EXPECT_EQ(leave.FieldByName("POSTED").AsInteger(), 0);
        // An empty code leaves the field as the new record has it, which is the state of a user
        // who picked no employee.
        if (*c.acCode)
            leave.FieldByName("AC_CODE").SetValue(QString::fromLatin1(c.acCode));
        leave.FieldByName("LEAVE_ID").SetValue(c.leaveId);
        leave.FieldByName("FROM_DATE").SetValue(c.from);
        leave.FieldByName("TO_DATE").SetValue(c.to);
        EXPECT_EQ(text(click(screen->btnSave)), c.shown);
        // A refused record is still being inserted and has to be undone before the next case
        // starts its own; a saved one leaves nothing to undo.
        if (*c.shown) {
            ASSERT_EQ(text(click(screen->btnUndo)), "");
        }
    }
    // Ordering by TRAN_ID gives the order of entry. The three refused cases left no row, and 17 to
    // 21 March is one record with both dates as entered, not split at the weekend or the holiday.
    EXPECT_EQ(value("select list(LEAVE_ID || ':' || FROM_DATE || ':' || TO_DATE || ':' || POSTED, ',') "
                    "from (select * from E_LEAVETRANS order by TRAN_ID)").toString(),
              "2:2023-03-01:2023-03-01:0,1:2023-03-17:2023-03-21:0");
    const int latest = value("select max(TRAN_ID) from E_LEAVETRANS").toInt();
    // The cursor is still on the record saved last, so the names are those of employee 1205A001,
    // department OPS and leave type 1.
    EXPECT_EQ(leave.FieldByName("EMPNAME").AsString(), "AMINA");
    EXPECT_EQ(leave.FieldByName("DEPTNAME").AsString(), "OPERATIONS");
    EXPECT_EQ(leave.FieldByName("LEAVE_NAME").AsString(), "ANNUAL LEAVE");
    EXPECT_FALSE(PayrollMasters().cdsActiveEmployeesL.Locate("AC_CODE", QStringLiteral("1205B001")))
        << "inactive employees are not offered";

    // A renamed leave type is renamed on every record; the screen opens on the latest record.
    platform::db::execute(session.database(), "update E_LEAVEMAS set LEAVE_NAME = 'VACATION' where LEAVE_ID = 1");
    // The rename went straight to the database, so the screen is closed and opened again to read
    // it. The old screen pointer is replaced, while the dataset reference stays in use because it
    // belongs to PayrollMasters and not to the screen.
    ASSERT_EQ(text(click(screen->CloseBtn)), "");
    screen = open<TE_LeaveTransForm>(20200206);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(leave.FieldByName("TRAN_ID").AsInteger(), latest);
    EXPECT_EQ(leave.FieldByName("LEAVE_NAME").AsString(), "VACATION");
}

} // namespace
