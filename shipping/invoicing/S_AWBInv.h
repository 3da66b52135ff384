#pragma once
// TS_AWBInvForm ("Airway Bill Invoice"): enters, saves, cancels and prints air waybill invoices
// (AwbInvoices.h), one invoice at a time, browsed by its key. The job, the party, the stock
// numbers and the destination airports of the lines are picked with the search window.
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
                *btnSearch = nullptr, *btnPrint = nullptr, *btnClose = nullptr;
    QPushButton *btnSearchJob = nullptr;
    QPushButton *cxbtnAdd = nullptr, *cxbtnDel = nullptr;
    QLabel* cxlblCancel = nullptr;

    void FormShow();
    void btnSaveClick();
    void btnCancelClick();
    // The invoice as its voucher print, through the shipping report module.
    void btnPrintClick();
    void cxbtnDelClick();
    void dsAWBInvHdrStateChange();
    // The searches; each writes what was picked, nothing when the search was left.
    void btnSearchClick();
    void btnSearchJobClick();
    void cxDBButtonEdit1PropertiesButtonClick();
    void MAWB_NOButtonClick();
    void DEST_PORTCODEButtonClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void putIntoLine(const char* field, const QString& value);
    void refreshAmounts();
};
