#pragma once
// TS_DeliveryForm ("Delivery"): the delivery of each house of one job. Opening it prepares one
// S_DELIVERY row per house from the job (a row not yet delivered takes the house's current
// consignee, goods, pieces and weight); the user plans date, location, contact and delivery
// person. The result (delivered, when, by whom, the signature) comes from the mobile delivery
// side and is only shown: a delivered row cannot be changed here.
#include "platform/db/ClientDataSet.h"

#include <QDialog>

class QPushButton;

namespace ui {
class DataGrid;
class DbNavigator;
}

class TS_DeliveryForm : public QDialog
{
    Q_OBJECT

public:
    explicit TS_DeliveryForm(QWidget* parent = nullptr);

    platform::db::ClientDataSet fdqDelivery;  // the job's delivery rows, changes held until Save
    platform::db::ClientDataSet fdQuery;      // the job's houses
    platform::db::ClientDataSet fdqUser;      // the shipping users who deliver
    ui::DataGrid* grdDelivery;
    ui::DbNavigator* navigator;
    QPushButton *btnSave, *btnUndo, *CloseBtn, *btnRefresh, *btnShowLocation;

    // Prepares the job's rows from its houses; a job type of no family prepares none.
    void PrepareRows(int jobKey, const QString& jobType);
    void btnSaveClick();
    void btnUndoClick();
    void btnRefreshClick();
    void CloseBtnClick();
    void btnShowLocationClick();

private:
    void setDirty(bool dirty);
    int jobKey_ = 0;
};

// The delivery screen of the job, modally.
void ShowDelivery(int Job_Key, const QString& Job_Type);
