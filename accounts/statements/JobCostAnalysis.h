#pragma once
// TJobCostAnalysisForm: the income of each job from its sales documents beside the job's cost
// from its purchase documents, by account, department and job across the job dates, with the
// profit and the margin of every cell; a chart of income and cost. The layout is kept in the
// user's "A_JCA.ini".
#include "app/base/AnalysisPivotFrame.h"
#include "platform/db/ClientDataSet.h"

class TJobCostAnalysisForm : public TAnalysisPivotFrame
{
    Q_OBJECT
public:
    explicit TJobCostAnalysisForm(QWidget* parent = nullptr);
    ~TJobCostAnalysisForm() override;

    ui::PivotGrid* cxDBPivotGrid1;
    platform::db::ClientDataSet fdqIncome;
    platform::db::ClientDataSet fdqCost;
    platform::db::ClientDataSet mtJobCost;

protected:
    void Load() override;
};
