#pragma once
// The test hook of the message boxes, input dialogs and modal windows. While a DialogAnswers
// object lives, nothing is shown on screen: each dialog takes the next answer queued for its
// kind and is recorded, so a test can check the exact texts the user would have read.
#include "platform/ui/Messages.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace ui {

struct ShownDialog {
    enum class Kind { Message, Input, Modal };
    Kind kind = Kind::Message;
    MsgType type = MsgType::Information;
    QString caption;
    QString text;  // the message, the input prompt, or the modal window's title
    MsgButtons buttons;
};

class DialogAnswers {
public:
    DialogAnswers();
    ~DialogAnswers();
    DialogAnswers(const DialogAnswers&) = delete;
    DialogAnswers& operator=(const DialogAnswers&) = delete;

    // The next message box returns this button. An unanswered box returns its default button,
    // else OK, else Cancel, else No. An answer that the box does not offer fails the test.
    DialogAnswers& answer(MsgButton button);
    // The next input dialog is accepted with this text, or cancelled.
    DialogAnswers& answerInput(const QString& value);
    DialogAnswers& cancelInput();
    // The next modal window is shown (not executed) and handed to this function, which works it
    // and closes it with accept() or reject(); an unhandled window is rejected.
    DialogAnswers& handleModal(std::function<void(QDialog&)> handler);

    const std::vector<ShownDialog>& shown() const { return shown_; }
    // The texts of every dialog shown so far, in order.
    QStringList texts() const;
    void clear() { shown_.clear(); }
    int unusedAnswers() const { return int(buttons_.size() + inputs_.size() + modals_.size()); }

    // For the dialogs themselves.
    static DialogAnswers* active();
    MsgButton takeButton(const ShownDialog& dialog, MsgButton defaultButton);
    std::optional<QString> takeInput(const ShownDialog& dialog);
    int runModal(QDialog& dialog);

private:
    DialogAnswers* previous_;
    std::deque<MsgButton> buttons_;
    std::deque<std::optional<QString>> inputs_;
    std::deque<std::function<void(QDialog&)>> modals_;
    std::vector<ShownDialog> shown_;
};

} // namespace ui
