#pragma once
// TS_JobBuySellForm ("Buying & Selling"): the jobs dated in a period with the estimated buying
// and selling of their charge lines, the profit between them and their last invoice.
#include "platform/db/ClientDataSet.h"
#include "shipping/jobs/S_BaseRptDlg.h"

#include <memory>

class QComboBox;
namespace report {
class ClientDataSetPipeline;
class Report;
}
namespace ui {
class DateEditor;
}

class TS_JobBuySellForm : public TS_BaseRptDlgForm
{
    Q_OBJECT
public:
    explicit TS_JobBuySellForm(QWidget* parent = nullptr);
    ~TS_JobBuySellForm() override;

    ui::DateEditor* cxFromDate;
    ui::DateEditor* cxToDate;
    QComboBox* cxLkpCbDepartment;  // the first item: every department
    QComboBox* cxLkpCbAgent;       // the first item: every agent

    platform::db::ClientDataSet cdsJobProfit;
    std::unique_ptr<report::Report> rptJobProfit1;

    void FormCreate();
    void cxbtnExecuteClick();

private:
    std::unique_ptr<report::ClientDataSetPipeline> pipeline_;
};
