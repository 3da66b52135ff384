/*
 * Shows a modal window in which the user looks over a mail, may change its subject, copy addresses
 * and message, and then agrees to send it. ConfirmEmail is the way in: it fills the controls, runs
 * the window and copies the texts back into the caller's strings. The click handlers report
 * through send_, which the caller gets as the result. No mail leaves from here, so sending is up
 * to the caller.
 */
#include "accounts/ledgers/EmailConfirm.h"

#include "platform/ui/Messages.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

TEmailConfirmForm::TEmailConfirmForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Email Confirmation"));
    lbRecipients = new QListWidget(this);
    // The list is for display only: rows cannot be picked, and ConfirmEmail hands no recipients
    // back.
    lbRecipients->setSelectionMode(QAbstractItemView::NoSelection);
    lblCount = new QLabel(QStringLiteral("Count: "), this);
    cxTxtSubject = new QLineEdit(this);
    cxTxtCC = new QLineEdit(this);
    cxTxtBCC = new QLineEdit(this);
    cxMemoMessage = new QTextEdit(this);
    cxMemoMessage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cxMemoMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cxButton1 = new QPushButton(QStringLiteral("Send"), this);
    CloseBtn = new QPushButton(QStringLiteral("&Close"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Recipients"), this));
    layout->addWidget(lbRecipients);
    layout->addWidget(lblCount);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Subject"), cxTxtSubject);
    form->addRow(QStringLiteral("CC"), cxTxtCC);
    form->addRow(QStringLiteral("BCC"), cxTxtBCC);
    form->addRow(QStringLiteral("Message"), cxMemoMessage);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cxButton1);
    buttons->addWidget(CloseBtn);
    layout->addLayout(buttons);
    resize(640, 560);
    connect(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
}

void TEmailConfirmForm::cxButton1Click()
{
    // Any answer but Yes leaves send_ false. No also closes the whole window through reject(), so
    // the user does not return to editing.
    send_ = ui::MessageDlg(QStringLiteral("Are you sure you want to send emails to the selected Recipients?"),
                           ui::MsgType::Confirmation, ui::MsgButton::Yes | ui::MsgButton::No) == ui::MsgButton::Yes;
    send_ ? accept() : reject();
}

void TEmailConfirmForm::CloseBtnClick()
{
    send_ = false;
    reject();
}

bool TEmailConfirmForm::ConfirmEmail(QString& subject, QString& cc, QString& bcc, const QStringList& recipients,
                                     QString& message)
{
    // Each call builds a new window, so send_ starts false and stays so when the window is closed
    // by its frame or Escape.
    TEmailConfirmForm dialog(QApplication::activeWindow());
    dialog.cxTxtSubject->setText(subject);
    dialog.cxTxtCC->setText(cc);
    dialog.cxTxtBCC->setText(bcc);
    dialog.cxMemoMessage->setPlainText(message);
    dialog.lbRecipients->addItems(recipients);
    dialog.lblCount->setText(QStringLiteral("Count: ") + QString::number(recipients.size()));
    ui::ExecModal(dialog);
    subject = dialog.cxTxtSubject->text();
    cc = dialog.cxTxtCC->text();
    bcc = dialog.cxTxtBCC->text();
    // Plain text goes in and comes out, so formatting pasted into the editor is lost.
    message = dialog.cxMemoMessage->toPlainText();
    return dialog.send_;
}
