// The calendar of the program's main window (its bar button, form 518) on a scratch company:
// reminders saved through the quick reminder show in the day, week and multi-week views and
// fall due in the reminder window, whose "Open" opens an accounting voucher (and is not offered
// for a shipping reminder) and whose "Delete" removes an event with its reminder; an event is
// edited through the event editor; the shared holiday file is written back only after a change
// by a user who may edit the calendar, and keeps its hidden holidays.
#include "accounts/core/DeskSets.h"
#include "accounts/core/QuickReminder.h"
#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/Jv.h"
#include "app/MainForm.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/UserRights.h"
#include "integrations/desk/HolidayEditor.h"
#include "integrations/desk/RCalendar.h"
#include "integrations/desk/REventEditor.h"
#include "integrations/desk/RReminder.h"
#include "integrations/services/IntegrationServices.h"
#include "platform/db/Query.h"
#include "platform/ui/CalendarView.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QTextCharFormat>
#include <QTreeWidget>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QDeadlineTimer>
#include <QButtonGroup>
#include <QDateTimeEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The holiday file the tests start from. SetUp puts the day after tomorrow for %1, which occurs
// twice, and the day after that for %2. It holds a hidden holiday in a visible location and a
// hidden location, so a save that drops either one is noticed.
const char* const HolidayFile = R"({"locations": [
  {"name": "UAE", "visible": true, "holidays": [
    {"name": "National Day", "date": "%1", "visible": true},
    {"name": "Old Day", "date": "%2", "visible": false}]},
  {"name": "Oman", "visible": false, "holidays": [{"name": "Oman Day", "date": "%1"}]}]})";

// Adds what the tests need to the scratch company: a second user with few rights, and two
// resources for the calendar's grouping.
void rows(const QSqlDatabase& db)
{
    platform::db::execute(db, "UPDATE USERS SET USERNAME = 'Administrator' WHERE USERID = 'ADMIN'");
    // The clerk takes over ADMIN's stored password, so both users sign in with the same one.
    platform::db::execute(db, "INSERT INTO USERS (USERID, USERNAME, UPASSWORD, MODIFIEDON) SELECT 'CLERK', 'Clerk', UPASSWORD, "
                              "CURRENT_TIMESTAMP FROM USERS WHERE USERID = 'ADMIN'");
    platform::db::execute(db, "INSERT INTO GROUPDET (PKGCODE, GROUPID, USERID) VALUES ('AC', 'CLERKS', 'CLERK')");
    // The clerk's group may view form 518 and nothing more. The clerk test needs both halves: the
    // calendar must open, and the right to edit must be missing.
    platform::db::execute(db, "INSERT INTO RIGHTS (PKGCODE, GROUPID, FORMNO, CANADD, CANEDIT, CANDELETE, CANPRINT, CANVIEW) "
                              "VALUES ('AC', 'CLERKS', 518, 0, 0, 0, 0, 1)");
    // Two resources are enough to tell the groupings apart: the view is split in two, and the car
    // is the second half.
    platform::db::execute(db, "INSERT INTO RESOURCES (RESOURCEID, RESOURCENAME) VALUES (1, 'Meeting Room')");
    platform::db::execute(db, "INSERT INTO RESOURCES (RESOURCEID, RESOURCENAME) VALUES (2, 'Car')");
}

// Signs a user in to the program on the scratch company and writes a fresh holiday file for each
// test. The helpers work through the program's own screens and save routines, so the rows a test
// looks at were made the way a user makes them.
class CalendarTest : public ::testing::Test
{
protected:
    // The sign-in happens while the session member is built, which is why the user is a
    // constructor argument and not something SetUp could choose.
    explicit CalendarTest(const QString& user = QStringLiteral("ADMIN"))
        : session(testkit::ProgramOptions{.moreRows = rows, .userId = user})
    {
    }
    void SetUp() override
    {
        // A failed assertion here keeps the test body from running, and the messages shown during
        // the sign-in explain the failure.
        ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString();
        // The calendar is expected to open on the working date, so it is set to today, the day the
        // offsets of day() count from.
        gvWorkDate = QDate::currentDate();
        holidayFile = QDir(session.shareFolder()).filePath("System/Holidays.hol");
        // The share's System folder may not exist yet, and opening a file for writing does not
        // create its folder.
        QDir().mkpath(QFileInfo(holidayFile).path());
        QFile file(holidayFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QString::fromLatin1(HolidayFile).arg(day(2).toString(Qt::ISODate), day(3).toString(Qt::ISODate)).toUtf8());
    }
    // Dates are counted from today, so the tests do not depend on the day they run: day(-1) is
    // yesterday, day(2) the day after tomorrow.
    static QDate day(int offset) { return QDate::currentDate().addDays(offset); }
    // The raw bytes are compared, so even a rewrite with the same holidays in another layout would
    // count as a write.
    QByteArray holidayBytes() const
    {
        QFile file(holidayFile);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    // A reminder of the transaction through the quick reminder, for the signed-in user.
    void remind(const QString& text, const QString& package, int voucherNo, int tranNo, int tranCode)
    {
        // The handler is set before the action, because the modal dialog holds up the call that
        // opens it.
        session.answers().handleModal([](QDialog& dialog) {
            auto& form = dynamic_cast<TQuickReminderForm&>(dialog);
            for (int row = 0; row < form.lstUsers->count(); ++row)
                if (form.lstUsers->item(row)->data(Qt::UserRole).toString() == gvUserID)
                    form.lstUsers->item(row)->setCheckState(Qt::Checked);
            form.btnSave->click();
        });
        const QStringList shown = session.runAsUserAction([&] {
            integrationServices().ShowQuickReminder(text, QString(), package, voucherNo, tranNo, tranCode, day(0));
        });
        // The list holds what was shown during the action. An extra error message would make it
        // longer and fail here.
        EXPECT_EQ(shown, QStringList{"Reminder / Message"});
    }
    // The calendar from its bar button.
    TRCalendarForm* open()
    {
        TMainForm& window = session.main();
        // EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(window.calendarButton->isVisible());
        const QStringList shown = session.runAsUserAction([&window] { window.calendarButton->trigger(); });
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        const int index = window.cxPgMain->currentIndex();
        // A page index of 0 or below yields null, and so does a page holding another kind of
        // screen, so callers assert the result before using it.
        return index > 0 ? qobject_cast<TRCalendarForm*>(window.page(index)->screen) : nullptr;
    }
    // Looks through the application's top-level windows, as the program opens this one by itself
    // and hands no pointer to the test. A hidden window counts as absent.
    TRReminderForm* reminderWindow() const
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TRReminderForm*>(widget); form && form->isVisible())
                return form;
        return nullptr;
    }
    // Matches the start of the text, so whatever the list adds after the caption does not matter.
    // The old selection is cleared first, since the buttons act on what is selected.
    static void select(QListWidget& list, const QString& startsWith)
    {
        list.clearSelection();
        for (int row = 0; row < list.count(); ++row)
            if (list.item(row)->text().startsWith(startsWith))
                list.item(row)->setSelected(true);
    }
    // A journal of the accounting module through the voucher save: its TRAN_NO and VOUCHER_NO.
    std::pair<int, int> journal()
    {
        TdmAccounts& m = dmAccounts();
        // The voucher code works from these globals, which opening the voucher's screen would
        // otherwise have to set. The test calls the data module directly, so it sets them itself.
        gvCanAdd = gvCanEdit = true;
        gvTranCode = 5;
        m.SetAC_ActiveTranCode(5);
        m.GetTranControlDefaults(5);
        m.OpenVoucher(5, 0);
        // The header row is begun before its detail rows, in the order a voucher is entered.
        m.cdsTranHdrTrans.Append();
        // One debit and one credit of the same amount, so the journal balances: 10.005 against
        // 10.005.
        for (const auto& [account, side] : {std::pair{"12030003", "D"}, std::pair{"41010001", "C"}}) {
            m.cdsTranDetTrans.Append();
            m.cdsTranDetTrans.FieldByName("AC_CODE").SetValue(QLatin1String(account));
            m.cdsTranDetTrans.FieldByName("DR_CR").SetValue(QLatin1String(side));
            m.cdsTranDetTrans.FieldByName("FC_AMOUNT").SetValue(10.005);
            m.cdsTranDetTrans.Post();
        }
        const int tranNo = m.cdsTranHdrTrans.FieldByName("TRAN_NO").AsInteger();
        // TRAN_NO is read before the save and VOUCHER_NO after it. The callers need both, one to
        // find the rows and one to link the reminder.
        const VoucherSaveResult saved = m.SaveVoucher(QStringLiteral("Test"));
        EXPECT_TRUE(saved.saved) << saved.error.toStdString();
        return {tranNo, m.cdsTranHdrTrans.FieldByName("VOUCHER_NO").AsInteger()};
    }

    testkit::ProgramSession session;
    QString holidayFile;
};

// The same fixture signed in as the clerk, who may view the calendar but not edit it.
class ClerkCalendarTest : public CalendarTest
{
protected:
    ClerkCalendarTest() : CalendarTest(QStringLiteral("CLERK")) {}
};

// Follows two reminders through the calendar: shown in the views, listed as due, opened, deleted,
// dismissed and edited. The steps build on one another, as the deletion leaves the journal's event
// alone for the later checks.
TEST_F(CalendarTest, RemindersShowInEveryViewAndFallDueInTheReminderWindow)
{
    const auto [tranNo, voucherNo] = journal();
    // This reminder carries the numbers of a real journal, so "Open" has a voucher to go to. The
    // next one has voucher number 0 and the made-up transaction 77, which the deletion checks look
    // for.
    remind("JV reminder", "AC", voucherNo, tranNo, 5);
    remind("JOB# SE-1", "SP", 0, 77, 0);
    TRCalendarForm* screen = open();
    ASSERT_NE(screen, nullptr);
    ui::CalendarView& view = *screen->cxScheduler;
    EXPECT_EQ(view.view(), ui::CalendarViewKind::Week);
    EXPECT_EQ(view.date(), gvWorkDate);
    // The order ends with the multi-week view, which the checks on the shown days below rely on.
    for (QPushButton* button : {screen->btnDay, screen->btnWeek, screen->btnMultiWeek}) {
        button->click();
        EXPECT_EQ(view.shownCaptions(), (QStringList{"JV reminder", "JOB# SE-1"})) << button->text().toStdString();
    }
    const QList<QDate> days = view.shownDays();
    EXPECT_EQ(days.front().dayOfWeek(), Qt::Sunday);
    EXPECT_TRUE(std::none_of(days.begin(), days.end(), [](const QDate& d) { return d.dayOfWeek() == Qt::Saturday; }))
        << "the multi-week view leaves the weekend out";
    screen->btnDay->click();
    // Two neighbouring slots show both the start of the day at 09:00 and the step of 15 minutes.
    EXPECT_EQ(view.timeSlots().value(0), "09:00");
    EXPECT_EQ(view.timeSlots().value(1), "09:15");
    // The reminders fell due on the previous day, but a view places an event by its own date, so
    // that day is empty.
    screen->btnPrior->click();
    EXPECT_TRUE(view.shownCaptions().isEmpty()) << "the day before holds nothing";
    screen->btnToday->click();

    // Both reminders were due at 23:45 the evening before: the window shows them.
    TRReminderForm* reminders = reminderWindow();
    // The test has not opened this window itself; the program brought it up for the due reminders.
    ASSERT_NE(reminders, nullptr);
    EXPECT_EQ(reminders->windowTitle(), "Reminders");
    EXPECT_EQ(reminders->btnDismiss->text(), "Delete");
    EXPECT_EQ(reminders->dueCount(), 2);
    select(*reminders->lstReminders, "JOB# SE-1");
    EXPECT_FALSE(reminders->btnOpenTrans->isEnabled()) << "a shipping reminder names no voucher";
    select(*reminders->lstReminders, "JV reminder");
    // Asserted, because a click on a disabled button does nothing and the checks after it would
    // fail for the wrong reason.
    ASSERT_TRUE(reminders->btnOpenTrans->isEnabled());
    const QStringList opened = session.runAsUserAction([reminders] { reminders->btnOpenTrans->click(); });
    EXPECT_TRUE(opened.isEmpty()) << opened.join('|').toStdString();
    TMainForm& window = session.main();
    // The voucher opens as a page of the main window, not as a dialog, which is also why the list
    // of shown dialogs is empty.
    auto* voucher = qobject_cast<TJvForm*>(window.page(window.cxPgMain->currentIndex())->screen);
    ASSERT_NE(voucher, nullptr);
    // The right kind of screen is not enough: the transaction loaded must be the one the reminder
    // names.
    EXPECT_EQ(dmAccounts().cdsTranHdrTrans.FieldByName("TRAN_NO").AsInteger(), tranNo);

    // The answer is queued before the click, since the question appears while the click is still
    // being handled.
    session.answers().answer(ui::MsgButton::Yes);
    select(*reminders->lstReminders, "JOB# SE-1");
    const QStringList deleted = session.runAsUserAction([reminders] { reminders->btnDismiss->click(); });
    EXPECT_EQ(deleted, QStringList{"Are you sure you want to delete this event?"});
    EXPECT_EQ(session.answers().shown().back().caption, "Confirm!");
    EXPECT_EQ(session.answers().shown().back().type, ui::MsgType::Warning);
    const QSqlDatabase db = session.database();
    // Both tables are checked: the reminder row and the calendar event it belongs to must go
    // together.
    EXPECT_EQ(platform::db::selectValue(db, "SELECT COUNT(*) FROM REMINDER WHERE PROGCODE = 'SP'").toInt(), 0);
    EXPECT_EQ(platform::db::selectValue(db, "SELECT COUNT(*) FROM SCHEDULER WHERE ACID = 77").toInt(), 0);
    EXPECT_EQ(reminders->dueCount(), 1);
    // Unlike the button that deletes, this one leaves the event in place and clears its reminder
    // date, as the next two checks show.
    reminders->btnDismissAll->click();
    EXPECT_EQ(reminders->dueCount(), 0);
    EXPECT_TRUE(platform::db::selectValue(db, "SELECT REMINDERDATE FROM SCHEDULER WHERE ACID = ?", {tranNo}).isNull());

    // The event editor writes the event at once; the calendar shows it so.
    const int eventId = platform::db::selectValue(db, "SELECT ID FROM SCHEDULER WHERE ACID = ?", {tranNo}).toInt();
    session.answers().handleModal([](QDialog& dialog) {
        auto& editor = dynamic_cast<TREventEditorForm&>(dialog);
        EXPECT_EQ(editor.windowTitle(), "Event");
        // The button is offered because the event belongs to a voucher. The ribbon test checks the
        // opposite for an event made by hand.
        EXPECT_TRUE(editor.btnOpenTrans->isVisibleTo(&editor));
        editor.edtSubject->setText("Call the bank");
        editor.btnOK->click();
    });
    // The event's reminder was dismissed, yet the event itself remains, so it can still be edited
    // by its id.
    session.runAsUserAction([screen, eventId] { screen->EditEvent(eventId); });
    EXPECT_EQ(platform::db::selectValue(db, "SELECT CAPTION FROM SCHEDULER WHERE ID = ?", {eventId}).toString(), "Call the bank");
    screen->btnWeek->click();
    // One caption is left, since the shipping event was deleted and the journal's event now has
    // its new subject.
    EXPECT_EQ(view.shownCaptions(), QStringList{"Call the bank"});
    // The test saved a real voucher, so the books are checked at the end as well.
    EXPECT_TRUE(testkit::ledgerIsConsistent(db));
}

// The main window watches the reminders from its sign-in on, with or without the calendar open.
TEST_F(CalendarTest, AReminderFallingDueWhileTheProgramRunsShowsTheReminderWindow)
{
    // The timer is found by its object name, so renaming it in the main window breaks this test.
    auto* watch = session.main().findChild<QTimer*>("ReminderWatch");
    ASSERT_NE(watch, nullptr);
    // The normal interval is checked before the test shortens it below.
    EXPECT_EQ(watch->interval(), 60 * 1000);
    remind("JOB# SE-2", "SP", 0, 78, 0);
    // Saving the reminder does not bring up the window, so its later appearance is due to the
    // watch.
    EXPECT_EQ(reminderWindow(), nullptr);
    // Restarts the watch with 1 ms in place of a minute, so the test need not wait.
    watch->start(1);
    QDeadlineTimer deadline(5000);
    // The timer fires while events are processed. The loop ends as soon as the window is there, or
    // after five seconds if it never comes.
    while (!reminderWindow() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    TRReminderForm* reminders = reminderWindow();
    ASSERT_NE(reminders, nullptr);
    EXPECT_EQ(reminders->dueCount(), 1);
    EXPECT_TRUE(reminders->lstReminders->item(0)->text().startsWith("JOB# SE-2"));
    // Otherwise the watch would go on firing at the 1 ms interval until the session ends.
    watch->stop();
}

// Opens and closes the calendar twice, first without a change and then with one, and looks at the
// file after each close.
TEST_F(CalendarTest, TheHolidayFileIsWrittenOnlyAfterAChangeAndKeepsItsHiddenHolidays)
{
    const QByteArray before = holidayBytes();
    TRCalendarForm* screen = open();
    ASSERT_NE(screen, nullptr);
    screen->btnWeek->click();
    screen->cxScheduler->setDate(day(2));
    ui::CalendarView& view = *screen->cxScheduler;
    // The navigator marks a holiday in bold. The two dates differ in the visible flag alone, so
    // the pair shows that the flag is respected.
    EXPECT_EQ(screen->cxDateNavigator->dateTextFormat(day(2)).fontWeight(), QFont::Bold) << "the visible holiday is marked";
    EXPECT_EQ(screen->cxDateNavigator->dateTextFormat(day(3)).fontWeight(), QFont::Normal) << "the hidden one is not";
    (void)view;
    screen->CloseBtn->click();
    // Moving about in the calendar is not a change, so closing it must leave the file byte for
    // byte as it was.
    EXPECT_EQ(holidayBytes(), before) << "nothing changed, nothing written";

    screen = open();
    ASSERT_NE(screen, nullptr);
    session.answers().handleModal([](QDialog& dialog) {
        auto& editor = dynamic_cast<THolidayEditorForm&>(dialog);
        // The new holiday goes to the selected location, so the first one, UAE, is selected before
        // adding.
        editor.tvHolidays->setCurrentItem(editor.tvHolidays->topLevelItem(0));
        editor.addHoliday("Founders Day", day(10));
        editor.btnOK->click();
    });
    session.runAsUserAction([screen] { screen->btnHolidaysEditor->click(); });
    screen->CloseBtn->click();
    // The file is read after the screen is closed, the step at which the test expects the change
    // to be written.
    const HolidaySet written = HolidaySet::load(holidayFile);
    ASSERT_EQ(written.locations.size(), 2u);
    QStringList uae;
    // Hidden holidays get a suffix, so one comparison covers the names, their order and their
    // visibility.
    for (const Holiday& holiday : written.locations[0].holidays)
        uae << holiday.name + (holiday.visible ? "" : " (hidden)");
    EXPECT_EQ(uae, (QStringList{"National Day", "Old Day (hidden)", "Founders Day"}));
    EXPECT_FALSE(written.locations[1].visible) << "a hidden location stays, hidden";
}

// The ribbon: a new event through the event editor, the day view's time scale, the date
// navigator hidden and shown, and the view printed under the period it shows.
TEST_F(CalendarTest, TheRibbonMakesAnEventChangesTheTimeScaleAndPrintsTheView)
{
    TRCalendarForm* screen = open();
    ASSERT_NE(screen, nullptr);
    QStringList tabs;
    for (int i = 0; i < screen->ribbon->count(); ++i)
        tabs << screen->ribbon->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Home", "View", "File"}));

    // The new event is expected on the day shown, not on today, so the view is moved to tomorrow
    // first.
    screen->cxScheduler->setDate(day(1));
    session.answers().handleModal([](QDialog& dialog) {
        auto& editor = dynamic_cast<TREventEditorForm&>(dialog);
        // The editor proposes 09:00 on the day shown. The test leaves the time as it is, so the
        // row saved below must carry it.
        EXPECT_EQ(editor.dtpStart->dateTime(), QDateTime(day(1), QTime(9, 0)));
        EXPECT_FALSE(editor.btnOpenTrans->isVisibleTo(&editor));
        editor.edtSubject->setText("Meet the auditors");
        editor.btnOK->click();
    });
    EXPECT_EQ(session.runAsUserAction([screen] { screen->btnNewEvent->click(); }), QStringList{"Event"});
    // User and start time are joined into one text, so a single query checks both. Firebird writes
    // a timestamp as text with four decimals, hence the ending ".0000".
    EXPECT_EQ(platform::db::selectValue(session.database(), "SELECT USERID || '|' || CAST(SSTART AS VARCHAR(30)) FROM SCHEDULER "
                                                            "WHERE CAPTION = 'Meet the auditors'")
                  .toString(),
              "ADMIN|" + day(1).toString(Qt::ISODate) + " 09:00:00.0000");
    EXPECT_TRUE(screen->cxScheduler->shownCaptions().contains("Meet the auditors"));

    // Grouped by resource each resource has its band, the car's event in the car's; an event of
    // no resource shows in each. Grouped by date each day is split between the two.
    const QDate day1 = day(1);
    // Inserted directly to give the event resource 2. "Meet the auditors" was made without one, so
    // the two behave differently when grouped.
    platform::db::execute(session.database(),
                          "INSERT INTO SCHEDULER (ID, SSTART, FINISH, CAPTION, EVENTTYPE, USERID, RESOURCEID) "
                          "VALUES (GEN_ID(SCHKEY, 1), ?, ?, 'Car service', 0, 'ADMIN', 2)",
                          {QDateTime(day1, QTime(11, 0)), QDateTime(day1, QTime(12, 0))});
    // The row went into the database behind the screen's back, so the screen is made to load again
    // before the day is selected.
    screen->FormShow();
    screen->cxScheduler->setDate(day1);
    const auto idOf = [this](const char* caption) {
        return platform::db::selectValue(session.database(), "SELECT ID FROM SCHEDULER WHERE CAPTION = ?", {QLatin1String(caption)});
    };
    ui::CalendarView& view = *screen->cxScheduler;
    // Grabbing the view paints it, so the rectangle read next belongs to the current grouping and
    // not to the one before.
    const auto drawn = [&view](const QVariant& id) {
        view.grab();
        return view.drawnRect(id);
    };
    EXPECT_EQ(view.grouping(), ui::CalendarGrouping::Date);
    screen->groupings->button(int(ui::CalendarGrouping::None))->click();
    // The width without grouping is the measure for the next step: split between two resources, a
    // bar 120 pixels wide becomes about 60, and 58 to 62 pass.
    const int wholeWidth = drawn(idOf("Car service")).width();
    screen->groupings->button(int(ui::CalendarGrouping::Date))->click();
    EXPECT_NEAR(drawn(idOf("Car service")).width(), wholeWidth / 2, 2);
    EXPECT_GT(drawn(idOf("Car service")).left(), drawn(idOf("Meet the auditors")).left()) << "the car is the second resource";
    screen->groupings->button(int(ui::CalendarGrouping::Resource))->click();
    // Grouped by resource the bands lie one above the other, so the car's event starts in the
    // lower half and the other one in the upper.
    EXPECT_GT(drawn(idOf("Car service")).top(), view.height() / 2);
    EXPECT_LT(drawn(idOf("Meet the auditors")).top(), view.height() / 2);

    screen->btnDay->click();
    // The button's id is the length of a slot in minutes, so 30 replaces the steps of 15 with half
    // hours.
    screen->timeScales->button(30)->click();
    EXPECT_EQ(screen->cxScheduler->timeSlots().mid(0, 3), (QStringList{"09:00", "09:30", "10:00"}));
    // The same button hides the navigator and brings it back, so it is clicked twice.
    screen->btnDateNavigator->click();
    EXPECT_FALSE(screen->cxDateNavigator->isVisibleTo(screen));
    screen->btnDateNavigator->click();
    EXPECT_TRUE(screen->cxDateNavigator->isVisibleTo(screen));

    // The week view is chosen so that the printed heading names a period with two different ends.
    screen->btnWeek->click();
    TMainForm& window = session.main();
    // The preview opens as a page of the main window, so no dialog is reported. It is then the
    // current page.
    EXPECT_TRUE(session.runAsUserAction([screen] { screen->btnPrint->click(); }).isEmpty());
    auto* preview = qobject_cast<TdxPrintPreviewForm*>(window.page(window.cxPgMain->currentIndex())->screen.data());
    ASSERT_NE(preview, nullptr);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("calendar.pdf");
    preview->exportPdf(pdf);
    const QList<QDate> week = screen->cxScheduler->shownDays();
    // Reading the text back from the PDF checks what is really printed. The -layout option keeps
    // the heading together on its line.
    const QString text = testkit::runTool("pdftotext", {"-layout", pdf, "-"}).out;
    EXPECT_TRUE(text.contains("CALENDAR " + week.front().toString("dd/MM/yyyy") + " - " + week.back().toString("dd/MM/yyyy")))
        << text.toStdString();
    // Exactly one picture is expected, since the view is printed as an image beneath the text
    // heading.
    EXPECT_EQ(testkit::pdfPictureEncodings(pdf).size(), 1) << "the view itself, as a picture";
}

// The clerk changes the holidays in memory and closes the calendar, the step at which the previous
// tests see the file written for a user with the right to edit.
TEST_F(ClerkCalendarTest, AUserWhoMayNotEditTheCalendarLeavesTheSharedHolidayFileAlone)
{
    const QByteArray before = holidayBytes();
    TRCalendarForm* screen = open();
    ASSERT_NE(screen, nullptr);
    // Checks the premise: with the right to edit, the unchanged file below would prove nothing.
    EXPECT_FALSE(HasAccess(518, "AC", "Edit"));
    session.answers().handleModal([](QDialog& dialog) {
        auto& editor = dynamic_cast<THolidayEditorForm&>(dialog);
        editor.addLocation("Qatar");
        editor.btnOK->click();
    });
    session.runAsUserAction([screen] { screen->btnHolidaysEditor->click(); });
    // Shows that the edit did take effect in the running program, so the unchanged file is not
    // explained by an editor that did nothing.
    EXPECT_TRUE(Desk().cxSchedulerHolidays1.location("Qatar")) << "the change shows in this user's calendar";
    screen->CloseBtn->click();
    EXPECT_EQ(holidayBytes(), before);
}

} // namespace
