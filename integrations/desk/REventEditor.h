#pragma once
// TREventEditorForm ("Event"): one calendar event of the signed-in user, its subject, times and
// message; "OK" writes it at once. "Open" opens the voucher of an accounting reminder's event.
#include <QDialog>

class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TREventEditorForm : public QDialog
{
    Q_OBJECT
public:
    explicit TREventEditorForm(int eventId, QWidget* parent = nullptr);

    QLineEdit* edtSubject;
    QDateTimeEdit *dtpStart, *dtpFinish;
    QPlainTextEdit* memMessage;
    QPushButton *btnOK, *btnCancel, *btnOpenTrans;

    // Writes the entries into the event; an event that finishes before it starts is refused.
    void btnOKClick();
    void btnOpenTransClick();

private:
    int eventId_;
};
