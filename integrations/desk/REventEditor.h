#pragma once
// TREventEditorForm ("Event"): one calendar event of the signed-in user, its subject, times and
// message; "OK" writes it at once. "Open" opens the voucher of an accounting reminder's event,
// "Attachment" the file attached to the event's reminder (and closes the editor).
#include <QDialog>

class QDateTime;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TREventEditorForm : public QDialog
{
    Q_OBJECT
public:
    explicit TREventEditorForm(int eventId, QWidget* parent = nullptr);
    // A new event of the signed-in user starting then, an hour long, written on "OK".
    TREventEditorForm(const QDateTime& start, QWidget* parent = nullptr);

    QLineEdit* edtSubject;
    QDateTimeEdit *dtpStart, *dtpFinish;
    QPlainTextEdit* memMessage;
    QPushButton *btnOK, *btnCancel, *btnOpenTrans, *btnAttachment;

    // Writes the entries into the event; an event that finishes before it starts is refused.
    void btnOKClick();
    void btnOpenTransClick();
    void btnAttachmentClick();

    int eventId() const { return eventId_; }

private:
    void build();

    int eventId_;  // 0 for a new event until it is written
};
