#pragma once
// Changes the case of what is typed or pasted into a line editor as it arrives.
#include "platform/ui/DbEdits.h"

#include <QValidator>

namespace ui {

class CaseValidator : public QValidator {
public:
    CaseValidator(CharCase charCase, QObject* parent) : QValidator(parent), charCase_(charCase) {}
    State validate(QString& input, int&) const override
    {
        if (charCase_ == CharCase::Upper)
            input = input.toUpper();
        else if (charCase_ == CharCase::Lower)
            input = input.toLower();
        return Acceptable;
    }

private:
    CharCase charCase_;
};

} // namespace ui
