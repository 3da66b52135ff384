/*
 * Turns the carrier's JSON text into plain C++ values. TRoot::FromJson checks the text as a whole
 * and then builds each shipment, which in turn builds its events, parties and service areas in the
 * order of the JSON arrays. Only text that is not a JSON object or array raises an exception;
 * below that level, a field that is missing or of the wrong type falls back to an empty or zero
 * value.
 */
#include "integrations/tracking/DHLRootUnit.h"

#include "app/base/Exceptions.h"
#include "integrations/tracking/JsonPath.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace DHLRootUnit {
namespace {

std::vector<TServiceArea> serviceAreas(const QJsonValue& value)
{
    std::vector<TServiceArea> areas;
    // toArray() gives an empty array for a missing or non-array value, so the result is then an
    // empty list, not an error.
    for (const QJsonValue& item : value.toArray()) {
        const QJsonObject area = item.toObject();
        areas.push_back({area.value(QLatin1String("code")).toString(), area.value(QLatin1String("description")).toString(),
                         area.value(QLatin1String("facilityCode")).toString()});
    }
    return areas;
}

std::optional<TPartyDetails> party(const QJsonValue& value)
{
    // No value means the party was absent or not an object, which differs from a party present
    // with empty fields.
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject details = value.toObject();
    TPartyDetails party;
    party.Name = details.value(QLatin1String("name")).toString();
    // PostalAddress stays unset unless the JSON holds an object there. The values are assigned by
    // position, so their order must match the members of TPostalAddress.
    if (const QJsonValue address = details.value(QLatin1String("postalAddress")); address.isObject())
        party.PostalAddress = TPostalAddress{address[QLatin1String("cityName")].toString(),
                                             address[QLatin1String("countryCode")].toString(),
                                             address[QLatin1String("countyName")].toString()};
    party.ServiceArea = serviceAreas(details.value(QLatin1String("serviceArea")));
    return party;
}

TEvents event(const QJsonObject& json)
{
    TEvents event;
    // The date is converted, while the time below is kept as the text the carrier sent.
    event.Date = IsoDateTime(json.value(QLatin1String("date")).toString());
    event.Description = json.value(QLatin1String("description")).toString();
    event.ServiceArea = serviceAreas(json.value(QLatin1String("serviceArea")));
    event.SignedBy = json.value(QLatin1String("signedBy")).toString();
    event.Time = json.value(QLatin1String("time")).toString();
    event.TypeCode = json.value(QLatin1String("typeCode")).toString();
    return event;
}

TShipments shipment(const QJsonObject& json)
{
    TShipments shipment;
    shipment.Description = json.value(QLatin1String("description")).toString();
    shipment.EstimatedDeliveryDate = IsoDateTime(json.value(QLatin1String("estimatedDeliveryDate")).toString());
    for (const QJsonValue& item : json.value(QLatin1String("events")).toArray())
        shipment.Events.push_back(event(item.toObject()));
    // toInt() accepts only a JSON number that is whole: 2 gives 2, but 2.5 or the string "2" gives
    // 0.
    shipment.NumberOfPieces = json.value(QLatin1String("numberOfPieces")).toInt();
    shipment.ProductCode = json.value(QLatin1String("productCode")).toString();
    shipment.ReceiverDetails = party(json.value(QLatin1String("receiverDetails")));
    shipment.ShipmentTimestamp = IsoDateTime(json.value(QLatin1String("shipmentTimestamp")).toString());
    shipment.ShipmentTrackingNumber = json.value(QLatin1String("shipmentTrackingNumber")).toString();
    shipment.ShipperDetails = party(json.value(QLatin1String("shipperDetails")));
    shipment.Status = json.value(QLatin1String("status")).toString();
    shipment.TotalWeight = json.value(QLatin1String("totalWeight")).toDouble();
    shipment.UnitOfMeasurements = json.value(QLatin1String("unitOfMeasurements")).toString();
    return shipment;
}

} // namespace

TRoot TRoot::FromJson(const QString& json)
{
    const QString text = json.trimmed();
    // Blank text and a bare null mean that there are no shipments, so they return an empty root
    // before the parser could reject them.
    if (text.isEmpty() || text == QLatin1String("null"))
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !(document.isObject() || document.isArray()))
        throw EZnException(QStringLiteral("The input value is not a valid Object"));
    TRoot root;
    // For a document that is an array, object() is empty, so "[]" passes the check above and still
    // yields no shipments.
    for (const QJsonValue& item : document.object().value(QLatin1String("shipments")).toArray())
        root.Shipments.push_back(shipment(item.toObject()));
    return root;
}

} // namespace DHLRootUnit
