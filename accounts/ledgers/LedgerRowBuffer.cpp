/*
 * Reads a statement's rows into one flat array of cells and sorts row numbers instead of rows.
 * Whichever way the rows are read, each passes through the same step, which stores its cells and
 * works out its sort keys; the sort then compares those keys alone. Cells stay where they were
 * read, and lookups go through the sorted numbers.
 */
#include "accounts/ledgers/LedgerRowBuffer.h"

#include "platform/db/DirectSelect.h"

#include <QDate>
#include <QSqlRecord>

#include <algorithm>
#include <numeric>

// A key value as the sort compares it: nulls first, then numbers and dates by their value, texts
// by their characters, worked out once per row rather than at every comparison.
struct LedgerRowBuffer::KeyCell {
    int kind = 0;  // 0 null, 1 number or date, 2 text
    double number = 0;
    QString text;
};

namespace {

using KeyCell = LedgerRowBuffer::KeyCell;

KeyCell keyCell(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return {1, double(v.toDate().toJulianDay()), {}};
    case QMetaType::QString:
        return {2, 0, v.toString()};
    // Whatever is neither date nor text compares as a double, so a key column's type must convert
    // to one.
    default:
        return {1, v.toDouble(), {}};
    }
}

int compareCells(const KeyCell& a, const KeyCell& b)
{
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    if (a.kind == 1)
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    // By character code, without locale: "B" sorts before "a".
    if (a.kind == 2)
        return a.text.compare(b.text);
    return 0;
}

} // namespace

void LedgerRowBuffer::keep(std::vector<QVariant>& row, const std::vector<int>& keyColumns)
{
    const size_t first = cells_.size();
    for (QVariant& value : row)
        cells_.push_back(std::move(value));
    // Read from the stored cells, since the row's own values have just been moved out.
    for (int column : keyColumns)
        keys_.push_back(keyCell(cells_[first + size_t(column)]));
}

LedgerRowBuffer::LedgerRowBuffer(const QSqlDatabase& db, const QString& sql, const SqlParams& params,
                                 const std::vector<int>& keyColumns)
{
    // The driver's query also serves when create gives no direct select.
    std::unique_ptr<platform::db::DirectSelect> select =
        platform::db::driverHasTransaction(db) ? nullptr : platform::db::DirectSelect::create(db, sql);
    if (select) {
        columns_ = size_t(select->columnCount());
        std::vector<QVariant> values;
        for (const QString& name : select->parameterOrder())
            values.push_back(params.value(name));
        select->run(values, [] {}, [&](std::vector<QVariant>& row) { keep(row, keyColumns); });
    } else {
        QSqlQuery query = ExecuteWithParams(db, sql, params);
        columns_ = size_t(query.record().count());
        std::vector<QVariant> row(columns_);
        while (query.next()) {
            for (size_t c = 0; c < columns_; ++c)
                row[c] = query.value(int(c));
            keep(row, keyColumns);
        }
    }
    const int rows = columns_ == 0 ? 0 : int(cells_.size() / columns_);
    order_.resize(size_t(rows));
    std::iota(order_.begin(), order_.end(), 0);
    const size_t width = keyColumns.size();
    // With five keys, row 3's third key is at 3 * 5 + 2 = 17.
    std::stable_sort(order_.begin(), order_.end(), [this, width](int a, int b) {
        for (size_t k = 0; k < width; ++k)
            if (const int c = compareCells(keys_[size_t(a) * width + k], keys_[size_t(b) * width + k]); c != 0)
                return c < 0;
        return false;
    });
}

// Defined here because destroying the keys needs the full KeyCell, which the header only declares.
LedgerRowBuffer::~LedgerRowBuffer() = default;
