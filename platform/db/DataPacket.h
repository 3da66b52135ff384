#pragma once
// The client-dataset XML data packet: the file format of client datasets saved to disk (company
// lists, lookup caches, upgrade stores).
//
//   <?xml version="1.0" encoding="UTF-8" standalone="yes"?>
//   <DATAPACKET Version="2.0">
//     <METADATA>
//       <FIELDS><FIELD attrname="CODE" fieldtype="string" WIDTH="5" required="true"/>...</FIELDS>
//       <PARAMS/>
//     </METADATA>
//     <ROWDATA><ROW CODE="A1" .../>...</ROWDATA>
//   </DATAPACKET>
//
// Field types: "string" (WIDTH in characters), "string.uni" (WIDTH in bytes, two per character),
// "i1", "i2", "ui1", "ui2", "i4", "ui4", "i8", "r8" (SUBTYPE "Money" for currency), "fixed" and
// "fixedFMT" (read as floating point), "boolean" (TRUE/FALSE), "date" (yyyymmdd), "time"
// (hh:mm:ss with optional milliseconds), "dateTime" and "SQLdateTime" (yyyymmddThh:mm:ss with
// optional milliseconds), "bin.hex" with SUBTYPE "Text" or "WideText" (memo, text as is) or
// "Binary"/"Graphics" (base64). A missing attribute is a null value. Rows that a change log
// marks as deleted are left out when reading; a modified row's changes are merged into its
// original. Written packets hold the current rows only, without a change log.
//
// A nested table (the detail rows of each row, as a master-detail dataset saves them) is a FIELD of
// fieldtype "nested" that declares its own FIELDS, and each ROW holds its rows in an element of the
// table's name, one element "ROW" + the table's name per row:
//
//     <FIELD attrname="LINES" fieldtype="nested"><FIELDS><FIELD attrname="NO" fieldtype="i4"/></FIELDS></FIELD>
//     ...
//     <ROW ID="1"><LINES><ROWLINES NO="1"/><ROWLINES NO="2"/></LINES></ROW>
//
// One level of nesting is read; a nested table inside a nested table is refused.
//
// Packets come from outside too (files edited or copied by hand), so the reader takes only what
// the format allows: the fields before the rows, each named once; values exactly of their
// declared type and range and within their WIDTH; every attribute of a ROW a declared field.
#include "platform/db/FieldTypes.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

namespace platform::db {

struct PacketField
{
    QString name;
    FieldType type = FieldType::String;
    int size = 0;  // characters of a string field; 0 for the other types
    bool required = false;
};

struct NestedTable
{
    QString name;
    std::vector<PacketField> fields;
};

struct DataPacket
{
    std::vector<PacketField> fields;
    std::vector<std::vector<QVariant>> rows;  // one value per field, null where the row has none
    // The nested tables in the order declared, and for each row of `rows` one packet per nested
    // table (nestedRows[row][table]) with the table's fields and the rows it holds for that row.
    // A packet without nested tables may leave nestedRows empty.
    std::vector<NestedTable> nestedTables;
    std::vector<std::vector<DataPacket>> nestedRows;

    // -1 when the packet has no field of that name (compared without regard to case).
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    // -1 when the packet has no nested table of that name (compared without regard to case).
    int nestedIndex(const QString& name) const;
};

// Throws DataSetError for text that is not a data packet or holds a value its field cannot take;
// the message names the line and the field. Every row of the result has one value per field.
DataPacket parseDataPacket(const QByteArray& xml);
// What is written reads back the same: a string field's WIDTH grows to its longest value, and a
// packet that cannot be read back (a field name XML cannot carry or given twice, a value its
// type cannot hold, a character XML cannot carry) throws DataSetError naming the row and field.
QByteArray formatDataPacket(const DataPacket& packet);

// The file is read as a whole and written as a whole (a failed write leaves the old file);
// both throw DataSetError with the file name and the reason.
DataPacket readDataPacketFile(const QString& fileName);
void writeDataPacketFile(const QString& fileName, const DataPacket& packet);

} // namespace platform::db
