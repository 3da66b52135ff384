/*
 * Presents a flat source model as a flat list of group rows, data rows and group footers.
 * rebuild() sorts the source rows by the group columns and cuts them into nested groups, each a
 * contiguous range of order_; visibleRows() then lists what is in sight given which groups are
 * expanded, and indexRows() makes the reverse lookups. The source's structural signals are
 * answered with a full reset around rebuild(), while expanding one group inserts or removes rows.
 * These tables depend on each other: whoever replaces rows_ must call indexRows() before views ask
 * again.
 */
#include "platform/ui/GridGroupModel.h"

#include "platform/ui/DataGrid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/GridSummary.h"

#include <QColor>
#include <QDate>
#include <QLocale>
#include <QFont>
#include <algorithm>
#include <numeric>

namespace ui {

// Larger numbers are later, so sorting by the number sorts by time. The tests run from the latest
// date back and the first match wins. If today is Wednesday the 15th, the 14th gives 5, the 13th
// 4, the 6th to 12th 3, the 1st to 5th 2 and the month before 1. A day of last week that falls in
// the previous month still gives 3.
int relativeDateGroup(const QDate& date, const QDate& today)
{
    if (date > today.addDays(1))
        return 8;
    if (date >= today.addDays(-1))
        return 6 + int(today.daysTo(date));
    // Weeks start on Monday, as Qt's dayOfWeek() runs from 1 for Monday to 7 for Sunday.
    const QDate weekStart = today.addDays(1 - today.dayOfWeek());
    if (date >= weekStart)
        return 4;
    if (date >= weekStart.addDays(-7))
        return 3;
    const QDate monthStart(today.year(), today.month(), 1);
    if (date >= monthStart)
        return 2;
    return date >= monthStart.addMonths(-1) ? 1 : 0;
}

// The table is indexed by the results of relativeDateGroup(), so the two must be changed together.
// Numbers outside 0 to 8 give a null string.
QString relativeDateGroupText(int group)
{
    static const char* const texts[] = {"Older",     "Last Month", "Earlier this Month", "Last Week", "Earlier this Week",
                                        "Yesterday", "Today",      "Tomorrow",           "Later"};
    return group >= 0 && group < 9 ? QLatin1String(texts[group]) : QString();
}

GridGroupModel::GridGroupModel(const DataGrid& grid, QObject* parent) : QAbstractProxyModel(parent), grid_(grid) {}

// The old source's connections are cut one by one from the stored list, so connections made
// elsewhere stay untouched. expandedPaths_ is kept, so groups with the same path in the new source
// open again.
void GridGroupModel::setSourceModel(QAbstractItemModel* source)
{
    beginResetModel();
    for (const QMetaObject::Connection& connection : sourceConnections_)
        disconnect(connection);
    sourceConnections_.clear();
    QAbstractProxyModel::setSourceModel(source);
    connectSource();
    rebuild();
    endResetModel();
}

// Each "about to" signal opens a reset and its counterpart closes it, so moves and layout changes
// also reach the views as a full reset.
void GridGroupModel::connectSource()
{
    QAbstractItemModel* source = sourceModel();
    if (!source)
        return;
    auto& c = sourceConnections_;
    auto begin = [this] { beginRebuild(); };
    auto end = [this] { endRebuild(); };
    c.push_back(connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this, begin));
    c.push_back(connect(source, &QAbstractItemModel::rowsInserted, this, end));
    c.push_back(connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin));
    c.push_back(connect(source, &QAbstractItemModel::rowsRemoved, this, end));
    c.push_back(connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this, begin));
    c.push_back(connect(source, &QAbstractItemModel::rowsMoved, this, end));
    c.push_back(connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, begin));
    c.push_back(connect(source, &QAbstractItemModel::layoutChanged, this, end));
    c.push_back(connect(source, &QAbstractItemModel::modelAboutToBeReset, this, begin));
    c.push_back(connect(source, &QAbstractItemModel::modelReset, this, end));
    c.push_back(connect(source, &QAbstractItemModel::dataChanged, this, &GridGroupModel::sourceDataChanged));
    c.push_back(connect(source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged));
    // A refilter may send many row signals of its own. The counter keeps endRebuild() from acting
    // on them, so the whole refilter costs one rebuild at its end.
    if (auto* grid = qobject_cast<GridModel*>(source)) {
        c.push_back(connect(grid, &GridModel::refilterStarted, this, [this] {
            ++refilters_;
            beginRebuild();
        }));
        c.push_back(connect(grid, &GridModel::refilterFinished, this, [this] {
            --refilters_;
            endRebuild();
        }));
    }
}

// Starts the reset once; further calls before the matching endRebuild() do nothing, because begin
// and end of a model reset must pair up.
void GridGroupModel::beginRebuild()
{
    if (resetting_)
        return;
    beginResetModel();
    resetting_ = true;
}

// Does nothing while a refilter is running or when no reset is open. The new rows are in place
// before endResetModel(), as views read the model again right then.
void GridGroupModel::endRebuild()
{
    if (refilters_ > 0 || !resetting_)
        return;
    rebuild();
    resetting_ = false;
    endResetModel();
}

void GridGroupModel::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    // During a reset everything is rebuilt anyway, and without rows there is nothing to announce.
    if (resetting_ || rows_.empty())
        return;
    // A change in a group column can send rows to other groups, so it needs a regrouping; other
    // changes leave the row structure as it is.
    const bool regroup = std::any_of(columns_.begin(), columns_.end(), [&](const GroupColumn& g) {
        return g.column >= topLeft.column() && g.column <= bottomRight.column();
    });
    if (regroup) {
        beginRebuild();
        endRebuild();
        return;
    }
    // Any value may move a group's summaries, which show far from the row that changed.
    summaryCache_.clear();
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void GridGroupModel::setGroupColumns(const std::vector<GroupColumn>& columns)
{
    // An unchanged grouping is passed over to avoid a reset, which would cost the views their
    // selection and current cell.
    if (columns == columns_)
        return;
    beginResetModel();
    columns_ = columns;
    rebuild();
    endResetModel();
}

// The groups stay valid, so it is enough to list the visible rows again.
void GridGroupModel::setGroupFooters(bool on)
{
    beginResetModel();
    footers_ = on;
    rows_ = visibleRows();
    indexRows();
    endResetModel();
}

// Only texts change here, not the number of rows, so the views get dataChanged instead of a reset.
void GridGroupModel::setGroupRowSummaries(bool on)
{
    rowSummaries_ = on;
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void GridGroupModel::setGroupRowValueOnly(bool on)
{
    valueOnly_ = on;
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Regroups from the source and replaces the derived tables. It sends no signals itself: callers
// must have a model reset open around it.
void GridGroupModel::rebuild()
{
    QAbstractItemModel* source = sourceModel();
    const int n = source ? source->rowCount() : 0;
    const size_t levels = columns_.size();
    groups_.clear();
    top_.clear();
    summaryCache_.clear();
    order_.resize(size_t(n));
    std::iota(order_.begin(), order_.end(), 0);
    leafOfSource_.assign(size_t(n), -1);
    // Without group columns the model has no rows at all; it does not pass the source rows
    // through.
    if (levels == 0 || n == 0) {
        rows_.clear();
        indexRows();
        return;
    }
    // Values read once: sorting and splitting then compare in memory.
    std::vector<QVariant> keys(size_t(n) * levels);
    // Read once, so that rows handled before and after midnight in one run fall under the same
    // scheme.
    const QDate today = QDate::currentDate();
    for (int r = 0; r < n; ++r)
        for (size_t l = 0; l < levels; ++l) {
            QVariant key = source->index(r, columns_[l].column).data(Qt::EditRole);
            // The key is replaced by what the group stands for: the period's number, or the first
            // of the month for byMonth. An invalid date becomes a null key and so joins the nulls.
            if (columns_[l].relativeToToday && !key.isNull()) {
                const QDate date = key.toDate();
                key = date.isValid() ? QVariant(relativeDateGroup(date, today)) : QVariant();
            } else if (columns_[l].byMonth && !key.isNull()) {
                const QDate date = key.toDate();
                key = date.isValid() ? QVariant(QDate(date.year(), date.month(), 1)) : QVariant();
            }
            keys[size_t(r) * levels + l] = key;
        }
    auto compare = [&](int a, int b, size_t level) {
        const QVariant& x = keys[size_t(a) * levels + level];
        const QVariant& y = keys[size_t(b) * levels + level];
        return gridValueLess(x, y) ? -1 : gridValueLess(y, x) ? 1 : 0;
    };
    // Compares level by level and lets the first difference decide, turned round for descending
    // levels. Being stable, the sort keeps the source's own order within a group.
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        for (size_t l = 0; l < levels; ++l)
            if (const int c = compare(a, b, l); c != 0)
                return columns_[l].order == Qt::AscendingOrder ? c < 0 : c > 0;
        return false;
    });
    // open[l] is the index of the group now being filled at level l. The first row opens one at
    // each level, so later reads find valid indices.
    std::vector<int> open(levels, -1);
    for (int pos = 0; pos < n; ++pos) {
        const int row = order_[size_t(pos)];
        size_t differs = 0;
        if (pos > 0)
            while (differs < levels && compare(order_[size_t(pos - 1)], row, differs) == 0)
                ++differs;
        // A new group starts at the first differing level and at all levels below it. For sorted
        // keys (A,1), (A,2), (B,2) this makes groups 0 = A, 1 = A/1, 2 = A/2, 3 = B and 4 = B/2;
        // the last is new although its inner key equals the one before.
        for (size_t l = differs; l < levels; ++l) {
            Group group;
            group.level = int(l);
            group.parent = l == 0 ? -1 : open[l - 1];
            group.first = pos;
            const int added = int(groups_.size());
            groups_.push_back(group);
            if (group.parent < 0)
                top_.push_back(added);
            else
                groups_[size_t(group.parent)].children.push_back(added);
            open[l] = added;
        }
        // Counted at each level, so an outer group's range covers the rows of all its subgroups: A
        // in the example counts 2.
        for (size_t l = 0; l < levels; ++l)
            ++groups_[size_t(open[l])].count;
        leafOfSource_[size_t(row)] = open[levels - 1];
    }
    // Group numbers change with each rebuild, so expansion is carried over by path. With no stored
    // paths the texts need not be built.
    if (!expandedPaths_.isEmpty())
        for (size_t g = 0; g < groups_.size(); ++g)
            groups_[g].expanded = expandedPaths_.contains(groupPath(int(g)).join(QChar(0x1f)));
    rows_ = visibleRows();
    indexRows();
}

std::vector<GridGroupModel::Row> GridGroupModel::visibleRows() const
{
    std::vector<Row> rows;
    for (int group : top_)
        appendGroup(group, rows);
    return rows;
}

// Adds the group in depth-first order: its own row, then its data rows or subgroups, then its
// footer. A collapsed group gives just its own row.
void GridGroupModel::appendGroup(int group, std::vector<Row>& rows) const
{
    const Group& g = groups_[size_t(group)];
    rows.push_back({GroupRowKind::Group, group, -1});
    if (!g.expanded)
        return;
    // Only innermost groups have no children, so data rows are listed once, under the deepest
    // group.
    if (g.children.empty())
        for (int pos = g.first; pos < g.first + g.count; ++pos)
            rows.push_back({GroupRowKind::Data, group, order_[size_t(pos)]});
    for (int child : g.children)
        appendGroup(child, rows);
    // A group of three rows thus takes four lines when open, or five with its footer.
    if (footers_ && hasSummaries())
        rows.push_back({GroupRowKind::GroupFooter, group, -1});
}

// Makes the reverse lookups for rows_. -1 marks a source row or group hidden in a collapsed group;
// footers are not looked up and get no entry.
void GridGroupModel::indexRows()
{
    rowOfSource_.assign(leafOfSource_.size(), -1);
    rowOfGroup_.assign(groups_.size(), -1);
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].kind == GroupRowKind::Data)
            rowOfSource_[size_t(rows_[i].sourceRow)] = int(i);
        else if (rows_[i].kind == GroupRowKind::Group)
            rowOfGroup_[size_t(rows_[i].group)] = int(i);
    }
}

// Values from the outermost group down to this one. Joined with 0x1f, which is unlikely in shown
// text, they form the key in expandedPaths_.
QStringList GridGroupModel::groupPath(int group) const
{
    QStringList path;
    for (int g = group; g >= 0; g = groups_[size_t(g)].parent)
        path.prepend(groupValueText(g));
    return path;
}

// Any row of the group would do, since they share the key; the first one in order_ is read. With
// byMonth the month name comes from the C locale and so does not follow the user's language.
QString GridGroupModel::groupValueText(int group) const
{
    const Group& g = groups_[size_t(group)];
    const GroupColumn& column = columns_[size_t(g.level)];
    const QModelIndex first = sourceModel()->index(order_[size_t(g.first)], column.column);
    if (column.relativeToToday) {
        const QDate date = first.data(Qt::EditRole).toDate();
        return date.isValid() ? relativeDateGroupText(relativeDateGroup(date, QDate::currentDate())) : QString();
    }
    if (!column.byMonth)
        return first.data(Qt::DisplayRole).toString();
    const QDate date = first.data(Qt::EditRole).toDate();
    return date.isValid() ? QLocale::c().toString(date, QStringLiteral("MMMM yyyy")) : QString();
}

QString GridGroupModel::groupText(int group) const
{
    const Group& g = groups_[size_t(group)];
    const int column = columns_[size_t(g.level)].column;
    const QString caption = sourceModel()->headerData(column, Qt::Horizontal).toString();
    const QString value = groupValueText(group);
    // Gives, for example, "City: Oslo (3)", or just "Oslo" with value only. Row summaries follow
    // as "  Amount: 120" for the shown columns that have one.
    QString text = valueOnly_ ? value : QStringLiteral("%1: %2 (%3)").arg(caption, value).arg(g.count);
    if (rowSummaries_)
        for (int c : grid_.shownColumns()) {
            const QString summary = groupSummaryText(group, c);
            if (!summary.isEmpty())
                text += QStringLiteral("  %1: %2").arg(sourceModel()->headerData(c, Qt::Horizontal).toString(), summary);
        }
    return text;
}

// Lets appendGroup() leave out footers that would be empty.
bool GridGroupModel::hasSummaries() const
{
    const int columns = columnCount();
    for (int c = 0; c < columns; ++c)
        if (grid_.summaryKindAt(c) != SummaryKind::None)
            return true;
    return false;
}

// Computed on first use from the group's whole range in order_, so collapsed rows count too.
// Results are kept until a rebuild or a change of source data clears the cache.
QVariant GridGroupModel::groupSummary(int group, int column) const
{
    const SummaryKind kind = grid_.summaryKindAt(column);
    if (kind == SummaryKind::None)
        return {};
    // Group and column share one key, the column in the low 16 bits: group 2, column 3 gives
    // 131075. Column numbers therefore have to stay below 65536.
    const qint64 key = (qint64(group) << 16) | column;
    if (const auto it = summaryCache_.constFind(key); it != summaryCache_.constEnd())
        return *it;
    const Group& g = groups_[size_t(group)];
    SummaryAccumulator summary(kind);
    for (int pos = g.first; pos < g.first + g.count; ++pos)
        summary.add(sourceModel()->index(order_[size_t(pos)], column).data(Qt::EditRole));
    return summaryCache_[key] = summary.result();
}

QString GridGroupModel::groupSummaryText(int group, int column) const
{
    return grid_.formatSummary(column, groupSummary(group, column));
}

GroupRowKind GridGroupModel::rowKind(int row) const
{
    return rows_[size_t(row)].kind;
}

int GridGroupModel::groupOfRow(int row) const
{
    return rows_[size_t(row)].group;
}

int GridGroupModel::rowOfGroup(int group) const
{
    return rowOfGroup_[size_t(group)];
}

// For a row hidden in a collapsed group this climbs from its innermost group outwards and gives
// the first group row in sight; -1 if the source row is out of range or nothing is shown.
int GridGroupModel::nearestRowOfSource(int sourceRow) const
{
    if (sourceRow < 0 || size_t(sourceRow) >= rowOfSource_.size())
        return -1;
    if (rowOfSource_[size_t(sourceRow)] >= 0)
        return rowOfSource_[size_t(sourceRow)];
    for (int g = leafOfSource_[size_t(sourceRow)]; g >= 0; g = groups_[size_t(g)].parent)
        if (rowOfGroup_[size_t(g)] >= 0)
            return rowOfGroup_[size_t(g)];
    return -1;
}

// Opens or closes one group without a reset, so that views keep their scroll position and
// selection.
void GridGroupModel::setExpanded(int group, bool expanded)
{
    Group& g = groups_[size_t(group)];
    if (g.expanded == expanded)
        return;
    // Remembered by path even if the group is out of sight, so the choice outlives the next
    // rebuild.
    const QString path = groupPath(group).join(QChar(0x1f));
    if (expanded)
        expandedPaths_.insert(path);
    else
        expandedPaths_.remove(path);
    g.expanded = expanded;
    const int row = rowOfGroup_[size_t(group)];
    // The group lies in a collapsed parent: its new state shows when that parent is opened.
    if (row < 0)
        return;
    // Only lines right below the group's row can differ, so the change in length gives the whole
    // range: a group at row 5 that opens onto three data rows inserts rows 6 to 8. The begin calls
    // must come before rows_ is replaced, the end calls after indexRows().
    std::vector<Row> next = visibleRows();
    const int delta = int(next.size()) - int(rows_.size());
    if (delta > 0)
        beginInsertRows({}, row + 1, row + delta);
    else if (delta < 0)
        beginRemoveRows({}, row + 1, row - delta);
    rows_ = std::move(next);
    indexRows();
    if (delta > 0)
        endInsertRows();
    else if (delta < 0)
        endRemoveRows();
    // The group's own row is redrawn because its ExpandedRole has changed.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// Changes all groups under one reset, as single inserts would list the visible rows again for each
// group. Collapsing leaves expandedPaths_ empty.
void GridGroupModel::setAllExpanded(bool expanded)
{
    beginResetModel();
    expandedPaths_.clear();
    for (size_t g = 0; g < groups_.size(); ++g) {
        groups_[g].expanded = expanded;
        if (expanded)
            expandedPaths_.insert(groupPath(int(g)).join(QChar(0x1f)));
    }
    rows_ = visibleRows();
    indexRows();
    endResetModel();
}

void GridGroupModel::expandAll()
{
    setAllExpanded(true);
}

void GridGroupModel::collapseAll()
{
    setAllExpanded(false);
}

void GridGroupModel::reveal(int sourceRow)
{
    if (sourceRow < 0 || size_t(sourceRow) >= leafOfSource_.size())
        return;
    std::vector<int> chain;
    for (int g = leafOfSource_[size_t(sourceRow)]; g >= 0; g = groups_[size_t(g)].parent)
        chain.push_back(g);
    // The chain was gathered from the inside out and is opened from the outside in, so each
    // group's row is already in sight when its turn comes.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        setExpanded(*it, true);
}

// Group rows and footers have no counterpart in the source and map to an invalid index, so callers
// have to check the result.
QModelIndex GridGroupModel::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel() || size_t(proxyIndex.row()) >= rows_.size())
        return {};
    const Row& row = rows_[size_t(proxyIndex.row())];
    return row.kind == GroupRowKind::Data ? sourceModel()->index(row.sourceRow, proxyIndex.column()) : QModelIndex();
}

QModelIndex GridGroupModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid() || size_t(sourceIndex.row()) >= rowOfSource_.size())
        return {};
    const int row = rowOfSource_[size_t(sourceIndex.row())];
    return row >= 0 ? index(row, sourceIndex.column()) : QModelIndex();
}

QModelIndex GridGroupModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex GridGroupModel::parent(const QModelIndex&) const
{
    return {};
}

QModelIndex GridGroupModel::sibling(int row, int column, const QModelIndex&) const
{
    return index(row, column);
}

// The base class would ask the source through mapToSource(), where a group row turns into the root
// and would seem to have children. In this flat list only the root has any.
bool GridGroupModel::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() && !rows_.empty();
}

int GridGroupModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int GridGroupModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

QVariant GridGroupModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= rows_.size())
        return {};
    const Row& row = rows_[size_t(index.row())];
    if (role == KindRole)
        return int(row.kind);
    // Levels of groups count from 0, so a data row lies one below the innermost: with two group
    // columns it reports 2.
    if (row.kind == GroupRowKind::Data)
        return role == LevelRole ? QVariant(int(columns_.size())) : sourceModel()->data(mapToSource(index), role);
    const Group& g = groups_[size_t(row.group)];
    switch (role) {
    case LevelRole: return g.level;
    case ExpandedRole: return g.expanded;
    case Qt::FontRole: {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    case Qt::BackgroundRole:
        if (row.kind == GroupRowKind::Group)
            return QColor(232, 232, 232);
        return grid_.footerCaption().isNull() ? QColor(244, 244, 244) : QColor(Qt::white);
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (row.kind == GroupRowKind::Group)
            return groupText(row.group);
        // With a footer caption set, the first shown column of a group footer repeats the group's
        // text, provided that column has no summary of its own.
        if (captionCell(index.column()))
            return groupText(row.group);
        return groupSummaryText(row.group, index.column());
    case Qt::TextAlignmentRole:
        return row.kind == GroupRowKind::Group || captionCell(index.column()) ? QVariant(int(Qt::AlignLeft | Qt::AlignVCenter))
                                                                              : QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
    default: return {};
    }
}

// Asks for the first shown column, not column 0, since columns may be hidden or moved.
bool GridGroupModel::captionCell(int column) const
{
    if (grid_.footerCaption().isNull() || grid_.summaryKindAt(column) != SummaryKind::None)
        return false;
    const std::vector<int> shown = grid_.shownColumns();
    return !shown.empty() && shown.front() == column;
}

QVariant GridGroupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!sourceModel())
        return {};
    if (orientation == Qt::Horizontal)
        return sourceModel()->headerData(section, orientation, role);
    // Row headers exist for data rows alone and are taken from the source row behind them.
    if (section < 0 || size_t(section) >= rows_.size() || rows_[size_t(section)].kind != GroupRowKind::Data)
        return {};
    return sourceModel()->headerData(rows_[size_t(section)].sourceRow, orientation, role);
}

// Group rows and footers can be selected but not edited; data rows keep the source's flags.
Qt::ItemFlags GridGroupModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || size_t(index.row()) >= rows_.size())
        return Qt::NoItemFlags;
    if (rows_[size_t(index.row())].kind == GroupRowKind::Data)
        return sourceModel()->flags(mapToSource(index));
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// Sorting is left to the source. Its signals then lead to a rebuild, where the stable sort keeps
// the new order inside each group.
void GridGroupModel::sort(int column, Qt::SortOrder order)
{
    if (sourceModel())
        sourceModel()->sort(column, order);
}

} // namespace ui
