#pragma once
// TRReminderForm ("Reminders"): the calendar events whose reminder time has come, on top of the
// other windows. "Delete" removes an event (and its reminder once no other user is reminded),
// "Dismiss All" stops reminding, "Snooze" reminds again later, "Open" opens the
// voucher of an accounting reminder, "Attachment" the file attached to the reminder and
// "Calendar" the calendar screen.
#include <QDialog>

class QListWidget;
class QPushButton;

class TRReminderForm : public QDialog
{
    Q_OBJECT
public:
    explicit TRReminderForm(QWidget* parent = nullptr);

    QListWidget* lstReminders;  // the due events by caption, their ID as the item's data
    QPushButton *btnDismiss, *btnDismissAll, *btnSnooze, *btnOpenTrans, *btnAttachment, *btnCalendar;

    // Lists the events of the signed-in user whose reminder time is not after now.
    void FormShow();
    int dueCount() const;
    void btnDismissClick();
    void btnDismissAllClick();
    void btnSnoozeClick();
    void btnOpenTransClick();
    // Opens the attachment of each selected reminder that has one, then closes the window.
    void btnAttachmentClick();
    void btnCalendarClick();

private:
    QList<int> selectedIds() const;
    void clearReminders(const QList<int>& ids, const QVariant& remindAt);
    void selectionChanged();
};

// Minutes a snoozed reminder waits.
constexpr int ReminderSnoozeMinutes = 5;
