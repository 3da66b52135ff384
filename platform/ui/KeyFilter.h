#pragma once
// An editor that takes only some characters: typed characters outside the set are swallowed,
// while the keys that edit or move (backspace, delete, Enter, Tab, arrows) keep working. Text
// pasted or set in code is not filtered.
#include <QString>

class QWidget;

namespace ui {

void acceptOnlyCharacters(QWidget* editor, const QString& allowed);

} // namespace ui
