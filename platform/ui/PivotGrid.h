#pragma once
// The pivot grid: a pivot table over a client dataset or an item model, shown in a table view
// with merged headers. Clicking a header with levels below it expands or collapses it.
#include "platform/ui/GridExport.h"
#include "platform/ui/PivotChart.h"
#include "platform/ui/PivotTable.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class QMenu;
class QSettings;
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

    // Writes the pivot with every group expanded (the levels shown stay as they are); the
    // values take the first data field's display format in a workbook.
    void exportTo(ExportFormat format, const QString& path, const QString& title) const;

    // The arrangement of the fields in the current group of the settings, or in a section of an
    // INI file; restoring lays the cells out again.
    void saveLayout(QSettings& settings) const;
    void restoreLayout(QSettings& settings);
    void saveLayout(const QString& iniFile, const QString& section) const;
    void restoreLayout(const QString& iniFile, const QString& section);

    // The field menu of the grid's context menu: every field with the areas it can go to (rows,
    // columns, data, filter, hidden), the order of row and column labels and, for data fields,
    // the summary types; choosing one lays the cells out again. Offered on a right click unless turned off.
    void fillFieldMenu(QMenu& menu);
    void setFieldMenuEnabled(bool on) { fieldMenu_ = on; }

    // Several cells may be selected (with Ctrl and Shift) for a chart of the selection.
    void setMultiSelect(bool on);
    PivotCellSelection selectedCells() const;
    // The source rows behind the current cell (none without one).
    std::vector<int> currentSourceRows() const;

signals:
    void cellsChanged();
    void cellDoubleClicked(int row, int column);

private:
    void applySpans();
    void fitColumns();

    PivotTable table_;
    bool fieldMenu_ = true;
    PivotModel* model_;
    QTableView* view_;
};

} // namespace ui
