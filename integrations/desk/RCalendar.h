#pragma once
// TRCalendarForm ("Calendar"): the signed-in user's calendar events in a day, week or multi-week
// view with the company's holidays, a date navigator and the holiday editor; reminders already
// due show as it opens. A ribbon holds the calendar's commands: "Home" (a new event, moving
// through the periods, the views, grouping by date or by resource), "View" (the day view's time scale, the date navigator shown or
// not) and "File" (the print of the view shown). Closing writes the holiday file back only when a holiday
// changed and the user may edit the calendar; hidden holidays stay in the file, hidden.
#include "accounts/core/Holidays.h"

#include <QWidget>

class QCalendarWidget;
class QLabel;
class QButtonGroup;
class QPushButton;
class QTabWidget;
class TRReminderForm;

namespace ui {
class CalendarView;
}

class TRCalendarForm : public QWidget
{
    Q_OBJECT
public:
    explicit TRCalendarForm(QWidget* parent = nullptr);

    QLabel* lblCaption;
    ui::CalendarView* cxScheduler;
    QCalendarWidget* cxDateNavigator;
    QTabWidget* ribbon;  // "Home", "View", "File"
    QPushButton *btnNewEvent, *btnDay, *btnWeek, *btnMultiWeek, *btnPrior, *btnToday, *btnNext;
    QButtonGroup* groupings;   // the grouping of the events, as each button's id
    QButtonGroup* timeScales;  // minutes per slot of the day view, each button's id
    QPushButton *btnDateNavigator, *btnPrint, *btnHolidaysEditor, *CloseBtn;

    // Reads the events and the holiday file, goes to the working date.
    void FormShow();
    // Writes the holiday file back when it should (see above).
    void FormClose();
    void CloseBtnClick();
    void btnHolidaysEditorClick();
    // The event editor on a new event of the shown day at the start of the work day.
    void btnNewEventClick();
    // The view shown, previewed on a landscape page under the period it shows.
    void btnPrintClick();
    // Shows the reminder window when reminders of the user's events have fallen due; the window
    // shown, or null.
    TRReminderForm* CheckReminders();
    // The event editor on the event; the calendar is read again when it was saved.
    void EditEvent(int eventId);
    // The user's events again, as the data module holds them.
    void RefreshEvents();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildRibbon();
    void showHolidays();

    HolidaySet opened_;  // the holidays as they were read, to tell whether they changed
    bool closed_ = false;
};
