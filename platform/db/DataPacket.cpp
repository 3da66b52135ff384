/*
 * Converts between data packet XML and the in-memory DataPacket, and reads and writes such XML as
 * files. PacketReader makes one pass over the document, tracking the open elements in path_: FIELD
 * elements build the declarations, and ROW attributes are then looked up in them and turned into
 * values. The writer goes over the rows first to settle the string widths, because the
 * declarations stand before the rows in the output. Refusals here go through refuse(), and outer
 * levels catch a DataSetError to add the row, the line or the file name.
 */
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
// Marks are bits tested one at a time: a RowState of 10 is 0x2 + 0x8 and counts as deleted,
// because readRowInto tests that bit first.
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

// The declarations of one table of the packet, the top one or a nested one.
struct TableDeclaration
{
    // fieldsByName gives the position in `declared`, which is also the column in the packet's
    // field list and in its rows.
    std::vector<DeclaredField> declared;
    QHash<QString, int> fieldsByName;
};

// Reads one packet and is then used up, since read() moves the result out. The start handlers run
// while path_ holds only the ancestors of the current element, so atPath() asks about the parent
// there.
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
                    endElement();
            }
        } catch (const DataSetError& error) {
            refuse(QStringLiteral("Line %1 of the data packet: %2").arg(reader_.lineNumber()).arg(error.message()));
        }
        // Malformed XML does not throw: the stream reader turns to an error state that ends the
        // loop, so it has to be asked for here.
        if (reader_.hasError())
            refuse(QStringLiteral("The data packet cannot be read: %1 (line %2)")
                       .arg(reader_.errorString())
                       .arg(reader_.lineNumber()));
        return std::move(packet_);
    }

private:
    // Fate of the last ROW that was not a change: a change row is merged into a kept one, dropped
    // after a deleted one and refused when there is none.
    enum class Previous { None, Kept, Deleted };

    void startElement()
    {
        const QString element = reader_.name().toString();
        if (!begun_ && element != u"DATAPACKET")
            refuse(QStringLiteral("Not a data packet: the document begins with <%1>").arg(element));
        begun_ = true;
        // path_ holds the ancestors, so with 16 elements open the 17th is refused.
        if (path_.size() >= MaxDepth)
            refuse(QStringLiteral("The elements are nested deeper than %1 levels").arg(MaxDepth));
        if (element == u"ROWDATA")
            rowsBegun_ = true;
        // FIELD and ROW are tested by name alone so that one in the wrong place is refused.
        // Elements matching no branch, such as PARAMS, only go onto the path.
        if (element == u"FIELD")
            readField();
        else if (element == u"ROW")
            readRow();
        else if (atPath({u"DATAPACKET", u"ROWDATA", u"ROW"}))
            beginNestedRows(element);
        else if (atPath({u"DATAPACKET", u"ROWDATA", u"ROW", nullptr}))
            readNestedRow(element);
        // Appended last, because the handlers above test the path of the parent.
        path_.append(element);
    }

    void endElement()
    {
        // With the name taken off first, the path below matches when the nested table's own FIELD
        // has closed; the end of one of its inner fields leaves a longer path.
        path_.removeLast();
        if (nestedField_ >= 0 && atPath({u"DATAPACKET", u"METADATA", u"FIELDS"})) {
            if (nested_[size_t(nestedField_)].declared.empty())
                refuse(QStringLiteral("The nested table '%1' declares no fields")
                           .arg(packet_.nestedTables[size_t(nestedField_)].name));
            nestedField_ = -1;
        }
    }

    // A null name stands for any element.
    bool atPath(std::initializer_list<const char16_t*> names) const
    {
        if (path_.size() != qsizetype(names.size()))
            return false;
        qsizetype i = 0;
        for (const char16_t* name : names) {
            if (name && path_[i] != QStringView(name))
                return false;
            ++i;
        }
        return true;
    }

    void readField()
    {
        const bool topLevel = atPath({u"DATAPACKET", u"METADATA", u"FIELDS"});
        // Inner fields are allowed only while a nested table is open; an ordinary FIELD leaves
        // nestedField_ at -1, so a FIELD below it is refused.
        if (!topLevel && !(nestedField_ >= 0 && atPath({u"DATAPACKET", u"METADATA", u"FIELDS", u"FIELD", u"FIELDS"})))
            refuse(QStringLiteral("A FIELD stands outside METADATA/FIELDS"));
        // Rows get their length from the fields declared so far, so a later field would leave
        // earlier rows too short.
        if (rowsBegun_)
            refuse(QStringLiteral("Field '%1' is declared after the rows")
                       .arg(reader_.attributes().value(QStringLiteral("attrname"))));
        const bool nested = reader_.attributes().value(QStringLiteral("fieldtype")) == u"nested";
        if (nested && !topLevel)
            refuse(QStringLiteral("The nested table '%1' stands inside another nested table")
                       .arg(reader_.attributes().value(QStringLiteral("attrname"))));
        if (nested) {
            beginNestedTable();
            return;
        }
        DeclaredField declared = readFieldDeclaration(reader_.attributes());
        TableDeclaration& table = topLevel ? top_ : nested_[size_t(nestedField_)];
        if (table.declared.size() >= MaxFields)
            refuse(QStringLiteral("The packet declares more than %1 fields").arg(MaxFields));
        const QString key = nameKey(declared.field.name);
        // Top-level fields and nested tables share one set of names, as both sit in the same ROW.
        // A nested table's fields have their own set and may repeat a top-level name.
        if (table.fieldsByName.contains(key) || (topLevel && nestedByName_.contains(key)))
            refuse(QStringLiteral("Field '%1' is declared twice").arg(declared.field.name));
        // The index is the size before the push, so this must come before the declaration is
        // added; the move comes last because the lines above still read it.
        table.fieldsByName.insert(key, int(table.declared.size()));
        (topLevel ? packet_.fields : packet_.nestedTables[size_t(nestedField_)].fields).push_back(declared.field);
        table.declared.push_back(std::move(declared));
    }

    void beginNestedTable()
    {
        const QString name = reader_.attributes().value(QStringLiteral("attrname")).toString();
        if (!isAttributeName(name))
            refuse(QStringLiteral("\"%1\" cannot name a nested table").arg(name));
        const QString key = nameKey(name);
        if (top_.fieldsByName.contains(key) || nestedByName_.contains(key))
            refuse(QStringLiteral("Field '%1' is declared twice").arg(name));
        if (nested_.size() >= MaxFields)
            refuse(QStringLiteral("The packet declares more than %1 nested tables").arg(MaxFields));
        // One index serves nested_, packet_.nestedTables and the second index of nestedRows, so an
        // entry is added to both lists together.
        nestedField_ = int(nested_.size());
        nestedByName_.insert(key, nestedField_);
        nested_.emplace_back();
        packet_.nestedTables.push_back({name, {}});
    }

    void readRow()
    {
        if (!atPath({u"DATAPACKET", u"ROWDATA"}))
            refuse(QStringLiteral("A ROW stands outside ROWDATA"));
        readRowInto(top_, packet_.rows, previous_);
        // rows grew only if this ROW was kept. With 3 rows and 2 sets of tables a new set is
        // added; after a deleted or changed ROW the counts are equal and nothing is.
        if (packet_.rows.size() > packet_.nestedRows.size()) {
            std::vector<DataPacket> tables(packet_.nestedTables.size());
            for (size_t t = 0; t < tables.size(); ++t)
                tables[t].fields = packet_.nestedTables[t].fields;
            packet_.nestedRows.push_back(std::move(tables));
        }
    }

    void beginNestedRows(const QString& element)
    {
        const auto table = nestedByName_.find(nameKey(element));
        if (table == nestedByName_.end())
            refuse(QStringLiteral("The ROW holds <%1>, which no nested table declares").arg(element));
        nestedRows_ = *table;
        // Starts afresh per element, so a change row cannot be merged into a nested row of another
        // parent.
        nestedPrevious_ = Previous::None;
    }

    void readNestedRow(const QString& element)
    {
        const QString& tableName = packet_.nestedTables[size_t(nestedRows_)].name;
        // For the table LINES only ROWLINES is accepted, in upper or lower case; this is checked
        // even inside a deleted row.
        if (element.compare(QStringLiteral("ROW") + tableName, Qt::CaseInsensitive) != 0)
            refuse(QStringLiteral("<%1> stands where the rows of '%2' are expected").arg(element, tableName));
        if (previous_ == Previous::Deleted)
            return;  // the rows of a deleted row go with it
        // back() is the set of the last kept row, so nested rows inside a change ROW are added to
        // the row it changes.
        readRowInto(nested_[size_t(nestedRows_)], packet_.nestedRows.back()[size_t(nestedRows_)].rows, nestedPrevious_);
    }

    void readRowInto(const TableDeclaration& table, std::vector<std::vector<QVariant>>& rows, Previous& previous)
    {
        // The views in `values` point into this copy, so it has to live until the values are read
        // below.
        const QXmlStreamAttributes attributes = reader_.attributes();
        int state = 0;
        std::vector<std::pair<size_t, QStringView>> values;
        std::vector<bool> given(table.declared.size());
        for (const QXmlStreamAttribute& attribute : attributes) {
            const QStringView name = attribute.qualifiedName();
            if (name == RowStateAttribute) {
                const std::optional<qint64> number = strictInteger(attribute.value());
                if (!number || *number < 0 || *number > 0xffff)
                    refuse(QStringLiteral("The RowState \"%1\" is no change-log mark").arg(attribute.value()));
                state = int(*number);
                continue;
            }
            const auto field = table.fieldsByName.find(nameKey(name));
            if (field == table.fieldsByName.end())
                refuse(QStringLiteral("The ROW has a value for '%1', which no FIELD declares").arg(name));
            // XML refuses a repeated attribute only when it is spelled the same; CODE and Code in
            // one ROW are caught here.
            if (given[size_t(*field)])
                refuse(QStringLiteral("The ROW gives field '%1' twice").arg(table.declared[size_t(*field)].field.name));
            given[size_t(*field)] = true;
            values.emplace_back(size_t(*field), attribute.value());
        }
        if (state & RowDeleted) {
            previous = Previous::Deleted;
            return;
        }
        if (state & RowModified) {
            // The changed values of the row written just before.
            if (previous == Previous::None)
                refuse(QStringLiteral("The ROW holds changes but no row before it"));
            // Its original was left out, so rows.back() would be some other row or not exist.
            if (previous == Previous::Deleted)
                return;
        } else {
            rows.emplace_back(table.declared.size());
            previous = Previous::Kept;
        }
        // A change row overwrites just the fields it names: CODE="A1" QTY="1" followed by
        // RowState="8" QTY="2" leaves A1 and 2.
        std::vector<QVariant>& row = rows.back();
        for (const auto& [index, text] : values)
            row[index] = readFieldValue(table.declared[index], text);
    }

    QXmlStreamReader reader_;
    QStringList path_;
    bool begun_ = false;
    bool rowsBegun_ = false;
    Previous previous_ = Previous::None;
    TableDeclaration top_;
    std::vector<TableDeclaration> nested_;
    QHash<QString, int> nestedByName_;
    int nestedField_ = -1;   // the nested table whose FIELDS are being read
    int nestedRows_ = -1;    // the nested table whose rows are being read
    Previous nestedPrevious_ = Previous::None;
    DataPacket packet_;
};

// The declarations the writer writes, string widths grown to the longest value so that every
// value it writes fits when read back.
std::vector<DeclaredField> writtenDeclarations(const std::vector<PacketField>& fields,
                                               const std::vector<const std::vector<std::vector<QVariant>>*>& rowSets,
                                               QSet<QString>& names)
{
    std::vector<DeclaredField> declared;
    for (const PacketField& field : fields) {
        // A field named like the RowState attribute would be read back as a change-log mark
        // instead of a value.
        if (!isAttributeName(field.name) || field.name.compare(RowStateAttribute, Qt::CaseInsensitive) == 0)
            refuse(QStringLiteral("The field name \"%1\" cannot be written to a data packet").arg(field.name));
        const QString key = nameKey(field.name);
        if (names.contains(key))
            refuse(QStringLiteral("Field '%1' appears twice in the data packet").arg(field.name));
        names.insert(key);
        declared.push_back(writtenDeclaration(field));
    }
    // A nested table has one set of rows per parent row but a single declaration, so its width
    // must cover all of them.
    for (const std::vector<std::vector<QVariant>>* rows : rowSets)
        for (const std::vector<QVariant>& row : *rows)
            for (size_t i = 0; i < declared.size() && i < row.size(); ++i) {
                PacketField& field = declared[i].field;
                // A width of 5 with a longest value of 8 characters becomes 8; a width of 0 is
                // left alone. The length is capped before the cast so that it fits an int.
                if ((field.type == FieldType::String || field.type == FieldType::Unknown) && field.size > 0 &&
                    !row[i].isNull())
                    field.size = std::max(field.size, int(std::min<qsizetype>(row[i].toString().size(), std::numeric_limits<int>::max())));
            }
    return declared;
}

void writeFieldDeclarations(QXmlStreamWriter& writer, const std::vector<DeclaredField>& declared)
{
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
}

// The element must have just been started, as attributes cannot follow a child element. `where`
// names the row in the error, such as "Row 2 of LINES in row 1".
void writeRowValues(QXmlStreamWriter& writer, const std::vector<DeclaredField>& declared, const std::vector<QVariant>& row,
                    const QString& where)
{
    for (size_t i = 0; i < declared.size() && i < row.size(); ++i) {
        // Left out rather than written empty, since reading gives null for a missing attribute.
        if (row[i].isNull())
            continue;
        try {
            writer.writeAttribute(declared[i].field.name, fieldValueText(declared[i], row[i]));
        } catch (const DataSetError& error) {
            refuse(QStringLiteral("%1 cannot be written to a data packet: %2").arg(where, error.message()));
        }
    }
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

int DataPacket::nestedIndex(const QString& name) const
{
    for (size_t i = 0; i < nestedTables.size(); ++i)
        if (nestedTables[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QByteArray formatDataPacket(const DataPacket& packet)
{
    QSet<QString> names;
    const std::vector<DeclaredField> declared = writtenDeclarations(packet.fields, {&packet.rows}, names);
    // Nested rows are matched to rows by position, so they must be missing altogether or be there
    // for each row.
    if (!packet.nestedRows.empty() && packet.nestedRows.size() != packet.rows.size())
        refuse(QStringLiteral("The data packet holds nested rows for %1 of its %2 rows")
                   .arg(packet.nestedRows.size())
                   .arg(packet.rows.size()));
    std::vector<std::vector<DeclaredField>> nestedDeclared;
    for (size_t t = 0; t < packet.nestedTables.size(); ++t) {
        const NestedTable& table = packet.nestedTables[t];
        if (!isAttributeName(table.name) || names.contains(nameKey(table.name)))
            refuse(QStringLiteral("The nested table \"%1\" cannot be written to a data packet").arg(table.name));
        names.insert(nameKey(table.name));
        std::vector<const std::vector<std::vector<QVariant>>*> rowSets;
        for (const std::vector<DataPacket>& tables : packet.nestedRows)
            if (t < tables.size())
                rowSets.push_back(&tables[t].rows);
        QSet<QString> tableNames;
        nestedDeclared.push_back(writtenDeclarations(table.fields, rowSets, tableNames));
    }
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.writeStartDocument(QStringLiteral("1.0"), true);
    writer.writeStartElement(QStringLiteral("DATAPACKET"));
    writer.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    writer.writeStartElement(QStringLiteral("METADATA"));
    writer.writeStartElement(QStringLiteral("FIELDS"));
    writeFieldDeclarations(writer, declared);
    for (size_t t = 0; t < packet.nestedTables.size(); ++t) {
        writer.writeStartElement(QStringLiteral("FIELD"));
        writer.writeAttribute(QStringLiteral("attrname"), packet.nestedTables[t].name);
        writer.writeAttribute(QStringLiteral("fieldtype"), QStringLiteral("nested"));
        writer.writeStartElement(QStringLiteral("FIELDS"));
        writeFieldDeclarations(writer, nestedDeclared[t]);
        writer.writeEndElement();  // FIELDS
        writer.writeEndElement();  // FIELD
    }
    writer.writeEndElement();  // FIELDS
    writer.writeEmptyElement(QStringLiteral("PARAMS"));
    writer.writeEndElement();  // METADATA
    writer.writeStartElement(QStringLiteral("ROWDATA"));
    for (size_t r = 0; r < packet.rows.size(); ++r) {
        writer.writeStartElement(QStringLiteral("ROW"));
        writeRowValues(writer, declared, packet.rows[r], QStringLiteral("Row %1").arg(r + 1));
        // nestedRows may be empty, or hold fewer tables for a row than are declared; what is not
        // there is passed over.
        for (size_t t = 0; r < packet.nestedRows.size() && t < packet.nestedTables.size() && t < packet.nestedRows[r].size(); ++t) {
            const std::vector<std::vector<QVariant>>& rows = packet.nestedRows[r][t].rows;
            // No element is needed for an empty table, as readRow makes an empty packet for each
            // declared one.
            if (rows.empty())
                continue;
            const QString& name = packet.nestedTables[t].name;
            writer.writeStartElement(name);
            for (size_t n = 0; n < rows.size(); ++n) {
                writer.writeEmptyElement(QStringLiteral("ROW") + name);
                writeRowValues(writer, nestedDeclared[t], rows[n], QStringLiteral("Row %1 of %2 in row %3").arg(n + 1).arg(name).arg(r + 1));
            }
            writer.writeEndElement();
        }
        writer.writeEndElement();  // ROW
    }
    writer.writeEndElement();  // ROWDATA
    writer.writeEndElement();  // DATAPACKET
    writer.writeEndDocument();
    // The writer keeps its error state, so one check after the last call covers the whole
    // document.
    if (writer.hasError())
        refuse(QStringLiteral("The data packet cannot be written"));
    return xml;
}

DataPacket readDataPacketFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("Cannot open file \"%1\": %2").arg(fileName, file.errorString()));
    // Tested before readAll() so that an oversized file is not loaded; 256 << 20 is 268435456
    // bytes, and shifting back gives 256 for the message.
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
    // Output goes to a temporary file that replaces the target in commit(). If formatting throws
    // or a write fails, the object is destroyed without a commit and the old file stays.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(formatDataPacket(packet)) < 0 || !file.commit())
        refuse(QStringLiteral("Cannot write file \"%1\": %2").arg(fileName, file.errorString()));
}

} // namespace platform::db
