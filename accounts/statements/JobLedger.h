#pragma once
// "Job Ledger": every ledger line charged to the chosen jobs, job by job, with debit and credit,
// optionally with the tax of each line and the job's profit ("JOB PROFIT REPORT").
#include "platform/db/ClientDataSet.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QPushButton;
namespace report {
class ClientDataSetPipeline;
class Report;
}

class TJobLedgerForm : public QWidget
{
    Q_OBJECT
public:
    explicit TJobLedgerForm(QWidget* parent = nullptr);
    ~TJobLedgerForm() override;

    QGroupBox* gbJob;            // "Job"
    QComboBox* cmbJobNoFrom;     // the job number as data
    QComboBox* cmbJobNoTo;
    QGroupBox* gbDept;           // "Department"
    QComboBox* lkpDept;          // the department code as data
    QGroupBox* gbDate;           // "Date"
    QDateEdit* deFrom;
    QDateEdit* deTo;
    QCheckBox* chkIncludeTax;    // "Include Tax"
    QCheckBox* chkShowProfit;    // "Show Profit"
    QPushButton* cxbtnExecute;   // "Print"
    QPushButton* cxbtnCancel;    // "Close"

    platform::db::ClientDataSet fdqJobLedger;
    platform::db::ClientDataSet fdqDept;
    std::unique_ptr<report::Report> rptJobLedger;

    void FormShow();
    void cxbtnExecuteClick();
    void gbDeptClick();
    void lkpDeptPropertiesEditValueChanged();
    void cmbJobNoFromPropertiesEditValueChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FilterJobsByDept();
    void ClearJobFilter();
    // The pickers list the jobs the shared job list shows now; each keeps its job when listed.
    void fillPickers();
    std::unique_ptr<report::ClientDataSetPipeline> pipeline_;
};
