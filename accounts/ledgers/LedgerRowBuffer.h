#pragma once
// The rows of a ledger statement read whole and put in the ledger's order here rather than by the
// engine: its sort carries every row at its full declared width (narrations of 500 characters in
// UTF-8) and spills a long ledger to disk, where sorting the row numbers by their keys takes a few
// milliseconds.
#include <QSqlQuery>
#include <QVariant>

#include <vector>

class LedgerRowBuffer
{
public:
    // Reads every row of the executed query and orders them by the key columns, each compared as
    // the database orders it (nulls first); rows equal in every key keep the order they came in.
    LedgerRowBuffer(QSqlQuery& query, std::vector<int> keyColumns);

    int size() const { return int(order_.size()); }
    // The value of a column of the row at this place of the order.
    const QVariant& value(int row, int column) const { return cells_[size_t(order_[size_t(row)]) * columns_ + size_t(column)]; }

private:
    size_t columns_ = 0;
    std::vector<QVariant> cells_;
    std::vector<int> order_;
};
