#pragma once
// TTranDetDForm ("Transaction details"): the sub-lines of one voucher line in a grid over the
// calling voucher screen's own dataset, which keeps and saves them with its voucher; the
// sub-lines of another voucher of the same type can be copied in.
#include "platform/db/ClientDataSet.h"

#include <QDialog>

class QPushButton;

namespace ui {
class DataGrid;
}

class TTranDetDForm : public QDialog {
    Q_OBJECT
public:
    TTranDetDForm(int tranCode, int tranNo, platform::db::ClientDataSet& dataSet, QWidget* parent = nullptr);

    int ATranCode;
    int ATranNo;
    platform::db::ClientDataSet& ADataSet;

    ui::DataGrid* cxGrid;
    QPushButton* btnAdd;
    QPushButton* btnDelete;
    QPushButton* btnCopy;
    QPushButton* btnCancel;
    QPushButton* btnClose;

    void btnAddClick();
    void btnDeleteClick();
    void btnCancelClick();
    void btnCopyClick();
};

// Shows the dialog for the voucher's sub-lines; true when it was closed with "&Close".
bool ShowTranDetDForm(int tranCode, int tranNo, platform::db::ClientDataSet& dataSet);
