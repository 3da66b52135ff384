#pragma once
// Message boxes and input dialogs with fixed texts. Every one of them goes through the dialog
// hook (DialogHook.h), so tests can answer them and read what was shown.
#include <QFlags>
#include <QString>
#include <exception>
#include <functional>

class QDialog;

namespace ui {

enum class MsgType { Warning, Error, Information, Confirmation, Custom };

enum class MsgButton {
    None = 0,
    Yes = 1 << 0,
    No = 1 << 1,
    Ok = 1 << 2,
    Cancel = 1 << 3,
    Abort = 1 << 4,
    Retry = 1 << 5,
    Ignore = 1 << 6,
    YesToAll = 1 << 7,
    NoToAll = 1 << 8,
};
Q_DECLARE_FLAGS(MsgButtons, MsgButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(MsgButtons)

// A plain box with the program's title and an OK button.
void ShowMessage(const QString& text);
// A plain box with its own caption and an OK button.
void ShowCaptionedMessage(const QString& text, const QString& caption);
// A box captioned by its type ("Information", "Confirmation", ...); returns the button pressed,
// or Cancel (No when there is no Cancel) when the box is closed without one.
MsgButton MessageDlg(const QString& text, MsgType type, MsgButtons buttons, MsgButton defaultButton = MsgButton::None);
// The same box with a caption of its own in place of its type's.
MsgButton CaptionedMessageDlg(const QString& text, const QString& caption, MsgType type, MsgButtons buttons,
                              MsgButton defaultButton = MsgButton::None);
// Yes/No confirmation; true for Yes.
bool ConfirmYesNo(const QString& text);
void ShowInformation(const QString& text);
void ShowError(const QString& text);
// Asks for a text; false when cancelled (value unchanged).
bool InputQuery(const QString& caption, const QString& prompt, QString& value);
// The text entered, or the default when cancelled.
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue);

// Shows a modal window and returns its result; tests answer it through the hook instead.
int ExecModal(QDialog& dialog);

// Shows a failure as the program does: an error box with its text; a silent abort shows nothing.
void ShowException(const std::exception& error);
// Runs an event handler and shows what it throws; false when it threw.
bool Guarded(const std::function<void()>& handler);

} // namespace ui
