#pragma once
// TEmailConfirmForm ("Email Confirmation"): the recipients of a mail run with their count, and the
// subject, copy addresses and message the user confirms before the run sends.
#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

class TEmailConfirmForm : public QDialog
{
    Q_OBJECT
public:
    explicit TEmailConfirmForm(QWidget* parent = nullptr);

    QListWidget* lbRecipients;
    QLabel* lblCount;
    QLineEdit* cxTxtSubject;
    QLineEdit* cxTxtCC;
    QLineEdit* cxTxtBCC;
    QTextEdit* cxMemoMessage;
    QPushButton* cxButton1;  // "Send"
    QPushButton* CloseBtn;

    // Shows the dialog; the texts come back whatever closed it; true only when "Send" was
    // confirmed.
    static bool ConfirmEmail(QString& subject, QString& cc, QString& bcc, const QStringList& recipients,
                             QString& message);

    void cxButton1Click();
    void CloseBtnClick();

private:
    bool send_ = false;
};
