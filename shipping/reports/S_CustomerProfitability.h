#pragma once
// TS_CustomerProfitabilityForm ("Customer Profitability"): per customer of the invoiced jobs, what
// the jobs' vouchers of a range brought in and cost, and the profit between them.
#include "platform/db/ClientDataSet.h"
#include "shipping/jobs/S_BaseRptDlg.h"

#include <memory>

namespace report {
class ClientDataSetPipeline;
class Report;
}
namespace ui {
class DateEditor;
}

class TS_CustomerProfitabilityForm : public TS_BaseRptDlgForm
{
    Q_OBJECT
public:
    explicit TS_CustomerProfitabilityForm(QWidget* parent = nullptr);
    ~TS_CustomerProfitabilityForm() override;

    ui::DateEditor* cxFromDate;
    ui::DateEditor* cxToDate;
    platform::db::ClientDataSet fdqCustProfit;
    std::unique_ptr<report::Report> rptCustProfit;

    void cxbtnExecuteClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<report::ClientDataSetPipeline> pipeline_;
};
