#pragma once
// The small modal windows of the job screens: the date prompt with Yes and No, the close-job
// choice and the prompt for a third party's name and address. Each is made when asked for, shown
// modally and gone before its function returns.
#include <QDate>
#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
namespace ui {
class DateEditor;
}

// "Get Date?": the message, the field's label and a date preset with the working date. The date
// the user left when pressing "Yes"; an invalid (empty) date for "No", whatever was typed.
QDate AskDate(const QString& caption, const QString& message, const QString& fieldLabel);

class TDateDialogForm : public QDialog
{
    Q_OBJECT

public:
    explicit TDateDialogForm(QWidget* parent = nullptr);

    QLabel* lblMessage;
    QLabel* lblFieldName;
    ui::DateEditor* edtDate;
};

// "Close Job": which side of the job to close.
class TS_CloseJobForm : public QDialog
{
    Q_OBJECT

public:
    enum Choice { CloseShippingSide = 6, CloseShippingAndAccounts = 12, Cancel = 7 };

    explicit TS_CloseJobForm(QWidget* parent = nullptr);
    // Shows the choice and returns it: 6 the shipping side, 12 shipping and accounting, 7 cancel
    // (also when the window is closed otherwise).
    static int ConfirmCloseJob();
};

// "Third Party": the name and address the user typed (empty when nothing was typed).
QString AskThirdPartyAddress();

class TfrmS_ThirdParty : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmS_ThirdParty(QWidget* parent = nullptr);

    QPlainTextEdit* cxMemo1;
};
