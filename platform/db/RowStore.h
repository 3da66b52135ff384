#pragma once

#include "platform/db/FieldTypes.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::db {

class ClientDataSet;

// The rows of a client dataset and their change log, shared by the dataset and its cloned
// cursors. Rows are only appended while the data lives, so a row's number identifies it. The
// values lie in blocks of many rows, a row's stored fields side by side: holding many rows then
// costs no allocation per row, and a growing dataset never moves the rows it already holds. The
// first blocks are small, so that a dataset of a few rows costs little to open and close.
struct RowStore {
    struct Row {
        UpdateStatus status = UpdateStatus::Unmodified;
        bool discarded = false;  // inserted, then deleted or cancelled before it was applied
        bool logged = false;     // in the change log
    };
    // Blocks of 16, 64 and 256 rows, then of 1024.
    static constexpr size_t kRowsPerBlock = 1024;
    static constexpr size_t kSmallRows = 16 + 64 + 256;

    explicit RowStore(int width) : width(size_t(width)) {}

    std::span<QVariant> values(int row)
    {
        const auto [block, offset] = place(size_t(row));
        return {blocks[block].get() + offset * width, width};
    }
    std::span<const QVariant> values(int row) const
    {
        const auto [block, offset] = place(size_t(row));
        return {blocks[block].get() + offset * width, width};
    }
    int appendRow()
    {
        const size_t row = rows.size();
        if (place(row).second == 0)
            blocks.push_back(std::make_unique<QVariant[]>(blockRows(blocks.size()) * width));
        rows.push_back({});
        return int(row);
    }

    size_t width;
    std::vector<std::unique_ptr<QVariant[]>> blocks;
    std::vector<Row> rows;
    std::vector<int> order;  // the live rows in their natural order
    // Values as last read from or written to the database, for rows changed or deleted since.
    std::unordered_map<int, std::vector<QVariant>> originals;
    QSet<QString> fetchedKeys;   // master keys whose detail rows were fetched
    quint64 version = 0;         // bumped by every change of rows or values
    quint64 generation = 0;      // bumped when all rows are replaced (open, refresh, close)
    std::vector<ClientDataSet*> cursors;
    int heldByBatches = 0;       // changes written but held until their transaction ends

    void clear();

    // --- The change log: changed rows in the order of their first change ---------------------
    int changeCount() const { return int(changeLog_.size()) - staleEntries_; }
    const std::vector<int>& changes();
    // Called when a row leaves the unmodified state (or is inserted).
    void logChange(int row);
    void unlogChange(int row);
    // Every row leaves the log.
    void clearChanges();
    // The rows for which keep(row) is false leave the log.
    template <class Keep>
    void keepChanges(Keep keep)
    {
        std::vector<int> kept;
        for (int row : changes()) {
            if (keep(row))
                kept.push_back(row);
            else
                rows[size_t(row)].logged = false;
        }
        changeLog_ = std::move(kept);
    }

    // --- Rows by the values of some fields (the detail fields of a master link) --------------
    // The rows whose fields at these slots hold the key (see rowKeyText), in natural order;
    // rows deleted or discarded included. Null when none.
    const std::vector<int>* rowsWithKey(const std::vector<int>& keySlots, const QString& key);
    // The row went into the natural order at its end (before -1), or before another row.
    void rowPlaced(int row, int before);
    // The row is about to take these values.
    void rowChanging(int row, std::span<const QVariant> newValues);
    // Values of key fields may have changed in ways the indexes do not follow: they are built
    // again when next used.
    void keysChanged();

private:
    static size_t blockRows(size_t block) { return block < 3 ? size_t(16) << (2 * block) : kRowsPerBlock; }
    // The block of a row and its place in it.
    static std::pair<size_t, size_t> place(size_t row)
    {
        if (row >= kSmallRows)
            return {3 + (row - kSmallRows) / kRowsPerBlock, (row - kSmallRows) % kRowsPerBlock};
        if (row >= 80)
            return {2, row - 80};
        if (row >= 16)
            return {1, row - 16};
        return {0, row};
    }

    struct KeyIndex {
        std::vector<int> keySlots;
        QHash<QString, std::vector<int>> rows;
        bool valid = false;
    };
    void build(KeyIndex& index) const;

    std::vector<int> changeLog_;  // may hold entries of rows that left it since; see changes()
    int staleEntries_ = 0;
    std::vector<KeyIndex> keyIndexes_;
};

} // namespace platform::db
