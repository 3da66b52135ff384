#pragma once
// TS_DailySalesRptDlgForm ("Daily Sales Report"): the active shipping invoices, notes and cash
// memos of a period by job type (summary), or the invoices and cash memos with their lines
// (detail, the dialog's own report).
#include "shipping/jobs/S_BaseRptDlg.h"
#include "platform/db/ClientDataSet.h"

#include <memory>
#include <vector>

class QRadioButton;
namespace report {
class DataPipeline;
class Report;
}
namespace ui {
class DateEditor;
}

class TS_DailySalesRptDlgForm : public TS_BaseRptDlgForm
{
    Q_OBJECT
public:
    explicit TS_DailySalesRptDlgForm(QWidget* parent = nullptr);
    ~TS_DailySalesRptDlgForm() override;

    ui::DateEditor* cxDtFrom;
    ui::DateEditor* cxDtTo;
    std::vector<QRadioButton*> cxRadioGroup1;  // "Summary Report", "Detail Report"

    platform::db::ClientDataSet fdqInvHdr, fdqInvDet;
    std::unique_ptr<report::Report> rptSalesReport;

    void FormCreate();
    void FormShow();
    void cxbtnExecuteClick();
    void ShowDSR();
    void ShowSalesDetail();
    void fdqInvDetCalcFields(platform::db::ClientDataSet& lines);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool openSalesDetail();
    std::unique_ptr<report::DataPipeline> invoices_, allLines_, lines_;
};
