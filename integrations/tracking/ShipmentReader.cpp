/*
 * Turns the carrier's JSON text into a shipment record, a list of labelled lines or a one-line
 * party text. Text that does not parse to a JSON object yields an empty result, while an object
 * that lacks a required value makes the path lookup throw. ShipmentValues holds the parsed root
 * and puts the first shipment's prefix before the paths it is given. ReadShipment hands it to
 * helpers for the parties, the first piece and the first event, whereas the line list walks a
 * constant table. Nothing is kept between calls.
 */
#include "integrations/tracking/ShipmentReader.h"

#include "app/shared/Rounding.h"
#include "integrations/services/IntegrationServices.h"
#include "integrations/tracking/JsonPath.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>
#include <optional>

namespace {

// The root as a value, or nothing when the text fails to parse or holds an array. Text after a
// complete object is a parse error too, so a response with an error line appended counts as no
// object.
std::optional<QJsonValue> objectOf(const QString& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return QJsonValue(document.object());
}

// Paths below the first shipment.
class ShipmentValues
{
public:
    explicit ShipmentValues(QJsonValue root) : root_(std::move(root)) {}

    std::optional<QJsonValue> find(const QString& path) const { return FindJsonValue(root_, full(path)); }
    QJsonValue at(const QString& path) const { return JsonValueAt(root_, full(path)); }
    QString text(const QString& path) const { return JsonText(at(path)); }
    // The lookup has already been done by the caller; the path serves the message, and it is
    // completed here so that a refusal names "shipments[0].totalWeight" rather than the short
    // form.
    double number(const QJsonValue& value, const QString& path) const { return JsonNumber(value, full(path)); }
    int count(const QJsonValue& value, const QString& path) const { return JsonCount(value, full(path)); }
    // The event's place: the carrier may send its service area as one object or as a list.
    std::optional<QJsonValue> eventLocation() const
    {
        // On a list this path is missing, because a member cannot be taken from an array, and the
        // indexed form below is tried. On an object the first form finds the description directly.
        std::optional<QJsonValue> location = find(QStringLiteral("events[0].serviceArea.description"));
        return location ? location : find(QStringLiteral("events[0].serviceArea[0].description"));
    }

private:
    static QString full(const QString& path) { return QStringLiteral("shipments[0].") + path; }
    QJsonValue root_;
};

// Reads the shipper or the receiver, the party being the member name that starts each path. Name,
// city, county and country code must be present for both; the postal code may be absent. The
// service area must be present for the shipper and may be absent for the receiver, which the flag
// decides.
void readParty(const ShipmentValues& in, const QString& party, TCustomer& customer, bool serviceAreaRequired)
{
    customer.setName(in.text(party + QStringLiteral(".name")));
    TpostalAddress& address = customer.postalAddress();
    address.setCityName(in.text(party + QStringLiteral(".postalAddress.cityName")));
    address.setCountyName(in.text(party + QStringLiteral(".postalAddress.countyName")));
    address.setCountryCode(in.text(party + QStringLiteral(".postalAddress.countryCode")));
    if (const auto postalCode = in.find(party + QStringLiteral(".postalAddress.postalCode")))
        address.setPostalCode(JsonText(*postalCode));
    const QString code = party + QStringLiteral(".serviceArea[0].code");
    const QString description = party + QStringLiteral(".serviceArea[0].description");
    if (serviceAreaRequired) {
        // The code is read before the description, so when the whole service area is missing the
        // exception names the code's path.
        customer.setCode(in.text(code));
        customer.setDescription(in.text(description));
        return;
    }
    // Code and description are looked up independently here: one may be set while the other keeps
    // its default.
    if (const auto value = in.find(code))
        customer.setCode(JsonText(*value));
    if (const auto value = in.find(description))
        customer.setDescription(JsonText(*value));
}

// Fills the piece from the first entry of the list. Absent values leave the piece's fields as they
// were, so a response without pieces changes nothing.
void readPiece(const ShipmentValues& in, TPieces& piece)
{
    if (const auto value = in.find(QStringLiteral("pieces[0].description")))
        piece.setDescription(JsonText(*value));
    // Each path is paired with the setter that takes its number, so a further numeric value needs
    // just one more row.
    const std::pair<const char*, void (TPieces::*)(double)> numbers[] = {
        {"pieces[0].weight", &TPieces::setWeight},
        {"pieces[0].dimensionalWeight", &TPieces::setDimensionalWeight},
        {"pieces[0].actualWeight", &TPieces::setActualWeight},
        {"pieces[0].dimensions.length", &TPieces::setLength},
        {"pieces[0].dimensions.width", &TPieces::setWidth},
        {"pieces[0].dimensions.height", &TPieces::setHeight},
    };
    for (const auto& [path, set] : numbers)
        if (const auto value = in.find(QLatin1String(path)))
            (piece.*set)(in.number(*value, QLatin1String(path)));
}

// Fills the event from the first entry of the list. Date and time stay text exactly as received,
// unlike the shipment's timestamp, which is converted to a date-time.
void readEvent(const ShipmentValues& in, TEvents& event)
{
    const std::pair<const char*, void (TEvents::*)(const QString&)> texts[] = {
        {"events[0].date", &TEvents::setEdate},
        {"events[0].time", &TEvents::setEtime},
        {"events[0].description", &TEvents::setDescription},
        {"events[0].signedBy", &TEvents::setSignedby},
    };
    for (const auto& [path, set] : texts)
        if (const auto value = in.find(QLatin1String(path)))
            (event.*set)(JsonText(*value));
    if (const auto location = in.eventLocation())
        event.setLocation(JsonText(*location));
}

// One line of the result page. A null path stands for the event's location, and a line that is not
// optional makes the reading throw when its value is missing. These flags repeat what ReadShipment
// requires, so a change to one place needs the same change in the other.
struct Line
{
    const char* label;
    const char* path;
    bool optional;
};

// The result page's lines in their order; the event's location is looked up apart (eventLocation).
constexpr Line Lines[] = {
    {"Tracking No", "shipmentTrackingNumber", false},
    {"Status", "status", false},
    {"Date & Time", "shipmentTimestamp", false},
    {"Product code", "productCode", false},
    {"Description", "description", false},
    {"Shipper Name", "shipperDetails.name", false},
    {"City Name", "shipperDetails.postalAddress.cityName", false},
    {"Country Name", "shipperDetails.postalAddress.countyName", false},
    {"Postal Code", "shipperDetails.postalAddress.postalCode", true},
    {"Country Code", "shipperDetails.postalAddress.countryCode", false},
    {"Service Area code", "shipperDetails.serviceArea[0].code", false},
    {"Service Area Description", "shipperDetails.serviceArea[0].description", false},
    {"Receiver Name", "receiverDetails.name", false},
    {"City Name", "receiverDetails.postalAddress.cityName", false},
    {"Country Name", "receiverDetails.postalAddress.countyName", false},
    {"Postal Code", "receiverDetails.postalAddress.postalCode", true},
    {"Country Code", "receiverDetails.postalAddress.countryCode", false},
    {"Service Area code", "receiverDetails.serviceArea[0].code", true},
    {"Service Area Description", "receiverDetails.serviceArea[0].description", true},
    {"Total Weight", "totalWeight", true},
    {"Unit of Measurements", "unitOfMeasurements", true},
    {"Value", "shipperReferences[0].value", true},
    {"Number of Pieces", "numberOfPieces", true},
    {"Item description", "pieces[0].description", true},
    {"Weight", "pieces[0].weight", true},
    {"Dimensional Weight", "pieces[0].dimensionalWeight", true},
    {"Actual Weight", "pieces[0].actualWeight", true},
    {"Length", "pieces[0].dimensions.length", true},
    {"Width", "pieces[0].dimensions.width", true},
    {"Height", "pieces[0].dimensions.height", true},
    {"Event date", "events[0].date", true},
    {"Event Time", "events[0].time", true},
    {"Event Description", "events[0].description", true},
    {"Location", nullptr, true},
    {"Signed by", "events[0].signedBy", true},
};

// Joins name, city and county with commas and adds the postal code when the member exists. The
// first three must be present, so an object without the party throws, while text that is no object
// gives an empty string.
QString partyDetails(const QString& json, const QString& party)
{
    const std::optional<QJsonValue> root = objectOf(json);
    if (!root)
        return QString();
    const ShipmentValues in(*root);
    QString text = in.text(party + QStringLiteral(".name")) + QStringLiteral(", ") +
                   in.text(party + QStringLiteral(".postalAddress.cityName")) + QStringLiteral(", ") +
                   in.text(party + QStringLiteral(".postalAddress.countyName"));
    if (const auto postalCode = in.find(party + QStringLiteral(".postalAddress.postalCode")))
        text += QStringLiteral(", ") + JsonText(*postalCode);
    return text;
}

} // namespace

// Values are set in reading order, so with several required values missing the exception names the
// first one read here. The record is owned by the unique pointer and is released when a read
// throws, so a caller does not receive a half-filled one.
std::unique_ptr<TShipments> ReadShipment(const QString& json)
{
    auto shipment = std::make_unique<TShipments>();
    const std::optional<QJsonValue> root = objectOf(json);
    if (!root)
        return shipment;
    const ShipmentValues in(*root);
    shipment->setShipmentTrackingNumber(in.text(QStringLiteral("shipmentTrackingNumber")));
    shipment->setStatus(in.text(QStringLiteral("status")));
    // The timestamp must be present, but text that is no date gives a null date-time instead of an
    // exception.
    shipment->setShipmentTimestamp(IsoDateTime(in.text(QStringLiteral("shipmentTimestamp"))));
    shipment->setProductCode(in.text(QStringLiteral("productCode")));
    shipment->setDescription(in.text(QStringLiteral("description")));
    readParty(in, QStringLiteral("shipperDetails"), shipment->shipperDetails(), true);
    readParty(in, QStringLiteral("receiverDetails"), shipment->receiverDetails(), false);
    if (const auto weight = in.find(QStringLiteral("totalWeight"))) {
        const double received = in.number(*weight, QStringLiteral("totalWeight"));
        // The received weight is kept as the actual weight and the rounded one becomes the total:
        // 2.6 is stored as 2.6 and 3. Without the member both keep their defaults.
        shipment->setActualWeight(received);
        shipment->setTotalWeight(RoundUpToHalf(received));
    }
    if (const auto unit = in.find(QStringLiteral("unitOfMeasurements")))
        shipment->setUnitOfMeasurements(JsonText(*unit));
    // A reference that is no amount (nor a finite number) declares no value (0).
    if (const auto value = in.find(QStringLiteral("shipperReferences[0].value"))) {
        // The conversion returns 0 for text that is no number, such as "INV-2023-17", so no
        // success flag is needed. "inf" does convert, which is why the next line tests for a
        // finite amount.
        const double amount = QLocale::c().toDouble(JsonText(*value).trimmed());
        shipment->setValue(std::isfinite(amount) ? amount : 0);
    }
    if (const auto pieces = in.find(QStringLiteral("numberOfPieces")))
        shipment->setNumberOfPieces(in.count(*pieces, QStringLiteral("numberOfPieces")));
    readPiece(in, shipment->pieces());
    readEvent(in, shipment->events());
    return shipment;
}

// Null covers text that is no JSON object. An object without a shipment, such as a carrier's
// refusal, still throws from ReadShipment. The text is parsed twice, once for this decision and
// once for the reading.
std::unique_ptr<TShipments> ReadReceivedShipment(const QString& json)
{
    return objectOf(json) ? ReadShipment(json) : nullptr;
}

QStringList ReadShipmentToStringList(const QString& json)
{
    const std::optional<QJsonValue> root = objectOf(json);
    if (!root)
        return {};
    const ShipmentValues in(*root);
    QStringList lines;
    for (const Line& line : Lines) {
        std::optional<QJsonValue> value;
        // The null path must be tested first, since the other branches build a string from it.
        if (!line.path)
            value = in.eventLocation();
        else if (line.optional)
            value = in.find(QLatin1String(line.path));
        else
            value = in.at(QLatin1String(line.path));
        // A member that exists with a null value still gets its line, with nothing after the
        // colon. The longest label has 24 characters, so padding to 25 keeps the colons aligned; a
        // label above 25 would not be cut and would shift its colon.
        if (value)
            lines << QString::fromLatin1(line.label).leftJustified(25) + QStringLiteral(": ") + JsonText(*value);
    }
    return lines;
}

QString GetShipperDetails(const QString& json)
{
    return partyDetails(json, QStringLiteral("shipperDetails"));
}

QString GetConsigneeDetails(const QString& json)
{
    return partyDetails(json, QStringLiteral("receiverDetails"));
}
