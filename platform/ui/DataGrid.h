#pragma once
// The data grid over a client dataset: a find panel, sorting by header click, column filters,
// footer summaries, grouping by columns with group rows and group summaries, banded headers, a
// column chooser, in-place editing with each column's editor, keyboard entry, the column layout
// kept in the screen's layout file, further levels of rows chosen by tabs, and export of what is
// shown. The grid's current row and the dataset's cursor move together whatever the order,
// filter and grouping.
#include "platform/db/ClientDataSet.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/GridExport.h"
#include "platform/ui/GridRows.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class QAbstractItemModel;
class QCheckBox;
class QLineEdit;
class QStackedWidget;
class QTabBar;
class QTableView;

namespace platform::db {
class DataSetModel;
}

namespace ui {

class GridModel;
class GridFooter;
class GridView;
class GridGroupModel;
class GridGroupBox;
class GridBandHeader;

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
    // A column's caption changed after the columns were set; it stays when the dataset reopens.
    void setColumnCaption(const QString& field, const QString& caption);
    const GridColumn* columnSpecAt(int modelColumn) const;
    // The items of a list or check-list column, known only once the screen has read them.
    void setColumnItems(const QString& field, const QStringList& items);

    QTableView* view() const;
    GridModel* gridModel() const { return gridModel_; }
    platform::db::DataSetModel* dataModel() const { return dataModel_; }
    // The model the view shows: the grid model, or the group model while grouped.
    QAbstractItemModel* shownModel() const;
    // A row of the view as a row of the grid model; invalid for group rows and group footers.
    QModelIndex toGridIndex(const QModelIndex& shown) const;
    // The view's index of a grid-model row; invalid while the row is inside a collapsed group.
    QModelIndex shownIndex(int gridRow, int column) const;
    // The model column of a field; -1 when the dataset shows no such field.
    int columnOf(const QString& field) const;
    // Rows that the find panel and the filters leave (group rows not counted).
    int shownRowCount() const;
    // The model columns shown, in the order shown.
    std::vector<int> shownColumns() const;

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
    // Until the user sizes a column or a saved layout is restored, the columns take the width of
    // their heading and longest value (a declared width is the least) each time the rows are
    // read; the widest a fitted column grows to.
    static constexpr int kFittedColumnMax = 420;
    void fitColumns();
    // Off: the widths stay as declared or set by the screen.
    void setFitToContents(bool on) { fitToContents_ = on; }

    // --- Summaries ----------------------------------------------------------------------------
    // Over the rows shown; null when the column has no summary or there is nothing to sum.
    QVariant summaryValue(const QString& field) const;
    QString summaryText(const QString& field) const;
    SummaryKind summaryKindAt(int modelColumn) const;
    // A summary value of a column as the footer and group footers show it.
    QString formatSummary(int modelColumn, const QVariant& value) const;

    // --- Grouping -----------------------------------------------------------------------------
    // Groups the rows by these fields, outermost first; an empty list ungroups. Groups are
    // sorted ascending unless setGroupOrder says otherwise; rows inside keep the grid's order.
    void groupBy(const QStringList& fields);
    QStringList groupFields() const;
    // Adds a field to the grouping at a position (-1: innermost) or moves it there.
    void addGroupField(const QString& field, int position = -1);
    void removeGroupField(const QString& field);
    void ungroup() { groupBy({}); }
    bool isGrouped() const;
    void setGroupOrder(const QString& field, Qt::SortOrder order);
    Qt::SortOrder groupOrder(const QString& field) const;
    GridGroupModel* groupModel() const { return groupModel_; }
    void expandAll();
    void collapseAll();
    // Group rows of the view; a collapsed group whose row holds the current cell keeps it.
    void setGroupExpanded(int shownRow, bool expanded);
    bool isGroupRow(int shownRow) const;
    bool isDataRow(int shownRow) const;
    // Group footers under each expanded group (on by default) and the summaries in the group row.
    void setGroupFooters(bool on);
    void setGroupRowSummaries(bool on);
    // The footer and the group footers drawn white with a caption at their left: the footer with
    // this text, each group footer with its group row's caption. Null text: the plain look.
    void setFooterCaption(const QString& text);
    const QString& footerCaption() const { return footerCaption_; }
    // The box above the grid into which headers are dragged to group by them.
    void setGroupBoxVisible(bool visible);
    GridGroupBox* groupBox() const { return groupBox_; }
    // Cells of these fields merge with the cells below them that show the same value, in the
    // order and grouping shown; an empty list merges nothing.
    void setMergedFields(const QStringList& fields);
    const QStringList& mergedFields() const { return mergedFields_; }

    // --- Bands --------------------------------------------------------------------------------
    // Captions over runs of columns above the headers; the columns of a band are moved together
    // next to each other, and a column dragged out of its band goes back.
    void setBands(std::vector<GridBand> bands);
    const std::vector<GridBand>& bands() const { return bands_; }
    // Moves a band with its columns to a position among the bands beside it.
    void moveBand(const QString& caption, int position);
    // Captions of the bands in the order shown, outer bands first: "Top" or "Top/Inner".
    QStringList shownBands() const;
    // The bands over the columns shown, as runs of shownColumns(); top row first.
    std::vector<GridRowsBand> shownBandRuns() const;
    int bandLevels() const;
    GridBandHeader* bandHeader() const { return bandHeader_; }

    // --- Levels -------------------------------------------------------------------------------
    // Further sets of rows shown in the grid's place one at a time, chosen by tabs above it; the
    // grid's own rows are level 0. A level is a grid of its own, to which the screen gives its
    // dataset, columns and summaries. The tabs show once a level is added.
    DataGrid* addLevel(const QString& caption);
    void setLevelCaption(int level, const QString& caption);
    int levelCount() const { return 1 + int(levels_.size()); }
    // 0: this grid.
    DataGrid* level(int level);
    int activeLevel() const;
    void setActiveLevel(int level);
    QTabBar* levelTabs() const { return levelTabs_; }

    // --- Selection ----------------------------------------------------------------------------
    // Several rows may be selected (Ctrl, Shift); the dataset's cursor follows the current one.
    void setMultiSelect(bool multiSelect);
    // The dataset rows (view rows of the dataset) of the selected grid rows, in the order shown
    // (group order while grouped, rows of collapsed groups included).
    std::vector<int> selectedDataRows() const;
    void clearSelection();
    // Rows are selected with check boxes on the rows, on the group rows (all rows of the group)
    // and in the header (every row shown). The selection is kept while the focused row moves
    // and while the rows are sorted or grouped; reopening the dataset clears it.
    void setCheckBoxSelection(bool on);
    bool checkBoxSelection() const { return checkBoxSelection_; }
    // A row of the view: data rows checked or not, group rows partly when some of their rows are.
    Qt::CheckState rowCheckState(int shownRow) const;
    void setRowChecked(int shownRow, bool checked);
    void toggleRowCheck(int shownRow);
    void setAllChecked(bool checked);
    QCheckBox* headerCheckBox() const { return headerCheck_; }

    // --- Look of the rows ---------------------------------------------------------------------
    // Colours a row by its record (a charge already allocated drawn blue); the hint of a cell
    // comes from its column (GridColumn::hint).
    void setRowStyle(RowStyler styler);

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
    GridRows snapshot(const GridRowsOptions& options = {}) const;
    void exportXlsx(const QString& path, const GridRowsOptions& options = {}) const;
    void exportHtml(const QString& path, const QString& title, const GridRowsOptions& options = {}) const;
    // Writes in the format given; the path's extension becomes the format's (exportPath).
    // Returns the path written; throws std::runtime_error when the file cannot be written.
    QString exportTo(ExportFormat format, const QString& path, const QString& title,
                     const GridRowsOptions& options = {}) const;

protected:
    void showEvent(QShowEvent* event) override;

signals:
    void rowActivated();  // double-click on a row that is not being edited
    void summariesChanged();
    void exited();        // the focus went from the grid (or its cell editor) to another widget
    void activeLevelChanged(int level);

private:
    friend class GridView;
    struct ColumnState {
        QString field;
        int width = 0;
        bool hidden = false;
    };
    struct GroupState {
        QString field;
        Qt::SortOrder order = Qt::AscendingOrder;
    };
    struct LayoutState {
        std::vector<ColumnState> columns;  // in the order shown
        QString sortField;
        Qt::SortOrder sortOrder = Qt::AscendingOrder;
        std::vector<GroupState> groups;    // outermost first
    };
    LayoutState captureLayout() const;
    void applyLayout(const LayoutState& state);
    // A layout kept over a reopen may lack fields that only the reopened dataset has (a closed
    // dataset holds only its declared fields): those of the declared columns go back beside the
    // declared column before them, as the declaration orders them.
    LayoutState withDeclaredColumns(LayoutState state) const;
    void applyColumnSpecs();
    // reveal: expand the groups around the dataset's record so that its row shows.
    void followDataSet(bool reveal = true);
    void followView(const QModelIndex& current, const QModelIndex& previous);
    // After a reset of the shown model has cleared the current cell: back onto the record.
    void viewReset();
    void afterRowsChanged();
    void showColumnMenu(const QPoint& at);
    void askColumnFilter(int modelColumn);
    void applyGrouping(const std::vector<GroupState>& groups);
    std::vector<GroupState> groupState() const;
    void setShownModel(QAbstractItemModel* model);
    void spanGroupRows();
    void spanMergedCells();
    // Bands: the band path ("Top/Inner") of each column, the check that every band's columns
    // sit together, and the reorder that puts them together keeping their order otherwise.
    QStringList bandPathOf(const QString& field) const;
    bool bandsTogether() const;
    void gatherBands();
    void columnMoved(int logical, int oldVisual, int newVisual);
    // Check-box selection: the dataset rows of a group, the header box's state and place.
    std::vector<int> groupDataRows(int group) const;
    std::vector<int> shownDataRows() const;
    void checkedChanged();
    void placeHeaderCheck();
    // The look of a cell by the row style and the column's hint; null for the model's own.
    QVariant cellLook(int dataRow, int column, int role) const;
    void currentColumnLeft(const QModelIndex& current, const QModelIndex& previous);
    void keyInColumn(int key, bool& handled);

    QWidget* body_;  // the grid's own rows with their find panel, headers and footer
    QTabBar* levelTabs_ = nullptr;
    QStackedWidget* levelStack_ = nullptr;
    std::vector<DataGrid*> levels_;
    QPointer<platform::db::ClientDataSet> dataSet_;
    platform::db::DataSetModel* dataModel_ = nullptr;
    GridModel* gridModel_;
    GridView* view_;
    GridFooter* footer_;
    GridGroupModel* groupModel_;
    GridGroupBox* groupBox_;
    GridBandHeader* bandHeader_;
    std::vector<GridBand> bands_;
    std::vector<GroupState> groups_;
    QStringList mergedFields_;
    bool movingColumns_ = false;
    bool revealOnReset_ = true;
    QMetaObject::Connection resetConnection_;
    QWidget* findPanel_;
    QLineEdit* findEdit_;
    std::vector<GridColumn> columns_;
    QString deleteConfirmation_;
    QString footerCaption_;
    LayoutState pendingLayout_;
    bool shownOpen_ = false;  // the view shows the columns of an open set
    bool fitToContents_ = true;  // no column sized by the user or a saved layout yet
    bool fitting_ = false;
    bool syncing_ = false;
    bool multiSelect_ = false;
    bool checkBoxSelection_ = false;
    QSet<int> checked_;  // dataset rows
    QCheckBox* headerCheck_ = nullptr;
    RowStyler rowStyler_;
};

} // namespace ui
