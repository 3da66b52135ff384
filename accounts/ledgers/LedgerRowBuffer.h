#pragma once
// The rows of a ledger statement read whole and put in the ledger's order here rather than by the
// engine: its sort carries every row at its full declared width (narrations of 500 characters in
// UTF-8) and spills a long ledger to disk, where sorting the row numbers by their keys takes a few
// milliseconds.
#include "app/shared/SqlParams.h"

#include <QSqlDatabase>
#include <QVariant>

#include <vector>

class LedgerRowBuffer
{
public:
    struct KeyCell;  // a key value made ready for comparing
    // Runs the statement with its named values, reads every row and orders them by the key
    // columns, each compared as the database orders it (nulls first); rows equal in every key keep
    // the order they came in. Outside a transaction the rows are read straight through the client
    // library (platform::db::DirectSelect), else through the driver. Throws DbError.
    LedgerRowBuffer(const QSqlDatabase& db, const QString& sql, const SqlParams& params,
                    const std::vector<int>& keyColumns);
    ~LedgerRowBuffer();
    LedgerRowBuffer(const LedgerRowBuffer&) = delete;
    LedgerRowBuffer& operator=(const LedgerRowBuffer&) = delete;

    int size() const { return int(order_.size()); }
    // The value of a column of the row at this place of the order.
    const QVariant& value(int row, int column) const { return cells_[size_t(order_[size_t(row)]) * columns_ + size_t(column)]; }

private:
    void keep(std::vector<QVariant>& row, const std::vector<int>& keyColumns);

    size_t columns_ = 0;
    std::vector<QVariant> cells_;
    std::vector<int> order_;
    std::vector<KeyCell> keys_;  // the key values of each row, in the order read
};
