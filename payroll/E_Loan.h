#pragma once
// TE_LoanForm ("Loans"): an employee's loan, its monthly instalments and the journal that pays it
// out. The master screen's Delete is "&Cancel" and cancels the loan, which then refuses further
// edits; its instalments and journal stay. The rules and the save are the loan sets'
// (LoanSets.h); the screen binds them and sets its buttons.
#include "app/base/BaseMaster.h"
#include "payroll/LoanReports.h"
#include "payroll/LoanSets.h"

class QLabel;
namespace ui {
class DataGrid;
class FieldPanel;
} // namespace ui

class TE_LoanForm : public TBaseMasterForm
{
    Q_OBJECT

public:
    explicit TE_LoanForm(QWidget* parent = nullptr);
    ~TE_LoanForm() override;

    TLoanSets sets;
    TLoanReports reports;
    ui::FieldPanel* pnlLoan;
    ui::DataGrid* grdInstalments;
    ui::DataGrid* grdLoans;
    QPushButton* cxBtnApply;
    QPushButton* cxBtnRecalc;
    QPushButton* cxBtnGetBalance;
    QPushButton* btnPrint;
    QLabel* lblStatus;
    QLabel* lblPaidCaption;
    QLabel* lblPaid;
    QLabel* lblBalanceCaption;
    QLabel* lblBalance;

    void FormCreate();
    void btnNewClick();
    void btnSaveClick();
    void btnDeleteClick();
    void btnUndoClick();
    void btnPrintClick();
    void cxBtnApplyClick();
    void cxBtnRecalcClick();
    void cxBtnGetBalanceClick();
    void dsEntryDataChange();
    void dsEntryStateChange();
    void ShowLoanPaidAndBalance();
    void SetLoanDisplayFormats();

private:
    // A refused save leaves the loan in edit with the user's entry.
    void keepEditing();
};
