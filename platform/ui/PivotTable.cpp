/*
 * Groups source rows into a grid of merged header cells and value cells. The pass over the rows
 * builds one tree of groups per axis, with node 0 as the root, and adds each row that passes the
 * filters to a summary for every pair of row and column nodes on its path. The layout then
 * flattens both trees into lines, merges equal headers and reads the stored summaries. Changes to
 * fields, filters, totals or source show only after refresh(), while expanding and collapsing just
 * lay the cells out again. Collapsed groups are remembered by their key path, because node numbers
 * are handed out anew at each refresh.
 */
#include "platform/ui/PivotTable.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/DisplayFormat.h"
#include "platform/db/Field.h"

#include <QAbstractItemModel>
#include <QLocale>
#include <algorithm>
#include <numeric>

namespace ui {
namespace {

using platform::db::formatValue;

// Goes by the stored type and not by the content, so a text such as "12" is not a number here and
// is compared and grouped as text.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isMoment(const QVariant& value)
{
    return value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime;
}

// Orders values as their kind does: nulls first, numbers by size, dates in time, texts by letters.
int compareValues(const QVariant& a, const QVariant& b)
{
    // Two nulls are equal and a null comes before anything else, so a descending sort puts the
    // nulls last.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // A plain date is taken as the start of its day, which lets dates and date-times be ordered on
    // one scale.
    if (isMoment(a) && isMoment(b)) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Also reached by values of different kinds, which are compared as texts. Texts that differ
    // only in case compare equal here although grouped() gives them separate keys, so callers need
    // a stable sort to keep such groups in a steady order.
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

// A row's value as a row or column field groups it, and the key that tells groups apart.
std::pair<QVariant, QString> grouped(const PivotField& field, const QVariant& raw)
{
    // The empty key belongs to null alone among the intervals below, since they put a letter
    // before their text. An empty text gets the key "s" and so forms a group of its own.
    if (raw.isNull())
        return {QVariant(), QString()};
    switch (field.interval) {
    case PivotInterval::Value:
        // Going through double gives an integer 5 and a double 5.0 the same key "n5", so a filter
        // value matches whichever numeric type the source delivers. Seventeen significant digits
        // are enough to tell any two doubles apart.
        if (isNumber(raw))
            return {raw, QLatin1Char('n') + QString::number(raw.toDouble(), 'g', 17)};
        if (isMoment(raw))
            return {raw, QLatin1Char('d') + raw.toDateTime().toString(Qt::ISODateWithMs)};
        return {raw, QLatin1Char('s') + raw.toString()};
    // The time of day is dropped, so 09:00 and 17:00 on one day fall into one group.
    case PivotInterval::Date: {
        const QDate date = raw.toDate();
        return {date, QLatin1Char('d') + date.toString(Qt::ISODate)};
    }
    // Only the number itself makes the key, so March 2023 and March 2024 share the group "n3"
    // unless a field higher on the axis separates the years. Quarters come from integer division:
    // month 3 gives 5 / 3 = 1, month 4 gives 6 / 3 = 2 and month 12 gives 14 / 3 = 4.
    case PivotInterval::Year:
    case PivotInterval::Quarter:
    case PivotInterval::Month: {
        const QDate date = raw.toDate();
        const int n = field.interval == PivotInterval::Year ? date.year()
            : field.interval == PivotInterval::Quarter       ? (date.month() + 2) / 3
                                                             : date.month();
        return {n, QLatin1Char('n') + QString::number(n)};
    }
    }
    return {raw, raw.toString()};
}

// Expects the value that grouped() returned, not the raw one: for a month field that is the number
// 3, which becomes "March". Year, quarter and month return before the display format is looked at,
// so the format affects only whole values and dates. The C locale keeps month names independent of
// the user's settings.
QString labelOf(const PivotField& field, const QVariant& value)
{
    if (value.isNull())
        return QString();
    switch (field.interval) {
    case PivotInterval::Year: return QString::number(value.toInt());
    case PivotInterval::Quarter: return QStringLiteral("Qtr %1").arg(value.toInt());
    case PivotInterval::Month: return QLocale::c().monthName(value.toInt());
    case PivotInterval::Date:
    case PivotInterval::Value: break;
    }
    if (!field.displayFormat.isEmpty())
        return formatValue(value, field.displayFormat);
    if (isMoment(value))
        return formatValue(value, value.typeId() == QMetaType::QDate ? QStringLiteral("dd/mm/yyyy") : QStringLiteral("dd/mm/yyyy hh:nn"));
    return value.toString();
}

// Fifteen significant digits hide the rounding noise of binary sums: 0.1 + 0.2 is shown as 0.3. A
// null gives an empty text, which leaves cells without data blank.
QString valueText(const PivotField& field, const QVariant& value)
{
    if (value.isNull())
        return QString();
    if (!field.displayFormat.isEmpty())
        return formatValue(value, field.displayFormat);
    return value.typeId() == QMetaType::Double ? QLocale::c().toString(value.toDouble(), 'g', 15) : value.toString();
}

// The first match wins and case is ignored. Callers carry the -1 of an unknown name along as a
// column number and read such a column as null, so a field without a source column still forms one
// group.
int indexOfName(const QStringList& names, const QString& name)
{
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// The row node takes the upper 32 bits and the column node the lower: nodes 2 and 5 give
// 0x200000005. The cast to quint32 keeps the column's sign from spreading into the row half.
quint64 cellKey(int rowNode, int columnNode)
{
    return (quint64(quint32(rowNode)) << 32) | quint32(columnNode);
}

// Header owners: cells of one owner merge into one.
enum OwnerKind : qint64 { kNodeOwner = 0, kSubtotalOwner = 1, kGrandOwner = 2, kUniqueOwner = 3 };
// The kind in the upper half keeps a group and its own subtotal apart although both carry the same
// node number, so their header cells do not merge.
qint64 owner(OwnerKind kind, int id) { return (qint64(kind) << 32) | quint32(id); }

// Sets the spans of a block of header cells from their owners.
void mergeByOwner(std::vector<std::vector<PivotCell>>& rows, const std::vector<std::vector<qint64>>& owners,
                  int top, int left)
{
    // Scans left to right and top to bottom, growing each uncovered cell first to the right and
    // then down. Only the first row and first column of a block are compared, so cells of one
    // owner that touch have to form a full rectangle. With owners A A B over A A C, the first A
    // gets a span of 2 by 2, while B and C stay single.
    const int height = int(owners.size());
    const int width = height ? int(owners.front().size()) : 0;
    std::vector<std::vector<bool>> covered(size_t(height), std::vector<bool>(size_t(width), false));
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            if (covered[size_t(r)][size_t(c)])
                continue;
            const qint64 id = owners[size_t(r)][size_t(c)];
            int w = 1, h = 1;
            while (c + w < width && owners[size_t(r)][size_t(c + w)] == id)
                ++w;
            while (r + h < height && owners[size_t(r + h)][size_t(c)] == id)
                ++h;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    covered[size_t(r + y)][size_t(c + x)] = true;
                    PivotCell& cell = rows[size_t(top + r + y)][size_t(left + c + x)];
                    // The top left cell carries the whole span and the cells it covers get 0,
                    // which is how shownText() tells them from cells that are drawn.
                    cell.rowSpan = (x == 0 && y == 0) ? h : 0;
                    cell.columnSpan = (x == 0 && y == 0) ? w : 0;
                }
        }
}

} // namespace

// --- sources ------------------------------------------------------------------------------------

PivotSource PivotSource::fromDataSet(const platform::db::ClientDataSet& dataSet)
{
    // The source keeps a reference to the data set, which therefore has to outlive it. The row
    // count is taken once, here, and is 0 for a data set that is not active, though its field
    // names are still listed. Names are stored in field order because their position is later
    // passed back as the field number.
    PivotSource source;
    source.rowCount = dataSet.Active() ? dataSet.ViewCount() : 0;
    for (int f = 0; f < dataSet.FieldCount(); ++f)
        source.fieldNames << dataSet.Fields(f).FieldName();
    source.value = [&dataSet](int row, int field) { return dataSet.ValueAt(row, dataSet.Fields(field)); };
    return source;
}

// Keeps a reference to the model, so the model has to outlive the source. A data set model is
// asked for its field names because fields are looked up by name, while other models offer only
// their header texts. The edit role is read so that values are grouped and summed as values and
// not as display texts.
PivotSource PivotSource::fromModel(const QAbstractItemModel& model)
{
    PivotSource source;
    source.rowCount = model.rowCount();
    const auto* dataSetModel = qobject_cast<const platform::db::DataSetModel*>(&model);
    for (int c = 0; c < model.columnCount(); ++c)
        source.fieldNames << (dataSetModel ? dataSetModel->fieldAt(c)->FieldName()
                                           : model.headerData(c, Qt::Horizontal).toString());
    source.value = [&model](int row, int field) { return model.index(row, field).data(Qt::EditRole); };
    return source;
}

// A cell covered by a merge has no text to show itself, so the search goes left and up to the cell
// whose span reaches this position. For row 1, column 2, a header at row 0, column 1 spanning 2
// rows and 3 columns matches, since 0 + 2 > 1 and 1 + 3 > 2.
QString PivotCells::shownText(int row, int column) const
{
    for (int r = row; r >= 0; --r)
        for (int c = column; c >= 0; --c) {
            const PivotCell& cell = at(r, c);
            if (cell.rowSpan > 0 && r + cell.rowSpan > row && c + cell.columnSpan > column)
                return cell.text;
        }
    return QString();
}

// --- summaries ----------------------------------------------------------------------------------

void PivotTable::Summary::add(const QVariant& value)
{
    // Nulls leave the count untouched, so an average is taken over the values present: 10, null
    // and 20 give a count of 2, a sum of 30 and an average of 15.
    if (value.isNull())
        return;
    ++count;
    bool numeric = false;
    const double number = value.toDouble(&numeric);
    if (numeric)
        sum += number;
    if (min.isNull() || compareValues(value, min) < 0)
        min = value;
    if (max.isNull() || compareValues(value, max) > 0)
        max = value;
}

// A group with nothing but nulls has a count of 0 but a null sum and average, so its cell stays
// blank instead of showing 0, and the average does not divide by zero.
QVariant PivotTable::Summary::result(PivotSummary summary) const
{
    switch (summary) {
    case PivotSummary::Count: return count;
    case PivotSummary::Sum: return count ? QVariant(double(sum)) : QVariant();
    case PivotSummary::Min: return min;
    case PivotSummary::Max: return max;
    case PivotSummary::Average: return count ? QVariant(double(sum / count)) : QVariant();
    }
    return {};
}

// --- axes ---------------------------------------------------------------------------------------

void PivotTable::AxisTree::reset(int levelCount)
{
    // Leaves the root as the only node. The set of collapsed paths is kept on purpose, so groups
    // the user closed stay closed after a refresh.
    nodes.assign(1, Node{});
    levels = levelCount;
}

// Returns the existing child for a known key, otherwise appends a node and links it to its parent.
// Appending can move the whole vector, so nodes are addressed by number here and no reference to
// one may be kept across a call. Numbers stay valid until reset(), because sorting reorders only
// the child lists.
int PivotTable::AxisTree::child(int parent, const QVariant& value, const QString& text, const QString& key)
{
    const auto found = nodes[size_t(parent)].childByKey.constFind(key);
    if (found != nodes[size_t(parent)].childByKey.constEnd())
        return *found;
    Node node;
    node.value = value;
    node.text = text;
    node.key = key;
    node.parent = parent;
    node.level = nodes[size_t(parent)].level + 1;
    nodes.push_back(std::move(node));
    const int id = int(nodes.size() - 1);
    nodes[size_t(parent)].children.push_back(id);
    nodes[size_t(parent)].childByKey.insert(key, id);
    return id;
}

// Joins the keys from the top level down to the node, such as "n2023" and "n3" for March 2023,
// with a control character between them. Unlike the node number, this names the same group after
// the trees have been rebuilt.
QString PivotTable::AxisTree::path(int node) const
{
    QStringList keys;
    for (int n = node; n > 0; n = nodes[size_t(n)].parent)
        keys.prepend(nodes[size_t(n)].key);
    return keys.join(QChar(0x1F));
}

// --- fields -------------------------------------------------------------------------------------

void PivotTable::setSource(PivotSource source)
{
    source_ = std::move(source);
}

void PivotTable::setFields(std::vector<PivotField> fields)
{
    fields_ = std::move(fields);
}

// The returned reference points into the field list and holds only until fields are next added,
// moved or replaced.
PivotField& PivotTable::addField(PivotField field)
{
    fields_.push_back(std::move(field));
    return fields_.back();
}

// Returns the first field with that id, ignoring case, or null. The pointer goes stale with the
// next change to the list. The setters below rely on the null to pass over unknown names silently.
PivotField* PivotTable::field(const QString& fieldName)
{
    for (PivotField& f : fields_)
        if (f.id().compare(fieldName, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

void PivotTable::moveField(const QString& fieldName, PivotArea area, int position)
{
    const PivotField* found = field(fieldName);
    if (!found)
        return;
    // Copied before the erase, because the pointer refers to the very element that is removed.
    PivotField moved = *found;
    moved.area = area;
    fields_.erase(fields_.begin() + (found - fields_.data()));
    // Looked up after the erase, so the position counts the area without the moved field. With row
    // fields A, B and C, moving A to position 1 finds B and C left and inserts before C, giving B,
    // A, C. A negative or too large position appends after the area's last field, and an empty
    // area appends to the whole list.
    const std::vector<int> inArea = fieldsIn(area);
    size_t at = fields_.size();
    if (position >= 0 && position < int(inArea.size()))
        at = size_t(inArea[size_t(position)]);
    else if (!inArea.empty())
        at = size_t(inArea.back()) + 1;
    fields_.insert(fields_.begin() + qsizetype(at), std::move(moved));
}

void PivotTable::setSummary(const QString& fieldName, PivotSummary summary)
{
    if (PivotField* f = field(fieldName))
        f->summary = summary;
}

void PivotTable::setDescending(const QString& fieldName, bool descending)
{
    if (PivotField* f = field(fieldName))
        f->descending = descending;
}

// An empty list means no filter. The values are raw source values, since they are grouped like the
// rows before being compared.
void PivotTable::setShownValues(const QString& fieldName, const QVariantList& values)
{
    if (PivotField* f = field(fieldName))
        f->shownValues = values;
}

void PivotTable::setShowGrandTotals(bool rows, bool columns)
{
    rowGrandTotals_ = rows;
    columnGrandTotals_ = columns;
}

void PivotTable::setShowSubtotals(bool show)
{
    subtotals_ = show;
}

// The order of the list is the order of the levels: the first row field found here is the
// outermost one. The results are positions in fields_ and are outdated once fields are moved or
// replaced.
std::vector<int> PivotTable::fieldsIn(PivotArea area) const
{
    std::vector<int> out;
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].area == area)
            out.push_back(int(i));
    return out;
}

QStringList PivotTable::fieldNamesIn(PivotArea area) const
{
    QStringList out;
    for (int i : fieldsIn(area))
        out << fields_[size_t(i)].id();
    return out;
}

// --- the pass over the rows ---------------------------------------------------------------------

void PivotTable::refresh()
{
    // The layout reads the trees, the summaries and the data field positions that the pass over
    // the rows leaves behind, so it has to come second.
    aggregate();
    layOut();
}

void PivotTable::aggregate()
{
    const std::vector<int> rowFields = fieldsIn(PivotArea::Row);
    const std::vector<int> columnFields = fieldsIn(PivotArea::Column);
    dataFields_ = fieldsIn(PivotArea::Data);
    auto sourceColumn = [this](int fieldIndex) {
        return indexOfName(source_.fieldNames, fields_[size_t(fieldIndex)].fieldName);
    };
    struct Filter {
        int column;
        int field;
        QSet<QString> keys;
    };
    std::vector<Filter> filters;
    // A field in any area filters once it has shown values. Its values go through the same
    // grouping as the rows, so choosing 5 March 2024 in a month field lets the rows of every March
    // through.
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].shownValues.isEmpty())
            continue;
        Filter filter{sourceColumn(int(i)), int(i), {}};
        for (const QVariant& v : fields_[i].shownValues)
            filter.keys.insert(grouped(fields_[i], v).second);
        filters.push_back(std::move(filter));
    }
    std::vector<int> rowColumns, columnColumns, dataColumns, rowSortColumns, columnSortColumns;
    const auto sortColumn = [this](int f) { return indexOfName(source_.fieldNames, fields_[size_t(f)].sortFieldName); };
    for (int f : rowFields) {
        rowColumns.push_back(sourceColumn(f));
        rowSortColumns.push_back(sortColumn(f));
    }
    for (int f : columnFields) {
        columnColumns.push_back(sourceColumn(f));
        columnSortColumns.push_back(sortColumn(f));
    }
    // Each source column is summarised once per cell, whether a data field shows it or a
    // calculated field reads its sum.
    const auto slotOf = [&dataColumns](int column) {
        const auto found = std::find(dataColumns.begin(), dataColumns.end(), column);
        if (found != dataColumns.end())
            return int(found - dataColumns.begin());
        dataColumns.push_back(column);
        return int(dataColumns.size() - 1);
    };
    dataSlots_.clear();
    for (int f : dataFields_) {
        const PivotField& field = fields_[size_t(f)];
        std::vector<int> slotIndexes;
        // Slots follow the order of the operands, which is the order the formula receives its sums
        // in. If a field shows column 4 and a calculated field uses columns 4 and 6, dataColumns
        // becomes {4, 6} and the slots are {0} and {0, 1}.
        if (field.calculated())
            for (const QString& operand : field.operands)
                slotIndexes.push_back(slotOf(indexOfName(source_.fieldNames, operand)));
        else
            slotIndexes.push_back(slotOf(sourceColumn(f)));
        dataSlots_.push_back(std::move(slotIndexes));
    }

    // Node numbers start again from 0, so the old summaries, which are keyed by them, have to go
    // together with the trees.
    rowTree_.reset(int(rowFields.size()));
    columnTree_.reset(int(columnFields.size()));
    summaries_.clear();
    auto read = [this](int row, int column) { return column < 0 || !source_.value ? QVariant() : source_.value(row, column); };
    auto walk = [&](AxisTree& tree, const std::vector<int>& levelFields, const std::vector<int>& columns,
                    const std::vector<int>& sortColumns, int row, std::vector<int>& path) {
        // The path starts at the root and gains one node per level, so an axis with two fields
        // gives three nodes. An axis without fields leaves just the root.
        path.assign(1, 0);
        for (size_t l = 0; l < levelFields.size(); ++l) {
            const PivotField& f = fields_[size_t(levelFields[l])];
            const auto [value, key] = grouped(f, read(row, columns[l]));
            // This reference may not be used after child() below, which can move the nodes in
            // memory.
            const auto& known = tree.nodes[size_t(path.back())].childByKey;
            const auto found = known.constFind(key);
            if (found != known.constEnd()) {
                path.push_back(*found);
                continue;
            }
            const int made = tree.child(path.back(), value, labelOf(f, value), key);
            // The sort value comes from the first row that opens the group, and later rows do not
            // change it. Without a sort column it stays null, and the groups are ordered by their
            // own value.
            if (sortColumns[l] >= 0)
                tree.nodes[size_t(made)].sortValue = read(row, sortColumns[l]);
            path.push_back(made);
        }
    };
    std::vector<int> rowPath, columnPath;
    std::vector<QVariant> values(dataColumns.size());
    for (int row = 0; row < source_.rowCount; ++row) {
        const bool shown = std::all_of(filters.begin(), filters.end(), [&](const Filter& filter) {
            return filter.keys.contains(grouped(fields_[size_t(filter.field)], read(row, filter.column)).second);
        });
        if (!shown)
            continue;
        walk(rowTree_, rowFields, rowColumns, rowSortColumns, row, rowPath);
        walk(columnTree_, columnFields, columnColumns, columnSortColumns, row, columnPath);
        for (size_t d = 0; d < dataColumns.size(); ++d)
            values[d] = read(row, dataColumns[d]);
        // Both paths include the root, so one row also feeds the subtotals and grand totals: two
        // row levels and one column level make 3 * 2 = 6 cells. Totals are thus built from the
        // rows themselves, which keeps averages right at each level and lets groups collapse
        // without another pass.
        for (int r : rowPath)
            for (int c : columnPath) {
                std::vector<Summary>& cell = summaries_[cellKey(r, c)];
                if (cell.empty())
                    cell.resize(dataColumns.size());
                for (size_t d = 0; d < values.size(); ++d)
                    cell[d].add(values[d]);
            }
    }
    sortChildren(rowTree_, rowFields);
    sortChildren(columnTree_, columnFields);
}

// Reads the source directly and not the trees, so it also offers values that the present filters
// hide. Each group appears once, in the field's own sort direction.
std::vector<PivotFieldValue> PivotTable::fieldValues(const QString& fieldName) const
{
    const auto field = std::find_if(fields_.begin(), fields_.end(), [&](const PivotField& f) { return f.id() == fieldName; });
    const int column = field == fields_.end() ? -1 : indexOfName(source_.fieldNames, field->fieldName);
    if (column < 0)
        return {};
    QSet<QString> shownKeys;
    for (const QVariant& v : field->shownValues)
        shownKeys.insert(grouped(*field, v).second);
    std::vector<PivotFieldValue> found;
    std::vector<QVariant> groupedValues;
    QSet<QString> seen;
    for (int row = 0; row < source_.rowCount; ++row) {
        const QVariant raw = source_.value(row, column);
        const auto [value, key] = grouped(*field, raw);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        // The raw value of the group's first row is handed out, since a filter set from it is
        // grouped again: a month number would not convert back to a date. With no filter set,
        // every value counts as shown.
        found.push_back({raw, labelOf(*field, value), shownKeys.isEmpty() || shownKeys.contains(key)});
        groupedValues.push_back(value);
    }
    // Sorts positions because the two lists run in parallel and the order depends on the grouped
    // value. November 2023 and February 2024 in a month field come out as February, November.
    std::vector<size_t> order(found.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int c = compareValues(groupedValues[a], groupedValues[b]);
        return field->descending ? c > 0 : c < 0;
    });
    std::vector<PivotFieldValue> out;
    for (size_t i : order)
        out.push_back(std::move(found[i]));
    return out;
}

void PivotTable::sortChildren(AxisTree& tree, const std::vector<int>& levelFields)
{
    for (Node& node : tree.nodes) {
        // Nodes on the last level have no field below them, so this also keeps the level lookup
        // that follows within the list.
        if (node.children.empty())
            continue;
        const PivotField& field = fields_[size_t(levelFields[size_t(node.level + 1)])];
        const bool descending = field.descending;
        const bool bySortField = !field.sortFieldName.isEmpty();
        std::stable_sort(node.children.begin(), node.children.end(), [&](int a, int b) {
            const Node& first = tree.nodes[size_t(a)];
            const Node& second = tree.nodes[size_t(b)];
            // The sort field decides first and the group's own value breaks ties. Descending turns
            // both around.
            int order = bySortField ? compareValues(first.sortValue, second.sortValue) : 0;
            if (order == 0)
                order = compareValues(first.value, second.value);
            return descending ? order > 0 : order < 0;
        });
    }
}

// A pair of nodes that no shown row falls into has no entry and gives null, which is displayed as
// a blank cell.
QVariant PivotTable::summaryAt(int rowNode, int columnNode, int dataIndex) const
{
    const auto found = summaries_.constFind(cellKey(rowNode, columnNode));
    if (found == summaries_.constEnd())
        return {};
    const PivotField& field = fields_[size_t(dataFields_[size_t(dataIndex)])];
    const std::vector<int>& slotIndexes = dataSlots_[size_t(dataIndex)];
    if (!field.calculated())
        return (*found)[size_t(slotIndexes.front())].result(field.summary);
    // The formula works on the sums of this very cell, so totals are computed afresh and not
    // derived from the cells above them. Margins of 50% on 100 and 10% on 300 give (400 - 320) /
    // 400 = 20% in the total, not 30%.
    std::vector<double> sums;
    for (int slot : slotIndexes)
        sums.push_back(double((*found)[size_t(slot)].sum));
    return field.formula(sums);
}

// --- laying the cells out -----------------------------------------------------------------------

std::vector<PivotTable::Entry> PivotTable::entries(const AxisTree& tree, bool grandTotal) const
{
    // Walks the tree depth first and lists the lines of the grid. An open group yields its
    // children and then its subtotal if those are on, while a collapsed group yields a single
    // item. With 2023 open and 2024 collapsed the list is January, February, 2023 subtotal, 2024,
    // grand total.
    std::vector<Entry> out;
    std::function<void(int)> visit = [&](int parent) {
        for (int c : tree.nodes[size_t(parent)].children) {
            const Node& node = tree.nodes[size_t(c)];
            const bool hasLevelsBelow = node.level < tree.levels - 1;
            if (hasLevelsBelow && !tree.collapsed.contains(tree.path(c))) {
                visit(c);
                if (subtotals_)
                    out.push_back({Entry::Kind::Subtotal, c});
            } else {
                out.push_back({Entry::Kind::Item, c});
            }
        }
    };
    visit(0);
    // An axis without fields gets the grand total whatever the setting, because the grid would
    // otherwise have no line to hold the values.
    if (grandTotal || tree.levels == 0)
        out.push_back({Entry::Kind::GrandTotal, 0});
    return out;
}

void PivotTable::layOut()
{
    const std::vector<Entry> rowEntries = entries(rowTree_, rowGrandTotals_);
    const std::vector<Entry> columnEntries = entries(columnTree_, columnGrandTotals_);
    const int dataCount = int(dataFields_.size());
    const int perEntry = std::max(dataCount, 1);
    const int columnLevels = std::max(columnTree_.levels, 1);
    const int rowLevels = std::max(rowTree_.levels, 1);

    cells_ = PivotCells{};
    // A further header row names the data fields only when there are several. Two column levels,
    // three data fields, five column entries and one row level give 3 header rows and a width of 1
    // + 5 * 3 = 16.
    cells_.headerRows = columnLevels + (dataCount > 1 ? 1 : 0);
    cells_.headerColumns = rowLevels;
    const int width = cells_.headerColumns + int(columnEntries.size()) * perEntry;
    const int height = cells_.headerRows + int(rowEntries.size());
    cells_.rows.assign(size_t(height), std::vector<PivotCell>(size_t(width)));

    // One header of an axis entry at a level: its text, owner, and expand state.
    auto header = [&](const AxisTree& tree, const Entry& entry, int level, bool columns, PivotCell& cell) -> qint64 {
        cell.kind = columns ? PivotCell::Kind::ColumnHeader : PivotCell::Kind::RowHeader;
        (columns ? cell.columnNode : cell.rowNode) = entry.kind == Entry::Kind::GrandTotal ? 0 : entry.node;
        (columns ? cell.rowNode : cell.columnNode) = 0;
        if (entry.kind == Entry::Kind::GrandTotal) {
            // With no column fields and a single data field, the lone column is headed by that
            // field's caption. A custom grand total caption applies only where the axis has
            // fields.
            cell.total = true;
            cell.text = columns && columnTree_.levels == 0 && dataCount == 1
                ? fields_[size_t(dataFields_.front())].shownCaption() : QString::fromLatin1(kGrandTotal);
            if (columns && !columnGrandTotalCaption_.isEmpty() && columnTree_.levels > 0)
                cell.text = columnGrandTotalCaption_;
            if (!columns && !rowGrandTotalCaption_.isEmpty() && rowTree_.levels > 0)
                cell.text = rowGrandTotalCaption_;
            return owner(kGrandOwner, 0);
        }
        // Climbs from the entry to its ancestor on the asked level, so March gives 2023 on level
        // 0. A collapsed group that sits above the level stays as it is and repeats on the levels
        // below, where the shared owner merges it into one header.
        int node = entry.node;
        while (tree.nodes[size_t(node)].level > level)
            node = tree.nodes[size_t(node)].parent;
        const Node& n = tree.nodes[size_t(node)];
        cell.axisNode = node;
        (columns ? cell.columnNode : cell.rowNode) = node;
        cell.expandable = n.level < tree.levels - 1;
        cell.expanded = cell.expandable && !tree.collapsed.contains(tree.path(node));
        // Only the group being totalled gets the subtotal text and owner. Its ancestors on outer
        // levels keep their ordinary headers and go on spanning the subtotal line.
        if (node == entry.node && entry.kind == Entry::Kind::Subtotal) {
            cell.total = true;
            cell.expandable = false;
            cell.text = n.text + QLatin1String(kTotalSuffix);
            return owner(kSubtotalOwner, node);
        }
        cell.text = n.text;
        return owner(kNodeOwner, node);
    };

    // Corner: the row fields' captions on the last header row.
    const std::vector<int> rowFields = fieldsIn(PivotArea::Row);
    std::vector<std::vector<qint64>> cornerOwners(size_t(cells_.headerRows), std::vector<qint64>(size_t(rowLevels)));
    for (int r = 0; r < cells_.headerRows; ++r)
        for (int c = 0; c < rowLevels; ++c) {
            PivotCell& cell = cells_.rows[size_t(r)][size_t(c)];
            cell.kind = PivotCell::Kind::Corner;
            // Each caption has an owner of its own, while the rest of the corner shares one and
            // merges into a single block. Without row fields the whole corner is one cell.
            const bool captionRow = r == cells_.headerRows - 1 && c < int(rowFields.size());
            if (captionRow)
                cell.text = fields_[size_t(rowFields[size_t(c)])].shownCaption();
            cornerOwners[size_t(r)][size_t(c)] = captionRow ? owner(kUniqueOwner, c) : owner(kGrandOwner, 0);
        }
    mergeByOwner(cells_.rows, cornerOwners, 0, 0);

    // Column headers.
    std::vector<std::vector<qint64>> topOwners(size_t(cells_.headerRows),
                                               std::vector<qint64>(size_t(width - cells_.headerColumns)));
    for (size_t e = 0; e < columnEntries.size(); ++e)
        for (int d = 0; d < perEntry; ++d) {
            // The data fields of an entry stand side by side: with three of them, entry 2 takes
            // columns 6, 7 and 8. They share the entry's owner on the levels above, so its header
            // spans them.
            const int x = int(e) * perEntry + d;
            for (int level = 0; level < columnLevels; ++level) {
                PivotCell& cell = cells_.rows[size_t(level)][size_t(cells_.headerColumns + x)];
                topOwners[size_t(level)][size_t(x)] = header(columnTree_, columnEntries[e], level, true, cell);
            }
            if (dataCount > 1) {
                PivotCell& cell = cells_.rows[size_t(columnLevels)][size_t(cells_.headerColumns + x)];
                cell.kind = PivotCell::Kind::ColumnHeader;
                cell.text = fields_[size_t(dataFields_[size_t(d)])].shownCaption();
                cell.total = columnEntries[e].kind != Entry::Kind::Item;
                cell.rowNode = 0;
                cell.columnNode = columnEntries[e].node;
                // The column number as owner keeps neighbouring captions from merging.
                topOwners[size_t(columnLevels)][size_t(x)] = owner(kUniqueOwner, x);
            }
        }
    mergeByOwner(cells_.rows, topOwners, 0, cells_.headerColumns);

    // Row headers.
    std::vector<std::vector<qint64>> leftOwners(rowEntries.size(), std::vector<qint64>(size_t(rowLevels)));
    for (size_t e = 0; e < rowEntries.size(); ++e)
        for (int level = 0; level < rowLevels; ++level) {
            PivotCell& cell = cells_.rows[size_t(cells_.headerRows) + e][size_t(level)];
            leftOwners[e][size_t(level)] = header(rowTree_, rowEntries[e], level, false, cell);
        }
    mergeByOwner(cells_.rows, leftOwners, cells_.headerRows, 0);

    // Values.
    for (size_t r = 0; r < rowEntries.size(); ++r)
        for (size_t e = 0; e < columnEntries.size(); ++e)
            for (int d = 0; d < dataCount; ++d) {
                PivotCell& cell = cells_.rows[size_t(cells_.headerRows) + r][size_t(cells_.headerColumns) + e * size_t(perEntry) + size_t(d)];
                cell.kind = PivotCell::Kind::Value;
                cell.rowNode = rowEntries[r].node;
                cell.columnNode = columnEntries[e].node;
                // Subtotals and collapsed groups need no adding up here, as the entry's node
                // already has its own summary.
                cell.value = summaryAt(rowEntries[r].node, columnEntries[e].node, d);
                cell.text = valueText(fields_[size_t(dataFields_[size_t(d)])], cell.value);
                // A total on either axis makes the value a total. An axis without fields has only
                // its grand total entry, so its values are marked too.
                cell.total = rowEntries[r].kind != Entry::Kind::Item || columnEntries[e].kind != Entry::Kind::Item;
            }
}

// --- expanding and collapsing -------------------------------------------------------------------

void PivotTable::setExpanded(Axis axis, int node, bool expanded)
{
    // Node numbers are those of the current trees, so one kept from before a refresh may mean
    // another group. The root and numbers out of range are ignored.
    AxisTree& t = tree(axis);
    if (node <= 0 || node >= int(t.nodes.size()))
        return;
    const QString path = t.path(node);
    expanded ? void(t.collapsed.remove(path)) : void(t.collapsed.insert(path));
    layOut();
}

bool PivotTable::isExpanded(Axis axis, int node) const
{
    const AxisTree& t = tree(axis);
    return node > 0 && node < int(t.nodes.size()) && t.nodes[size_t(node)].level < t.levels - 1
        && !t.collapsed.contains(t.path(node));
}

void PivotTable::setFieldExpanded(const QString& fieldName, bool expanded)
{
    for (Axis axis : {Axis::Rows, Axis::Columns}) {
        const QStringList names = fieldNamesIn(axis == Axis::Rows ? PivotArea::Row : PivotArea::Column);
        // The field's position in its area is taken as its tree level, which holds as long as the
        // fields are unchanged since the last refresh. Collapsing the innermost field changes
        // nothing in the layout, since entries() first checks that there are levels below.
        const int level = indexOfName(names, fieldName);
        if (level < 0)
            continue;
        AxisTree& t = tree(axis);
        for (size_t n = 1; n < t.nodes.size(); ++n)
            if (t.nodes[n].level == level)
                expanded ? void(t.collapsed.remove(t.path(int(n)))) : void(t.collapsed.insert(t.path(int(n))));
    }
    layOut();
}

void PivotTable::expandAll()
{
    rowTree_.collapsed.clear();
    columnTree_.collapsed.clear();
    layOut();
}

// Marks only groups that exist now and have levels below them. A group that first turns up in a
// later refresh starts open.
void PivotTable::collapseAll()
{
    for (AxisTree* t : {&rowTree_, &columnTree_})
        for (size_t n = 1; n < t->nodes.size(); ++n)
            if (t->nodes[n].level < t->levels - 1)
                t->collapsed.insert(t->path(int(n)));
    layOut();
}

// --- drilling down ------------------------------------------------------------------------------

bool PivotTable::nodeHoldsRow(const AxisTree& t, const std::vector<int>& levelFields, int node, int row) const
{
    // Checks the row against the node and each ancestor, because the key of March is the same
    // under 2023 and 2024. The root is not checked, so node 0 holds every row and a total cell
    // puts no condition on that axis.
    for (int n = node; n > 0; n = t.nodes[size_t(n)].parent) {
        const PivotField& f = fields_[size_t(levelFields[size_t(t.nodes[size_t(n)].level)])];
        const int column = indexOfName(source_.fieldNames, f.fieldName);
        const QVariant raw = column < 0 ? QVariant() : source_.value(row, column);
        if (grouped(f, raw).second != t.nodes[size_t(n)].key)
            return false;
    }
    return true;
}

std::vector<int> PivotTable::sourceRows(int cellRow, int cellColumn) const
{
    std::vector<int> out;
    if (cellRow < 0 || cellColumn < 0 || cellRow >= cells_.rowCount() || cellColumn >= cells_.columnCount())
        return out;
    const PivotCell& cell = cells_.at(cellRow, cellColumn);
    if (cell.rowNode < 0 || cell.columnNode < 0 || !source_.value)
        return out;
    const std::vector<int> rowFields = fieldsIn(PivotArea::Row);
    const std::vector<int> columnFields = fieldsIn(PivotArea::Column);
    // Repeats the filtering of aggregate(). The two have to stay in step, or the rows listed for a
    // cell would no longer add up to its value.
    std::vector<std::pair<int, QSet<QString>>> filters;
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].shownValues.isEmpty())
            continue;
        QSet<QString> keys;
        for (const QVariant& v : fields_[i].shownValues)
            keys.insert(grouped(fields_[i], v).second);
        filters.emplace_back(int(i), std::move(keys));
    }
    // Scans the whole source on each call and returns row numbers in ascending order. For the 2023
    // subtotal in the grand total column, only the row node restricts the result, giving all shown
    // rows of 2023.
    for (int row = 0; row < source_.rowCount; ++row) {
        const bool shown = std::all_of(filters.begin(), filters.end(), [&](const auto& filter) {
            const PivotField& f = fields_[size_t(filter.first)];
            const int column = indexOfName(source_.fieldNames, f.fieldName);
            return filter.second.contains(grouped(f, column < 0 ? QVariant() : source_.value(row, column)).second);
        });
        if (shown && nodeHoldsRow(rowTree_, rowFields, cell.rowNode, row)
            && nodeHoldsRow(columnTree_, columnFields, cell.columnNode, row))
            out.push_back(row);
    }
    return out;
}

// --- reading summaries --------------------------------------------------------------------------

int PivotTable::findNode(const AxisTree& t, const QStringList& labels) const
{
    // Starts at the root and goes down one level per label, matching the displayed text exactly.
    // No labels mean the grand total, and fewer labels than levels mean that group's subtotal.
    int node = 0;
    for (const QString& label : labels) {
        const auto& children = t.nodes[size_t(node)].children;
        const auto found = std::find_if(children.begin(), children.end(),
                                        [&](int c) { return t.nodes[size_t(c)].text == label; });
        if (found == children.end())
            return -1;
        node = *found;
    }
    return node;
}

// Reads the stored summaries and not the cells, so it also answers for groups hidden inside
// collapsed ones. An unknown label or data field gives null.
QVariant PivotTable::summary(const QStringList& rowLabels, const QStringList& columnLabels, const QString& dataField) const
{
    const int rowNode = findNode(rowTree_, rowLabels);
    const int columnNode = findNode(columnTree_, columnLabels);
    for (size_t d = 0; d < dataFields_.size(); ++d)
        if (fields_[size_t(dataFields_[d])].id().compare(dataField, Qt::CaseInsensitive) == 0)
            return rowNode < 0 || columnNode < 0 ? QVariant() : summaryAt(rowNode, columnNode, int(d));
    return {};
}

} // namespace ui

namespace ui {

PivotField pivotDifference(const QString& name, const QString& caption, const QString& minuend, const QString& subtrahend)
{
    PivotField field{.fieldName = name, .caption = caption, .area = PivotArea::Data};
    // The operands name source columns, and their order fixes which sum the formula gets first:
    // 100 and 60 give 40.
    field.operands = {minuend, subtrahend};
    field.formula = [](const std::vector<double>& sums) { return QVariant(sums[0] - sums[1]); };
    return field;
}

PivotField pivotMarginPercent(const QString& name, const QString& caption, const QString& base, const QString& subtrahend)
{
    PivotField field{.fieldName = name, .caption = caption, .area = PivotArea::Data};
    field.operands = {base, subtrahend};
    field.formula = [](const std::vector<double>& sums) {
        // A zero base has no margin and gives null, which leaves the cell blank and avoids the
        // division. A base of 200 and a subtrahend of 150 give 50 / 200 * 100 = 25.
        return sums[0] == 0 ? QVariant() : QVariant((sums[0] - sums[1]) / sums[0] * 100);
    };
    return field;
}

} // namespace ui
