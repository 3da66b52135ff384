/*
 * Builds a grid widget whose rows pass from the dataset through dataModel_ to gridModel_, which
 * filters and sorts them, and then to the view, directly or through groupModel_ while grouped. The
 * constructor wires the models, header and selection to the slots that repaint, span and
 * synchronise; setDataSet exchanges the data model below them. The view's current row and the
 * dataset's record are kept together by followDataSet in one direction and followView in the
 * other, with syncing_ stopping the echo. Field names are turned into column numbers through the
 * data model, so calls that filter, sort or move a column by field do nothing until a dataset is
 * attached.
 */
#include "platform/ui/DataGrid.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/DisplayFormat.h"
#include "platform/ui/Captions.h"
#include "platform/ui/GridBandHeader.h"
#include "platform/ui/GridDelegate.h"
#include "platform/ui/GridFooter.h"
#include "platform/ui/GridGroupBox.h"
#include "platform/ui/GridGroupModel.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/GridSummary.h"
#include "platform/ui/GridView.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <QVBoxLayout>

namespace ui {

using platform::db::ClientDataSet;
using platform::db::DataSetModel;
using platform::db::DataSetState;

// The helpers receive a reference to a grid whose later members, such as columns_, are not
// constructed yet, so their constructors must not read those. findEdit_ takes findPanel_ as its
// parent, which works only while findPanel_ stays declared before it in the class.
DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent), gridModel_(new GridModel(this)), view_(new GridView(*this, this)),
      footer_(new GridFooter(*this, this)), groupModel_(new GridGroupModel(*this, this)),
      groupBox_(new GridGroupBox(*this, this)), bandHeader_(new GridBandHeader(*this, this)),
      findPanel_(new QWidget(this)), findEdit_(new QLineEdit(findPanel_))
{
    body_ = new QWidget(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(body_);
    auto* layout = new QVBoxLayout(body_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* findLayout = new QHBoxLayout(findPanel_);
    findLayout->setContentsMargins(2, 2, 2, 2);
    findEdit_->setPlaceholderText(QStringLiteral("Enter text to search..."));
    findEdit_->setClearButtonEnabled(true);
    auto* findButton = new QPushButton(QStringLiteral("Find"), findPanel_);
    auto* clearButton = new QPushButton(QStringLiteral("Clear"), findPanel_);
    findLayout->addWidget(findEdit_, 1);
    findLayout->addWidget(findButton);
    findLayout->addWidget(clearButton);
    connect(findEdit_, &QLineEdit::textChanged, this, [this](const QString& text) { gridModel_->setFindText(text); });
    connect(findButton, &QPushButton::clicked, this, [this] { gridModel_->setFindText(findEdit_->text()); });
    // Clearing the edit is enough: its textChanged signal passes the empty text on to the grid
    // model.
    connect(clearButton, &QPushButton::clicked, findEdit_, &QLineEdit::clear);
    findPanel_->hide();

    layout->addWidget(findPanel_);
    layout->addWidget(groupBox_);
    layout->addWidget(bandHeader_);
    layout->addWidget(view_, 1);
    layout->addWidget(footer_);
    // The footer stays hidden until applyColumnSpecs finds a column that has a summary.
    footer_->hide();
    groupBox_->hide();
    bandHeader_->hide();

    // A screen that focuses its grid (after Add) puts the keys typed next into its cells.
    setFocusProxy(view_);
    view_->setModel(gridModel_);
    view_->setItemDelegate(new GridDelegate(*this, view_));
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setSortingEnabled(true);
    // Switching sorting on sorts at once by the header's indicator column; column -1 takes that
    // away, so the grid starts with no sorted column.
    view_->sortByColumn(-1, Qt::AscendingOrder);
    view_->setAlternatingRowColors(true);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    QHeaderView* header = view_->horizontalHeader();
    header->setSectionsMovable(true);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this, &DataGrid::showColumnMenu);

    // The footer and the band header are widgets of their own beside the view, so they must be
    // repainted whenever a column's width, place or scroll offset changes, or they would no longer
    // line up with the columns.
    auto repaintEdges = [this] {
        footer_->update();
        bandHeader_->update();
    };
    connect(header, &QHeaderView::sectionResized, this, repaintEdges);
    connect(header, &QHeaderView::sectionMoved, this, repaintEdges);
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintEdges);
    connect(header, &QHeaderView::sectionMoved, this, &DataGrid::columnMoved);
    // The first test compares shown states, not widths: 0 to 80 and 80 to 0 span the rows again,
    // 80 to 120 does not. In the second, fitting_ marks the resizes made by fitColumns, and a
    // resize with no mouse button down is taken as made by code, so neither ends the automatic
    // fitting.
    connect(header, &QHeaderView::sectionResized, this, [this](int, int oldSize, int newSize) {
        if ((oldSize == 0) != (newSize == 0))  // shown or hidden: the group rows' span moves
            spanGroupRows();
        // A width the user dragged is his: the grid no longer fits the columns itself.
        if (!fitting_ && QApplication::mouseButtons() != Qt::NoButton)
            fitToContents_ = false;
    });
    connect(groupModel_, &QAbstractItemModel::rowsInserted, this, [this] { spanGroupRows(); });
    // Merged cells follow the rows shown: their order, filter and values.
    const auto remerge = [this] {
        if (!mergedFields_.isEmpty())
            spanGroupRows();
    };
    connect(gridModel_, &QAbstractItemModel::layoutChanged, this, remerge);
    connect(gridModel_, &QAbstractItemModel::rowsInserted, this, remerge);
    connect(gridModel_, &QAbstractItemModel::rowsRemoved, this, remerge);
    connect(gridModel_, &QAbstractItemModel::dataChanged, this, remerge);
    connect(groupModel_, &QAbstractItemModel::rowsRemoved, this, [this] { spanGroupRows(); });
    auto summariesMoved = [this] {
        footer_->update();
        emit summariesChanged();
    };
    connect(gridModel_, &QAbstractItemModel::dataChanged, this, summariesMoved);
    connect(gridModel_, &QAbstractItemModel::layoutChanged, this, summariesMoved);
    connect(gridModel_, &QAbstractItemModel::rowsInserted, this, [this] { afterRowsChanged(); });
    connect(gridModel_, &QAbstractItemModel::rowsRemoved, this, [this] { afterRowsChanged(); });
    connect(gridModel_, &QAbstractItemModel::layoutChanged, this, [this] { afterRowsChanged(); });
    connect(gridModel_, &QAbstractItemModel::modelReset, this, [this] { afterRowsChanged(); });
    // Connected only after setModel above, because that call gives the view its selection model.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, &DataGrid::followView);
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, &DataGrid::currentColumnLeft);
    gridModel_->setCellLook([this](int row, int column, int role) { return cellLook(row, column, role); });
    // The signal covers the whole application, so both ends are tested: focus moving between a
    // cell and its editor, both inside the grid, is not an exit. A null new widget, as when
    // another application becomes active, counts as one.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (old && isAncestorOf(old) && !(now && isAncestorOf(now)))
            emit exited();
    });
    // Slots run in the order they were connected. While the view shows gridModel_, it has already
    // reset itself and dropped its current cell by the time viewReset runs and sets the cell
    // again.
    resetConnection_ = connect(gridModel_, &QAbstractItemModel::modelReset, this, &DataGrid::viewReset);
}

DataGrid::~DataGrid()
{
    // The views still ask for cells while the widget base hides them, after the columns are gone.
    gridModel_->setCellLook({});
}

QTableView* DataGrid::view() const
{
    return view_;
}

// Attaches a dataset, or detaches the present one when given null. The old model is deleted only
// after gridModel_ has its new source, so the grid model never refers to a deleted one. The
// connections made below hang on the data model and end with it, so repeated calls do not pile
// them up.
void DataGrid::setDataSet(ClientDataSet* dataSet)
{
    dataSet_ = dataSet;
    DataSetModel* old = dataModel_;
    dataModel_ = dataSet ? new DataSetModel(*dataSet, this) : nullptr;
    // dataModel_ must already hold the new model here, since a reset of gridModel_ runs
    // afterRowsChanged and viewReset, and both read it.
    gridModel_->setSourceModel(dataModel_);
    delete old;
    if (!dataModel_)
        return;
    connect(dataModel_, &DataSetModel::currentRowChanged, this, &DataGrid::followDataSet);
    connect(dataModel_, &DataSetModel::editRefused, this, [](const QString& message) { ShowError(message); });
    // A closed set shows only its persistent fields: the layout the user sees is the one taken
    // while the set was last open, kept over the close and the reopening.
    shownOpen_ = dataSet->Active();
    // Closing an open set captures the layout here, and the reset handler below then turns
    // shownOpen_ false. The reset of the reopening finds it false and leaves the captured layout
    // alone, so the closed set's few columns never replace it.
    connect(dataModel_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (shownOpen_)
            pendingLayout_ = captureLayout();
    });
    // Checked rows are dataset rows: rows coming or going renumber them, a reopen replaces them.
    auto dropChecks = [this] {
        if (checked_.isEmpty())
            return;
        checked_.clear();
        checkedChanged();
    };
    connect(dataModel_, &QAbstractItemModel::modelReset, this, dropChecks);
    connect(dataModel_, &QAbstractItemModel::rowsInserted, this, dropChecks);
    connect(dataModel_, &QAbstractItemModel::rowsRemoved, this, dropChecks);
    // The order matters: the declared columns come first and the kept layout goes over them. The
    // current cell is then placed among the columns as finally ordered, and the widths come last
    // because fitColumns skips hidden columns.
    connect(dataModel_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnSpecs();
        if (!pendingLayout_.columns.empty())
            applyLayout(withDeclaredColumns(pendingLayout_));
        else
            applyGrouping(groups_);
        shownOpen_ = dataSet_ && dataSet_->Active();
        followDataSet();
        fitColumns();
    });
    // The source model was set before the reset handler above was connected, so its steps are done
    // once by hand here, without a kept layout.
    applyColumnSpecs();
    applyGrouping(groups_);
    followDataSet();
    fitColumns();
}

// Fits again at each show, so a grid filled while hidden is measured with the font and style it is
// shown in. This has no effect once fitToContents_ is off.
void DataGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fitColumns();
}

void DataGrid::fitColumns()
{
    if (!dataModel_ || !fitToContents_)
        return;
    QScopedValueRollback guard(fitting_, true);
    QHeaderView* header = view_->horizontalHeader();
    const QFontMetrics metrics(view_->font());
    // Enough rows to find the long values of a list, few enough that a long list opens quickly.
    const int rows = qMin(gridModel_->rowCount(), 1000);
    // The style's margin on both sides plus 10 pixels: a margin of 3 gives 16 pixels added to each
    // measured text.
    const int padding = 2 * view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 10;
    for (int c = 0; c < dataModel_->columnCount(); ++c) {
        // Hidden columns are left alone, and a column in another resize mode, such as Stretch,
        // gets its width from the header, so fitting it would be pointless.
        if (view_->isColumnHidden(c) || header->sectionResizeMode(c) != QHeaderView::Interactive)
            continue;
        const GridColumn* spec = columnSpecAt(c);
        const int least = spec ? spec->width : 0;
        int width = header->sectionSizeHint(c);
        // Check columns are sized by their heading alone; measuring their values as text would say
        // nothing about the room they need.
        if (!spec || spec->editor != ColumnEditor::Check)
            for (int r = 0; r < rows; ++r)
                width = qMax(width, metrics.horizontalAdvance(gridModel_->index(r, c).data(Qt::DisplayRole).toString()) + padding);
        // A text 500 pixels wide in a column declared 60 ends at 420. A column declared 500 stays
        // at least 500, because the upper bound rises with the declared width; without that qMax
        // the lower bound could exceed the upper one, which std::clamp does not allow.
        header->resizeSection(c, std::clamp(width, least, qMax(least, kFittedColumnMax)));
    }
}

// Before a dataset is attached this only stores the columns; setDataSet applies them later.
void DataGrid::setColumns(std::vector<GridColumn> columns)
{
    columns_ = std::move(columns);
    applyColumnSpecs();
    fitColumns();
}

// The caption goes into the stored column as well as the model, because applyColumnSpecs writes
// the captions again from columns_ after each reset of the data.
void DataGrid::setColumnCaption(const QString& field, const QString& caption)
{
    for (GridColumn& column : columns_)
        if (column.field.compare(field, Qt::CaseInsensitive) == 0)
            column.caption = caption;
    if (const int column = columnOf(field); column >= 0)
        gridModel_->setCaption(column, caption);
}

void DataGrid::setColumnItems(const QString& field, const QStringList& items)
{
    for (GridColumn& column : columns_)
        if (column.field.compare(field, Qt::CaseInsensitive) == 0)
            column.items = items;
    view_->viewport()->update();
}

// The pointer leads into columns_ and is good only until setColumns replaces that list. Null means
// the field is not declared.
const GridColumn* DataGrid::columnSpec(const QString& field) const
{
    for (const GridColumn& column : columns_)
        if (column.field.compare(field, Qt::CaseInsensitive) == 0)
            return &column;
    return nullptr;
}

const GridColumn* DataGrid::columnSpecAt(int modelColumn) const
{
    const platform::db::Field* field = dataModel_ ? dataModel_->fieldAt(modelColumn) : nullptr;
    return field ? columnSpec(field->FieldName()) : nullptr;
}

int DataGrid::columnOf(const QString& field) const
{
    return dataModel_ ? dataModel_->columnOf(field) : -1;
}

int DataGrid::shownRowCount() const
{
    return gridModel_->rowCount();
}

QAbstractItemModel* DataGrid::shownModel() const
{
    return view_->model();
}

QModelIndex DataGrid::toGridIndex(const QModelIndex& shown) const
{
    return isGrouped() ? groupModel_->mapToSource(shown) : shown;
}

QModelIndex DataGrid::shownIndex(int gridRow, int column) const
{
    const QModelIndex index = gridModel_->index(gridRow, column);
    return isGrouped() ? groupModel_->mapFromSource(index) : index;
}

std::vector<int> DataGrid::shownColumns() const
{
    std::vector<int> out;
    const QHeaderView* header = view_->horizontalHeader();
    // Walks the header from left to right and returns model column numbers. With columns 0, 1 and
    // 2, where 2 was dragged to the front and 1 is hidden, the result is 2, 0.
    for (int visual = 0; visual < header->count(); ++visual)
        if (const int logical = header->logicalIndex(visual); !header->isSectionHidden(logical))
            out.push_back(logical);
    return out;
}

void DataGrid::setMultiSelect(bool multiSelect)
{
    multiSelect_ = multiSelect;
    view_->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

std::vector<int> DataGrid::selectedDataRows() const
{
    std::vector<int> rows;
    if (checkBoxSelection_) {
        // checked_ is a set without order, so the rows are walked as shown and tested against it,
        // which gives the result in display order.
        for (int r : shownDataRows())
            if (checked_.contains(r))
                rows.push_back(r);
        return rows;
    }
    // Walking the view from the top gives display order, not the order of clicking. Group rows map
    // to an invalid index and drop out; the others are mapped through sorting and filtering, so
    // grid row 0 may well be dataset row 7.
    for (int r = 0; r < shownModel()->rowCount(); ++r)
        if (view_->selectionModel()->isRowSelected(r))
            if (const QModelIndex row = toGridIndex(shownModel()->index(r, 0)); row.isValid())
                rows.push_back(gridModel_->mapToSource(row).row());
    return rows;
}

void DataGrid::applyColumnSpecs()
{
    if (!dataModel_)
        return;
    QHeaderView* header = view_->horizontalHeader();
    // Each move below sends sectionMoved to columnMoved; the flag marks these as the grid's own
    // moves, and gatherBands puts the bands in order once at the end.
    QScopedValueRollback keepBands(movingColumns_, true);
    bool anySummary = false;
    for (int c = 0; c < dataModel_->columnCount(); ++c) {
        const GridColumn* spec = columnSpecAt(c);
        // With no columns declared at all, every field is shown; once there are some, undeclared
        // fields are hidden.
        view_->setColumnHidden(c, !columns_.empty() && (!spec || !spec->visible));
        gridModel_->setReadOnlyColumn(c, spec && spec->readOnly);
        // A declared caption wins. Otherwise only a field whose label is just its name gets a
        // caption made from that name; a field with a label of its own keeps it.
        if (spec && !spec->caption.isEmpty())
            gridModel_->setCaption(c, spec->caption);
        else if (const platform::db::Field* f = dataModel_->fieldAt(c); f && f->DisplayLabel() == f->FieldName())
            gridModel_->setCaption(c, captionFromFieldName(f->FieldName()));
        if (spec && spec->width > 0)
            header->resizeSection(c, spec->width);
        anySummary = anySummary || (spec && spec->summary != SummaryKind::None);
    }
    // A declared field the dataset lacks uses up no position. With dataset columns A, B, C and
    // declared C, X, A, C moves to 0, X is skipped, A lands on 1, and the undeclared B is left
    // after them.
    int position = 0;
    for (const GridColumn& column : columns_) {
        const int logical = dataModel_->columnOf(column.field);
        if (logical < 0)
            continue;
        header->moveSection(header->visualIndex(logical), position++);
    }
    gatherBands();
    footer_->setVisible(anySummary);
    footer_->update();
    // The current cell was chosen before the columns took their order: the row starts at its
    // first column shown, not wherever that cell's column went.
    const QModelIndex current = view_->currentIndex();
    const int first = view_->firstVisibleColumn();
    // Only the column changes, so NoUpdate keeps the selected row as it is. An open editor is left
    // in peace, since moving the current cell would end the entry.
    if (current.isValid() && first >= 0 && current.column() != first && !view_->isEditing()) {
        const QModelIndex start = shownModel()->index(current.row(), first);
        view_->selectionModel()->setCurrentIndex(start, QItemSelectionModel::NoUpdate);
        view_->scrollTo(start);
    }
}

// Puts the view's current cell on the dataset's record, keeping the column where it can. A record
// that is missing or filtered out clears both the current cell and the selection.
void DataGrid::followDataSet(bool reveal)
{
    // syncing_ is true while the code below sets the current cell; followView, which that
    // triggers, then returns at once instead of moving the dataset back. While grouped, nothing is
    // done until the group model reports itself settled.
    if (!dataModel_ || syncing_ || (isGrouped() && !groupModel_->settled()))
        return;
    const int row = dataModel_->currentRow();
    const QModelIndex record = row >= 0 ? gridModel_->mapFromSource(dataModel_->index(row, 0)) : QModelIndex();
    QScopedValueRollback guard(syncing_, true);
    int shownRow = record.isValid() ? record.row() : -1;
    if (shownRow >= 0 && isGrouped()) {
        // The record's own row when its groups are open (or opened now); else the group row
        // that hides it, which leaves the dataset where it is.
        if (reveal)
            groupModel_->reveal(shownRow);
        shownRow = groupModel_->nearestRowOfSource(shownRow);
    }
    if (shownRow >= 0) {
        const QModelIndex current = view_->currentIndex();
        int column = current.isValid() ? current.column() : view_->firstVisibleColumn();
        if (column < 0 || view_->isColumnHidden(column))
            column = view_->firstVisibleColumn();
        // When no column is visible, column is below zero here, and the row is still made current
        // through column 0.
        const QModelIndex target = shownModel()->index(shownRow, qMax(0, column));
        // A row picked into a multiple selection keeps the others selected.
        const bool keepSelection = multiSelect_ && view_->selectionModel()->isRowSelected(shownRow);
        view_->selectionModel()->setCurrentIndex(target, keepSelection ? QItemSelectionModel::NoUpdate
                                                                       : QItemSelectionModel::ClearAndSelect |
                                                                             QItemSelectionModel::Rows);
        view_->scrollTo(target);
    } else {
        view_->selectionModel()->clearCurrentIndex();
        view_->selectionModel()->clearSelection();
    }
}

void DataGrid::viewReset()
{
    spanGroupRows();
    followDataSet(revealOnReset_);
}

// Passes a move in the view on to the dataset. A group row has no record, so landing on one leaves
// the dataset where it is, and so does a move sideways within the same row.
void DataGrid::followView(const QModelIndex& current, const QModelIndex& previous)
{
    Q_UNUSED(previous);
    const QModelIndex record = toGridIndex(current);
    if (syncing_ || !dataModel_ || !record.isValid())
        return;
    const int sourceRow = gridModel_->mapToSource(record).row();
    if (sourceRow == dataModel_->currentRow())
        return;
    // The dataset can refuse to leave its record; the view has already moved by then, so it is
    // taken back to the record that stayed current.
    if (!dataModel_->setCurrentRow(sourceRow))
        followDataSet();
}

void DataGrid::afterRowsChanged()
{
    footer_->update();
    emit summariesChanged();
    if (!dataSet_ || !dataModel_ || syncing_)
        return;
    const int row = dataModel_->currentRow();
    const bool shown = row >= 0 && gridModel_->mapFromSource(dataModel_->index(row, 0)).isValid();
    // A filter that hides the current record moves the cursor to the first record shown, as
    // the grid's focused row and the dataset's record must stay one; a record being entered
    // is never moved away from.
    if (!shown && gridModel_->rowCount() > 0 && dataSet_->State() == DataSetState::Browse)
        dataModel_->setCurrentRow(gridModel_->mapToSource(gridModel_->index(0, 0)).row());
    // Needed even when the record did not change, as sorting or filtering can put it on another
    // view row. With no rows left, the cursor stays and this clears the current cell.
    followDataSet();
}

void DataGrid::setFindPanelVisible(bool visible)
{
    findPanel_->setVisible(visible);
}

void DataGrid::setFindText(const QString& text)
{
    findEdit_->setText(text);
    // The edit announces its text only when it differs from what it held, so the model is told
    // directly as well.
    gridModel_->setFindText(text);
}

void DataGrid::setFindFields(const QStringList& fields)
{
    QSet<int> columns;
    // Fields the dataset lacks are dropped. If none remains, the set is empty, the same as for an
    // empty list, so the fields should be given after the dataset is attached.
    for (const QString& field : fields)
        if (const int c = columnOf(field); c >= 0)
            columns.insert(c);
    gridModel_->setFindColumns(columns);
}

void DataGrid::setFindFilters(bool filters)
{
    gridModel_->setFindFilters(filters);
}

void DataGrid::setExtendedSyntax(bool extended)
{
    gridModel_->setExtendedSyntax(extended);
}

void DataGrid::setColumnFilter(const QString& field, const QString& pattern)
{
    if (const int c = columnOf(field); c >= 0)
        gridModel_->setColumnFilter(c, pattern);
}

// Clears the find text along with the filters of the columns; the emptied edit passes that on
// through its textChanged signal.
void DataGrid::clearFilters()
{
    gridModel_->clearColumnFilters();
    findEdit_->clear();
}

void DataGrid::sortByField(const QString& field, Qt::SortOrder order)
{
    if (const int c = columnOf(field); c >= 0)
        view_->sortByColumn(c, order);
}

void DataGrid::clearSort()
{
    view_->sortByColumn(-1, Qt::AscendingOrder);
    // The view sorts through the model it shows, which while grouped is the group model, so the
    // grid model is told directly to drop its sort.
    gridModel_->sort(-1);
}

void DataGrid::setFieldVisible(const QString& field, bool visible)
{
    if (const int c = columnOf(field); c >= 0)
        view_->setColumnHidden(c, !visible);
}

bool DataGrid::fieldVisible(const QString& field) const
{
    const int c = columnOf(field);
    return c >= 0 && !view_->isColumnHidden(c);
}

QStringList DataGrid::shownFields() const
{
    QStringList out;
    if (!dataModel_)
        return out;
    const QHeaderView* header = view_->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            out << dataModel_->fieldAt(logical)->FieldName();
    }
    return out;
}

// The position counts hidden columns too, as the header does: with A, hidden B and C in that
// order, position 1 is B's place.
void DataGrid::moveField(const QString& field, int position)
{
    if (const int c = columnOf(field); c >= 0)
        view_->horizontalHeader()->moveSection(view_->horizontalHeader()->visualIndex(c), position);
}

void DataGrid::setColumnAutoWidth(bool autoWidth)
{
    view_->horizontalHeader()->setSectionResizeMode(autoWidth ? QHeaderView::Stretch : QHeaderView::Interactive);
}

void DataGrid::bestFit()
{
    // The first column stands for all, because setColumnAutoWidth gives every column the same
    // mode. Stretched columns share the view's width and are not to be sized by content.
    if (view_->horizontalHeader()->sectionResizeMode(0) == QHeaderView::Stretch)
        return;
    view_->resizeColumnsToContents();
}

QVariant DataGrid::summaryValue(const QString& field) const
{
    const int column = columnOf(field);
    const SummaryKind kind = column < 0 ? SummaryKind::None : summaryKindAt(column);
    // A kind other than None proves that the column has a spec, so the pointer needs no test of
    // its own. A column may have a summary for its groups and still none here, when footerSummary
    // is off.
    if (kind == SummaryKind::None || !columnSpecAt(column)->footerSummary)
        return {};
    SummaryAccumulator summary(kind);
    // Adds up the edit values rather than the formatted texts, and reads the grid model, so
    // filtered rows are left out while rows inside collapsed groups count.
    for (int r = 0; r < gridModel_->rowCount(); ++r)
        summary.add(gridModel_->index(r, column).data(Qt::EditRole));
    return summary.result();
}

SummaryKind DataGrid::summaryKindAt(int modelColumn) const
{
    const GridColumn* spec = columnSpecAt(modelColumn);
    return spec ? spec->summary : SummaryKind::None;
}

QString DataGrid::summaryText(const QString& field) const
{
    return formatSummary(columnOf(field), summaryValue(field));
}

// The format is looked for in the column's summaryFormat, then its displayFormat, then the field's
// own. A count ignores them all and shows as a plain number, and a double with no format at all
// gets the currency decimals. A null value gives an empty text.
QString DataGrid::formatSummary(int modelColumn, const QVariant& value) const
{
    const GridColumn* spec = columnSpecAt(modelColumn);
    if (!spec || value.isNull())
        return {};
    if (spec->summary == SummaryKind::Count)
        return value.toString();
    QString format = spec->summaryFormat.isEmpty() ? spec->displayFormat : spec->summaryFormat;
    if (format.isEmpty())
        if (const platform::db::Field* f = dataModel_->fieldAt(modelColumn))
            format = f->DisplayFormat();
    if (format.isEmpty() && value.metaType().id() == QMetaType::Double)
        return platform::db::formatNumber(value.toDouble(), platform::db::Field::CurrencyDecimals(), false);
    return platform::db::formatValue(value, format);
}

void DataGrid::setEditingAllowed(bool allowed)
{
    // The focus leaves the cell editor before the model stops allowing edits, so that what was
    // typed is handed over while it can still be accepted.
    if (!allowed && view_->isEditing())
        view_->setFocus();
    gridModel_->setEditingAllowed(allowed);
}

bool DataGrid::editingAllowed() const
{
    return gridModel_->editingAllowed();
}

void DataGrid::setEnterMovesAsTab(bool enterMovesAsTab)
{
    view_->setEnterMovesAsTab(enterMovesAsTab);
}

void DataGrid::insertRow()
{
    if (!dataSet_ || !editingAllowed())
        return;
    if (Guarded([this] { dataSet_->Insert(); }))
        focusFirstCell();
}

void DataGrid::deleteRow()
{
    // Checked before the question, so that nobody is asked to confirm a deletion that could not
    // take place.
    if (!dataSet_ || !editingAllowed() || dataSet_->IsEmpty())
        return;
    if (!deleteConfirmation_.isEmpty() && !ConfirmYesNo(deleteConfirmation_))
        return;
    Guarded([this] { dataSet_->Delete(); });
}

// The view takes the focus even when the field is unknown; only the move to its cell is then left
// out. The row stays the same.
void DataGrid::focusField(const QString& field)
{
    view_->setFocus();
    const int c = columnOf(field);
    const QModelIndex current = view_->currentIndex();
    if (c >= 0 && current.isValid())
        view_->setCurrentIndex(shownModel()->index(current.row(), c));
}

void DataGrid::focusFirstCell()
{
    view_->setFocus();
    const QModelIndex current = view_->currentIndex();
    const int column = view_->firstVisibleColumn();
    if (current.isValid() && column >= 0)
        view_->setCurrentIndex(shownModel()->index(current.row(), column));
}

bool DataGrid::editCurrentCell()
{
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid() || !(shownModel()->flags(current) & Qt::ItemIsEditable))
        return false;
    view_->edit(current);
    // Asking for an editor does not ensure that one opens, so the answer comes from the view's
    // state afterwards.
    return view_->isEditing();
}

void DataGrid::showColumnMenu(const QPoint& at)
{
    if (!dataModel_)
        return;
    QHeaderView* header = view_->horizontalHeader();
    // Beside the last column this is -1, and the menu then offers only the entries that concern
    // the whole grid.
    const int clicked = header->logicalIndexAt(at);
    QMenu menu(this);
    if (clicked >= 0) {
        menu.addAction(QStringLiteral("Filter..."), this, [this, clicked] { askColumnFilter(clicked); });
        menu.addAction(QStringLiteral("Clear Filter"), this, [this] { clearFilters(); });
        menu.addAction(QStringLiteral("Best Fit"), this, [this, clicked] { view_->resizeColumnToContents(clicked); });
        menu.addSeparator();
        const QString field = dataModel_->fieldAt(clicked)->FieldName();
        if (groupFields().contains(field, Qt::CaseInsensitive))
            menu.addAction(QStringLiteral("Ungroup"), this, [this, field] { removeGroupField(field); });
        else
            menu.addAction(QStringLiteral("Group By This Column"), this, [this, field] { addGroupField(field); });
    }
    if (isGrouped()) {
        menu.addAction(QStringLiteral("Clear Grouping"), this, [this] { ungroup(); });
        menu.addAction(QStringLiteral("Expand All"), this, [this] { expandAll(); });
        menu.addAction(QStringLiteral("Collapse All"), this, [this] { collapseAll(); });
    }
    QAction* box = menu.addAction(QStringLiteral("Group By Box"));
    box->setCheckable(true);
    // The tick is set before toggled is connected, so building the menu does not itself change the
    // grid. The column entries below keep the same order.
    box->setChecked(groupBox_->isVisible());
    connect(box, &QAction::toggled, this, &DataGrid::setGroupBoxVisible);
    menu.addSeparator();
    QMenu* chooser = menu.addMenu(QStringLiteral("Columns"));
    for (int c = 0; c < dataModel_->columnCount(); ++c) {
        QAction* action = chooser->addAction(gridModel_->headerData(c, Qt::Horizontal).toString());
        action->setCheckable(true);
        action->setChecked(!view_->isColumnHidden(c));
        // Hiding takes the column's width to 0, which reaches the sectionResized handler and spans
        // the group rows again.
        connect(action, &QAction::toggled, this, [this, c](bool on) { view_->setColumnHidden(c, !on); });
    }
    menu.exec(header->mapToGlobal(at));
}

void DataGrid::askColumnFilter(int modelColumn)
{
    // The dialog starts from the present filter and edits this copy, so cancelling leaves the
    // filter as it was.
    QString pattern = gridModel_->columnFilter(modelColumn);
    if (InputQuery(QStringLiteral("Filter"), gridModel_->headerData(modelColumn, Qt::Horizontal).toString(), pattern))
        gridModel_->setColumnFilter(modelColumn, pattern);
}

GridRows DataGrid::snapshot(const GridRowsOptions& options) const
{
    return shownGridRows(*this, options);
}

void DataGrid::exportXlsx(const QString& path, const GridRowsOptions& options) const
{
    // Both exports write from a snapshot, so the same options give them the same rows.
    writeGridXlsx(snapshot(options), path);
}

void DataGrid::exportHtml(const QString& path, const QString& title, const GridRowsOptions& options) const
{
    writeGridHtml(snapshot(options), path, title);
}

} // namespace ui
