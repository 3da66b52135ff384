#pragma once
// TRCalendarForm ("Calendar"): the signed-in user's calendar events in a day, week or multi-week
// view with the company's holidays, a date navigator and the holiday editor; reminders already
// due show as it opens. Closing writes the holiday file back only when a holiday
// changed and the user may edit the calendar; hidden holidays stay in the file, hidden.
#include "accounts/core/Holidays.h"

#include <QWidget>

class QCalendarWidget;
class QLabel;
class QPushButton;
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
    QPushButton *btnDay, *btnWeek, *btnMultiWeek, *btnPrior, *btnToday, *btnNext, *btnHolidaysEditor, *CloseBtn;

    // Reads the events and the holiday file, goes to the working date.
    void FormShow();
    // Writes the holiday file back when it should (see above).
    void FormClose();
    void CloseBtnClick();
    void btnHolidaysEditorClick();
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
    void showHolidays();

    HolidaySet opened_;  // the holidays as they were read, to tell whether they changed
    bool closed_ = false;
};
