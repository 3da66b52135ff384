#pragma once
// A carrier's tracking response (JSON text) read for the screens: the shipment record the job
// screens apply, the labelled lines of the tracking window's result page and the party text that
// the quick customer form takes. Values come from the response's first shipment; a value the
// carrier must always send fails the reading when it is missing (EZnException naming its path).
#include <QString>
#include <QStringList>

#include <memory>

class TShipments;

// The record of the first shipment; every field empty or zero when the text is not a JSON object.
std::unique_ptr<TShipments> ReadShipment(const QString& json);
// The record when the text is a JSON object, else null: the job screens apply only a shipment
// that was received, never a record left empty by a failed fetch.
std::unique_ptr<TShipments> ReadReceivedShipment(const QString& json);
// "label (padded to 25): value" lines, values as the JSON writes them; none when the text is not
// a JSON object.
QStringList ReadShipmentToStringList(const QString& json);
// "name, city, county[, postal code]" of the shipper or the receiver; empty when the text is not a
// JSON object.
QString GetShipperDetails(const QString& json);
QString GetConsigneeDetails(const QString& json);
