// The timesheet screen (form 20200204) in the program's main window: a day's sheet made for the
// listed employees with their times and the day's calendar (a leave record, a Saturday), edited
// and saved through its own save; an employee moved to another department keeps his saved row,
// shown read-only, and gets his rows in the new department from then on; a save the database
// refuses shows why and keeps the edits, and a row another user saved meanwhile is not
// overwritten; "Clear" only for the package's administrators; the sheet printed to PDF and read
// back.
#include "TimesheetSession.h"

#include "app/MainForm.h"
#include "app/base/PrintPreviewForm.h"
#include "payroll/E_Timesheet.h"
#include "payroll/TimesheetDay.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEditor.h"
#include "testkit/PdfTools.h"

#include <QComboBox>
#include <QTemporaryDir>

namespace {

using namespace payrolltest;
using platform::db::ClientDataSet;

std::string text(const QStringList& shown)
{
    return shown.join('|').toStdString();
}

// The tests read two states: shown() and rows() give the sheet held by the screen with its unsaved
// changes, storedRows() the rows in the database. load() brings in a sheet, setOn() changes it,
// and btnSave carries the changes over.
class TimesheetScreenTest : public ::testing::Test, public TimesheetSession
{
protected:
    // TEST_F needs a fixture that can be built without arguments, so the user has a default;
    // TimesheetClerkTest passes another one.
    explicit TimesheetScreenTest(const QString& user = QStringLiteral("ADMIN")) : TimesheetSession(user) {}
    void SetUp() override
    {
        ASSERT_TRUE(ready()) << text(session.messages());
        const testkit::ProgramSession::Opened opened = session.openForm(QStringLiteral("E"), 20200204, "Timesheet");
        ASSERT_TRUE(opened.messages.isEmpty()) << text(opened.messages);
        screen = qobject_cast<TE_TimesheetForm*>(opened.screen);
        ASSERT_NE(screen, nullptr);
    }
    ClientDataSet& rows() { return screen->Sheet().cdsTimesheet; }
    // Shows the sheet of the department and date through "Refresh".
    void load(const QString& deptName, const QDate& date)
    {
        // findText gives -1 for a name that is not in the list, which would leave the box without
        // a department. Department and date are both set before the click, because the refresh
        // loads the sheet for what is chosen then.
        screen->cxLkpDept->setCurrentIndex(screen->cxLkpDept->findText(deptName));
        screen->cxDate->setValue(date);
        ASSERT_EQ(text(click(screen->btnRefresh)), "");
    }
    // The sheet as shown: employee/department/status/scheduled/actual/overtime/leave/leave days.
    QString shown()
    {
        QStringList lines;
        // The loop ends past the last row, so the tests locate an employee again before they read
        // or edit his fields.
        for (rows().First(); !rows().Eof(); rows().Next()) {
            // "-" stands for an empty text and keeps it apart from a zero: a day without overtime
            // shows -, while a Saturday's schedule shows 00:00.
            const auto f = [this](const char* name) {
                const QString value = rows().FieldByName(QLatin1String(name)).DisplayText();
                return value.isEmpty() ? QStringLiteral("-") : value;
            };
            lines << f("EMPNAME") + "/" + f("DEPTNAME") + "/" + f("LEAVE_NAME") + "/" + f("NORMAL_HRS") + "/" +
                         f("TOTAL_HRS") + "/" + f("OT_HRS") + "/" + f("LEAVE_HRS") + "/" + f("LEAVE_DAYS");
        }
        return lines.join(" | ");
    }
    // Post() leaves the change pending in the dataset, where the hours are worked out at once; the
    // database gets it with btnSave. A failed ASSERT ends only this helper.
    void setOn(const char* employee, const char* field, const QVariant& value)
    {
        ASSERT_TRUE(rows().Locate("AC_CODE", QString::fromLatin1(employee)));
        rows().Edit();
        rows().FieldByName(QLatin1String(field)).SetValue(value);
        rows().Post();
    }

    TE_TimesheetForm* screen = nullptr;
};

TEST_F(TimesheetScreenTest, ADaysSheetIsMadeForTheListedEmployeesWorkedOutAndSaved)
{
    EXPECT_EQ(screen->windowTitle(), "Timesheet");
    EXPECT_EQ(screen->cxLkpDept->currentText(), "ADMINISTRATION");
    EXPECT_EQ(screen->cxLkpPeriod->currentText(), "December 2023") << "the working date's month";
    EXPECT_FALSE(screen->btnEdit->isEnabled());
    EXPECT_FALSE(screen->btnClear->isHidden()) << "ADMIN administers the payroll package";

    // Monday 2 January: ALI with his times and break, BADER joined on the 1st; EMAD inactive.
    screen->cxLkpPeriod->setCurrentIndex(0);
    EXPECT_EQ(screen->cxDate->value(), QDate(2023, 1, 1));
    load("ADMINISTRATION", QDate(2023, 1, 2));
    // Both reach eight hours in different ways: ALI from 08:00 to 17:00 less an hour's break,
    // BADER from 08:00 to 16:00 without one.
    EXPECT_EQ(shown(), "ALI/ADMINISTRATION/PRESENT/08:00/08:00/-/-/- | BADER/ADMINISTRATION/PRESENT/08:00/08:00/-/-/-");
    EXPECT_EQ(screen->cxGrid1->bands().front().caption, "02/01/2023  Monday");
    ASSERT_TRUE(rows().Locate("AC_CODE", "1205A001"));
    EXPECT_EQ(rows().FieldByName("SITE_NAME1").AsString(), "DOCK 4");
    EXPECT_EQ(rows().FieldByName("LOC_NAME1").AsString(), "NORTH YARD");
    EXPECT_EQ(screen->Sheet().cdsDates.RecordCount(), 0) << "nothing saved yet";
    EXPECT_FALSE(screen->cxGrid1->editingAllowed());

    ASSERT_EQ(text(click(screen->btnEdit)), "");
    EXPECT_TRUE(screen->cxGrid1->editingAllowed());
    // While a sheet is being edited its department and the refresh are locked, so the pending
    // changes cannot be replaced by another load.
    EXPECT_FALSE(screen->cxLkpDept->isEnabled());
    EXPECT_FALSE(screen->btnRefresh->isEnabled());
    rows().CheckBrowseMode();
    setOn("1205A001", "TIME_OUT1", QTime(18, 0));
    // Six hours of the eight scheduled leave BADER two hours short, a quarter of a day: 2 / 8 =
    // 0.25.
    setOn("1205B001", "TIME_OUT1", QTime(14, 0));
    // Four shifts: the break falls inside the third.
    ASSERT_TRUE(rows().Locate("AC_CODE", "1205A001"));
    rows().Edit();
    rows().FieldByName("TIME_OUT1").SetValue(QTime(10, 0));
    rows().FieldByName("TIME_IN2").SetValue(QTime(10, 30));
    rows().FieldByName("TIME_OUT2").SetValue(QTime(11, 30));
    rows().FieldByName("TIME_IN3").SetValue(QTime(11, 45));
    rows().FieldByName("TIME_OUT3").SetValue(QTime(15, 0));
    rows().FieldByName("TIME_IN4").SetValue(QTime(16, 0));
    rows().FieldByName("TIME_OUT4").SetValue(QTime(19, 15));
    rows().Post();
    // ALI's shifts make 2:00 + 1:00 + 3:15 + 3:15 = 9:30, less the hour's break 8:30, which is
    // 00:30 over the schedule.
    EXPECT_EQ(shown(), "ALI/ADMINISTRATION/PRESENT/08:00/08:30/00:30/-/- | "
                       "BADER/ADMINISTRATION/PRESENT/08:00/06:00/-/02:00/0.25");
    ASSERT_EQ(text(click(screen->btnSave)), "");
    EXPECT_FALSE(screen->btnSave->isEnabled());
    EXPECT_EQ(storedRows(), "02/1205A001/ADM/08:00-10:00/08:30,00:30,-/- | 02/1205B001/ADM/08:00-14:00/06:00,-,02:00/0.25");
    ASSERT_EQ(screen->Sheet().cdsDates.RecordCount(), 1) << "the saved date is listed";
    EXPECT_EQ(screen->Sheet().cdsDates.FieldByName("DAYNAME").AsString(), "Monday");

    // Tuesday 3 January: BADER's annual leave (unpaid) schedules nothing and counts a day.
    load("ADMINISTRATION", QDate(2023, 1, 3));
    // The schedule is empty on a leave day, not 00:00 as on the Saturday below, and the whole day
    // counts as 1.00.
    EXPECT_EQ(shown(), "ALI/ADMINISTRATION/PRESENT/08:00/08:00/-/-/- | BADER/ADMINISTRATION/ANNUAL LEAVE/-/-/-/-/1.00");
    ASSERT_TRUE(rows().Locate("AC_CODE", "1205B001"));
    EXPECT_TRUE(rows().FieldByName("TIME_IN1").IsNull()) << "no times on a day without schedule";
    // Saturday 7 January: nothing scheduled, no times, no hours.
    load("ADMINISTRATION", QDate(2023, 1, 7));
    EXPECT_EQ(shown(), "ALI/ADMINISTRATION/PRESENT/00:00/00:00/-/-/- | BADER/ADMINISTRATION/PRESENT/00:00/00:00/-/-/-");
    ASSERT_EQ(text(click(screen->btnEdit)), "");
    rows().CheckBrowseMode();
    setOn("1205A001", "TIME_IN1", QTime(9, 0));
    // With nothing scheduled, all three hours from 09:00 to 12:00 become overtime.
    setOn("1205A001", "TIME_OUT1", QTime(12, 0));
    // Status "ABSENT" is a paid leave: no leave hours, no leave days.
    setOn("1205B001", "LEAVE_ID", 3);
    EXPECT_EQ(shown(), "ALI/ADMINISTRATION/PRESENT/00:00/03:00/03:00/-/- | BADER/ADMINISTRATION/ABSENT/00:00/00:00/-/-/-");
    ASSERT_TRUE(rows().Locate("AC_CODE", "1205B001"));
    EXPECT_EQ(rows().FieldByName("PAID_LEAVE").AsInteger(), 1);
    // Undo drops the day's pending rows and edits.
    ASSERT_EQ(text(click(screen->btnUndo)), "");
    EXPECT_EQ(rows().ChangeCount(), 0);
    // Tuesday and Saturday were only shown or edited, not saved, so the stored rows are still
    // Monday's two.
    EXPECT_EQ(storedRows(), "02/1205A001/ADM/08:00-10:00/08:30,00:30,-/- | 02/1205B001/ADM/08:00-14:00/06:00,-,02:00/0.25");

    // "Clear" removes the loaded sheet's rows after the question.
    load("ADMINISTRATION", QDate(2023, 1, 2));
    EXPECT_TRUE(screen->btnClear->isEnabled());
    // clickYes answers the question and returns it, so its wording is checked along with the
    // removal.
    const QStringList asked = clickYes(screen->btnClear);
    EXPECT_EQ(text(asked), "Are you sure you want to clear this timesheet entries?");
    EXPECT_EQ(storedRows(), "");
    EXPECT_EQ(screen->Sheet().cdsDates.RecordCount(), 0);
}

// Both departments' sheets are saved after the move, since a save that added ALI's day a second
// time would collide with the row he already has.
TEST_F(TimesheetScreenTest, AMovedEmployeeKeepsHisSavedRowAndTheNewSheetDoesNotClashWithIt)
{
    screen->cxLkpPeriod->setCurrentIndex(0);
    load("ADMINISTRATION", QDate(2023, 1, 2));
    ASSERT_EQ(text(click(screen->btnEdit)), "");
    // Nothing was edited, yet both rows are stored: the rows made for a new sheet are pending
    // changes themselves.
    ASSERT_EQ(text(click(screen->btnSave)), "");
    platform::db::execute(session.database(), "update E_EMPMAS set DEPTCODE = 'MKT' where AC_CODE = '1205A001'");

    // On the old sheet his row stays, read-only, with its department.
    load("ADMINISTRATION", QDate(2023, 1, 2));
    EXPECT_EQ(shown(), "ALI/ADMINISTRATION/PRESENT/08:00/08:00/-/-/- | BADER/ADMINISTRATION/PRESENT/08:00/08:00/-/-/-");
    EXPECT_EQ(rows().ChangeCount(), 0) << "loading deletes nothing";
    ASSERT_TRUE(rows().Locate("AC_CODE", "1205A001"));
    EXPECT_FALSE(screen->Sheet().RowEditable());
    ASSERT_EQ(text(click(screen->btnEdit)), "");
    ASSERT_TRUE(rows().Locate("AC_CODE", "1205A001"));
    // Run as a user action so that the refusal comes back as a shown message that can be compared.
    const QStringList refused = session.runAsUserAction([this] { rows().Edit(); });
    EXPECT_EQ(text(refused), "This row is kept as it was saved for ADMINISTRATION and cannot be changed on this sheet.");
    ASSERT_EQ(text(click(screen->btnSave)), "");

    // On his new department's sheet of that day his saved row is shown as it is, not added again.
    load("SALES AND MARKETING", QDate(2023, 1, 2));
    EXPECT_EQ(shown(), "ALI/ADMINISTRATION/PRESENT/08:00/08:00/-/-/- | CHARLES/SALES AND MARKETING/PRESENT/08:00/00:00/-/-/-");
    ASSERT_EQ(text(click(screen->btnEdit)), "");
    // The save passes quietly because CHARLES's row is the only new one; ALI's is not written
    // again.
    ASSERT_EQ(text(click(screen->btnSave)), "");
    // From the next day on, he is on the new sheet.
    load("SALES AND MARKETING", QDate(2023, 1, 4));
    EXPECT_EQ(shown(), "ALI/SALES AND MARKETING/PRESENT/08:00/08:00/-/-/- | "
                       "CHARLES/SALES AND MARKETING/PRESENT/08:00/00:00/-/-/-");
    ASSERT_EQ(text(click(screen->btnEdit)), "");
    ASSERT_EQ(text(click(screen->btnSave)), "");
    load("ADMINISTRATION", QDate(2023, 1, 4));
    // BADER's row appears on the screen here but is missing from the stored rows below, since this
    // sheet is only loaded and not saved.
    EXPECT_EQ(shown(), "BADER/ADMINISTRATION/PRESENT/08:00/08:00/-/-/-");
    // ALI has one row for each day, the 2nd under ADM and the 4th under MKT. CHARLES's times read
    // --- because in and out are both empty.
    EXPECT_EQ(storedRows(), "02/1205A001/ADM/08:00-17:00/08:00,-,-/- | 02/1205B001/ADM/08:00-16:00/08:00,-,-/- | "
                            "02/1205C001/MKT/---/00:00,-,-/- | 04/1205A001/MKT/08:00-17:00/08:00,-,-/- | "
                            "04/1205C001/MKT/---/00:00,-,-/-");
}

TEST_F(TimesheetScreenTest, ASaveTheDatabaseRefusesSaysWhyAndKeepsTheEdits)
{
    timesheetSql("create exception TS_REFUSED 'No timesheets for this employee'");
    // Refuses only BADER's row, so ALI's would be stored if the rows were not saved in one
    // transaction. The exception is created first because the trigger names it.
    timesheetSql("create trigger TS_REFUSE for E_TIMESHEET before insert or update as begin "
                 "if (new.AC_CODE = '1205B001') then exception TS_REFUSED; end");
    screen->cxLkpPeriod->setCurrentIndex(0);
    load("ADMINISTRATION", QDate(2023, 1, 2));
    ASSERT_EQ(text(click(screen->btnEdit)), "");
    rows().CheckBrowseMode();
    // 08:00 to 18:00 less the hour's break is 9:00, one hour over the schedule; that 01:00 is
    // looked for after the failed save.
    setOn("1205A001", "TIME_OUT1", QTime(18, 0));
    const QStringList shownOnSave = click(screen->btnSave);
    ASSERT_EQ(shownOnSave.size(), 1) << text(shownOnSave);
    EXPECT_TRUE(shownOnSave.front().startsWith(TTimesheetDay::SaveFailed + "\n")) << text(shownOnSave);
    EXPECT_TRUE(shownOnSave.front().contains("No timesheets for this employee")) << text(shownOnSave);
    EXPECT_EQ(storedRows(), "") << "ALI's row is not written either";
    EXPECT_TRUE(screen->btnSave->isEnabled()) << "still editing";
    // ALI's and BADER's new rows are both still pending, so the later save can store them without
    // anything being entered again.
    EXPECT_EQ(rows().ChangeCount(), 2);
    ASSERT_TRUE(rows().Locate("AC_CODE", "1205A001"));
    EXPECT_EQ(rows().FieldByName("OT_HRS").DisplayText(), "01:00");

    timesheetSql("drop trigger TS_REFUSE");
    ASSERT_EQ(text(click(screen->btnSave)), "");
    EXPECT_EQ(storedRows(), "02/1205A001/ADM/08:00-18:00/09:00,01:00,-/- | 02/1205B001/ADM/08:00-16:00/08:00,-,-/-");
}

// Two conflicts are tried: a row the sheet wants to insert although the other user has inserted it
// already, and a saved row that both change after the sheet was loaded.
TEST_F(TimesheetScreenTest, ARowAnotherUserSavedMeanwhileIsNotOverwritten)
{
    screen->cxLkpPeriod->setCurrentIndex(0);
    load("ADMINISTRATION", QDate(2023, 1, 2));
    // Another workstation saves ALI's day first.
    timesheetSql("insert into E_TIMESHEET (TS_DATE, AC_CODE, DEPTCODE, TIME_IN1, TIME_OUT1, TOTAL_HRS, LEAVE_ID) "
                 "values ('2023-01-02', '1205A001', 'ADM', '08:00', '15:00', '07:00', 0)");
    ASSERT_EQ(text(click(screen->btnEdit)), "");
    EXPECT_EQ(text(click(screen->btnSave)), TTimesheetDay::SavedMeanwhile.toStdString());
    EXPECT_EQ(storedRows(), "02/1205A001/ADM/08:00-15:00/07:00,-,-/-") << "BADER's row went back with ALI's";
    EXPECT_EQ(rows().ChangeCount(), 2);

    // Refreshed, the sheet shows his row; a change of it that meets his next change is refused.
    ASSERT_EQ(text(click(screen->btnUndo)), "");
    // The undo comes first because btnRefresh is disabled while editing.
    ASSERT_EQ(text(click(screen->btnRefresh)), "");
    ASSERT_EQ(text(click(screen->btnEdit)), "");
    rows().CheckBrowseMode();
    setOn("1205A001", "TIME_OUT1", QTime(18, 0));
    // The update falls between loading and saving, so the row in the database no longer matches
    // the one the sheet loaded.
    timesheetSql("update E_TIMESHEET set TIME_OUT1 = '16:00', TOTAL_HRS = '08:00' where AC_CODE = '1205A001'");
    EXPECT_EQ(text(click(screen->btnSave)), TTimesheetDay::SavedMeanwhile.toStdString());
    EXPECT_EQ(storedRows(), "02/1205A001/ADM/08:00-16:00/08:00,-,-/-");
    ASSERT_EQ(text(click(screen->btnUndo)), "");
    ASSERT_EQ(text(click(screen->btnRefresh)), "");
    ASSERT_EQ(text(click(screen->btnEdit)), "");
    rows().CheckBrowseMode();
    // This gives 10:00 hours and 02:00 overtime, an hour more of each than the same times give on
    // a sheet made with ALI's break.
    setOn("1205A001", "TIME_OUT1", QTime(18, 0));
    ASSERT_EQ(text(click(screen->btnSave)), "");
    // His row carries no break.
    EXPECT_EQ(storedRows(), "02/1205A001/ADM/08:00-18:00/10:00,02:00,-/- | 02/1205B001/ADM/08:00-16:00/08:00,-,-/-");
}

TEST_F(TimesheetScreenTest, TheSheetPrintsAsTheDepartmentsDailyAttendance)
{
    screen->cxLkpPeriod->setCurrentIndex(0);
    load("ADMINISTRATION", QDate(2023, 1, 2));
    ASSERT_EQ(text(click(screen->btnEdit)), "");
    rows().CheckBrowseMode();
    // This change puts SICK LEAVE on the print, while ALI's unchanged row supplies the 17:00
    // looked for below.
    setOn("1205B001", "LEAVE_ID", 2);
    ASSERT_EQ(text(click(screen->btnSave)), "");
    ASSERT_EQ(text(click(screen->btnPrint)), "");
    auto* preview = session.main().findChild<TdxPrintPreviewForm*>();
    ASSERT_NE(preview, nullptr) << "the preview opens in a tab of the main window";
    EXPECT_EQ(preview->exportFileName(), "Timesheet");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("sheet.pdf");
    preview->exportPdf(pdf);
    session.runAsUserAction([preview] { preview->btnClose->click(); });
    const testkit::ToolRun read = testkit::runTool("pdftotext", {"-layout", pdf, "-"});
    for (const char* printed : {"ADMINISTRATION - DAILY STAFF ATTENDANCE - 02/01/2023", "02/01/2023 Monday", "Site 1",
                                "Site 4", "Scheduled", "ALI", "BADER", "SICK LEAVE", "DOCK 4", "NORTH YARD", "17:00"})
        EXPECT_TRUE(read.out.contains(printed)) << printed << "\n" << read.out.toStdString();
    const QStringList size = testkit::pdfInfo(pdf, "Page size").split(' ');
    ASSERT_GE(size.size(), 3);
    EXPECT_GT(size[0].toDouble(), size[2].toDouble()) << "landscape";
}

// Runs the inherited SetUp and helpers under another user. He is named in the constructor because
// SetUp already works with the session.
class TimesheetClerkTest : public TimesheetScreenTest
{
protected:
    TimesheetClerkTest() : TimesheetScreenTest(QStringLiteral("CLERK")) {}
};

TEST_F(TimesheetClerkTest, AClerkEntersTimesheetsButCannotClearThem)
{
    // isHidden() tells whether the button itself was hidden, which isVisible() could not separate
    // from a parent window that is not shown.
    EXPECT_TRUE(screen->btnClear->isHidden());
    screen->cxLkpPeriod->setCurrentIndex(0);
    load("ADMINISTRATION", QDate(2023, 1, 2));
    ASSERT_EQ(text(click(screen->btnEdit)), "");
    ASSERT_EQ(text(click(screen->btnSave)), "");
    // Both rows are stored with the employees' usual times, so making and saving a sheet works
    // without administering the package.
    EXPECT_EQ(storedRows(), "02/1205A001/ADM/08:00-17:00/08:00,-,-/- | 02/1205B001/ADM/08:00-16:00/08:00,-,-/-");
}

} // namespace
