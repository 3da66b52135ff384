/*
 * Puts up message boxes, text prompts and modal dialogs, and turns exceptions into error boxes.
 * The message functions and ShowException end in showBox; showBox, InputQuery and ExecModal ask
 * DialogAnswers::active() first and open a real dialog only when it gives no hook. Guarded wraps
 * an event handler and hands a caught std::exception to ShowException.
 */
#include "platform/ui/Messages.h"

#include "platform/db/DataSetErrors.h"
#include "platform/ui/DialogHook.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace ui {
namespace {

struct ButtonPair {
    MsgButton ours;
    QMessageBox::StandardButton qt;
};

// Read in both directions by showBox: from ours to Qt's when it adds buttons, from Qt's to ours
// when it reads the one pressed. A MsgButton without a row here gets no button; None has no row,
// so as a default it leaves the choice to Qt.
constexpr ButtonPair kButtons[] = {
    {MsgButton::Yes, QMessageBox::Yes},           {MsgButton::No, QMessageBox::No},
    {MsgButton::Ok, QMessageBox::Ok},             {MsgButton::Cancel, QMessageBox::Cancel},
    {MsgButton::Abort, QMessageBox::Abort},       {MsgButton::Retry, QMessageBox::Retry},
    {MsgButton::Ignore, QMessageBox::Ignore},     {MsgButton::YesToAll, QMessageBox::YesToAll},
    {MsgButton::NoToAll, QMessageBox::NoToAll},
};

QString captionOf(MsgType type)
{
    switch (type) {
    case MsgType::Warning: return QStringLiteral("Warning");
    case MsgType::Error: return QStringLiteral("Error");
    case MsgType::Information: return QStringLiteral("Information");
    case MsgType::Confirmation: return QStringLiteral("Confirmation");
    case MsgType::Custom: break;
    }
    return QApplication::applicationDisplayName();
}

QMessageBox::Icon iconOf(MsgType type)
{
    switch (type) {
    case MsgType::Warning: return QMessageBox::Warning;
    case MsgType::Error: return QMessageBox::Critical;
    case MsgType::Information: return QMessageBox::Information;
    case MsgType::Confirmation: return QMessageBox::Question;
    case MsgType::Custom: break;
    }
    return QMessageBox::NoIcon;
}

MsgButton showBox(const QString& caption, const QString& text, MsgType type, MsgButtons buttons,
                  MsgButton defaultButton)
{
    // The hook gets the same caption, text and button set the box would have had, and the function
    // returns before any widget is made.
    if (DialogAnswers* hook = DialogAnswers::active())
        return hook->takeButton({ShownDialog::Kind::Message, type, caption, text, buttons}, defaultButton);

    // Created with no buttons, as the loop below adds them one by one to get at the default one.
    // The active window is the parent; when there is none, the box stands alone.
    QMessageBox box(iconOf(type), caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    for (const ButtonPair& pair : kButtons)
        if (buttons.testFlag(pair.ours)) {
            QPushButton* button = box.addButton(pair.qt);
            if (pair.ours == defaultButton)
                box.setDefaultButton(button);
        }
    box.exec();
    // A box closed without a button has no clicked button, which Qt maps to NoButton. No row of
    // kButtons holds that, so the loop finds nothing and the fallback decides.
    const auto pressed = box.standardButton(box.clickedButton());
    for (const ButtonPair& pair : kButtons)
        if (pair.qt == pressed)
            return pair.ours;
    // No can come back even when it was not offered, as for Abort and Retry, so callers should
    // compare with the button they need.
    return buttons.testFlag(MsgButton::Cancel) ? MsgButton::Cancel : MsgButton::No;
}

} // namespace

void ShowMessage(const QString& text)
{
    showBox(QApplication::applicationDisplayName(), text, MsgType::Custom, MsgButton::Ok, MsgButton::Ok);
}

void ShowCaptionedMessage(const QString& text, const QString& caption)
{
    showBox(caption, text, MsgType::Custom, MsgButton::Ok, MsgButton::Ok);
}

MsgButton MessageDlg(const QString& text, MsgType type, MsgButtons buttons, MsgButton defaultButton)
{
    return showBox(captionOf(type), text, type, buttons, defaultButton);
}

MsgButton CaptionedMessageDlg(const QString& text, const QString& caption, MsgType type, MsgButtons buttons,
                              MsgButton defaultButton)
{
    return showBox(caption, text, type, buttons, defaultButton);
}

bool ConfirmYesNo(const QString& text)
{
    return MessageDlg(text, MsgType::Confirmation, MsgButton::Yes | MsgButton::No) == MsgButton::Yes;
}

void ShowInformation(const QString& text)
{
    MessageDlg(text, MsgType::Information, MsgButton::Ok);
}

void ShowError(const QString& text)
{
    MessageDlg(text, MsgType::Error, MsgButton::Ok);
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    if (DialogAnswers* hook = DialogAnswers::active()) {
        const auto answer = hook->takeInput({ShownDialog::Kind::Input, MsgType::Custom, caption, prompt, {}});
        if (answer)
            value = *answer;
        return answer.has_value();
    }
    bool ok = false;
    // Kept apart from value, since getText returns an empty string on cancel and would wipe the
    // caller's text.
    const QString entered =
        QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok)
        value = entered;
    return ok;
}

QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue)
{
    QString value = defaultValue;
    return InputQuery(caption, prompt, value) ? value : defaultValue;
}

int ExecModal(QDialog& dialog)
{
    if (DialogAnswers* hook = DialogAnswers::active())
        return hook->runModal(dialog);
    return dialog.exec();
}

void ShowException(const std::exception& error)
{
    // Tested before a box is built. It needs the thrown object by reference, as Guarded passes it:
    // a copy as std::exception would lose the type.
    if (dynamic_cast<const platform::db::SilentAbort*>(&error))
        return;
    showBox(QApplication::applicationDisplayName(), QString::fromUtf8(error.what()), MsgType::Error,
            MsgButton::Ok, MsgButton::Ok);
}

// Only std::exception and its descendants are caught; anything else thrown passes through to the
// caller. A SilentAbort also gives false, though nothing is shown for it.
bool Guarded(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception& error) {
        ShowException(error);
    }
    return false;
}

} // namespace ui
