#pragma once
// The carrier's tracking response as objects, as far as the tracking window's grids show it.
// Each property reads the JSON member of its name with the first letter in lower case
// (ShipmentTrackingNumber from "shipmentTrackingNumber"); a member that is absent leaves its
// default, a party or address that is absent stays unset. Date-times are read from their ISO 8601
// text as written, without conversion to local time.
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace DHLRootUnit {

struct TServiceArea
{
    QString Code, Description, FacilityCode;
};

struct TPostalAddress
{
    QString CityName, CountryCode, CountyName;
};

// The shipper's and the receiver's details have the same members.
struct TPartyDetails
{
    QString Name;
    std::optional<TPostalAddress> PostalAddress;
    std::vector<TServiceArea> ServiceArea;
};
using TShipperDetails = TPartyDetails;
using TReceiverDetails = TPartyDetails;

struct TEvents
{
    QDateTime Date;
    QString Description;
    std::vector<TServiceArea> ServiceArea;
    QString SignedBy, Time, TypeCode;
};

struct TShipments
{
    QString Description;
    QDateTime EstimatedDeliveryDate;
    std::vector<TEvents> Events;
    int NumberOfPieces = 0;
    QString ProductCode;
    std::optional<TReceiverDetails> ReceiverDetails;
    QDateTime ShipmentTimestamp;
    QString ShipmentTrackingNumber;
    std::optional<TShipperDetails> ShipperDetails;
    QString Status;
    double TotalWeight = 0;
    QString UnitOfMeasurements;
};

struct TRoot
{
    std::vector<TShipments> Shipments;

    // Empty text and null give an empty root, and so does an array (it holds no shipments);
    // anything else that is no JSON object fails with "The input value is not a valid Object".
    static TRoot FromJson(const QString& json);
};

} // namespace DHLRootUnit
