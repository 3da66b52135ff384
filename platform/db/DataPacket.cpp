#include "platform/db/DataPacket.h"

#include "platform/db/DataSetErrors.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace platform::db {

namespace {

// Change-log marks of a row.
constexpr int RowDeleted = 0x2;
constexpr int RowModified = 0x8;

struct TypeName
{
    const char* fieldType;
    const char* subType;  // nullptr: none
};

TypeName typeName(FieldType type)
{
    switch (type) {
    case FieldType::Unknown:
    case FieldType::String: return {"string", nullptr};
    case FieldType::Memo: return {"bin.hex", "WideText"};
    case FieldType::Blob: return {"bin.hex", "Binary"};
    case FieldType::SmallInt: return {"i2", nullptr};
    case FieldType::Integer: return {"i4", nullptr};
    case FieldType::LargeInt: return {"i8", nullptr};
    case FieldType::Float: return {"r8", nullptr};
    case FieldType::Currency: return {"r8", "Money"};
    case FieldType::Date: return {"date", nullptr};
    case FieldType::Time: return {"time", nullptr};
    case FieldType::DateTime: return {"dateTime", nullptr};
    case FieldType::Boolean: return {"boolean", nullptr};
    }
    return {"string", nullptr};
}

[[noreturn]] void refuse(const QString& message)
{
    throw DataSetError(message);
}

PacketField readField(const QXmlStreamAttributes& attributes)
{
    PacketField field;
    field.name = attributes.value(QStringLiteral("attrname")).toString();
    if (field.name.isEmpty())
        refuse(QStringLiteral("A FIELD of the data packet has no attrname"));
    const QString type = attributes.value(QStringLiteral("fieldtype")).toString();
    const QString subType = attributes.value(QStringLiteral("SUBTYPE")).toString();
    const int width = attributes.value(QStringLiteral("WIDTH")).toInt();
    field.required = attributes.value(QStringLiteral("required")).compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    if (type == u"string") {
        field.type = FieldType::String;
        field.size = width;
    } else if (type == u"string.uni") {
        field.type = FieldType::String;
        field.size = width / 2;
    } else if (type == u"i1" || type == u"i2" || type == u"ui1") {
        field.type = FieldType::SmallInt;
    } else if (type == u"ui2" || type == u"i4") {
        field.type = FieldType::Integer;
    } else if (type == u"ui4" || type == u"i8") {
        field.type = FieldType::LargeInt;
    } else if (type == u"r8") {
        field.type = subType == u"Money" ? FieldType::Currency : FieldType::Float;
    } else if (type == u"fixed" || type == u"fixedFMT") {
        field.type = FieldType::Float;
    } else if (type == u"boolean") {
        field.type = FieldType::Boolean;
    } else if (type == u"date") {
        field.type = FieldType::Date;
    } else if (type == u"time") {
        field.type = FieldType::Time;
    } else if (type == u"dateTime" || type == u"SQLdateTime") {
        field.type = FieldType::DateTime;
    } else if (type == u"bin.hex") {
        field.type = subType == u"Text" || subType == u"WideText" ? FieldType::Memo : FieldType::Blob;
    } else {
        refuse(QStringLiteral("Field '%1' of the data packet has the unknown type \"%2\"").arg(field.name, type));
    }
    return field;
}

QTime parseTime(QStringView text)
{
    // hh:mm:ss, optionally followed by three digits of milliseconds
    QTime time = QTime::fromString(text.left(8).toString(), QStringLiteral("hh:mm:ss"));
    if (time.isValid() && text.size() > 8)
        time = time.addMSecs(text.mid(8).toInt());
    return time;
}

QVariant readValue(const PacketField& field, const QString& text)
{
    bool ok = true;
    QVariant value;
    switch (field.type) {
    case FieldType::Unknown:
    case FieldType::String:
    case FieldType::Memo: return text;
    case FieldType::Blob: return QByteArray::fromBase64(text.toLatin1());
    case FieldType::SmallInt:
    case FieldType::Integer: value = text.toInt(&ok); break;
    case FieldType::LargeInt: value = text.toLongLong(&ok); break;
    case FieldType::Float:
    case FieldType::Currency: value = text.toDouble(&ok); break;
    case FieldType::Boolean:
        ok = text.compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0 ||
             text.compare(QStringLiteral("FALSE"), Qt::CaseInsensitive) == 0;
        value = text.compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0;
        break;
    case FieldType::Date: {
        const QDate date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
        ok = date.isValid();
        value = date;
        break;
    }
    case FieldType::Time: {
        const QTime time = parseTime(text);
        ok = time.isValid();
        value = time;
        break;
    }
    case FieldType::DateTime: {
        const qsizetype t = text.indexOf(QLatin1Char('T'));
        const QDate date = QDate::fromString(text.left(t), QStringLiteral("yyyyMMdd"));
        const QTime time = t < 0 ? QTime(0, 0) : parseTime(QStringView(text).mid(t + 1));
        ok = date.isValid() && time.isValid();
        value = QDateTime(date, time);
        break;
    }
    }
    if (!ok)
        refuse(QStringLiteral("\"%1\" is not a valid value for field '%2' of the data packet").arg(text, field.name));
    return value;
}

QString writeValue(FieldType type, const QVariant& value)
{
    switch (type) {
    case FieldType::Unknown:
    case FieldType::String:
    case FieldType::Memo: return value.toString();
    case FieldType::Blob: return QString::fromLatin1(value.toByteArray().toBase64());
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt: return QString::number(value.toLongLong());
    case FieldType::Float:
    case FieldType::Currency: return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case FieldType::Boolean: return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case FieldType::Date: return value.toDate().toString(QStringLiteral("yyyyMMdd"));
    case FieldType::Time: return value.toTime().toString(QStringLiteral("hh:mm:sszzz"));
    case FieldType::DateTime: return value.toDateTime().toString(QStringLiteral("yyyyMMdd'T'hh:mm:sszzz"));
    }
    return value.toString();
}

std::vector<QVariant> readRow(const DataPacket& packet, const QXmlStreamAttributes& attributes)
{
    std::vector<QVariant> row(packet.fields.size());
    for (size_t i = 0; i < packet.fields.size(); ++i)
        if (attributes.hasAttribute(packet.fields[i].name))
            row[i] = readValue(packet.fields[i], attributes.value(packet.fields[i].name).toString());
    return row;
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
    DataPacket packet;
    QXmlStreamReader reader(xml);
    bool inPacket = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView element = reader.name();
        if (!inPacket) {
            if (element != u"DATAPACKET")
                refuse(QStringLiteral("Not a data packet: the document begins with <%1>").arg(element));
            inPacket = true;
        } else if (element == u"FIELD") {
            packet.fields.push_back(readField(reader.attributes()));
        } else if (element == u"ROW") {
            const QXmlStreamAttributes attributes = reader.attributes();
            const int state = attributes.value(QStringLiteral("RowState")).toInt();
            if (state & RowDeleted)
                continue;
            if ((state & RowModified) && !packet.rows.empty()) {
                // The changed values of the row written just before.
                std::vector<QVariant>& original = packet.rows.back();
                for (size_t i = 0; i < packet.fields.size(); ++i)
                    if (attributes.hasAttribute(packet.fields[i].name))
                        original[i] = readValue(packet.fields[i], attributes.value(packet.fields[i].name).toString());
                continue;
            }
            packet.rows.push_back(readRow(packet, attributes));
        }
    }
    if (reader.hasError())
        refuse(QStringLiteral("The data packet cannot be read: %1 (line %2)")
                   .arg(reader.errorString())
                   .arg(reader.lineNumber()));
    if (!inPacket)
        refuse(QStringLiteral("Not a data packet: no DATAPACKET element"));
    return packet;
}

QByteArray formatDataPacket(const DataPacket& packet)
{
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.writeStartDocument(QStringLiteral("1.0"), true);
    writer.writeStartElement(QStringLiteral("DATAPACKET"));
    writer.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    writer.writeStartElement(QStringLiteral("METADATA"));
    writer.writeStartElement(QStringLiteral("FIELDS"));
    for (const PacketField& field : packet.fields) {
        const TypeName name = typeName(field.type);
        writer.writeEmptyElement(QStringLiteral("FIELD"));
        writer.writeAttribute(QStringLiteral("attrname"), field.name);
        writer.writeAttribute(QStringLiteral("fieldtype"), QString::fromLatin1(name.fieldType));
        if (name.subType)
            writer.writeAttribute(QStringLiteral("SUBTYPE"), QString::fromLatin1(name.subType));
        if (field.type == FieldType::String || field.type == FieldType::Unknown)
            writer.writeAttribute(QStringLiteral("WIDTH"), QString::number(field.size));
        if (field.required)
            writer.writeAttribute(QStringLiteral("required"), QStringLiteral("true"));
    }
    writer.writeEndElement();  // FIELDS
    writer.writeEmptyElement(QStringLiteral("PARAMS"));
    writer.writeEndElement();  // METADATA
    writer.writeStartElement(QStringLiteral("ROWDATA"));
    for (const std::vector<QVariant>& row : packet.rows) {
        writer.writeEmptyElement(QStringLiteral("ROW"));
        for (size_t i = 0; i < packet.fields.size() && i < row.size(); ++i)
            if (!row[i].isNull())
                writer.writeAttribute(packet.fields[i].name, writeValue(packet.fields[i].type, row[i]));
    }
    writer.writeEndElement();  // ROWDATA
    writer.writeEndElement();  // DATAPACKET
    writer.writeEndDocument();
    return xml;
}

DataPacket readDataPacketFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("Cannot open file \"%1\": %2").arg(fileName, file.errorString()));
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
