/*
 * Maintains two things derived from the rows: the change log and the indexes from key text to row
 * numbers. Both put work off: a row leaving the log is only counted as stale until changes()
 * compacts it, and an index that cannot follow a change is emptied and built again by the next
 * rowsWithKey(). Call rowChanging() while the old values are still in place, and rowPlaced() once
 * the row holds its values, since both read the key from them.
 */
#include "platform/db/RowStore.h"

#include "platform/db/Values.h"

#include <algorithm>

namespace platform::db {

void RowStore::clear()
{
    rows.clear();
    blocks.clear();
    order.clear();
    originals.clear();
    changeLog_.clear();
    staleEntries_ = 0;
    fetchedKeys.clear();
    keysChanged();
    ++version;
    ++generation;
}

const std::vector<int>& RowStore::changes()
{
    if (staleEntries_ == 0)
        return changeLog_;
    // A row that left the log and came back stands where it came back.
    std::vector<char> seen(rows.size(), 0);
    std::vector<int> live;
    // Read backwards so that a row's latest entry wins. Logging 4 and 7, then unlogging and
    // relogging 4, leaves 4, 7, 4 with one stale entry; the walk collects 4, 7 and the reversal
    // gives 7, 4.
    for (auto it = changeLog_.rbegin(); it != changeLog_.rend(); ++it)
        if (rows[size_t(*it)].logged && !seen[size_t(*it)]) {
            seen[size_t(*it)] = 1;
            live.push_back(*it);
        }
    std::reverse(live.begin(), live.end());
    changeLog_ = std::move(live);
    staleEntries_ = 0;
    return changeLog_;
}

void RowStore::logChange(int row)
{
    Row& r = rows[size_t(row)];
    if (r.logged)
        return;
    r.logged = true;
    changeLog_.push_back(row);
}

void RowStore::unlogChange(int row)
{
    Row& r = rows[size_t(row)];
    if (!r.logged)
        return;
    r.logged = false;
    ++staleEntries_;  // the entry goes when the log is next read whole
}

void RowStore::clearChanges()
{
    for (int row : changeLog_)
        rows[size_t(row)].logged = false;
    changeLog_.clear();
    staleEntries_ = 0;
}

const std::vector<int>* RowStore::rowsWithKey(const std::vector<int>& keySlots, const QString& key)
{
    auto index = std::find_if(keyIndexes_.begin(), keyIndexes_.end(),
                              [&](const KeyIndex& i) { return i.keySlots == keySlots; });
    if (index == keyIndexes_.end()) {
        keyIndexes_.push_back({keySlots, {}, false});
        index = keyIndexes_.end() - 1;
    }
    if (!index->valid)
        build(*index);
    // The pointer leads into the index, so it is good only until an index is next changed or
    // rebuilt.
    const auto found = index->rows.constFind(key);
    return found == index->rows.constEnd() ? nullptr : &*found;
}

void RowStore::build(KeyIndex& index) const
{
    index.rows.clear();
    // Walking order, not the row numbers, puts each bucket in natural order, which rowPlaced()
    // then preserves.
    for (int row : order)
        index.rows[rowKeyText(values(row), index.keySlots)].push_back(row);
    index.valid = true;
}

void RowStore::rowPlaced(int row, int before)
{
    for (KeyIndex& index : keyIndexes_) {
        if (!index.valid)
            continue;
        std::vector<int>& bucket = index.rows[rowKeyText(values(row), index.keySlots)];
        if (before < 0) {
            bucket.push_back(row);
        } else if (const auto at = std::find(bucket.begin(), bucket.end(), before); at != bucket.end()) {
            bucket.insert(at, row);
        } else {
            index.valid = false;  // its place among rows of another key is not known here
            index.rows.clear();
        }
    }
}

void RowStore::rowChanging(int row, std::span<const QVariant> newValues)
{
    for (KeyIndex& index : keyIndexes_)
        if (index.valid && rowKeyText(values(row), index.keySlots) != rowKeyText(newValues, index.keySlots)) {
            index.valid = false;  // where the row goes among the rows of its new key is not known here
            index.rows.clear();
        }
}

void RowStore::keysChanged()
{
    for (KeyIndex& index : keyIndexes_) {
        index.valid = false;
        index.rows.clear();
    }
}

} // namespace platform::db
