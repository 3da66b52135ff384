#pragma once
// A drop-down list as wide as its longest entry (every shown column of a table list), never
// narrower than its box, so that no entry is cut.
class QComboBox;

namespace ui {

void widenPopupToEntries(QComboBox& box);

// Typing in the box lists the entries that contain what is typed, in any case; picking one
// chooses it as a pick from the drop-down does (activated). Leaving the box takes the entry whose
// text was typed in full, else shows the chosen entry again.
void setContainsSearch(QComboBox& box);

} // namespace ui
