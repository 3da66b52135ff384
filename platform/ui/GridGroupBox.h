#pragma once
// The box above a grid into which column headers are dragged to group by them: one button per
// grouping field, outermost first; a click on a button turns its groups' order round, its menu
// removes it. Dragging a header up out of the header row starts the drag.
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace ui {

class DataGrid;

class GridGroupBox : public QWidget {
    Q_OBJECT
public:
    // What a dragged header carries: the field name.
    static constexpr const char* kFieldMime = "application/x-zentu-grid-field";

    GridGroupBox(DataGrid& grid, QWidget* parent);
    // Rebuilds the buttons after the grouping changed.
    void refresh();
    QStringList buttonTexts() const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The grouping position of a drop at x: before the first button whose middle is right of x.
    int positionAt(int x) const;

    DataGrid& grid_;
    QHBoxLayout* layout_;
    QLabel* hint_;
    QList<QWidget*> buttons_;
    QObject* headerViewport_ = nullptr;  // only compared: the grid's header, watched for drags
    int pressedSection_ = -1;
};

} // namespace ui
