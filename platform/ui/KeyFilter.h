#pragma once
// An editor that takes only some characters: typed characters outside the set are swallowed,
// while the keys that edit or move (backspace, delete, Enter, Tab, arrows) keep working. Text
// pasted or set in code is not filtered. A list whose choice Delete empties.
#include <QString>

class QComboBox;
class QWidget;

namespace ui {

void acceptOnlyCharacters(QWidget* editor, const QString& allowed);
// Delete (without modifiers) empties the list's choice: no entry is current any more.
void clearChoiceOnDelete(QComboBox* list);

} // namespace ui
