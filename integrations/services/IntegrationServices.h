#pragma once
// What the shipping screens ask of the outside services and desk tools: the parcel carrier's
// tracking window, the attachments of a record, quick reminders and the web map of an address.
// The attachments are the program's own window and the program installs its carrier tracking
// window (integrations/tracking); until an installation plugs the others in, each refuses with a
// message saying it is not available and none ever pretends to have worked. The spreadsheet
// exchange is the accounting core's (accounts/core/SpreadsheetExchange.h).
#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

// The postal address of a shipment party.
class TpostalAddress
{
public:
    const QString& postalCode() const { return FpostalCode; }
    const QString& countryCode() const { return FcountryCode; }
    const QString& cityName() const { return FcityName; }
    const QString& countyName() const { return FcountyName; }

    void setPostalCode(const QString& code) { FpostalCode = code; }
    void setCountryCode(const QString& code) { FcountryCode = code; }
    void setCityName(const QString& name) { FcityName = name; }
    void setCountyName(const QString& name) { FcountyName = name; }

private:
    QString FpostalCode, FcountryCode, FcityName, FcountyName;
};

// A party of a carrier shipment: its name, address and first service area.
class TCustomer
{
public:
    const QString& name() const { return Fname; }
    const TpostalAddress& postalAddress() const { return FpostalAddress; }
    const QString& code() const { return Fcode; }                  // service area
    const QString& description() const { return Fdescription; }    // service area
    const QString& facilityCode() const { return FfacilityCode; }

    void setName(const QString& name) { Fname = name; }
    TpostalAddress& postalAddress() { return FpostalAddress; }
    void setCode(const QString& code) { Fcode = code; }
    void setDescription(const QString& text) { Fdescription = text; }

private:
    QString Fname;
    TpostalAddress FpostalAddress;
    QString Fcode, Fdescription, FfacilityCode;
};

// The first piece of a carrier shipment.
class TPieces
{
public:
    double length() const { return Flength; }
    double width() const { return Fwidth; }
    double height() const { return Fheight; }
    double dimensionalWeight() const { return FdimensionalWeight; }
    double actualWeight() const { return FactualWeight; }
    double weight() const { return Fweight; }
    const QString& description() const { return Fdescription; }
    int number() const { return Fnumber; }

    void setLength(double value) { Flength = value; }
    void setWidth(double value) { Fwidth = value; }
    void setHeight(double value) { Fheight = value; }
    void setDimensionalWeight(double value) { FdimensionalWeight = value; }
    void setActualWeight(double value) { FactualWeight = value; }
    void setWeight(double value) { Fweight = value; }
    void setDescription(const QString& text) { Fdescription = text; }

private:
    double Flength = 0, Fwidth = 0, FdimensionalWeight = 0, FactualWeight = 0;
    QString Fdescription;
    int Fnumber = 0;
    double Fweight = 0, Fheight = 0;
};

// The first tracking event of a carrier shipment, its date and time as the carrier wrote them.
class TEvents
{
public:
    const QString& location() const { return Flocation; }
    const QString& etime() const { return Fetime; }
    const QString& edate() const { return Fedate; }
    const QString& description() const { return Fdescription; }
    const QString& signedby() const { return Fsignedby; }

    void setLocation(const QString& text) { Flocation = text; }
    void setEtime(const QString& text) { Fetime = text; }
    void setEdate(const QString& text) { Fedate = text; }
    void setDescription(const QString& text) { Fdescription = text; }
    void setSignedby(const QString& text) { Fsignedby = text; }

private:
    QString Flocation, Fetime, Fedate, Fdescription, Fsignedby;
};

// One carrier shipment read from a tracking response.
class TShipments
{
public:
    const QString& shipmentTrackingNumber() const { return FshipmentTrackingNumber; }
    const TCustomer& shipperDetails() const { return FshipperDetails; }
    const TCustomer& receiverDetails() const { return FreceiverDetails; }
    const QString& description() const { return Fdescription; }
    int numberOfPieces() const { return FnumberOfPieces; }
    double ActualWeight() const { return FActualWeight; }  // gross weight
    double totalWeight() const { return FtotalWeight; }    // chargeable weight
    double value() const { return Fvalue; }                // declared value
    const QString& productCode() const { return FproductCode; }
    const QString& status() const { return Fstatus; }
    const QString& unitOfMeasurements() const { return FunitOfMeasurements; }
    const QDateTime& shipmentTimestamp() const { return FshipmentTimestamp; }
    const TPieces& pieces() const { return Fpieces; }
    const TEvents& events() const { return Fevents; }

    void setShipmentTrackingNumber(const QString& number) { FshipmentTrackingNumber = number; }
    TCustomer& shipperDetails() { return FshipperDetails; }
    TCustomer& receiverDetails() { return FreceiverDetails; }
    void setDescription(const QString& text) { Fdescription = text; }
    void setNumberOfPieces(int pieces) { FnumberOfPieces = pieces; }
    void setActualWeight(double weight) { FActualWeight = weight; }
    void setTotalWeight(double weight) { FtotalWeight = weight; }
    void setValue(double amount) { Fvalue = amount; }
    void setProductCode(const QString& code) { FproductCode = code; }
    void setStatus(const QString& text) { Fstatus = text; }
    void setUnitOfMeasurements(const QString& text) { FunitOfMeasurements = text; }
    void setShipmentTimestamp(const QDateTime& at) { FshipmentTimestamp = at; }
    TPieces& pieces() { return Fpieces; }
    TEvents& events() { return Fevents; }

private:
    double FtotalWeight = 0, FActualWeight = 0;
    QString FproductCode, Fstatus, FshipmentTrackingNumber;
    TCustomer FshipperDetails;
    QString Fdescription, FunitOfMeasurements;
    double Fvalue = 0;
    int FnumberOfPieces = 0;
    QDateTime FshipmentTimestamp;
    TCustomer FreceiverDetails;
    TPieces Fpieces;
    TEvents Fevents;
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
    // The attachments of the voucher and, with a job number, of the job too, modally.
    std::function<void(int tranCode, int tranNo, const QString& acCode, const QString& jobNo, QWidget* owner)>
        ShowTransactionOrJobDocuments;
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
