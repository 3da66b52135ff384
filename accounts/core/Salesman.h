#pragma once
// TSalesmanForm ("Salesman"): the salesmen with the customers each one looks after. The customer
// list is written with the salesman's save, and can be rebuilt for every salesman from the last
// invoice of each customer.
#include "accounts/core/SmallMaster.h"

class TSalesmanForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TSalesmanForm(QWidget* parent = nullptr);

    ui::DataGrid* grdCustomers;
    QPushButton* btnAddCustomer;
    QPushButton* btnDeleteCustomer;
    QPushButton* btnRecreate;

    void btnSaveClick();
    void btnRecreateClick();
};
