// The grid's bands: which band each column belongs to, keeping a band's columns side by side
// (whatever order a layout file or a screen's column list asks), sending back a column dragged
// out of its band, and moving a band with its columns.
#include "platform/ui/DataGrid.h"

#include "platform/db/DataSetModel.h"
#include "platform/db/Field.h"
#include "platform/ui/GridBandHeader.h"
#include "platform/ui/GridView.h"

#include <QHeaderView>
#include <QScopedValueRollback>

namespace ui {
namespace {

// The match is exact, case included. The pointer refers into the given vector and is valid until
// that vector changes.
const GridBand* findBand(const std::vector<GridBand>& bands, const QString& caption)
{
    for (const GridBand& band : bands)
        if (band.caption == caption)
            return &band;
    return nullptr;
}

// Runs of equal keys in first-appearance order: {a, b, a, c} by key gives {a a}, {b}, {c}.
template <typename Key>
std::vector<std::vector<int>> buckets(const std::vector<int>& items, Key key)
{
    std::vector<std::vector<int>> out;
    QStringList keys;
    for (int item : items) {
        const QString k = key(item);
        // keys and out grow together, so the position of a key is also the position of its bucket.
        // A bucket is created with its first item and is never empty, which lets callers use
        // front().
        const qsizetype at = keys.indexOf(k);
        if (at < 0) {
            keys << k;
            out.push_back({item});
        } else {
            out[size_t(at)].push_back(item);
        }
    }
    return out;
}

} // namespace

void DataGrid::setBands(std::vector<GridBand> bands)
{
    // The new bands must be stored first, because gatherBands and the header's size hint both read
    // bands_. The hint depends on the number of levels, hence updateGeometry as well as a repaint.
    bands_ = std::move(bands);
    gatherBands();
    bandHeader_->setVisible(!bands_.empty());
    bandHeader_->updateGeometry();
    bandHeader_->update();
}

int DataGrid::bandLevels() const
{
    if (bands_.empty())
        return 0;
    // One band with inner bands gives the whole grid two levels; deeper nesting is not looked at.
    const bool nested = std::any_of(bands_.begin(), bands_.end(), [](const GridBand& b) { return !b.bands.empty(); });
    return nested ? 2 : 1;
}

// Returns the captions from the outside in: {"Goods", "Stock"} for a field of the inner band
// Stock, {"Goods"} for one held by Goods directly, empty for one in no band. Field names ignore
// case, and the first band that lists the field wins.
QStringList DataGrid::bandPathOf(const QString& field) const
{
    for (const GridBand& band : bands_) {
        if (band.fields.contains(field, Qt::CaseInsensitive))
            return {band.caption};
        for (const GridBand& inner : band.bands)
            if (inner.fields.contains(field, Qt::CaseInsensitive))
                return {band.caption, inner.caption};
    }
    return {};
}

// Checks the outer bands in the first pass and the inner ones in the second. A key that comes back
// after something else stood between means a split band: Goods, none, Goods fails at level 1, and
// Goods/Stock, Goods, Goods/Stock passes level 1 but fails at level 2. Hidden sections count too,
// as the walk covers the header's whole count.
bool DataGrid::bandsTogether() const
{
    if (!dataModel_)
        return true;
    const QHeaderView* header = view_->horizontalHeader();
    for (int level = 1; level <= 2; ++level) {
        QStringList seen;
        QString previous;
        for (int visual = 0; visual < header->count(); ++visual) {
            const QStringList path = bandPathOf(dataModel_->fieldAt(header->logicalIndex(visual))->FieldName());
            // A path shorter than the level gives an empty key, which ends the running band but is
            // never itself counted as split.
            const QString key = path.size() >= level ? path.mid(0, level).join(QLatin1Char('/')) : QString();
            if (key != previous && !key.isEmpty()) {
                if (seen.contains(key))
                    return false;
                seen << key;
            }
            previous = key;
        }
    }
    return true;
}

// Groups the columns by outer band and then by inner band, each group standing where its first
// column stood. With X and Y outside the bands, the order X, A1, Y, A2 becomes X, A1, A2, Y.
void DataGrid::gatherBands()
{
    if (bands_.empty() || !dataModel_)
        return;
    QHeaderView* header = view_->horizontalHeader();
    std::vector<int> order;
    for (int visual = 0; visual < header->count(); ++visual)
        order.push_back(header->logicalIndex(visual));
    auto pathKey = [this](int logical, int level) {
        const QStringList path = bandPathOf(dataModel_->fieldAt(logical)->FieldName());
        // A column outside the bands stands alone.
        return path.isEmpty() ? QStringLiteral("#%1").arg(logical) : path.mid(0, level).join(QLatin1Char('/'));
    };
    std::vector<int> wanted;
    for (const std::vector<int>& top : buckets(order, [&](int l) { return pathKey(l, 1); }))
        for (const std::vector<int>& inner : buckets(top, [&](int l) { return pathKey(l, 2); }))
            wanted.insert(wanted.end(), inner.begin(), inner.end());
    // columnMoved would otherwise see the half-finished order as split bands and send columns
    // back. The guard restores the flag on leaving.
    QScopedValueRollback guard(movingColumns_, true);
    // Places are filled from the left. The wanted column is at i or further right by then, so
    // moving it to i leaves the finished places alone.
    for (size_t i = 0; i < wanted.size(); ++i)
        header->moveSection(header->visualIndex(wanted[i]), int(i));
}

void DataGrid::columnMoved(int logical, int oldVisual, int newVisual)
{
    Q_UNUSED(logical);
    // In A1, A2, B1, dragging B1 between the two A columns splits A and is undone; swapping A1 and
    // A2 is kept.
    if (!movingColumns_ && !bands_.empty() && !bandsTogether()) {
        // The return move is itself a section move, so the flag keeps it from being judged in
        // turn.
        QScopedValueRollback guard(movingColumns_, true);
        view_->horizontalHeader()->moveSection(newVisual, oldVisual);
    }
    spanGroupRows();
}

void DataGrid::moveBand(const QString& caption, int position)
{
    if (!dataModel_)
        return;
    QString parent;
    // A top-level band takes precedence over an inner band of the same caption. An inner band
    // moves within its parent, and a caption found at neither level changes nothing.
    if (!findBand(bands_, caption)) {
        for (const GridBand& band : bands_)
            if (findBand(band.bands, caption))
                parent = band.caption;
        if (parent.isEmpty())
            return;
    }
    QHeaderView* header = view_->horizontalHeader();
    std::vector<int> order;
    for (int visual = 0; visual < header->count(); ++visual)
        order.push_back(header->logicalIndex(visual));
    auto pathOf = [this](int logical) { return bandPathOf(dataModel_->fieldAt(logical)->FieldName()); };
    auto topKey = [&](int l) {
        const QStringList path = pathOf(l);
        return path.isEmpty() ? QStringLiteral("#%1").arg(l) : path.first();
    };
    // Moves the unit whose key is `key` to `position` among the units that are bands.
    auto moveUnit = [&](std::vector<std::vector<int>> units, auto key, const QString& wantedKey) {
        std::vector<int> moving;
        for (auto it = units.begin(); it != units.end(); ++it)
            if (key(it->front()) == wantedKey) {
                moving = *it;
                units.erase(it);
                break;
            }
        // Must come after the erase, since that shifts the indexes collected here.
        std::vector<size_t> bandUnits;
        for (size_t i = 0; i < units.size(); ++i)
            if (!pathOf(units[i].front()).isEmpty())
                bandUnits.push_back(i);
        size_t at = units.size();
        if (position >= 0 && size_t(position) < bandUnits.size())
            at = bandUnits[size_t(position)];
        else if (!bandUnits.empty())
            at = bandUnits.back() + 1;  // after the last band
        // If no column belongs to the wanted band, moving is empty and vanishes in the flattening
        // below.
        units.insert(units.begin() + qsizetype(at), moving);
        std::vector<int> flat;
        for (const std::vector<int>& unit : units)
            flat.insert(flat.end(), unit.begin(), unit.end());
        return flat;
    };
    std::vector<int> wanted;
    if (parent.isEmpty()) {
        wanted = moveUnit(buckets(order, topKey), topKey, caption);
    } else {
        // Columns held directly by the parent share the parent's own path as key, so they form one
        // unit that counts in position like an inner band. Other top-level units pass through
        // unchanged.
        auto innerKey = [&](int l) { return pathOf(l).join(QLatin1Char('/')); };
        for (const std::vector<int>& top : buckets(order, topKey)) {
            const std::vector<int> part = topKey(top.front()) == parent
                                              ? moveUnit(buckets(top, innerKey), innerKey, parent + QLatin1Char('/') + caption)
                                              : top;
            wanted.insert(wanted.end(), part.begin(), part.end());
        }
    }
    QScopedValueRollback guard(movingColumns_, true);
    for (size_t i = 0; i < wanted.size(); ++i)
        header->moveSection(header->visualIndex(wanted[i]), int(i));
    spanGroupRows();
}

// Lists the outer runs from left to right, then the inner ones. For the paths {A}, {B, X}, {B, X},
// {} it gives A over column 0 with rowSpan 2, B over columns 1 and 2 with rowSpan 1, and X at
// level 1 over the same two. firstColumn indexes shownColumns(), which is how the band header
// reads it.
std::vector<GridRowsBand> DataGrid::shownBandRuns() const
{
    std::vector<GridRowsBand> out;
    if (!dataModel_ || bands_.empty())
        return out;
    const std::vector<int> columns = shownColumns();
    std::vector<QStringList> paths;
    for (int logical : columns)
        paths.push_back(bandPathOf(dataModel_->fieldAt(logical)->FieldName()));
    const int levels = bandLevels();
    for (int level = 0; level < levels; ++level) {
        auto keyAt = [&](size_t c) {
            // The key includes the outer caption, so equal inner captions in two neighbouring
            // bands stay separate runs.
            return paths[c].size() > level ? paths[c].mid(0, level + 1).join(QLatin1Char('/')) : QString();
        };
        for (size_t c = 0; c < columns.size();) {
            const QString key = keyAt(c);
            size_t end = c + 1;
            while (end < columns.size() && keyAt(end) == key)
                ++end;
            if (!key.isEmpty()) {
                GridRowsBand band;
                band.caption = paths[c][level];
                band.firstColumn = int(c);
                band.columnCount = int(end - c);
                band.level = level;
                const GridBand* top = findBand(bands_, paths[c][0]);
                // An outer band without inner bands fills the full header height; one with inner
                // bands leaves the second row to them.
                band.rowSpan = level == 0 && top && top->bands.empty() ? levels : 1;
                out.push_back(band);
            }
            c = end;
        }
    }
    return out;
}

QStringList DataGrid::shownBands() const
{
    QStringList out;
    const std::vector<GridRowsBand> runs = shownBandRuns();
    for (const GridRowsBand& band : runs) {
        QString name = band.caption;
        // The outer run that covers the inner band's first column gives the prefix, so the example
        // above yields A, B, B/X.
        if (band.level > 0)
            for (const GridRowsBand& outer : runs)
                if (outer.level == 0 && outer.firstColumn <= band.firstColumn &&
                    band.firstColumn < outer.firstColumn + outer.columnCount)
                    name = outer.caption + QLatin1Char('/') + band.caption;
        out << name;
    }
    return out;
}

} // namespace ui
