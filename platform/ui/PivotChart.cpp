/*
 * Reduces the cells of a pivot to categories and series, then draws them with Qt Charts.
 * pivotChartData does the reduction without any widget; showCells keeps its result in data_, and
 * draw rebuilds the whole chart from data_ and kind_. A change of kind therefore needs no cells,
 * only another draw.
 */
#include "platform/ui/PivotChart.h"

#include "platform/ui/PivotTable.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {
namespace {

// Skips empty parts and a part equal to the last one kept: "2024", "", "2024", "Q1" gives "2024 /
// Q1". Only neighbours are compared, so "A", "B", "A" stays as it is.
QString joinedLabels(const QStringList& parts)
{
    QStringList kept;
    for (const QString& part : parts)
        if (!part.isEmpty() && (kept.isEmpty() || kept.back() != part))
            kept << part;
    return kept.join(QStringLiteral(" / "));
}

} // namespace

// A null selection means every cell; an empty set means none and gives empty data. Without header
// rows or columns the result is empty too, because the total tests below read the last header row
// and column.
PivotChartData pivotChartData(const PivotCells& cells, const PivotCellSelection* selected)
{
    PivotChartData data;
    if (cells.headerRows <= 0 || cells.headerColumns <= 0)
        return data;
    const auto rowIsTotal = [&](int r) { return cells.at(r, cells.headerColumns - 1).total; };
    const auto columnIsTotal = [&](int c) { return cells.at(cells.headerRows - 1, c).total; };
    // Gathers the wanted indexes in order and drops the totals unless nothing else is left. With
    // rows 1 to 3 wanted and 3 a total it gives 1 and 2; with only row 3 wanted it gives 3.
    const auto pick = [](int from, int to, auto isTotal, auto wanted) {
        std::vector<int> plain, all;
        for (int i = from; i < to; ++i) {
            if (!wanted(i))
                continue;
            all.push_back(i);
            if (!isTotal(i))
                plain.push_back(i);
        }
        return plain.empty() ? all : plain;
    };
    const auto rowSelected = [&](int r) {
        if (!selected)
            return true;
        return std::any_of(selected->begin(), selected->end(), [&](const auto& cell) { return cell.first == r; });
    };
    const auto columnSelected = [&](int c) {
        if (!selected)
            return true;
        return std::any_of(selected->begin(), selected->end(), [&](const auto& cell) { return cell.second == c; });
    };
    const std::vector<int> rows = pick(cells.headerRows, cells.rowCount(), rowIsTotal, rowSelected);
    const std::vector<int> columns = pick(cells.headerColumns, cells.columnCount(), columnIsTotal, columnSelected);
    for (int r : rows) {
        QStringList parts;
        for (int c = 0; c < cells.headerColumns; ++c)
            parts << cells.shownText(r, c);
        data.categories << joinedLabels(parts);
    }
    for (int c : columns) {
        PivotChartSeries series;
        QStringList parts;
        for (int r = 0; r < cells.headerRows; ++r)
            parts << cells.shownText(r, c);
        series.name = joinedLabels(parts);
        for (int r : rows) {
            // Selecting (2, 3) and (4, 5) draws rows 2 and 4 against columns 3 and 5, so (2, 5)
            // and (4, 3) come along unselected. They count 0, which keeps one value per category
            // in each series.
            const bool counted = !selected || selected->count({r, c}) > 0;
            series.values.push_back(counted ? cells.at(r, c).value.toDouble() : 0.0);
        }
        data.series.push_back(std::move(series));
    }
    return data;
}

PivotChart::PivotChart(QWidget* parent) : QWidget(parent), view_(new QChartView(new QChart, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->chart()->legend()->setAlignment(Qt::AlignBottom);
}

QChart* PivotChart::chart() const
{
    return view_->chart();
}

QImage PivotChart::image(const QSize& size) const
{
    QImage picture(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is filled before anything is painted on it.
    picture.fill(Qt::white);
    const QSize shown = view_->size();
    view_->resize(size);  // lays the chart out at the printed size
    {
        QPainter painter(&picture);
        view_->render(&painter);
    }
    // The view on screen was borrowed for the picture and gets its own size back.
    view_->resize(shown);
    return picture;
}

void PivotChart::setKind(PivotChartKind kind)
{
    kind_ = kind;
    draw();
}

void PivotChart::showCells(const PivotCells& cells, const PivotCellSelection* selected)
{
    data_ = pivotChartData(cells, selected);
    draw();
}

void PivotChart::draw()
{
    QChart* chart = view_->chart();
    chart->removeAllSeries();
    // removeAxis hands the axis back to the caller, so it has to be deleted here or each redraw
    // would leak two.
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis), delete axis;
    auto* categories = new QBarCategoryAxis;
    categories->append(data_.categories);
    auto* values = new QValueAxis;
    chart->addAxis(categories, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    // Starting both at 0 keeps the zero line in the range: 5 and 8 give 0 to 8, -3 and -1 give -3
    // to 0. When all values are 0, or there are none, the range becomes 0 to 1 instead of having
    // no height.
    double low = 0, high = 0;
    for (const PivotChartSeries& s : data_.series)
        for (double v : s.values)
            low = std::min(low, v), high = std::max(high, v);
    values->setRange(low, high > low ? high : low + 1);
    if (kind_ == PivotChartKind::Bar) {
        auto* bars = new QBarSeries;
        for (const PivotChartSeries& s : data_.series) {
            auto* set = new QBarSet(s.name);
            for (double v : s.values)
                set->append(v);
            bars->append(set);
        }
        chart->addSeries(bars);
        // Axes can be attached only to a series that is already in the chart, hence after
        // addSeries.
        bars->attachAxis(categories);
        bars->attachAxis(values);
        return;
    }
    for (const PivotChartSeries& s : data_.series) {
        auto* line = new QLineSeries;
        line->setName(s.name);
        // The category axis centres entry i on x = i, so the index serves as the x value.
        for (size_t i = 0; i < s.values.size(); ++i)
            line->append(double(i), s.values[i]);
        chart->addSeries(line);
        line->attachAxis(categories);
        line->attachAxis(values);
    }
}

} // namespace ui
