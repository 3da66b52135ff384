#pragma once
// TS_CostAllocationForm ("Cost Allocation"): lists the unallocated buying charges of open jobs,
// for one creditor or all, lets the user tick the ones a supplier's invoice covers and posts them
// as one purchase voucher of that creditor (CostAllocation.h). TS_GetCostAllocDetailsForm ("Post
// Cost Allocation") asks for the supplier's invoice number, date and narration first.
#include "shipping/core/CostAllocation.h"

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace ui {
class DataGrid;
}

class TS_GetCostAllocDetailsForm : public QDialog
{
    Q_OBJECT

public:
    TS_GetCostAllocDetailsForm(CostAllocation& charges, QWidget* parent = nullptr);

    QLineEdit* edtInvNo = nullptr;
    QDateEdit* edtInvDate = nullptr;
    QPlainTextEdit* edtNarration = nullptr;
    ui::DataGrid* grdSelected = nullptr;  // the ticked charges only
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    void btnOkClick();

private:
    CostAllocation& charges_;
    platform::db::ClientDataSet ticked_;  // a second cursor over the screen's list
};

class TS_CostAllocationForm : public QWidget
{
    Q_OBJECT

public:
    explicit TS_CostAllocationForm(QWidget* parent = nullptr);
    ~TS_CostAllocationForm() override;

    CostAllocation charges;
    QDateEdit* edtDate = nullptr;
    QCheckBox* cmbCreditor = nullptr;   // "Creditor Account": the list of one creditor
    QComboBox* lkpCreditorAc = nullptr;  // data: AC_CODE
    QPushButton* btnFetch = nullptr;
    QMenu* fetchMenu = nullptr;
    QPushButton* btnPost = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnClose = nullptr;
    QCheckBox* cbSelect1 = nullptr;
    ui::DataGrid* GridCharges = nullptr;

    void FormShow();
    // "All Jobs" for an empty job type.
    void FetchCharges(const QString& jobType);
    void btnPostClick();
    void btnPrintClick();
    void btnExportClick();
    // Writes the list as an .xlsx workbook beside the name chosen; the file written.
    QString ExportTo(const QString& fileName);
    // Shows the details dialog; true when it closed with Post.
    bool ShowCostAllocDetails();
    void SelectAll(bool ticked);
    QString Creditor() const;

private:
    void creditorFilterChanged();
    void followList();

    QString lastJobType_;
};
