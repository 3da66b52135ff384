#pragma once
// A packet row with a field of every type, shared by the tests that write packets and read them
// back.
#include "platform/db/DataPacket.h"

#include <QDateTime>

namespace datapackettest {

// One field of each type a packet holds, the first a required string of 5.
inline std::vector<platform::db::PacketField> everyFieldType()
{
    using platform::db::FieldType;
    return {{"CODE", FieldType::String, 5, true},    {"NOTES", FieldType::Memo, 0, false},
            {"PICTURE", FieldType::Blob, 0, false},  {"SMALL", FieldType::SmallInt, 0, false},
            {"WHOLE", FieldType::Integer, 0, false}, {"LARGE", FieldType::LargeInt, 0, false},
            {"RATE", FieldType::Float, 0, false},    {"AMOUNT", FieldType::Currency, 0, false},
            {"DAY", FieldType::Date, 0, false},      {"AT", FieldType::Time, 0, false},
            {"STAMP", FieldType::DateTime, 0, false}, {"FLAG", FieldType::Boolean, 0, false}};
}

// Values of those fields that are easily spoiled: the given code, lines with an accent, bytes that
// are no text, a leap day and times with milliseconds.
inline std::vector<QVariant> everyFieldTypeRow(const QString& code)
{
    return {code, QString("line 1\nline 2 \u00e9"), QByteArray("\x00\x01\xff", 3), 7, -70000, qint64(1) << 40, 0.1,
            1234.5678, QDate(2024, 2, 29), QTime(13, 5, 9, 250), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58, 7)),
            true};
}

} // namespace datapackettest
