#include "platform/report/DataPipeline.h"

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
    rows_ = nullptr;
}

// One text for the link values, equal for values that compare equal; empty when a value is null
// (a null link matches nothing).
QString DetailPipeline::keyOf(const DataPipeline& from, bool master) const
{
    QString key;
    key.reserve(24 * qsizetype(links_.size()));
    for (const Link& link : links_) {
        const QVariant v = from.fieldValue(master ? link.masterField : link.detailField);
        if (v.isNull() || !v.isValid())
            return QString();
        switch (v.metaType().id()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float: {
            // Equal numbers give one text whatever their type: 5 and 5.0 alike.
            const double d = v.toDouble();
            key += u'n';
            if (d == std::floor(d) && std::abs(d) < 9e15)
                key += QString::number(qint64(d));
            else
                key += QString::number(d, 'g', 17);
            break;
        }
        case QMetaType::QDate: key += u'd' + v.toDate().toString(Qt::ISODate); break;
        case QMetaType::QDateTime: key += u't' + v.toDateTime().toString(Qt::ISODateWithMs); break;
        default: key += u's' + v.toString(); break;
        }
        key += QChar(0x1f);
    }
    return key;
}

void DetailPipeline::first()
{
    if (!indexed_) {
        index_.clear();
        for (detail_.first(); !detail_.eof(); detail_.next()) {
            const QString key = keyOf(detail_, false);
            if (!key.isEmpty())
                index_[key].push_back(detail_.bookmark());
        }
        indexed_ = true;
    }
    const QString key = keyOf(master_, true);
    const auto found = key.isEmpty() ? index_.constEnd() : index_.constFind(key);
    rows_ = found == index_.constEnd() ? nullptr : &found.value();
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
    if (!eof())
        detail_.gotoBookmark((*rows_)[size_t(current_)]);
}

bool DetailPipeline::eof() const { return !rows_ || current_ >= qint64(rows_->size()); }
QVariant DetailPipeline::fieldValue(const QString& field) const { return eof() ? QVariant() : detail_.fieldValue(field); }
QStringList DetailPipeline::fieldNames() const { return detail_.fieldNames(); }
qint64 DetailPipeline::bookmark() const { return current_; }
void DetailPipeline::gotoBookmark(qint64 position)
{
    current_ = qBound<qint64>(0, position, rows_ ? qint64(rows_->size()) : 0);
    moveDetail();
}

} // namespace report
