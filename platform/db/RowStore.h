#pragma once

#include "platform/db/FieldTypes.h"

#include <QSet>
#include <span>
#include <QString>
#include <QVariant>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform::db {

class ClientDataSet;

// The rows of a client dataset and their change log, shared by the dataset and its cloned
// cursors. Rows are only appended while the data lives, so a row's number identifies it. The
// values lie in blocks of many rows, a row's stored fields side by side: holding many rows then
// costs no allocation per row, and a growing dataset never moves the rows it already holds.
struct RowStore {
    struct Row {
        UpdateStatus status = UpdateStatus::Unmodified;
        bool discarded = false;  // inserted, then deleted or cancelled before it was applied
    };
    static constexpr size_t kRowsPerBlock = 1024;

    explicit RowStore(int width) : width(size_t(width)) {}

    std::span<QVariant> values(int row)
    {
        return {blocks[size_t(row) / kRowsPerBlock].get() + (size_t(row) % kRowsPerBlock) * width, width};
    }
    std::span<const QVariant> values(int row) const
    {
        return {blocks[size_t(row) / kRowsPerBlock].get() + (size_t(row) % kRowsPerBlock) * width, width};
    }
    int appendRow()
    {
        if (rows.size() % kRowsPerBlock == 0)
            blocks.push_back(std::make_unique<QVariant[]>(kRowsPerBlock * width));
        rows.push_back({});
        return int(rows.size()) - 1;
    }

    size_t width;
    std::vector<std::unique_ptr<QVariant[]>> blocks;
    std::vector<Row> rows;
    std::vector<int> order;  // the live rows in their natural order
    // Values as last read from or written to the database, for rows changed or deleted since.
    std::unordered_map<int, std::vector<QVariant>> originals;
    std::vector<int> changeLog;  // changed rows in the order of their first change
    QSet<QString> fetchedKeys;   // master keys whose detail rows were fetched
    quint64 version = 0;         // bumped by every change of rows or values
    quint64 generation = 0;      // bumped when all rows are replaced (open, refresh, close)
    std::vector<ClientDataSet*> cursors;

    void clear()
    {
        rows.clear();
        blocks.clear();
        order.clear();
        originals.clear();
        changeLog.clear();
        fetchedKeys.clear();
        ++version;
        ++generation;
    }

    // Called when a row leaves the unmodified state (or is inserted).
    void logChange(int row) { changeLog.push_back(row); }

    void unlogChange(int row)
    {
        for (auto it = changeLog.begin(); it != changeLog.end(); ++it)
            if (*it == row) {
                changeLog.erase(it);
                return;
            }
    }
};

} // namespace platform::db
