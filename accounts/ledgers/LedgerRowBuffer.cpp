#include "accounts/ledgers/LedgerRowBuffer.h"

#include <QDate>
#include <QSqlRecord>

#include <algorithm>
#include <numeric>

namespace {

// A key value as the sort compares it: nulls first, then numbers and dates by their value, texts
// by their characters, worked out once per row rather than at every comparison.
struct KeyCell {
    int kind = 0;  // 0 null, 1 number or date, 2 text
    double number = 0;
    QString text;
};

KeyCell keyCell(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return {1, double(v.toDate().toJulianDay()), {}};
    case QMetaType::QString:
        return {2, 0, v.toString()};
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
    if (a.kind == 2)
        return a.text.compare(b.text);
    return 0;
}

} // namespace

LedgerRowBuffer::LedgerRowBuffer(QSqlQuery& query, std::vector<int> keyColumns)
{
    columns_ = size_t(query.record().count());
    std::vector<KeyCell> keys;
    int rows = 0;
    while (query.next()) {
        for (size_t c = 0; c < columns_; ++c)
            cells_.push_back(query.value(int(c)));
        for (int column : keyColumns)
            keys.push_back(keyCell(cells_[size_t(rows) * columns_ + size_t(column)]));
        ++rows;
    }
    order_.resize(size_t(rows));
    std::iota(order_.begin(), order_.end(), 0);
    const size_t width = keyColumns.size();
    std::stable_sort(order_.begin(), order_.end(), [&keys, width](int a, int b) {
        for (size_t k = 0; k < width; ++k)
            if (const int c = compareCells(keys[size_t(a) * width + k], keys[size_t(b) * width + k]); c != 0)
                return c < 0;
        return false;
    });
}
