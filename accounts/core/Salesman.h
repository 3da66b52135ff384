#pragma once
// TSalesmanForm ("Salesman"): the salesmen with the customers each one looks after. The customer
// list is written with the salesman's save, and can be rebuilt for every salesman from the last
// invoice of each customer.
#include "accounts/core/SmallMaster.h"

#include <memory>

class QAction;
class TSalesmanCustomerReport;

class TSalesmanForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TSalesmanForm(QWidget* parent = nullptr);
    ~TSalesmanForm() override;

    ui::DataGrid* grdCustomers;
    QPushButton* btnAddCustomer;
    QPushButton* btnDeleteCustomer;
    QPushButton* btnRecreate;
    QPushButton* btnPrint;
    QAction* actPrintAll;
    QAction* actPrintSelected;

    void btnSaveClick();
    void btnRecreateClick();
    // The salesmen's customer lists: every salesman's, or the current one's alone.
    void PrintCustomers(bool selectedOnly);

private:
    std::unique_ptr<TSalesmanCustomerReport> report_;
};
