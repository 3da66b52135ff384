#pragma once
// TQuickReminderForm ("Reminder / Message"): the reminder of one voucher, job or milestone, with
// the users it reminds; opening it again for the same transaction edits the saved reminder.
#include "accounts/core/Reminders.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

class TQuickReminderForm : public QDialog
{
    Q_OBJECT
public:
    explicit TQuickReminderForm(QWidget* parent = nullptr);

    // The caller's arguments, set before the window is shown.
    QDate rdate;
    QString rdesc, rremarks, PCode;
    int TCode = 0, TNo = 0, VchNo = 0;

    QLineEdit* edtDescription;
    QLineEdit* edtRemarks;
    QDateEdit* dtpDate;
    QListWidget* lstUsers;  // "Remind User": the users by name, checked when reminded
    QPushButton *btnSave, *btnDelete, *CloseBtn;
    QToolButton* btnAttachment;  // "Attachment": "View" and "Add/Update"

    // Loads the users and the transaction's reminder, or a new one from the arguments.
    void FormShow();
    // Saves and closes; a refusal or failure keeps the window and its entries.
    void btnSaveClick();
    void btnDeleteClick();
    void CloseBtnClick();
    // Asks for a file and attaches it; the next save writes it with the reminder.
    void mnuAddAttachmentClick();
    // Attaches the file; a file over 5 MB is refused with a message, the attachment as it was.
    void AttachFile(const QString& path);
    // Opens the attachment (the one attached on screen, else the saved one) and keeps the window
    // open; the file written, empty without an attachment.
    QString mnuViewAttachmentClick();
    void reject() override;
    const ReminderRecord& reminder() const { return reminder_; }

private:
    ReminderRecord entered() const;
    bool changed() const;

    ReminderRecord reminder_;
};

// Asks for the reminder of the transaction modally and stores it; a date before today becomes today.
void ShowQuickReminder(const QString& description, const QString& remarks, const QString& progCode, int voucherNo, int tranNo,
                       int tranCode, const QDate& reminderDate);
