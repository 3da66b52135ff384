#include "platform/db/DataPacket.h"

#include "platform/db/DataPacketValues.h"
#include "platform/db/DataSetErrors.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <limits>

namespace platform::db {

namespace {

// Change-log marks of a row.
constexpr int RowDeleted = 0x2;
constexpr int RowModified = 0x8;

// Limits far above what any packet of the program holds; beyond them the input is not a packet.
constexpr qsizetype MaxDepth = 16;
constexpr size_t MaxFields = 4096;
constexpr qint64 MaxFileSize = qint64(256) << 20;

const char* subTypeOf(FieldType type)
{
    switch (type) {
    case FieldType::Memo: return "WideText";
    case FieldType::Blob: return "Binary";
    case FieldType::Currency: return "Money";
    default: return nullptr;
    }
}

// Field names match without regard to case, as DataPacket::fieldIndex does.
QString nameKey(QStringView name)
{
    return name.toString().toCaseFolded();
}

[[noreturn]] void refuse(const QString& message)
{
    throw DataSetError(message);
}

class PacketReader
{
public:
    explicit PacketReader(const QByteArray& xml) : reader_(xml) {}

    DataPacket read()
    {
        try {
            while (!reader_.atEnd()) {
                const QXmlStreamReader::TokenType token = reader_.readNext();
                if (token == QXmlStreamReader::StartElement)
                    startElement();
                else if (token == QXmlStreamReader::EndElement)
                    path_.removeLast();
            }
        } catch (const DataSetError& error) {
            refuse(QStringLiteral("Line %1 of the data packet: %2").arg(reader_.lineNumber()).arg(error.message()));
        }
        if (reader_.hasError())
            refuse(QStringLiteral("The data packet cannot be read: %1 (line %2)")
                       .arg(reader_.errorString())
                       .arg(reader_.lineNumber()));
        return std::move(packet_);
    }

private:
    void startElement()
    {
        const QString element = reader_.name().toString();
        if (!begun_ && element != u"DATAPACKET")
            refuse(QStringLiteral("Not a data packet: the document begins with <%1>").arg(element));
        begun_ = true;
        if (path_.size() >= MaxDepth)
            refuse(QStringLiteral("The elements are nested deeper than %1 levels").arg(MaxDepth));
        if (element == u"ROWDATA")
            rowsBegun_ = true;
        if (element == u"FIELD")
            readField();
        else if (element == u"ROW")
            readRow();
        path_.append(element);
    }

    bool atPath(std::initializer_list<const char16_t*> names) const
    {
        if (path_.size() != qsizetype(names.size()))
            return false;
        qsizetype i = 0;
        for (const char16_t* name : names)
            if (path_[i++] != QStringView(name))
                return false;
        return true;
    }

    void readField()
    {
        if (!atPath({u"DATAPACKET", u"METADATA", u"FIELDS"}))
            refuse(QStringLiteral("A FIELD stands outside METADATA/FIELDS"));
        DeclaredField declared = readFieldDeclaration(reader_.attributes());
        if (rowsBegun_)
            refuse(QStringLiteral("Field '%1' is declared after the rows").arg(declared.field.name));
        if (declared_.size() >= MaxFields)
            refuse(QStringLiteral("The packet declares more than %1 fields").arg(MaxFields));
        const QString key = nameKey(declared.field.name);
        if (fieldsByName_.contains(key))
            refuse(QStringLiteral("Field '%1' is declared twice").arg(declared.field.name));
        fieldsByName_.insert(key, int(declared_.size()));
        packet_.fields.push_back(declared.field);
        declared_.push_back(std::move(declared));
    }

    void readRow()
    {
        if (!atPath({u"DATAPACKET", u"ROWDATA"}))
            refuse(QStringLiteral("A ROW stands outside ROWDATA"));
        const QXmlStreamAttributes attributes = reader_.attributes();
        int state = 0;
        std::vector<std::pair<size_t, QStringView>> values;
        std::vector<bool> given(declared_.size());
        for (const QXmlStreamAttribute& attribute : attributes) {
            const QStringView name = attribute.qualifiedName();
            if (name == RowStateAttribute) {
                const std::optional<qint64> number = strictInteger(attribute.value());
                if (!number || *number < 0 || *number > 0xffff)
                    refuse(QStringLiteral("The RowState \"%1\" is no change-log mark").arg(attribute.value()));
                state = int(*number);
                continue;
            }
            const auto field = fieldsByName_.find(nameKey(name));
            if (field == fieldsByName_.end())
                refuse(QStringLiteral("The ROW has a value for '%1', which no FIELD declares").arg(name));
            if (given[size_t(*field)])
                refuse(QStringLiteral("The ROW gives field '%1' twice").arg(declared_[size_t(*field)].field.name));
            given[size_t(*field)] = true;
            values.emplace_back(size_t(*field), attribute.value());
        }
        if (state & RowDeleted) {
            previous_ = Previous::Deleted;
            return;
        }
        if (state & RowModified) {
            // The changed values of the row written just before.
            if (previous_ == Previous::None)
                refuse(QStringLiteral("The ROW holds changes but no row before it"));
            if (previous_ == Previous::Deleted)
                return;
        } else {
            packet_.rows.emplace_back(declared_.size());
            previous_ = Previous::Kept;
        }
        std::vector<QVariant>& row = packet_.rows.back();
        for (const auto& [index, text] : values)
            row[index] = readFieldValue(declared_[index], text);
    }

    enum class Previous { None, Kept, Deleted };

    QXmlStreamReader reader_;
    QStringList path_;
    bool begun_ = false;
    bool rowsBegun_ = false;
    Previous previous_ = Previous::None;
    std::vector<DeclaredField> declared_;
    QHash<QString, int> fieldsByName_;
    DataPacket packet_;
};

// The declarations the writer writes, string widths grown to the longest value so that every
// value it writes fits when read back.
std::vector<DeclaredField> writtenDeclarations(const DataPacket& packet)
{
    std::vector<DeclaredField> declared;
    QSet<QString> names;
    for (const PacketField& field : packet.fields) {
        if (!isAttributeName(field.name) || field.name.compare(RowStateAttribute, Qt::CaseInsensitive) == 0)
            refuse(QStringLiteral("The field name \"%1\" cannot be written to a data packet").arg(field.name));
        const QString key = nameKey(field.name);
        if (names.contains(key))
            refuse(QStringLiteral("Field '%1' appears twice in the data packet").arg(field.name));
        names.insert(key);
        declared.push_back(writtenDeclaration(field));
    }
    for (const std::vector<QVariant>& row : packet.rows)
        for (size_t i = 0; i < declared.size() && i < row.size(); ++i) {
            PacketField& field = declared[i].field;
            if ((field.type == FieldType::String || field.type == FieldType::Unknown) && field.size > 0 &&
                !row[i].isNull())
                field.size = std::max(field.size, int(std::min<qsizetype>(row[i].toString().size(), std::numeric_limits<int>::max())));
        }
    return declared;
}

} // namespace

int DataPacket::fieldIndex(const QString& name) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

DataPacket parseDataPacket(const QByteArray& xml)
{
    return PacketReader(xml).read();
}

QByteArray formatDataPacket(const DataPacket& packet)
{
    const std::vector<DeclaredField> declared = writtenDeclarations(packet);
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.writeStartDocument(QStringLiteral("1.0"), true);
    writer.writeStartElement(QStringLiteral("DATAPACKET"));
    writer.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    writer.writeStartElement(QStringLiteral("METADATA"));
    writer.writeStartElement(QStringLiteral("FIELDS"));
    for (const DeclaredField& field : declared) {
        writer.writeEmptyElement(QStringLiteral("FIELD"));
        writer.writeAttribute(QStringLiteral("attrname"), field.field.name);
        writer.writeAttribute(QStringLiteral("fieldtype"), field.typeText);
        if (const char* subType = subTypeOf(field.field.type))
            writer.writeAttribute(QStringLiteral("SUBTYPE"), QString::fromLatin1(subType));
        if (field.field.type == FieldType::String || field.field.type == FieldType::Unknown)
            writer.writeAttribute(QStringLiteral("WIDTH"), QString::number(field.field.size));
        if (field.field.required)
            writer.writeAttribute(QStringLiteral("required"), QStringLiteral("true"));
    }
    writer.writeEndElement();  // FIELDS
    writer.writeEmptyElement(QStringLiteral("PARAMS"));
    writer.writeEndElement();  // METADATA
    writer.writeStartElement(QStringLiteral("ROWDATA"));
    for (size_t r = 0; r < packet.rows.size(); ++r) {
        const std::vector<QVariant>& row = packet.rows[r];
        writer.writeEmptyElement(QStringLiteral("ROW"));
        for (size_t i = 0; i < declared.size() && i < row.size(); ++i) {
            if (row[i].isNull())
                continue;
            try {
                writer.writeAttribute(declared[i].field.name, fieldValueText(declared[i], row[i]));
            } catch (const DataSetError& error) {
                refuse(QStringLiteral("Row %1 cannot be written to a data packet: %2").arg(r + 1).arg(error.message()));
            }
        }
    }
    writer.writeEndElement();  // ROWDATA
    writer.writeEndElement();  // DATAPACKET
    writer.writeEndDocument();
    if (writer.hasError())
        refuse(QStringLiteral("The data packet cannot be written"));
    return xml;
}

DataPacket readDataPacketFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("Cannot open file \"%1\": %2").arg(fileName, file.errorString()));
    if (file.size() > MaxFileSize)
        refuse(QStringLiteral("%1: the file is larger than %2 MB, too large for a data packet")
                   .arg(fileName)
                   .arg(MaxFileSize >> 20));
    try {
        return parseDataPacket(file.readAll());
    } catch (const DataSetError& error) {
        refuse(QStringLiteral("%1: %2").arg(fileName, error.message()));
    }
}

void writeDataPacketFile(const QString& fileName, const DataPacket& packet)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(formatDataPacket(packet)) < 0 || !file.commit())
        refuse(QStringLiteral("Cannot write file \"%1\": %2").arg(fileName, file.errorString()));
}

} // namespace platform::db
