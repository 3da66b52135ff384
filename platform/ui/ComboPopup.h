#pragma once
// A drop-down list as wide as its longest entry (every shown column of a table list), never
// narrower than its box, so that no entry is cut.
class QComboBox;

namespace ui {

void widenPopupToEntries(QComboBox& box);

} // namespace ui
