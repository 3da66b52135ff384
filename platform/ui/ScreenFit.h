#pragma once
// Lets a screen's buttons and drop-down boxes give way on a small display: a button may narrow to
// its caption and a drop-down box to a few characters (its list still opens as wide as its
// longest entry), so that a screen built for a wide display fits a laptop's without scrolling.
// A screen's entry part and its list share the height the screen leaves them (splitEntryAndList).
class QSplitter;
class QTabWidget;
class QTableView;
class QWidget;

namespace ui {

void letControlsNarrow(QWidget* screen);

// The pages of a page control scroll inside it when they are larger than it, so that one tall
// page does not make the whole screen taller than the display. Pages that scroll already stay.
void letPagesScroll(QTabWidget* pages);

// The height a list (a grid holding the view) takes to show this many rows under its heading.
int listHeightForRows(const QWidget* list, const QTableView* view, int rows);

// The entry part above its list (a grid holding the view), with a handle between them that the
// user may move. The entry takes the height it asks for while the list keeps leastListRows rows
// in sight; on a lower screen the list keeps them and the entry scrolls inside its part, instead
// of the entry pushing the list out of sight. Once the user moved the handle, the share stays as
// the user left it.
QSplitter* splitEntryAndList(QWidget* entry, QWidget* list, const QTableView* view, int leastListRows, QWidget* parent);

} // namespace ui
