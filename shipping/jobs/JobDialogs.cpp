/*
 * Builds the three small windows of the job screens and the functions that run them. Each function
 * makes its window as a local object over the active window, runs it with ui::ExecModal and reads
 * the answer from the window's public widgets or its result code before the window goes out of
 * scope. Buttons end a window through QDialog::done or accept, so the result code tells the
 * function which way the user left.
 */
#include "shipping/jobs/JobDialogs.h"

#include "app/shared/Session.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A window with a title but without the title bar's buttons.
void titleOnly(QDialog& dialog)
{
    // CustomizeWindowHint switches off the default decorations, leaving just the title asked for
    // here. Escape still rejects the dialog, so the callers must cope with a result that no button
    // gave. The flags are set before the window is shown, as changing them later would hide it.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

QPushButton* resultButton(QDialog& dialog, const QString& caption, int result)
{
    auto* button = new QPushButton(caption, &dialog);
    // The result is captured by value because the parameter is gone by the time of the click. The
    // dialog is captured by reference, and as the connection's context object it also ends the
    // connection when it is destroyed.
    QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, result] { dialog.done(result); });
    return button;
}

} // namespace

TDateDialogForm::TDateDialogForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Get Date?"));
    titleOnly(*this);
    setObjectName(QStringLiteral("DateDialogForm"));
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setAlignment(Qt::AlignCenter);
    lblMessage->setWordWrap(true);
    lblMessage->setMinimumHeight(41);
    lblFieldName = new QLabel(QStringLiteral("Date"), this);
    lblFieldName->setObjectName(QStringLiteral("lblFieldName"));
    lblFieldName->setAlignment(Qt::AlignCenter);
    edtDate = new ui::DateEditor(this);
    edtDate->setObjectName(QStringLiteral("edtDate"));
    QPushButton* yes = resultButton(*this, QStringLiteral("Yes"), QDialog::Accepted);
    yes->setObjectName(QStringLiteral("btnYes"));
    QPushButton* no = resultButton(*this, QStringLiteral("No"), QDialog::Rejected);
    no->setObjectName(QStringLiteral("btnNo"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(lblMessage, 0, 0, 1, 2);
    layout->addWidget(lblFieldName, 1, 0, 1, 2);
    layout->addWidget(edtDate, 2, 0, 1, 2);
    layout->addWidget(yes, 3, 0);
    layout->addWidget(no, 3, 1);
}

QDate AskDate(const QString& caption, const QString& message, const QString& fieldLabel)
{
    TDateDialogForm prompt(QApplication::activeWindow());
    prompt.setWindowTitle(caption);
    prompt.lblMessage->setText(message);
    prompt.lblFieldName->setText(fieldLabel);
    prompt.edtDate->setValue(gvWorkDate);
    // "No" and Escape both end here with a null date, which a caller can tell from a real one with
    // isValid.
    if (ui::ExecModal(prompt) != QDialog::Accepted)
        return {};
    return prompt.edtDate->value();
}

TS_CloseJobForm::TS_CloseJobForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Close Job"));
    titleOnly(*this);
    // Object name, caption, explanation and result code of each button, in the order of the rows.
    // The codes differ from QDialog's own 0 and 1, so leaving with Escape is not mistaken for a
    // choice.
    const std::tuple<const char*, const char*, const char*, int> choices[] = {
        {"btnShippingOnly", "Close Shipping Side", "<- INVOICING will be blocked, Payments and Receipts are still open",
         CloseShippingSide},
        {"btnCloseBoth", "Close Shipping and Accounting Side", "<- INVOICING, PAYMENTS and RECEIPTS will be blocked",
         CloseShippingAndAccounts},
        {"btnCancel", "Cancel", "", Cancel},
    };
    auto* layout = new QGridLayout(this);
    int row = 0;
    for (const auto& [name, caption, note, result] : choices) {
        QPushButton* button = resultButton(*this, QLatin1String(caption), result);
        button->setObjectName(QLatin1String(name));
        layout->addWidget(button, row, 0);
        layout->addWidget(new QLabel(QLatin1String(note), this), row, 1);
        ++row;
    }
}

int TS_CloseJobForm::ConfirmCloseJob()
{
    TS_CloseJobForm choice(QApplication::activeWindow());
    const int result = ui::ExecModal(choice);
    // Anything but the two closing choices counts as Cancel: Escape gives 0, which is returned as
    // 7.
    return result == CloseShippingSide || result == CloseShippingAndAccounts ? result : int(Cancel);
}

TfrmS_ThirdParty::TfrmS_ThirdParty(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Third Party"));
    titleOnly(*this);
    cxMemo1 = new QPlainTextEdit(this);
    cxMemo1->setObjectName(QStringLiteral("cxMemo1"));
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("cxButton1"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Name and Address"), this));
    layout->addWidget(cxMemo1);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

QString AskThirdPartyAddress()
{
    TfrmS_ThirdParty prompt(QApplication::activeWindow());
    // The result is not looked at: the typed text is returned after Escape just as after "Ok".
    ui::ExecModal(prompt);
    return prompt.cxMemo1->toPlainText();
}
