#pragma once
// Refusals of the user manager's rules: validation failures (InitError) that also carry the kind
// of box they are shown in. The screens show them; the rules only raise them.
#include "app/base/Exceptions.h"
#include "platform/ui/Messages.h"

#include <QString>
#include <functional>

class UMRefusal : public InitError
{
public:
    explicit UMRefusal(const QString& text, ui::MsgType kind = ui::MsgType::Warning)
        : InitError(text), text_(text), kind_(kind)
    {
    }
    const QString& text() const { return text_; }
    ui::MsgType kind() const { return kind_; }

private:
    QString text_;
    ui::MsgType kind_;
};

// Runs a screen's handler: a refusal is shown in its own kind of box, any other failure as
// "Error: " and its text in an error box. False when the handler threw.
bool RunUMAction(const std::function<void()>& action);
