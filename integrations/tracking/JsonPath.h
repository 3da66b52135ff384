#pragma once
// Values of a JSON document addressed by paths as the carrier's documentation writes them:
// "shipments[0].pieces[0].dimensions.length". A path is missing when a member is absent, an index
// is past the end of its array, or a step meets a value that is neither object nor array.
#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

std::optional<QJsonValue> FindJsonValue(const QJsonValue& root, const QString& path);
// The value at the path; throws EZnException naming the path when there is none.
QJsonValue JsonValueAt(const QJsonValue& root, const QString& path);
// A value as text: a string as it is, null as empty, anything else in its JSON form (numbers as
// the document writes them).
QString JsonText(const QJsonValue& value);
// A finite number, or a string holding one in the program's number format; throws EZnException
// naming the path for anything else.
double JsonNumber(const QJsonValue& value, const QString& path);
// A whole number from 0 to the largest int, as JsonNumber reads it; throws naming the path.
int JsonCount(const QJsonValue& value, const QString& path);
// A date and time from its ISO 8601 text as written, without conversion to local time (an
// offset in the text is dropped); null when the text is none.
QDateTime IsoDateTime(const QString& text);
