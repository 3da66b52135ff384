#pragma once
// The data grid over a client dataset: a find panel, sorting by header click, column filters,
// footer summaries, a column chooser, in-place editing with each column's editor, keyboard entry,
// the column layout kept in the screen's layout file, and export of what is shown. The grid's
// current row and the dataset's cursor move together whatever the order and filter.
#include "platform/db/ClientDataSet.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/GridExport.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class QLineEdit;
class QTableView;

namespace platform::db {
class DataSetModel;
}

namespace ui {

class GridModel;
class GridFooter;
class GridView;

class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    void setDataSet(platform::db::ClientDataSet* dataSet);
    platform::db::ClientDataSet* dataSet() const { return dataSet_; }
    // The columns shown, in this order; fields not listed are hidden (the chooser offers them).
    void setColumns(std::vector<GridColumn> columns);
    const GridColumn* columnSpec(const QString& field) const;
    const GridColumn* columnSpecAt(int modelColumn) const;

    QTableView* view() const;
    GridModel* gridModel() const { return gridModel_; }
    platform::db::DataSetModel* dataModel() const { return dataModel_; }
    // The model column of a field; -1 when the dataset shows no such field.
    int columnOf(const QString& field) const;
    int shownRowCount() const;

    // --- Find panel and filters ---------------------------------------------------------------
    void setFindPanelVisible(bool visible);
    QLineEdit* findEdit() const { return findEdit_; }
    void setFindText(const QString& text);
    // The fields the find panel searches; empty: every column.
    void setFindFields(const QStringList& fields);
    void setFindFilters(bool filters);
    void setExtendedSyntax(bool extended);
    void setColumnFilter(const QString& field, const QString& pattern);
    void clearFilters();

    // --- Order, columns -----------------------------------------------------------------------
    void sortByField(const QString& field, Qt::SortOrder order = Qt::AscendingOrder);
    void clearSort();
    void setFieldVisible(const QString& field, bool visible);
    bool fieldVisible(const QString& field) const;
    // Fields of the visible columns in the order shown.
    QStringList shownFields() const;
    void moveField(const QString& field, int position);
    void setColumnAutoWidth(bool autoWidth);
    void bestFit();

    // --- Summaries ----------------------------------------------------------------------------
    // Over the rows shown; null when the column has no summary or there is nothing to sum.
    QVariant summaryValue(const QString& field) const;
    QString summaryText(const QString& field) const;

    // --- Selection ----------------------------------------------------------------------------
    // Several rows may be selected (Ctrl, Shift); the dataset's cursor follows the current one.
    void setMultiSelect(bool multiSelect);
    // The dataset rows (view rows of the dataset) of the selected grid rows, in the order shown.
    std::vector<int> selectedDataRows() const;

    // --- Editing and keys ---------------------------------------------------------------------
    void setEditingAllowed(bool allowed);
    bool editingAllowed() const;
    // Enter moves to the next cell as Tab does.
    void setEnterMovesAsTab(bool enterMovesAsTab);
    // Asked before Ctrl+Del deletes a row; empty: deleted without asking.
    void setDeleteConfirmation(const QString& text) { deleteConfirmation_ = text; }
    void insertRow();
    void deleteRow();
    void focusField(const QString& field);
    void focusFirstCell();
    bool editCurrentCell();

    // --- Layout file --------------------------------------------------------------------------
    // Column order, widths, visibility and sorting under a section of the screen's INI file.
    void saveLayout(const QString& iniFile, const QString& section) const;
    void restoreLayout(const QString& iniFile, const QString& section);

    // --- What is shown ------------------------------------------------------------------------
    GridSnapshot snapshot() const;
    void exportXlsx(const QString& path) const;
    void exportHtml(const QString& path, const QString& title) const;

signals:
    void rowActivated();  // double-click on a row that is not being edited
    void summariesChanged();

private:
    friend class GridView;
    struct ColumnState {
        QString field;
        int width = 0;
        bool hidden = false;
    };
    struct LayoutState {
        std::vector<ColumnState> columns;  // in the order shown
        QString sortField;
        Qt::SortOrder sortOrder = Qt::AscendingOrder;
    };
    LayoutState captureLayout() const;
    void applyLayout(const LayoutState& state);
    void applyColumnSpecs();
    void followDataSet();
    void followView(const QModelIndex& current, const QModelIndex& previous);
    void afterRowsChanged();
    void showColumnMenu(const QPoint& at);
    void askColumnFilter(int modelColumn);

    QPointer<platform::db::ClientDataSet> dataSet_;
    platform::db::DataSetModel* dataModel_ = nullptr;
    GridModel* gridModel_;
    GridView* view_;
    GridFooter* footer_;
    QWidget* findPanel_;
    QLineEdit* findEdit_;
    std::vector<GridColumn> columns_;
    QString deleteConfirmation_;
    LayoutState pendingLayout_;
    bool syncing_ = false;
    bool multiSelect_ = false;
};

} // namespace ui
