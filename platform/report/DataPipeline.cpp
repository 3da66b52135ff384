/*
 * Walks rows for a report, either from a table held in memory or as those rows of one pipeline
 * that match the current row of another. The detail pipeline copies no rows: it keeps an index of
 * link keys and bookmarks, sorted by key, and moves the underlying detail to the bookmark of the
 * current row. first must run after each move of the master, because it picks the range of
 * matching rows. beginRender drops the index, so detail rows added since it was built are found
 * only after that call.
 */
#include "platform/report/DataPipeline.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace report {

TablePipeline::TablePipeline(QStringList fields, std::vector<QVariantList> rows)
    : fields_(std::move(fields))
{
    for (auto& row : rows)
        appendRow(std::move(row));
}

void TablePipeline::appendRow(QVariantList row)
{
    // Rows as wide as the field list let fieldValue index them by the field's position.
    if (row.size() != fields_.size())
        throw std::invalid_argument("TablePipeline: row width differs from the field list");
    rows_.push_back(std::move(row));
}

void TablePipeline::first() { current_ = 0; }
void TablePipeline::next()
{
    if (current_ < qint64(rows_.size()))
        ++current_;
}
bool TablePipeline::eof() const { return current_ >= qint64(rows_.size()); }

QVariant TablePipeline::fieldValue(const QString& field) const
{
    const qsizetype column = fields_.indexOf(field, 0);
    // An exact name wins, so ID and id can be two fields; case is ignored only when there is none.
    if (column < 0) {
        for (qsizetype i = 0; i < fields_.size(); ++i)
            if (fields_.at(i).compare(field, Qt::CaseInsensitive) == 0)
                return eof() ? QVariant() : rows_[size_t(current_)].at(i);
        return QVariant();
    }
    return eof() ? QVariant() : rows_[size_t(current_)].at(column);
}

QStringList TablePipeline::fieldNames() const { return fields_; }
qint64 TablePipeline::bookmark() const { return current_; }
void TablePipeline::gotoBookmark(qint64 position) { current_ = qBound<qint64>(0, position, qint64(rows_.size())); }

DetailPipeline::DetailPipeline(DataPipeline& master, DataPipeline& detail, std::vector<Link> links)
    : master_(master), detail_(detail), links_(std::move(links))
{
}

void DetailPipeline::beginRender()
{
    indexed_ = false;
    index_.clear();
    rowsBegin_ = rowsEnd_ = 0;
}

// One text for the link values, equal for values that compare equal; empty when a value is null
// (a null link matches nothing). Short keys stay in the string's own room.
std::string DetailPipeline::keyOf(const DataPipeline& from, bool master) const
{
    std::string key;
    // Each part starts with a type letter and ends with a separator, so the links "ab", "c" and
    // "a", "bc" give different keys, and so do the number 5 and the text "5". Without links the
    // key is empty and matches nothing.
    for (const Link& link : links_) {
        const QVariant v = from.fieldValue(master ? link.masterField : link.detailField);
        if (v.isNull() || !v.isValid())
            return std::string();
        switch (v.metaType().id()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float: {
            // Equal numbers give one text whatever their type: 5 and 5.0 alike.
            const double d = v.toDouble();
            char digits[32];
            // Whole numbers below 9e15 are written as integers, the rest with 17 significant
            // digits, enough to tell two different doubles apart.
            const auto written = d == std::floor(d) && std::abs(d) < 9e15
                ? std::to_chars(digits, digits + sizeof digits, qint64(d))
                : std::to_chars(digits, digits + sizeof digits, d, std::chars_format::general, 17);
            key += 'n';
            key.append(digits, written.ptr);
            break;
        }
        case QMetaType::QDate: key += 'd' + v.toDate().toString(Qt::ISODate).toStdString(); break;
        case QMetaType::QDateTime: key += 't' + v.toDateTime().toString(Qt::ISODateWithMs).toStdString(); break;
        default: key += 's' + v.toString().toStdString(); break;
        }
        key += '\x1f';
    }
    return key;
}

void DetailPipeline::first()
{
    if (!indexed_) {
        index_.clear();
        for (detail_.first(); !detail_.eof(); detail_.next())
            if (std::string key = keyOf(detail_, false); !key.empty())
                index_.emplace_back(std::move(key), detail_.bookmark());
        // Stable, so rows with equal keys come in the detail's own order.
        std::stable_sort(index_.begin(), index_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        indexed_ = true;
    }
    const std::string key = keyOf(master_, true);
    // Only the keys are compared; the 0 just completes the pair. With index keys a, b, b, c and
    // the master at b, the range runs from 1 to 3, which is two rows.
    const auto [from, to] = std::equal_range(index_.begin(), index_.end(), std::pair(key, qint64(0)),
                                             [](const auto& a, const auto& b) { return a.first < b.first; });
    rowsBegin_ = key.empty() ? 0 : size_t(from - index_.begin());
    rowsEnd_ = key.empty() ? 0 : size_t(to - index_.begin());
    current_ = 0;
    moveDetail();
}

void DetailPipeline::next()
{
    if (!eof())
        ++current_;
    moveDetail();
}

void DetailPipeline::moveDetail()
{
    // fieldValue reads straight from the detail, so the detail's cursor must stand on the current
    // row; at the end it stays where it was.
    if (!eof())
        detail_.gotoBookmark(index_[rowsBegin_ + size_t(current_)].second);
}

bool DetailPipeline::eof() const { return current_ >= rowCount(); }
QVariant DetailPipeline::fieldValue(const QString& field) const { return eof() ? QVariant() : detail_.fieldValue(field); }
QStringList DetailPipeline::fieldNames() const { return detail_.fieldNames(); }
// Counts from the start of the current range, so it is meaningful only while the master keeps its
// link values.
qint64 DetailPipeline::bookmark() const { return current_; }
void DetailPipeline::gotoBookmark(qint64 position)
{
    current_ = qBound<qint64>(0, position, rowCount());
    moveDetail();
}

} // namespace report
