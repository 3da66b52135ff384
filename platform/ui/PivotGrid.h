#pragma once
// The pivot grid: a pivot table over a client dataset or an item model, shown in a table view
// with merged headers. Clicking a header with levels below it expands or collapses it.
#include "platform/ui/PivotTable.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class QTableView;

namespace ui {

class PivotModel;

class PivotGrid : public QWidget {
    Q_OBJECT
public:
    explicit PivotGrid(QWidget* parent = nullptr);
    ~PivotGrid() override;

    // The source is read at each refresh; it must outlive the grid or be replaced first.
    void setDataSet(const platform::db::ClientDataSet& dataSet);
    void setSourceModel(const QAbstractItemModel& model);

    PivotTable& table() { return table_; }
    const PivotCells& cells() const { return table_.cells(); }
    QTableView* view() const { return view_; }
    PivotModel* model() const { return model_; }

    // Reads the source again; the arrangement and the collapsed levels stay.
    void refresh();
    void expandAll();
    void collapseAll();
    void setFieldExpanded(const QString& fieldName, bool expanded);
    // After changing the table's fields or levels directly.
    void showTable();

    // The width of each column as shown, for the printout.
    std::vector<int> columnWidthsPx() const;

signals:
    void cellsChanged();

private:
    void applySpans();
    void fitColumns();

    PivotTable table_;
    PivotModel* model_;
    QTableView* view_;
};

} // namespace ui
