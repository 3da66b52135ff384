/*
 * Answers dialogs from prepared queues instead of asking the user. A DialogAnswers object is the
 * active hook while it lives and puts the previous one back when destroyed, so nested objects must
 * go in reverse order of creation. takeButton, takeInput and runModal each record the dialog in
 * shown_, then use up the next entry of their own queue or fall back when it is empty.
 */
#include "platform/ui/DialogHook.h"

#include <QDialog>
#include <stdexcept>

namespace ui {
namespace {
DialogAnswers* activeHook = nullptr;
}

DialogAnswers::DialogAnswers() : previous_(activeHook)
{
    activeHook = this;
}

DialogAnswers::~DialogAnswers()
{
    activeHook = previous_;
}

DialogAnswers* DialogAnswers::active()
{
    return activeHook;
}

DialogAnswers& DialogAnswers::answer(MsgButton button)
{
    buttons_.push_back(button);
    return *this;
}

DialogAnswers& DialogAnswers::answerInput(const QString& value)
{
    inputs_.emplace_back(value);
    return *this;
}

DialogAnswers& DialogAnswers::cancelInput()
{
    inputs_.emplace_back(std::nullopt);
    return *this;
}

DialogAnswers& DialogAnswers::handleModal(std::function<void(QDialog&)> handler)
{
    modals_.push_back(std::move(handler));
    return *this;
}

QStringList DialogAnswers::texts() const
{
    QStringList out;
    for (const ShownDialog& dialog : shown_)
        out << dialog.text;
    return out;
}

MsgButton DialogAnswers::takeButton(const ShownDialog& dialog, MsgButton defaultButton)
{
    shown_.push_back(dialog);
    if (!buttons_.empty()) {
        const MsgButton button = buttons_.front();
        buttons_.pop_front();
        // The answer has already left the queue when this throws, so the next dialog gets the one
        // after it.
        if (!dialog.buttons.testFlag(button))
            throw std::logic_error("the queued answer is not a button of \"" + dialog.text.toStdString() + "\"");
        return button;
    }
    if (defaultButton != MsgButton::None && dialog.buttons.testFlag(defaultButton))
        return defaultButton;
    // Without a usable default, a Yes/No question is answered No.
    for (MsgButton fallback : {MsgButton::Ok, MsgButton::Cancel, MsgButton::No})
        if (dialog.buttons.testFlag(fallback))
            return fallback;
    return MsgButton::None;
}

std::optional<QString> DialogAnswers::takeInput(const ShownDialog& dialog)
{
    shown_.push_back(dialog);
    if (inputs_.empty())
        return std::nullopt;
    // An empty entry means cancelled, which differs from an accepted empty string.
    const bool accepted = inputs_.front().has_value();
    const QString value = accepted ? *inputs_.front() : QString();
    inputs_.pop_front();
    if (!accepted)
        return std::nullopt;
    return value;
}

int DialogAnswers::runModal(QDialog& dialog)
{
    shown_.push_back({ShownDialog::Kind::Modal, MsgType::Custom, dialog.windowTitle(), dialog.windowTitle(), {}});
    dialog.setResult(QDialog::Rejected);
    if (modals_.empty())
        return QDialog::Rejected;
    // Taken off the queue before it runs, so that a handler opening another modal dialog gets the
    // next handler and not itself.
    auto handler = std::move(modals_.front());
    modals_.pop_front();
    dialog.show();
    handler(dialog);
    // A handler that leaves the dialog open counts as rejecting it.
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

} // namespace ui
