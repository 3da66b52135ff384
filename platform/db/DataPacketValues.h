#pragma once
// The field declarations and value texts of the data packet (DataPacket.h), read strictly: a text
// is taken only when it is exactly what the declared type allows, so that a value read is never a
// guess. The writer's texts go through the same reader before they are written.
#include "platform/db/DataPacket.h"

#include <QXmlStreamAttributes>
#include <optional>

namespace platform::db {

// A FIELD as declared: the field and the limits of its declared type.
struct DeclaredField
{
    PacketField field;
    QString typeText;         // the fieldtype as written, for messages
    qint64 minimum = 0;       // integer types only
    qint64 maximum = 0;
    bool byteWidth = false;   // "string.uni": WIDTH counts bytes, two per character
};

// Throw DataSetError with a message that names the field and what is wrong with it.
DeclaredField readFieldDeclaration(const QXmlStreamAttributes& attributes);
QVariant readFieldValue(const DeclaredField& declared, QStringView text);

// The declaration the writer writes for a field (the integer types as i2, i4 and i8, floating
// point as r8).
DeclaredField writtenDeclaration(const PacketField& field);
// The text of a non-null value; throws DataSetError when the text would not read back as the
// value of the field (a number too large for its type, a date outside the years 1 to 9999, a
// character XML cannot carry, a floating-point value that is not finite).
QString fieldValueText(const DeclaredField& declared, const QVariant& value);

// [+-]digits and nothing else (no blanks), within the range of qint64.
std::optional<qint64> strictInteger(QStringView text);

// Whether a field name can be written as an attribute of a ROW.
bool isAttributeName(QStringView name);

// "RowState" marks the change-log state of a ROW; no field may take its name.
inline constexpr QStringView RowStateAttribute = u"RowState";

} // namespace platform::db
