#pragma once
// TPrevAllocForm ("Allocations"): the allocations of one voucher line in both directions, those it
// made and those made against it, each with the other voucher's type, number, date, currency and
// rate; only active vouchers are listed.
#include "platform/db/ClientDataSet.h"

#include <QDialog>

class QPushButton;

namespace ui {
class DataGrid;
}

class TPrevAllocForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPrevAllocForm(QWidget* parent = nullptr);
    ~TPrevAllocForm() override;

    // Reads the allocations of the line (TranCode, TranNo, SerialNo) of the account.
    void Open(int TranCode, int TranNo, int SerialNo, const QString& AcCode);

    platform::db::ClientDataSet cdsPrevAlloc;
    ui::DataGrid* grid = nullptr;
    QPushButton* cxBtnClose = nullptr;

    void cxBtnCloseClick();
};

// Shows the viewer modally for the line.
void ShowPreviousAllocations(int TranCode, int TranNo, int SerialNo, const QString& AcCode);
