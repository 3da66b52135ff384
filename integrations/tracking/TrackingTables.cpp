/*
 * Defines the fields of two in-memory tables and fills them from a parsed tracking response. Each
 * table must be created before it is filled, and it may then be filled repeatedly, since filling
 * starts by emptying it. A Filling guard brackets each fill: its constructor switches the controls
 * off and clears the rows, and its destructor tidies up whether the fill ends normally or by an
 * exception. Missing parts are reported by throwing from small helpers, which leaves the rows
 * posted before that point in place.
 */
#include "integrations/tracking/TrackingTables.h"

#include "app/base/Exceptions.h"
#include "app/shared/Rounding.h"
#include "integrations/tracking/DHLRootUnit.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DateFormat.h"

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

// The reference points into the root, so the root must outlive its use.
const DHLRootUnit::TShipments& firstShipment(const DHLRootUnit::TRoot& root)
{
    if (root.Shipments.empty())
        throw EZnException(QStringLiteral("The response holds no shipment."));
    return root.Shipments.front();
}

// Gives access to an optional part or throws with the given words in the message. The result
// refers to the caller's optional and is valid no longer than that.
template <typename T>
const T& present(const std::optional<T>& value, const QString& what)
{
    if (!value)
        throw EZnException(QStringLiteral("The shipment has no %1.").arg(what));
    return *value;
}

QString dateText(const QDateTime& at)
{
    return at.isValid() ? at.date().toString(platform::db::DateDisplayFormat()) : QString();
}

QString numberText(double value)
{
    // Fifteen significant digits hide the binary remainder of a double, and the 'g' format drops
    // trailing zeros: 2.01 shows as "2.01" and 2.0 as "2".
    return QString::number(value, 'g', 15);
}

// Filling shows once, at the end, and leaves the table on its first row also when it fails.
class Filling
{
public:
    explicit Filling(ClientDataSet& table) : table_(table)
    {
        table_.DisableControls();
        table_.EmptyDataSet();
    }
    ~Filling()
    {
        // An exception between Append and Post leaves a row under edit; it is discarded, while
        // rows already posted stay.
        if (table_.State() != platform::db::DataSetState::Browse)
            table_.Cancel();
        // The move to the first row comes before the controls are switched on again, so they do
        // not follow the cursor there.
        table_.First();
        table_.EnableControls();
    }
    // A copy would run the destructor a second time and switch the controls on once more than they
    // were switched off.
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;

private:
    ClientDataSet& table_;
};

void appendRow(ClientDataSet& table, const QString& caption, const QString& value)
{
    table.Append();
    table.FieldByName(QStringLiteral("item_caption")).SetValue(caption);
    table.FieldByName(QStringLiteral("item_description")).SetValue(value);
    table.Post();
}

} // namespace

void CreateShipmentTable(ClientDataSet& fdmShipment)
{
    fdmShipment.AddField(QStringLiteral("item_caption"), FieldType::String, 25);
    fdmShipment.AddField(QStringLiteral("item_description"), FieldType::String, 250);
    fdmShipment.CreateDataSet();
}

void CreateEventTable(ClientDataSet& fdmEvents)
{
    fdmEvents.AddField(QStringLiteral("event_date"), FieldType::Date);
    fdmEvents.AddField(QStringLiteral("event_time"), FieldType::String, 15);
    fdmEvents.AddField(QStringLiteral("event_type"), FieldType::String, 2);
    fdmEvents.AddField(QStringLiteral("event_description"), FieldType::String, 250);
    fdmEvents.AddField(QStringLiteral("event_service_area"), FieldType::String, 20);
    fdmEvents.CreateDataSet();
}

void FillShipmentTable(ClientDataSet& fdmShipment, const DHLRootUnit::TRoot& root)
{
    // The guard comes before the shipment lookup, so a response without a shipment still empties
    // the table instead of leaving the previous shipment's rows.
    const Filling filling(fdmShipment);
    const DHLRootUnit::TShipments& shipment = firstShipment(root);
    appendRow(fdmShipment, QStringLiteral("Tracking No"), shipment.ShipmentTrackingNumber);
    appendRow(fdmShipment, QStringLiteral("Status"), shipment.Status);
    appendRow(fdmShipment, QStringLiteral("Date"), dateText(shipment.ShipmentTimestamp));
    appendRow(fdmShipment, QStringLiteral("Description"), shipment.Description);
    const auto party = [&fdmShipment](const QString& caption, const std::optional<DHLRootUnit::TPartyDetails>& details,
                                      const QString& what) {
        // This call also checks that the details exist; the next statement dereferences them and
        // must stay after it. When the address is missing, the party's name row has already been
        // posted.
        appendRow(fdmShipment, caption, present(details, what).Name);
        const DHLRootUnit::TPostalAddress& address = present(details->PostalAddress, what + QStringLiteral(" address"));
        // The place row has an empty caption because it continues the name row above it.
        appendRow(fdmShipment, QString(), address.CityName + QStringLiteral(", ") + address.CountyName);
    };
    party(QStringLiteral("Shipper"), shipment.ShipperDetails, QStringLiteral("shipper"));
    party(QStringLiteral("Receiver"), shipment.ReceiverDetails, QStringLiteral("receiver"));
    // The received total weight is shown as the actual weight, and the total row shows it rounded:
    // 2.6 gives "2.6" and "3".
    appendRow(fdmShipment, QStringLiteral("Actual Weight"), numberText(shipment.TotalWeight));
    appendRow(fdmShipment, QStringLiteral("Total Weight"), numberText(RoundUpToHalf(shipment.TotalWeight)));
    appendRow(fdmShipment, QStringLiteral("Unit of Measurement"), shipment.UnitOfMeasurements);
    appendRow(fdmShipment, QStringLiteral("No of Pieces"), QString::number(shipment.NumberOfPieces));
    appendRow(fdmShipment, QStringLiteral("Estimated Delivery"), dateText(shipment.EstimatedDeliveryDate));
}

void FillEventTable(ClientDataSet& fdmEvents, const DHLRootUnit::TRoot& root)
{
    const Filling filling(fdmEvents);
    for (const DHLRootUnit::TEvents& event : firstShipment(root).Events) {
        // Checked before Append, so a failing event adds no row and the events before it remain.
        // It also guards the front() call below, which must not be made on an empty list.
        if (event.ServiceArea.empty())
            throw EZnException(QStringLiteral("An event of the shipment has no service area."));
        fdmEvents.Append();
        // An invalid date is stored as a null variant, so the date field stays without a value.
        fdmEvents.FieldByName(QStringLiteral("event_date")).SetValue(event.Date.isValid() ? QVariant(event.Date.date()) : QVariant());
        fdmEvents.FieldByName(QStringLiteral("event_time")).SetValue(event.Time);
        fdmEvents.FieldByName(QStringLiteral("event_type")).SetValue(event.TypeCode);
        fdmEvents.FieldByName(QStringLiteral("event_description")).SetValue(event.Description);
        fdmEvents.FieldByName(QStringLiteral("event_service_area")).SetValue(event.ServiceArea.front().Description);
        fdmEvents.Post();
    }
}
