#pragma once
// TS_AWBStockForm ("Airway Bill Stock"): one batch of air waybill numbers bought from an airline
// at a time, with its numbers generated from the first one, browsed batch by batch, and the
// numbers no job uses deleted. The rules are the stock sets' of the shipping data module.
#include "app/base/BaseMaster.h"

class QAction;
class QPushButton;

namespace ui {
class DataGrid;
class FieldPanel;
}

class TS_AWBStockForm : public TBaseMasterForm
{
    Q_OBJECT
public:
    explicit TS_AWBStockForm(QWidget* parent = nullptr);
    ~TS_AWBStockForm() override;

    ui::FieldPanel* pnlBatch;
    ui::DataGrid* cxGrid1;
    QPushButton* btnGenerate;
    QPushButton* btnPrint;
    QPushButton* btnFirst;
    QPushButton* btnPrior;
    QPushButton* btnNext;
    QPushButton* btnLast;
    QAction* Delete1;
    QAction* DeleteAll1;

    void FormShow();
    void btnNewClick();
    void btnSaveClick();
    void btnUndoClick();
    void btnDeleteClick();
    void btnFindClick();
    void btnGenerateClick();
    void Delete1Click();
    void DeleteAll1Click();
    void btnPrintClick();
    void dsEntryStateChange();
    // Opens the batch of that key with its numbers.
    void OpenJob(int astKey);

private:
    bool shown_ = false;
};
