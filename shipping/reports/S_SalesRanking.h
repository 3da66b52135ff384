#pragma once
// TS_SalesRankingForm ("Sales Ranking"): the customers of the ticked job types ranked by the
// income of their jobs over a range, with the jobs' cost, destinations, invoices and chargeable
// weight; "Print" ranks and prints at once.
#include "platform/db/ClientDataSet.h"
#include "shipping/jobs/S_BaseRptDlg.h"

#include <memory>

class QCheckBox;
class QListWidget;
class QSpinBox;
namespace report {
class ClientDataSetPipeline;
class Report;
}
namespace ui {
class DateEditor;
}

class TS_SalesRankingForm : public TS_BaseRptDlgForm
{
    Q_OBJECT
public:
    explicit TS_SalesRankingForm(QWidget* parent = nullptr);
    ~TS_SalesRankingForm() override;

    ui::DateEditor* cxFromDate;
    ui::DateEditor* cxToDate;
    QCheckBox* cxChkAll;          // three states: sets every job type but the current, which it ticks
    QListWidget* cxLstJobTypes;   // the open year's job types, the key as item data
    QSpinBox* cxSpnRanks;         // "Show First" n "Ranks"
    platform::db::ClientDataSet cdsRanking;
    std::unique_ptr<report::Report> rptSalesRanking;

    void FormShow();
    void cxbtnExecuteClick();

private:
    void cxChkAllClick();

    std::unique_ptr<report::ClientDataSetPipeline> pipeline_;
};
