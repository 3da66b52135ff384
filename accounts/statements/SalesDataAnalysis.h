#pragma once
// TSalesDataAnalysisForm: the profit-and-loss ledger lines of a range as income, expense and
// profit by account group and account across the dates, with a panel beside the pivot for its
// chart, the lines behind a cell and its summary rows. The layout is kept per user.
#include "app/base/AnalysisPivotFrame.h"
#include "platform/db/ClientDataSet.h"

class QCheckBox;
class TPivotDrillPanel;

class TSalesDataAnalysisForm : public TAnalysisPivotFrame
{
    Q_OBJECT
public:
    explicit TSalesDataAnalysisForm(QWidget* parent = nullptr);
    ~TSalesDataAnalysisForm() override;

    QCheckBox* cbShowChart;  // "Show Chart and Drill down"
    ui::PivotGrid* cxDBPivotGrid1;
    TPivotDrillPanel* pnlChart;
    platform::db::ClientDataSet fdqSalesAnalysis;

protected:
    void Load() override;

private:
    void pivotDoubleClicked();
};
