/*
 * Shows a PivotTable in a table view and lets the user rearrange it. table_ holds the fields and
 * cells, and model_ presents them to view_; after a change to the table, showTable brings model,
 * spans and widths up to date and emits cellsChanged. Changes of fields or source go through
 * refresh, which recomputes the table first, while expanding and collapsing need showTable alone.
 * setDataSet and setSourceModel only hand over the source, so the caller has to refresh
 * afterwards.
 */
#include "platform/ui/PivotGrid.h"

#include "platform/ui/PivotExport.h"
#include "platform/ui/PivotFilterDialog.h"
#include "platform/ui/PivotModel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QSettings>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {
namespace {

// Columns are fitted to the texts of their headers and of the first rows, so that a large pivot
// does not measure every cell.
constexpr int kMeasuredRows = 500;
// Widths are in pixels and include the padding: a text of 100 gives a column of 116, one of 20 is
// raised to 50 and one of 400 is held at 320.
constexpr int kMinWidth = 50;
constexpr int kMaxWidth = 320;
constexpr int kTextPadding = 16;

} // namespace

PivotGrid::PivotGrid(QWidget* parent) : QWidget(parent), model_(new PivotModel(table_, this)), view_(new QTableView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->setModel(model_);
    // The pivot's headers are ordinary cells in the first rows and columns of the model, so the
    // view's own headers would only add numbers.
    view_->horizontalHeader()->hide();
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setWordWrap(false);
    connect(view_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        const int row = index.row(), column = index.column();
        // A click rebuilds the display only when toggle reports a change; other clicks just
        // select.
        if (model_->toggle(model_->index(row, column)))
            showTable();
    });
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (!fieldMenu_)
            return;
        // Built anew for each request, so that its check marks show the fields as they are now.
        QMenu menu(this);
        fillFieldMenu(menu);
        // A scroll area reports the position relative to its viewport, so the viewport has to map
        // it.
        menu.exec(view_->viewport()->mapToGlobal(at));
    });
    connect(view_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { emit cellDoubleClicked(index.row(), index.column()); });
}

PivotGrid::~PivotGrid() = default;

void PivotGrid::setDataSet(const platform::db::ClientDataSet& dataSet)
{
    table_.setSource(PivotSource::fromDataSet(dataSet));
}

void PivotGrid::setSourceModel(const QAbstractItemModel& model)
{
    table_.setSource(PivotSource::fromModel(model));
}

void PivotGrid::refresh()
{
    table_.refresh();
    showTable();
}

void PivotGrid::expandAll()
{
    table_.expandAll();
    showTable();
}

void PivotGrid::collapseAll()
{
    table_.collapseAll();
    showTable();
}

void PivotGrid::setFieldExpanded(const QString& fieldName, bool expanded)
{
    table_.setFieldExpanded(fieldName, expanded);
    showTable();
}

// The order matters: reload gives the view its new rows and columns, and spans and widths are then
// set on those. The signal comes last, so listeners find the finished display.
void PivotGrid::showTable()
{
    model_->reload();
    applySpans();
    fitColumns();
    emit cellsChanged();
}

void PivotGrid::applySpans()
{
    // The view keeps spans by position, and those of the previous layout would otherwise cover
    // cells of the new one.
    view_->clearSpans();
    const PivotCells& cells = table_.cells();
    for (int r = 0; r < cells.rowCount(); ++r)
        for (int c = 0; c < cells.columnCount(); ++c) {
            const PivotCell& cell = cells.at(r, c);
            // Plain cells need no span, and covered cells, with a span of 0, are hidden by the
            // cell that covers them.
            if (cell.rowSpan > 1 || cell.columnSpan > 1)
                view_->setSpan(r, c, cell.rowSpan, cell.columnSpan);
        }
}

void PivotGrid::fitColumns()
{
    const PivotCells& cells = table_.cells();
    QFont bold = view_->font();
    // Everything is measured in bold, normally the wider face, so a column also has room for bold
    // text.
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // With 2 header rows and 10000 rows in all, 502 rows are measured; a longer text further down
    // does not widen its column.
    const int rows = std::min(cells.rowCount(), cells.headerRows + kMeasuredRows);
    for (int c = 0; c < cells.columnCount(); ++c) {
        int width = kMinWidth;
        for (int r = 0; r < rows; ++r) {
            const PivotCell& cell = cells.at(r, c);
            // A text spread over several columns says nothing about the width of one, and covered
            // cells show no text. The text comes from the model because that is what the view
            // draws.
            if (cell.columnSpan == 1 && cell.rowSpan > 0)
                width = std::max(width, metrics.horizontalAdvance(model_->index(r, c).data().toString()) + kTextPadding);
        }
        view_->setColumnWidth(c, std::min(width, kMaxWidth));
    }
}

std::vector<int> PivotGrid::columnWidthsPx() const
{
    std::vector<int> widths;
    for (int c = 0; c < model_->columnCount(); ++c)
        widths.push_back(view_->columnWidth(c));
    return widths;
}

// Works on an expanded copy, so the file has every group in full while the groups on screen stay
// as the user left them. The number format is the first non-empty one among the data fields: if
// the first has none and the second has "#,0.00", all values get "#,0.00".
void PivotGrid::exportTo(ExportFormat format, const QString& path, const QString& title) const
{
    PivotTable expanded = table_;
    expanded.expandAll();
    QString numberFormat;
    for (const PivotField& f : table_.fields())
        if (f.area == PivotArea::Data && numberFormat.isEmpty())
            numberFormat = f.displayFormat;
    writePivot(format, expanded.cells(), path, title, numberFormat);
}

void PivotGrid::saveLayout(QSettings& settings) const
{
    table_.saveLayout(settings);
}

void PivotGrid::restoreLayout(QSettings& settings)
{
    table_.restoreLayout(settings);
    refresh();
}

void PivotGrid::saveLayout(const QString& iniFile, const QString& section) const
{
    QSettings ini(iniFile, QSettings::IniFormat);
    // Clears the section first, or keys of an earlier layout that this one does not write would
    // stay and be read back.
    ini.remove(section);
    ini.beginGroup(section);
    saveLayout(ini);
    ini.endGroup();
    // Writes the file now instead of leaving it to the destructor.
    ini.sync();
}

void PivotGrid::restoreLayout(const QString& iniFile, const QString& section)
{
    QSettings ini(iniFile, QSettings::IniFormat);
    ini.beginGroup(section);
    restoreLayout(ini);
}

// Adds one submenu per field. Each action changes table_ and then refreshes, and which actions
// appear depends on the field's present area.
void PivotGrid::fillFieldMenu(QMenu& menu)
{
    static const std::pair<PivotArea, const char*> areas[] = {{PivotArea::Row, "Row Area"},
                                                              {PivotArea::Column, "Column Area"},
                                                              {PivotArea::Data, "Data Area"},
                                                              {PivotArea::Filter, "Filter Area"},
                                                              {PivotArea::Hidden, "Hide"}};
    static const std::pair<PivotSummary, const char*> summaries[] = {{PivotSummary::Sum, "Sum"},
                                                                     {PivotSummary::Count, "Count"},
                                                                     {PivotSummary::Min, "Min"},
                                                                     {PivotSummary::Max, "Max"},
                                                                     {PivotSummary::Average, "Average"}};
    for (const PivotField& field : table_.fields()) {
        const QString id = field.id();
        QMenu* sub = menu.addMenu(field.shownCaption());
        // Lets a submenu be found by the field's id, whatever caption it shows.
        sub->setObjectName(id);
        for (const auto& [area, text] : areas) {
            if (area == PivotArea::Data && field.interval != PivotInterval::Value)
                continue;  // a date grouping names labels, it sums nothing
            QAction* action = sub->addAction(QLatin1String(text));
            action->setCheckable(true);
            action->setChecked(field.area == area);
            // The id and area are copied into the handler: it runs after this loop has ended, when
            // a reference to the loop's variables would no longer be valid.
            connect(action, &QAction::triggered, this, [this, id, area = area] {
                table_.moveField(id, area);
                refresh();
            });
        }
        if (field.area == PivotArea::Row || field.area == PivotArea::Column) {
            QAction* order = sub->addAction(QStringLiteral("Sort Descending"));
            order->setCheckable(true);
            order->setChecked(field.descending);
            // The action is checkable, so triggered passes its new state, which is the wanted
            // order.
            connect(order, &QAction::triggered, this, [this, id](bool descending) {
                table_.setDescending(id, descending);
                refresh();
            });
        }
        if (field.area != PivotArea::Data && field.area != PivotArea::Hidden) {
            QAction* filter = sub->addAction(QStringLiteral("Filter Values..."));
            connect(filter, &QAction::triggered, this, [this, id] {
                // Tests whether there is an answer, not whether the list has entries: an empty
                // list goes on to setShownValues and lifts the filter, while a cancel changes
                // nothing.
                if (const std::optional<QVariantList> shown = AskShownValues(table_, id, this)) {
                    table_.setShownValues(id, *shown);
                    refresh();
                }
            });
        }
        // Only data fields are summed up, and a calculated one is not offered a summary type.
        if (field.area != PivotArea::Data || field.calculated())
            continue;
        QMenu* summary = sub->addMenu(QStringLiteral("Summary Type"));
        for (const auto& [kind, text] : summaries) {
            QAction* action = summary->addAction(QLatin1String(text));
            action->setCheckable(true);
            action->setChecked(field.summary == kind);
            connect(action, &QAction::triggered, this, [this, id, kind = kind] {
                table_.setSummary(id, kind);
                refresh();
            });
        }
    }
}

void PivotGrid::setMultiSelect(bool on)
{
    view_->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// Header cells are dropped, so the result suits PivotChart::showCells. With no value cell selected
// the set is empty, which the chart takes as nothing to draw; pass null there to draw the whole
// pivot.
PivotCellSelection PivotGrid::selectedCells() const
{
    PivotCellSelection out;
    for (const QModelIndex& index : view_->selectionModel()->selectedIndexes())
        if (table_.cells().at(index.row(), index.column()).kind == PivotCell::Kind::Value)
            out.insert({index.row(), index.column()});
    return out;
}

// Goes by the current cell, not by the selection, so with several cells selected it still answers
// for one. Without a current cell the result is empty.
std::vector<int> PivotGrid::currentSourceRows() const
{
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? table_.sourceRows(current.row(), current.column()) : std::vector<int>{};
}

} // namespace ui
