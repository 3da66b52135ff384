/*
 * Moves rows between a ClientDataSet and a DataPacket, and through that to and from packet files.
 * Saving walks a cursor cloned from the dataset. Loading closes the dataset, adds the fields it
 * lacks, creates it anew and appends the packet's rows under a QuietLoad guard, whose destructor
 * puts the suspended settings back, also on an exception. Nested tables are neither saved from nor
 * loaded into the dataset here.
 */
#include "platform/db/DataPacketFile.h"

#include "platform/db/ClientDataSet.h"

#include <memory>

namespace platform::db {

namespace {

// Lets rows be put into a dataset as they were stored: no handlers, and no read-only or
// required refusals, until the guard ends.
class QuietLoad
{
public:
    explicit QuietLoad(ClientDataSet& dataSet) : dataSet_(dataSet), readOnly_(dataSet.ReadOnly())
    {
        guards_.push_back(std::make_unique<DetachHandler<DataSetEvent>>(dataSet.BeforeInsert));
        guards_.push_back(std::make_unique<DetachHandler<DataSetEvent>>(dataSet.OnNewRecord));
        guards_.push_back(std::make_unique<DetachHandler<DataSetEvent>>(dataSet.AfterInsert));
        guards_.push_back(std::make_unique<DetachHandler<DataSetEvent>>(dataSet.BeforePost));
        guards_.push_back(std::make_unique<DetachHandler<DataSetEvent>>(dataSet.AfterPost));
        guards_.push_back(std::make_unique<DetachHandler<DataSetEvent>>(dataSet.BeforeScroll));
        guards_.push_back(std::make_unique<DetachHandler<DataSetEvent>>(dataSet.AfterScroll));
        dataSet.SetReadOnly(false);
        // Covers the fields present now; one added later would keep its handlers and settings. The
        // old flags are noted before they are cleared.
        for (int i = 0; i < dataSet.FieldCount(); ++i) {
            Field& field = dataSet.Fields(i);
            fieldGuards_.push_back(std::make_unique<DetachHandler<FieldEvent>>(field.OnValidate));
            fieldGuards_.push_back(std::make_unique<DetachHandler<FieldEvent>>(field.OnChange));
            fields_.push_back({&field, field.ReadOnly(), field.Required()});
            field.SetReadOnly(false);
            field.SetRequired(false);
        }
        dataSet.DisableControls();
    }

    // This body runs before the members are destroyed, so the flags are back and the controls
    // enabled while the handler guards still stand.
    ~QuietLoad()
    {
        for (const FieldState& state : fields_) {
            state.field->SetReadOnly(state.readOnly);
            state.field->SetRequired(state.required);
        }
        dataSet_.SetReadOnly(readOnly_);
        dataSet_.EnableControls();
    }

    QuietLoad(const QuietLoad&) = delete;
    QuietLoad& operator=(const QuietLoad&) = delete;

private:
    struct FieldState
    {
        Field* field;
        bool readOnly;
        bool required;
    };

    ClientDataSet& dataSet_;
    bool readOnly_;
    std::vector<std::unique_ptr<DetachHandler<DataSetEvent>>> guards_;
    std::vector<std::unique_ptr<DetachHandler<FieldEvent>>> fieldGuards_;
    std::vector<FieldState> fields_;
};

} // namespace

DataPacket dataPacketOf(ClientDataSet& dataSet)
{
    if (!dataSet.Active())
        throw DataSetError(QStringLiteral("Cannot save a closed dataset"));
    dataSet.CheckBrowseMode();
    DataPacket packet;
    // Maps packet columns to dataset fields: if of fields 0 to 2 only field 1 is not a Data field,
    // this holds 0 and 2. The same indexes are used on the clone, so its fields must come in the
    // same order.
    std::vector<int> columns;
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const Field& field = dataSet.Fields(i);
        if (field.Kind() != FieldKind::Data)
            continue;
        packet.fields.push_back({field.FieldName(), field.DataType(), isTextual(field.DataType()) &&
                                                                            field.DataType() != FieldType::Memo
                                                                        ? field.Size()
                                                                        : 0,
                                 field.Required()});
        columns.push_back(i);
    }
    // A cursor of its own sees every row, whatever the dataset's filter and position.
    ClientDataSet rows;
    rows.CloneCursor(dataSet);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        std::vector<QVariant> values;
        values.reserve(columns.size());
        for (int column : columns)
            values.push_back(rows.Fields(column).Value());
        packet.rows.push_back(std::move(values));
    }
    return packet;
}

void loadDataPacket(ClientDataSet& dataSet, const DataPacket& packet)
{
    dataSet.Close();
    // A field the dataset already has keeps its own type, size and required flag; the packet's
    // apply only to fields added here.
    for (const PacketField& field : packet.fields)
        if (!dataSet.FindField(field.name))
            dataSet.AddField(field.name, field.type, field.size).SetRequired(field.required);
    dataSet.CreateDataSet();
    {
        // Made after CreateDataSet() so that it covers the added fields, and ended before First(),
        // which runs without the guard.
        QuietLoad quiet(dataSet);
        // Looked up once by name, as the dataset's fields may stand in another order or include
        // more than the packet's.
        std::vector<Field*> targets;
        for (const PacketField& field : packet.fields)
            targets.push_back(&dataSet.FieldByName(field.name));
        for (const std::vector<QVariant>& row : packet.rows) {
            dataSet.Append();
            for (size_t i = 0; i < targets.size() && i < row.size(); ++i)
                targets[i]->SetValue(row[i]);
            dataSet.Post();
        }
        dataSet.MergeChangeLog();
    }
    dataSet.First();
}

void saveToFile(ClientDataSet& dataSet, const QString& fileName)
{
    writeDataPacketFile(fileName, dataPacketOf(dataSet));
}

DataPacket loadFromFile(ClientDataSet& dataSet, const QString& fileName)
{
    // Parsed completely before the dataset is touched, so a refused file leaves it as it was.
    DataPacket packet = readDataPacketFile(fileName);
    loadDataPacket(dataSet, packet);
    return packet;
}

} // namespace platform::db
