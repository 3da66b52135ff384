#pragma once
// TS_CostAnalysisForm: the buy charges of the air, sea and miscellaneous jobs of a range (jobs
// not cancelled, charges above zero) by charge and job across the job dates. The pivot's layout
// is kept in the user's "S_CostAnalysis.ini".
#include "app/base/AnalysisPivotFrame.h"
#include "platform/db/ClientDataSet.h"

class TS_CostAnalysisForm : public TAnalysisPivotFrame
{
    Q_OBJECT
public:
    explicit TS_CostAnalysisForm(QWidget* parent = nullptr);
    ~TS_CostAnalysisForm() override;

    ui::PivotGrid* cxDBPivotGrid1;
    platform::db::ClientDataSet fdqCostAnalysis;

    static QString CostAnalysisSql();

protected:
    void Load() override;
};
