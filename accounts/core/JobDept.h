#pragma once
// TJobDeptForm ("Job"): the job register of the departments. A job's details, its budget per
// income or expense account against the actual postings (recalculated from the vouchers at every
// save), and, in the inventory edition, its order details. The rules are the job sets' of the
// accounting data module (JobSets.h).
#include "app/base/BaseMaster.h"

#include <memory>

class QTabWidget;
class TJobDetailsReport;
class QPushButton;

namespace ui {
class DataGrid;
class FieldPanel;
}

class TJobDeptForm : public TBaseMasterForm
{
    Q_OBJECT
public:
    explicit TJobDeptForm(QWidget* parent = nullptr);
    ~TJobDeptForm() override;

    QTabWidget* pcJob;
    ui::FieldPanel* pnlDetails;
    ui::FieldPanel* pnlOrder;
    ui::DataGrid* grdBudget;
    ui::DataGrid* grdJobs;
    QPushButton* btnAddBudget;
    QPushButton* btnDeleteBudget;
    QPushButton* btnRecalculate;
    QPushButton* btnPrint;
    platform::db::ClientDataSet cdsDeptL;      // departments
    platform::db::ClientDataSet cdsCustomerL;  // customers
    platform::db::ClientDataSet cdsPLAcL;      // profit-and-loss accounts by name

    void btnNewClick();
    void btnEditClick();
    void btnSaveClick();
    void btnFindClick();
    void btnRecalculateClick();
    // The job's budget recalculated and written, then the report "JOB DETAILS".
    void btnPrintClick();
    void dsEntryStateChange();

private:
    void setJobNoReadOnly(bool readOnly);

    std::unique_ptr<TJobDetailsReport> report_;
};
