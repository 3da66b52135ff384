#include "platform/report/DataPipeline.h"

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

void DetailPipeline::first()
{
    keys_.clear();
    for (const Link& link : links_)
        keys_.append(master_.fieldValue(link.masterField));
    detail_.first();
    skipToMatch();
}

void DetailPipeline::next()
{
    detail_.next();
    skipToMatch();
}

void DetailPipeline::skipToMatch()
{
    auto matches = [this] {
        for (size_t i = 0; i < links_.size(); ++i) {
            const QVariant value = detail_.fieldValue(links_[i].detailField);
            const QVariant& key = keys_.at(qsizetype(i));
            if (value.isNull() || key.isNull() || QVariant::compare(value, key) != QPartialOrdering::Equivalent)
                return false;
        }
        return true;
    };
    while (!detail_.eof() && !matches())
        detail_.next();
}

bool DetailPipeline::eof() const { return detail_.eof(); }
QVariant DetailPipeline::fieldValue(const QString& field) const { return detail_.fieldValue(field); }
QStringList DetailPipeline::fieldNames() const { return detail_.fieldNames(); }
qint64 DetailPipeline::bookmark() const { return detail_.bookmark(); }
void DetailPipeline::gotoBookmark(qint64 position) { detail_.gotoBookmark(position); }

} // namespace report
