#pragma once
// TProfitLossAnalysisForm: the ledger lines of a range arranged by a profit-and-loss schedule
// (group, sub group, account group, account) across the months and financial years, income
// positive and expenses negative, so that the grand total is the profit or loss. Beside the
// pivot a panel shows its chart, the lines behind a cell (from which their voucher opens) and
// its summary rows. The layout is kept per user.
#include "app/base/AnalysisPivotFrame.h"
#include "platform/db/ClientDataSet.h"

class QCheckBox;
class TPivotDrillPanel;

// Lines of the accounts whose account group is on a line of the schedule :FINSCHKEY, AMOUNT
// the rounded ledger amount with credits positive; parameters fromdate and todate. A line whose
// date lies in no period of its financial year is left out.
QString ProfitAnalysisSql();

class TProfitLossAnalysisForm : public TAnalysisPivotFrame
{
    Q_OBJECT
public:
    explicit TProfitLossAnalysisForm(QWidget* parent = nullptr);
    ~TProfitLossAnalysisForm() override;

    QComboBox* cmbSchedule;  // "Schedule"
    QCheckBox* cbShowChart;  // "Show Chart and Drill down"
    ui::PivotGrid* cxDBPivotGrid1;
    TPivotDrillPanel* pnlChart;
    platform::db::ClientDataSet fdqProfitAnalysis;
    platform::db::ClientDataSet fdqSchedules;

protected:
    void Load() override;
    void Loaded() override;

private:
    void pivotDoubleClicked();
};
