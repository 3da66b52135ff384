#pragma once
// TCurrencyForm ("Currency"): the currencies with their history of rates. The current rate of
// a currency follows the last row of its rates; today's rate can be taken from the rate service.
#include "accounts/core/SmallMaster.h"

class QLabel;

class TCurrencyForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TCurrencyForm(QWidget* parent = nullptr);

    ui::DataGrid* grdRates;
    QPushButton* btnAddRate;
    QPushButton* btnDeleteRate;
    QPushButton* btnUpdateSelected;
    QPushButton* btnUpdateAll;
    QLabel* lblGettingRate;

    void btnSaveClick();
    void btnDeleteRateClick();
    // Takes today's rate of the current currency, or of it and every one after it.
    void UpdateRates(bool all);

private:
    // False after the failure was reported.
    bool updateCurrent();
};
