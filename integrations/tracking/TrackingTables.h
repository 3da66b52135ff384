#pragma once
// The tracking window's two memory tables: the caption/value rows of the shipment (fdmShipment)
// and its events (fdmEvents), filled from the response's first shipment. A shipment without a
// party or address, or an event without a service area, fails the filling (EZnException) with
// the rows filled so far kept.
namespace platform::db {
class ClientDataSet;
}
namespace DHLRootUnit {
struct TRoot;
}

// The fields, then the empty table.
void CreateShipmentTable(platform::db::ClientDataSet& fdmShipment);
void CreateEventTable(platform::db::ClientDataSet& fdmEvents);
// Both emptied, then filled in order; each is left on its first row.
void FillShipmentTable(platform::db::ClientDataSet& fdmShipment, const DHLRootUnit::TRoot& root);
void FillEventTable(platform::db::ClientDataSet& fdmEvents, const DHLRootUnit::TRoot& root);
