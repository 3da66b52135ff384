#pragma once
// The summary line under a grid: each column's summary text drawn under that column, following
// its width, position and the horizontal scroll.
#include <QWidget>

namespace ui {

class DataGrid;

class GridFooter : public QWidget {
public:
    GridFooter(DataGrid& grid, QWidget* parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DataGrid& grid_;
};

} // namespace ui
