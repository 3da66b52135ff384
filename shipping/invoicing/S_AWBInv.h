#pragma once
// TS_AWBInvForm ("Airway Bill Invoice"): enters, saves and cancels air waybill invoices
// (AwbInvoices.h), one invoice at a time, browsed by its key.
#include "shipping/core/AwbInvoices.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace ui {
class DataGrid;
class FieldPanel;
}

class TS_AWBInvForm : public QWidget
{
    Q_OBJECT

public:
    explicit TS_AWBInvForm(QWidget* parent = nullptr);
    ~TS_AWBInvForm() override;

    TdmAWBInvoices invoices;
    ui::FieldPanel* header = nullptr;
    ui::DataGrid* cxgrdAWBinvDet = nullptr;
    QPushButton *btnFirst = nullptr, *btnPrior = nullptr, *btnNext = nullptr, *btnLast = nullptr;
    QPushButton *btnNew = nullptr, *btnEdit = nullptr, *btnSave = nullptr, *btnUndo = nullptr, *btnCancel = nullptr,
                *btnClose = nullptr;
    QPushButton *cxbtnAdd = nullptr, *cxbtnDel = nullptr;
    QLabel* cxlblCancel = nullptr;

    void FormShow();
    void btnSaveClick();
    void btnCancelClick();
    void cxbtnDelClick();
    void dsAWBInvHdrStateChange();

protected:
    void closeEvent(QCloseEvent* event) override;
};
