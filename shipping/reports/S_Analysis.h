#pragma once
// TS_AnalysisForm: the shipping jobs' profit (posted income and expense by customer, month,
// department, job and salesman, with the profit and its percentage) and income (the jobs'
// invoices by description, month, category and department) for a range, each as a pivot and a
// chart. "Generate" loads the side of the current page; the pivots' layouts and the group each
// chart draws are kept in the user's "S_SA01.ini". How a line or an invoice is counted is told in the screen's help text.
#include "app/base/AnalysisPivotFrame.h"
#include "platform/db/ClientDataSet.h"
#include "shipping/reports/ShippingProfitSet.h"

class TS_AnalysisForm : public TAnalysisPivotFrame
{
    Q_OBJECT
public:
    explicit TS_AnalysisForm(QWidget* parent = nullptr);
    ~TS_AnalysisForm() override;

    ui::PivotGrid* cxDBPivotGrid2;  // profit
    ui::PivotGrid* cxDBPivotGrid1;  // income
    platform::db::ClientDataSet fdqProfitAnalysis;
    platform::db::ClientDataSet cdsAnalysis;

    static QString HelpText();

protected:
    void Load() override;
    ui::PivotGrid* ExportedPivot(int page) const override;

private:
    ShippingProfitSet profitSet_{fdqProfitAnalysis};  // its names and profit
};
