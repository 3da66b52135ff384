#include "platform/report/ClientDataSetPipeline.h"

#include "platform/db/ClientDataSet.h"

namespace report {

void ClientDataSetPipeline::first() { dataSet_.First(); }
void ClientDataSetPipeline::next() { dataSet_.Next(); }

// A closed dataset prints as an empty one.
bool ClientDataSetPipeline::eof() const { return !dataSet_.Active() || dataSet_.Eof(); }

QVariant ClientDataSetPipeline::fieldValue(const QString& field) const
{
    const platform::db::Field* f = dataSet_.FindField(field);
    return f && !eof() ? f->Value() : QVariant();
}

QStringList ClientDataSetPipeline::fieldNames() const
{
    QStringList names;
    for (int i = 0; i < dataSet_.FieldCount(); ++i)
        names << dataSet_.Fields(i).FieldName();
    return names;
}

// The record number, negative when the cursor is past the last record.
qint64 ClientDataSetPipeline::bookmark() const
{
    const int recNo = dataSet_.RecNo();
    return eof() ? -qint64(recNo) : qint64(recNo);
}

void ClientDataSetPipeline::gotoBookmark(qint64 position)
{
    if (position == 0)
        return;
    // Past the last record the cursor still stands on it, and moving to the record it stands on
    // would not bring it back: from the first record it moves.
    if (position > 0 && dataSet_.Eof())
        dataSet_.First();
    dataSet_.SetRecNo(int(std::abs(position)));
    if (position < 0)
        dataSet_.Next();
}

} // namespace report
