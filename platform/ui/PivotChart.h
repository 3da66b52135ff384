#pragma once
// The chart of a pivot: what the pivot's cells show, drawn as bars or lines through Qt Charts.
// The row entries shown are the categories and the columns shown the series; totals are left
// out unless they are all there is. With a selection, only the rows and columns of the selected
// value cells are drawn.
#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <set>
#include <utility>
#include <vector>

class QChart;
class QChartView;

namespace ui {

struct PivotCells;

enum class PivotChartKind { Bar, Line };

struct PivotChartSeries {
    QString name{};
    std::vector<double> values{};  // one per category; an empty cell counts 0
};

struct PivotChartData {
    QStringList categories{};
    std::vector<PivotChartSeries> series{};
};

// Cells given as (row, column) of the cells.
using PivotCellSelection = std::set<std::pair<int, int>>;

PivotChartData pivotChartData(const PivotCells& cells, const PivotCellSelection* selected = nullptr);

class PivotChart : public QWidget {
    Q_OBJECT
public:
    explicit PivotChart(QWidget* parent = nullptr);

    void setKind(PivotChartKind kind);
    PivotChartKind kind() const { return kind_; }
    void showCells(const PivotCells& cells, const PivotCellSelection* selected = nullptr);
    const PivotChartData& data() const { return data_; }
    QChart* chart() const;
    QChartView* view() const { return view_; }
    // The chart drawn at the given size, whether it is shown or not (for printing).
    QImage image(const QSize& size) const;

private:
    void draw();

    PivotChartKind kind_ = PivotChartKind::Bar;
    PivotChartData data_;
    QChartView* view_;
};

} // namespace ui
