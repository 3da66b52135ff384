#pragma once
// What the shipping screens ask of the outside services and desk tools: the parcel carrier's
// tracking window, the attachments of a record, quick reminders and the web map of an address.
// The attachments are the program's own window; until an installation plugs the others in, each
// refuses with a message saying it is not available and none ever pretends to have worked. The spreadsheet exchange is the accounting
// core's (accounts/core/SpreadsheetExchange.h).
#include <QDate>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

// A party of a carrier shipment.
class TShipmentParty
{
public:
    const QString& name() const { return Fname; }
    void setName(const QString& name) { Fname = name; }

private:
    QString Fname;
};

// One carrier shipment read from a tracking response.
class TShipments
{
public:
    const QString& shipmentTrackingNumber() const { return FshipmentTrackingNumber; }
    const TShipmentParty& shipperDetails() const { return FshipperDetails; }
    const TShipmentParty& receiverDetails() const { return FreceiverDetails; }
    const QString& description() const { return Fdescription; }
    int numberOfPieces() const { return FnumberOfPieces; }
    double ActualWeight() const { return FActualWeight; }  // gross weight
    double totalWeight() const { return FtotalWeight; }    // chargeable weight
    double value() const { return Fvalue; }                // declared value

    void setShipmentTrackingNumber(const QString& number) { FshipmentTrackingNumber = number; }
    TShipmentParty& shipperDetails() { return FshipperDetails; }
    TShipmentParty& receiverDetails() { return FreceiverDetails; }
    void setDescription(const QString& text) { Fdescription = text; }
    void setNumberOfPieces(int pieces) { FnumberOfPieces = pieces; }
    void setActualWeight(double weight) { FActualWeight = weight; }
    void setTotalWeight(double weight) { FtotalWeight = weight; }
    void setValue(double amount) { Fvalue = amount; }

private:
    QString FshipmentTrackingNumber;
    TShipmentParty FshipperDetails, FreceiverDetails;
    QString Fdescription;
    int FnumberOfPieces = 0;
    double FActualWeight = 0, FtotalWeight = 0, Fvalue = 0;
};

// The owner numbers under which the job screens file their attachments (with the job key).
namespace document_owner {
inline constexpr int SeaImportJob = 70;
inline constexpr int SeaExportJob = 72;
inline constexpr int AirImportJob = 75;
inline constexpr int AirExportJob = 77;
inline constexpr int MiscJob = 78;
} // namespace document_owner

struct IntegrationServices
{
    // The carrier tracking window (it fetches at once for a number); the shipment read when the
    // user closed it with OK, else null. The shipper, consignee and cancel buttons only when the
    // caller may apply the result.
    std::function<std::unique_ptr<TShipments>(QWidget* owner, const QString& trackingNo, bool mayApply)> ShowDHLTracking;
    // The attachments kept under the owner number and record key, modally; account code empty
    // from job screens.
    std::function<void(int ownerNo, int recordKey, const QString& acCode, QWidget* owner)> ShowTransactionDocuments;
    // Asks for a reminder modally and stores it; a date in the past becomes today.
    std::function<void(const QString& description, const QString& remarks, const QString& package, int voucherNo,
                       int tranNo, int tranCode, const QDate& reminderDate)>
        ShowQuickReminder;
};

// The services in effect; an installation or a test replaces single members.
IntegrationServices& integrationServices();
// Back to the default services.
void resetIntegrationServices();

// The web map of the address in a main-window tab, through the party master's map service;
// nothing for an empty address.
void ShowGoogleMap(const QString& name, const QString& address, QWidget* sender);
