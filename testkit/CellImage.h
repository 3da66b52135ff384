#pragma once
// A grid cell as its delegate paints it, unselected, on white: for tests of what a cell shows
// beyond its text (a check box in place of a stored flag).
#include <QImage>

class QAbstractItemDelegate;
class QModelIndex;
class QTableView;

namespace testkit {

QImage paintedCell(const QTableView& view, const QModelIndex& index, const QAbstractItemDelegate& delegate);

} // namespace testkit
