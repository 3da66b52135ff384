#pragma once
// TS_SalesAnalysisForm: the ledger lines of the income accounts in a range by account across the
// departments and dates (credits positive), with a chart by month, department, job and
// account. The pivot's layout is kept in the user's "S_SalesAnalysis.ini".
#include "app/base/AnalysisPivotFrame.h"
#include "platform/db/ClientDataSet.h"

class TS_SalesAnalysisForm : public TAnalysisPivotFrame
{
    Q_OBJECT
public:
    explicit TS_SalesAnalysisForm(QWidget* parent = nullptr);
    ~TS_SalesAnalysisForm() override;

    ui::PivotGrid* cxDBPivotGrid1;
    platform::db::ClientDataSet fdqSalesAnalysis;

    static QString SalesAnalysisSql();

protected:
    void Load() override;
};
