#pragma once
// TS_JobProfitForm ("Job Profit"): what invoiced jobs earned from the posted accounts, income
// from their invoices, cash memos and credit notes and expense from every other line booked to
// them, printed customer-wise, date-wise, job-wise or ungrouped.
#include "platform/db/ClientDataSet.h"
#include "shipping/jobs/S_BaseRptDlg.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QRadioButton;
namespace report {
class ClientDataSetPipeline;
class Report;
}
namespace ui {
class DateEditor;
}

class TS_JobProfitForm : public TS_BaseRptDlgForm
{
    Q_OBJECT
public:
    explicit TS_JobProfitForm(QWidget* parent = nullptr);
    ~TS_JobProfitForm() override;

    ui::DateEditor* cxFromDate;
    ui::DateEditor* cxToDate;
    QRadioButton* rbJobDate;
    QRadioButton* rbTransactionDate;  // rgDateType
    QCheckBox* cbJobType;
    QCheckBox* cbSalesman;
    QCheckBox* cbCustomer;
    QComboBox* cxLkpJobType;
    QComboBox* cxLkpSalesman;
    QComboBox* cxLkpCustomer;
    QRadioButton* rbCustomerWise;
    QRadioButton* rbDateWise;
    QRadioButton* rbJobWise;  // cxRgSortOption
    QCheckBox* cbNoGrouping;

    platform::db::ClientDataSet fdqJobProfit;
    platform::db::ClientDataSet fdqJobType, fdqSalesman, fdqCustomer;
    // rptJobProfit1 (customer-wise), 2 (no grouping), 3 (job-wise), 4 (date-wise).
    std::unique_ptr<report::Report> rptJobProfit[4];

    void FormShow();
    void cxbtnExecuteClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<report::ClientDataSetPipeline> pipeline_;
};
