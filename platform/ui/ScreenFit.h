#pragma once
// Lets a screen's buttons and drop-down boxes give way on a small display: a button may narrow to
// its caption and a drop-down box to a few characters (its list still opens as wide as its
// longest entry), so that a screen built for a wide display fits a laptop's without scrolling.
class QWidget;

namespace ui {

void letControlsNarrow(QWidget* screen);

} // namespace ui
