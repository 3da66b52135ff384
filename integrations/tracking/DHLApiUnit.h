#pragma once
// TDHLApiForm: the parcel carrier's tracking window. It fetches one shipment's tracking record
// for the number in its box and shows it as caption/value rows above the shipment's events
// ("Tab 1"), as labelled lines ("Result") and as the carrier's raw response ("Response"); only the
// "DBA" user reaches the last two. "Create Shipper" and "Create Consignee" open the quick customer
// form pre-filled with a party of the shipment; "OK" hands the shipment back to the screen that
// opened the window.
#include "platform/db/ClientDataSet.h"

#include <QDialog>

#include <memory>

class DHLApiClient;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TShipments;

namespace ui {
class DataGrid;
}

class TDHLApiForm : public QDialog
{
    Q_OBJECT
public:
    // Reads the carrier settings of the signed-in company.
    explicit TDHLApiForm(QWidget* parent = nullptr);

    QLineEdit* edtTrackingNo;
    QPushButton *btnExecute, *btnPrint, *btnShipper, *btnConsignee, *btnOK, *btnCancel;
    QTabWidget* PageControl;
    QWidget *tabGrids, *tabResult, *tabResponse;
    ui::DataGrid *grdShipment, *grdEvents;
    QPlainTextEdit *memResult, *memResponse;
    platform::db::ClientDataSet fdmShipment, fdmEvents;

    // The shipper, consignee and cancel buttons show only when the caller may apply the result.
    void SetMayApply(bool mayApply);
    // Fetches the number in the box; nothing for an empty box.
    void btnExecuteClick();
    void btnPrintClick();
    void btnShipperClick();
    void btnConsigneeClick();
    // A fetch is waiting for the carrier's answer.
    bool Busy() const;
    // The shipment the raw response holds, for the caller; null when it holds none.
    std::unique_ptr<TShipments> ReceivedShipment() const;

private:
    void responseReceived(int httpStatus, const QByteArray& body);
    void appendResponse(const QString& text);
    void createCustomer(const QString& party);

    DHLApiClient* client_;
};

// The tracking window owned by the owner, modally; it fetches at once for a number. The shipment
// of the response when the user closed the window with "OK" and a shipment was received, else
// null.
std::unique_ptr<TShipments> ShowDHLTracking(QWidget* owner, const QString& trackingNo, bool mayApply);
