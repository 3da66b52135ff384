#pragma once
// The band captions above a grid's column headers: one row, or two when bands hold bands,
// each caption over its columns as shown, following their widths, order and the scroll.
#include <QWidget>

namespace ui {

class DataGrid;

class GridBandHeader : public QWidget {
public:
    GridBandHeader(DataGrid& grid, QWidget* parent);
    QSize sizeHint() const override;
    // The captions drawn, left to right, top row first.
    QStringList captions() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int rowHeight() const;
    DataGrid& grid_;
};

} // namespace ui
