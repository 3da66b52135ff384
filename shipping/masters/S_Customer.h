#pragma once
// TS_CustomerForm ("Customers"): the shipping customers (shippers, consignees, notify parties)
// with their alternate address, the "Booking Party" that also makes one an accounts customer,
// and the options to take over the accounts' customers, export and import.
#include "app/base/BaseMaster.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace ui {
class DataGrid;
class FieldPanel;
}

class TS_CustomerForm : public TBaseMasterForm
{
    Q_OBJECT
public:
    explicit TS_CustomerForm(QWidget* parent = nullptr);
    ~TS_CustomerForm() override;

    QTabWidget* pgMain;
    ui::FieldPanel* pnlAddress;   // name, address and telephones
    ui::FieldPanel* pnlContact;   // e-mails, business number, operation and type
    ui::FieldPanel* pnlAltAddress;
    ui::DataGrid* cxGrid1;
    QCheckBox* cbCustomer;  // "Booking Party"
    QLabel* lblBookingNote;
    QPushButton* btnOptions;

    void FormShow();
    void btnNewClick();
    void btnEditClick();
    void btnSaveClick();
    void btnUndoClick();
    void dsEntryStateChange();
    void UpdateAppendfromCustomerList1Click();
    void N2Click();
    void Import1Click();
    // The customers with the list's visible columns as text under their field names; the path's
    // extension becomes ".xlsx". Returns the file written.
    QString ExportCustomers(const QString& fileName);
    // Appends the rows of a workbook whose CUSTNAME no customer has, with the list's visible
    // columns; they are written with the next save. The number appended.
    int ImportCustomers(const QString& fileName);
    // The grid layout file of the list.
    static QString LayoutFile();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Runs the save's checks and writes; false when the checks refused (their list was shown).
    bool saveCustomer();
    // Shows "Booking Party" (unticked) to those who may also make accounts customers.
    void showBookingParty();
    bool bookingPartyShown_ = false;
};
