// The payroll settings in the program's main window on a scratch company, opened by the settings
// launcher as form 508 of the payroll package: the default row of a company without one, the
// timesheet switch creating the timesheet database once and keeping its rows, a switch whose
// database cannot be made staying off with the reason shown, working days and holidays saved and
// read back, and a save that the database refuses in part writing nothing.
#include "accounts/core/dmAccounts.h"
#include "app/MainForm.h"
#include "app/QuorixMenus.h"
#include "app/SystemSettingsForm.h"
#include "app/shared/InstallationSettings.h"
#include "payroll/E_Settings.h"
#include "payroll/TimesheetDatabase.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbChoiceEdits.h"
#include "platform/ui/FieldPanel.h"
#include "testkit/ProgramSession.h"
#include "testkit/TestCredentials.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using platform::db::ClientDataSet;

// What a user action showed, one line per dialog, for readable comparisons.
std::string text(const QStringList& shown)
{
    // An empty list joins to "", so a comparison with "" states that the action raised no dialog,
    // and a failure prints the dialog's own words.
    return shown.join('|').toStdString();
}

// Owns the signed-in program and the ways to drive it. It stands apart from the gtest fixture so
// that a test which needs its own start-up rows can build one locally with other options, while
// the fixture inherits it with the defaults.
class PayrollSettingsScreen
{
public:
    explicit PayrollSettingsScreen(const testkit::ProgramOptions& options = {}) : session(options) {}

    // Opens the screen as the settings launcher does for the payroll package.
    TE_SettingsForm* open()
    {
        // The launcher runs as a user action, so dialogs it raises come back as text. A dialog
        // here fails the test without ending it, and the screen is still looked up afterwards.
        TMainForm& window = session.main();
        const QStringList shown = session.runAsUserAction([&window] {
            OpenModuleSettings(window, QStringLiteral("E"), FormSender::control(QStringLiteral("Payroll Settings"), 508), 508);
        });
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        // The screen is taken from whichever tab is current after the launch. The cast gives null
        // when that tab holds another form, so callers assert the result before they use it.
        return qobject_cast<TE_SettingsForm*>(window.page(window.cxPgMain->currentIndex())->screen);
    }
    QStringList click(QPushButton* button)
    {
        // Qt ignores click() on a disabled button, so an empty result alone does not prove that
        // anything happened. The tests therefore also check the state or the table that the click
        // should have changed.
        return session.runAsUserAction([button] { button->click(); });
    }
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        // Reads the session's database directly and not the screen's data sets, so an entry that
        // is still unsaved does not show up here.
        return platform::db::selectValue(session.database(), sql, params);
    }

    testkit::ProgramSession session;
};

// gtest builds a new fixture object for each test, so every test here starts with its own session
// and rows or files left by one test do not reach the next.
class SettingsScreenTest : public ::testing::Test, public PayrollSettingsScreen
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, which is why the tests use
        // screen straight away without a null check.
        ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString();
        screen = open();
        ASSERT_NE(screen, nullptr);
    }
    QStringList clickTimesheetSwitch()
    {
        // The switch goes through the same user-action route as the buttons, so a failure while
        // the database is being made comes back as dialog text.
        ui::DbCheckBox* box = screen->chkTimesheetEnabled;
        return session.runAsUserAction([box] { box->click(); });
    }
    // The screen's live settings row, unsaved entries included. It is reached through screen on
    // each call, so it follows when a test closes the screen and opens another.
    ClientDataSet& row() { return screen->settings.cdsSettings; }
    QString timesheetFile() const { return session.databaseFolder() + QStringLiteral("/TS_TST.FDB"); }

    // Tests that reopen the screen assign this again. A reference taken from the old screen's data
    // sets must not be used after its close button has been clicked.
    TE_SettingsForm* screen = nullptr;
};

TEST_F(SettingsScreenTest, OpensReadOnlyWithTheCompanysSettingsWorkingDaysAndHolidays)
{
    EXPECT_EQ(screen->windowTitle(), "Payroll Settings");
    EXPECT_TRUE(screen->btnEdit->isEnabled());
    // These four buttons must have the opposite state to Edit. The same list is checked again
    // after Edit is clicked, with the expectation reversed.
    for (QPushButton* editingOnly : {screen->btnSave, screen->btnUndo, screen->btnAdd, screen->btnDeleteHoliday})
        EXPECT_FALSE(editingOnly->isEnabled()) << editingOnly->text().toStdString();
    EXPECT_FALSE(screen->grdHolidays->editingAllowed());
    EXPECT_EQ(row().FieldByName("OT_PERCENT").AsFloat(), 1.25);
    EXPECT_FALSE(screen->chkTimesheetEnabled->isChecked());

    ClientDataSet& days = screen->settings.cdsWorkDays;
    ASSERT_EQ(days.RecordCount(), 7);
    days.First();
    EXPECT_EQ(days.FieldByName("DAYNAME").AsString(), "Sunday");
    EXPECT_EQ(days.FieldByName("WORKINGDAY").AsInteger(), 0);
    // The test itself moves the cursor no further, so the work-time edit below is meant for this
    // second day, which the last query reads as DAYID 2.
    days.Next();
    EXPECT_EQ(days.FieldByName("WORKTIME").DisplayText(), "08:00");
    EXPECT_EQ(days.FieldByName("WORKINGDAY").AsInteger(), 1);

    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    for (QPushButton* editingOnly : {screen->btnSave, screen->btnUndo, screen->btnAdd, screen->btnDeleteHoliday})
        EXPECT_TRUE(editingOnly->isEnabled()) << editingOnly->text().toStdString();
    EXPECT_FALSE(screen->btnEdit->isEnabled());
    EXPECT_TRUE(screen->grdWorkDays->editingAllowed());

    // Undo drops the work-day edits with the rest: the next save does not write them.
    days.Edit();
    days.FieldByName("WORKTIME").SetValue(QStringLiteral("06:00"));
    ASSERT_TRUE(click(screen->btnUndo).isEmpty());
    EXPECT_TRUE(screen->btnEdit->isEnabled());
    // No pending change may remain in the data set, otherwise the 06:00 would go out with the next
    // save even though the screen has left edit.
    EXPECT_EQ(days.ChangeCount(), 0);
    // Undo ended the edit and Save is enabled only while editing, so the screen has to enter edit
    // again before the save can show what is still pending.
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    EXPECT_EQ(text(click(screen->btnSave)), "");
    // The time is fetched as a value and turned into text by Qt, with three decimals. Where the
    // SQL itself joins a time into a string, as in later tests, the engine writes four.
    EXPECT_EQ(value("SELECT WORKTIME FROM E_WORKDAYS WHERE DAYID = 2").toString(), "08:00:00.000");
}

TEST_F(SettingsScreenTest, SwitchingTimesheetsOnCreatesTheDatabaseOnceAndKeepsItsRows)
{
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    // Rules out a file left from the start, so that its presence two lines on can only come from
    // the switch.
    ASSERT_FALSE(QFile::exists(timesheetFile()));
    EXPECT_EQ(text(clickTimesheetSwitch()), "");
    // The file is there before Save is clicked: the click on the switch makes the database, and
    // the save then stores the flag in E_SETTINGS.
    ASSERT_TRUE(QFile::exists(timesheetFile()));
    EXPECT_EQ(text(click(screen->btnSave)), "");
    EXPECT_EQ(value("SELECT TIMESHEET_ENABLED FROM E_SETTINGS").toInt(), 1);

    const platform::db::DatabaseName timesheets = TimesheetDatabaseName(QStringLiteral("TST"));
    EXPECT_EQ(timesheets.path, timesheetFile());
    {
        // The inner scope closes this connection before the switch is used again, so the test
        // holds nothing open on the file at that point.
        platform::db::ScopedConnection connection({timesheets, testkit::testCredentials()});
        // This row is the marker. A database laid out anew would have an empty E_TIMESHEET, and
        // the count at the end would be 0 instead of 1.
        platform::db::execute(connection.database(), "INSERT INTO E_TIMESHEET (TS_DATE, AC_CODE, LEAVE_ID) "
                                                     "VALUES ('2023-02-01', '10010001', 0)");
    }
    // Off and on again: the database is found, not made anew.
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    EXPECT_EQ(text(clickTimesheetSwitch()), "");
    EXPECT_FALSE(screen->chkTimesheetEnabled->isChecked());
    EXPECT_EQ(text(clickTimesheetSwitch()), "");
    EXPECT_TRUE(screen->chkTimesheetEnabled->isChecked());
    EXPECT_EQ(text(click(screen->btnSave)), "");
    platform::db::ScopedConnection connection({timesheets, testkit::testCredentials()});
    EXPECT_EQ(platform::db::selectValue(connection.database(), "SELECT COUNT(*) FROM E_TIMESHEET").toInt(), 1);
}

TEST_F(SettingsScreenTest, ASwitchWhoseDatabaseCannotBeMadeStaysOffAndSaysWhy)
{
    const QString installed = gvDBPath;
    // gvDBPath is global, and a failed ASSERT returns early, so the guard puts the path back on
    // every way out. Being a local, it does so before the fixture and its session are destroyed.
    const auto restore = qScopeGuard([installed] { gvDBPath = installed; });
    // The path changes only after SetUp, so sign-in and opening the screen still used the real
    // folder. From here on a new timesheet database would have to go into a folder that does not
    // exist.
    gvDBPath = session.databaseFolder() + QStringLiteral("/no such folder");

    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    const QStringList shown = clickTimesheetSwitch();
    // Fatal, because front() below needs an entry. Exactly one dialog is expected, carrying both
    // the reason and the path that was tried.
    ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.front().startsWith("The timesheet database could not be created:\n")) << shown.front().toStdString();
    EXPECT_TRUE(shown.front().contains("no such folder/TS_TST.FDB")) << shown.front().toStdString();
    EXPECT_FALSE(screen->chkTimesheetEnabled->isChecked());
    // The box and the field behind it are checked separately, since a box that looks off over a
    // field still at 1 would save the flag without a database.
    EXPECT_EQ(row().FieldByName("TIMESHEET_ENABLED").AsInteger(), 0);
    EXPECT_EQ(text(click(screen->btnSave)), "");
    EXPECT_EQ(value("SELECT TIMESHEET_ENABLED FROM E_SETTINGS").toInt(), 0);
    // The failed attempt must not have created the folder on its way either.
    EXPECT_FALSE(QDir(gvDBPath).exists());
}

TEST_F(SettingsScreenTest, WorkingDaysAndHolidaysAreSavedAndReadBack)
{
    const QDate from = dmAccounts().AC_TrStDate();
    // Forty days after the start falls inside the working date range. The other holiday added
    // further down, one day before the start, falls just outside it.
    const QDate holiday = from.addDays(40);
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    ClientDataSet& days = screen->settings.cdsWorkDays;
    ASSERT_TRUE(days.Locate("DAYID", 7));
    days.Edit();
    days.FieldByName("WORKTIME").SetValue(QStringLiteral("04:30"));
    days.FieldByName("WORKINGDAY").SetValue(1);
    // The fields are filled below without a call to Edit(), so Add has to leave the data set on a
    // new record that accepts values.
    ASSERT_TRUE(click(screen->btnAdd).isEmpty());
    ClientDataSet& holidays = screen->settings.cdsHolidays;
    holidays.FieldByName("HOLIDAY_DATE").SetValue(holiday);
    holidays.FieldByName("HOLIDAY_NAME").SetValue(QStringLiteral("Founding Day"));
    // The test posts neither the work day nor the holiday itself. Save has to pick up both open
    // entries.
    EXPECT_EQ(text(click(screen->btnSave)), "");
    EXPECT_TRUE(screen->btnEdit->isEnabled());

    EXPECT_EQ(value("SELECT WORKTIME || ' ' || WORKINGDAY FROM E_WORKDAYS WHERE DAYID = 7").toString(),
              "04:30:00.0000 1");
    EXPECT_EQ(value("SELECT HOLIDAY_NAME FROM E_HOLIDAY WHERE HOLIDAY_DATE = ?", {holiday}).toString(), "Founding Day");

    // Read back by a new screen, which lists only the holidays of the working date range.
    platform::db::execute(session.database(), "INSERT INTO E_HOLIDAY (HOLIDAY_DATE, HOLIDAY_NAME) VALUES (?, ?)",
                          {from.addDays(-1), QStringLiteral("Before The Range")});
    ASSERT_TRUE(click(screen->CloseBtn).isEmpty());
    screen = open();
    ASSERT_NE(screen, nullptr);
    ClientDataSet& shown = screen->settings.cdsHolidays;
    // The table holds two holidays by now. A count of 1 shows that the one dated a day before the
    // range was left out.
    ASSERT_EQ(shown.RecordCount(), 1);
    EXPECT_EQ(shown.FieldByName("HOLIDAY_DATE").AsDate(), holiday);
    EXPECT_EQ(shown.FieldByName("HOLIDAY_NAME").AsString(), "Founding Day");
    ASSERT_TRUE(screen->settings.cdsWorkDays.Locate("DAYID", 7));
    EXPECT_EQ(screen->settings.cdsWorkDays.FieldByName("WORKTIME").DisplayText(), "04:30");
}

TEST_F(SettingsScreenTest, ASaveTheDatabaseRefusesInPartWritesNothingAndKeepsTheEntry)
{
    const QDate holiday = dmAccounts().AC_TrStDate().addDays(10);
    platform::db::execute(session.database(), "INSERT INTO E_HOLIDAY (HOLIDAY_DATE, HOLIDAY_NAME) VALUES (?, 'Spring')",
                          {holiday});
    // SetUp opened the screen before the Spring row was inserted, so it is closed and opened again
    // to work with the holiday that is now in the table.
    ASSERT_TRUE(click(screen->CloseBtn).isEmpty());
    screen = open();
    ASSERT_NE(screen, nullptr);

    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    // A valid change that travels with the refused holiday. If the parts were saved independently,
    // 1.5 would reach E_SETTINGS although the holiday failed.
    row().FieldByName("OT_PERCENT").SetValue(1.5);
    ASSERT_TRUE(click(screen->btnAdd).isEmpty());
    ClientDataSet& holidays = screen->settings.cdsHolidays;
    holidays.FieldByName("HOLIDAY_DATE").SetValue(holiday);  // the day is a holiday already
    holidays.FieldByName("HOLIDAY_NAME").SetValue(QStringLiteral("Spring Again"));
    const QStringList refused = click(screen->btnSave);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.front().contains("PK_E_HOLIDAY")) << refused.front().toStdString();
    // The table keeps 1.25 and one holiday while the screen, checked below, still holds the 1.5
    // and stays in edit, so the user loses no typing.
    EXPECT_EQ(value("SELECT OT_PERCENT FROM E_SETTINGS").toDouble(), 1.25);
    EXPECT_EQ(value("SELECT COUNT(*) FROM E_HOLIDAY").toInt(), 1);
    EXPECT_TRUE(screen->btnSave->isEnabled()) << "still in edit";
    EXPECT_EQ(row().FieldByName("OT_PERCENT").AsFloat(), 1.5);

    // Corrected, the same entry goes in whole.
    ASSERT_TRUE(holidays.Locate("HOLIDAY_NAME", QStringLiteral("Spring Again")));
    // The refused row is still in the data set, so it is edited and not added again. Moving it one
    // day on removes the clash with the key of the Spring row.
    holidays.Edit();
    holidays.FieldByName("HOLIDAY_DATE").SetValue(holiday.addDays(1));
    EXPECT_EQ(text(click(screen->btnSave)), "");
    EXPECT_EQ(value("SELECT OT_PERCENT FROM E_SETTINGS").toDouble(), 1.5);
    EXPECT_EQ(value("SELECT COUNT(*) FROM E_HOLIDAY").toInt(), 2);
}

TEST_F(SettingsScreenTest, AnotherUsersSaveInBetweenIsNotOverwritten)
{
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    row().FieldByName("OT_PERCENT").SetValue(1.5);
    // Stands in for the other user. The screen loaded 1.25 and now holds 1.5, while the table says
    // 2, so the save no longer finds the row as it was read.
    platform::db::execute(session.database(), "UPDATE E_SETTINGS SET OT_PERCENT = 2");
    const QStringList refused = click(screen->btnSave);
    EXPECT_EQ(text(refused), "Record not found or changed by another user");
    EXPECT_EQ(value("SELECT OT_PERCENT FROM E_SETTINGS").toDouble(), 2.0);
    EXPECT_TRUE(screen->btnSave->isEnabled()) << "still in edit";
}

TEST(SettingsScreenOpening, ACompanyWithoutSettingsGetsTheDefaultRowAsTheScreenOpens)
{
    testkit::ProgramOptions options;
    // The row has to be gone before the screen opens, and the fixture would already have opened it
    // in SetUp. The deletion is therefore handed over with the options of a separate program.
    options.moreRows = [](const QSqlDatabase& db) { platform::db::execute(db, "DELETE FROM E_SETTINGS"); };
    PayrollSettingsScreen program(options);
    ASSERT_TRUE(program.session.signedIn()) << program.session.messages().join('\n').toStdString();
    ASSERT_NE(program.open(), nullptr);
    // The count and the two values are joined so that one comparison covers them. Beside COUNT
    // without grouping the columns need an aggregate, and with a single row MAX simply returns its
    // value.
    EXPECT_EQ(program.value("SELECT COUNT(*) || ' ' || MAX(SALARY_AC_CODE) || ' ' || MAX(NORMAL_HRS) FROM E_SETTINGS")
                  .toString(),
              "1 52030001 08:00:00.0000");
}

TEST(SettingsScreenOpening, TheSystemSettingsOfferThePayrollSettingsWhileTimesheetsAreInUse)
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) { platform::db::execute(db, "UPDATE E_SETTINGS SET TIMESHEET_ENABLED = 1"); };
    PayrollSettingsScreen program(options);
    ASSERT_TRUE(program.session.signedIn()) << program.session.messages().join('\n').toStdString();
    TMainForm& window = program.session.main();
    ASSERT_TRUE(program.session.runAsUserAction([&window] { window.toolsAction("Preferences...")->trigger(); }).isEmpty());
    auto* system = qobject_cast<TSystemSettingsForm*>(window.page(window.cxPgMain->currentIndex())->screen);
    ASSERT_NE(system, nullptr);
    // isHidden() tells whether the button itself was hidden, whereas isVisible() would also depend
    // on its parent widgets being shown.
    ASSERT_FALSE(system->btnPayrollSettings->isHidden());
    EXPECT_EQ(text(program.click(system->btnPayrollSettings)), "");
    // The button must have made the payroll screen the current tab. Were the system settings still
    // in front, the cast would give null.
    auto* screen = qobject_cast<TE_SettingsForm*>(window.page(window.cxPgMain->currentIndex())->screen);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->chkTimesheetEnabled->isChecked());
}

} // namespace
