#pragma once
// TDeptAnalysisPivotForm: the profit-and-loss ledger lines of a range as income (credits) and
// expense (debits) by department across the dates, and a chart of them.
#include "app/base/AnalysisPivotFrame.h"
#include "platform/db/ClientDataSet.h"

class TDeptAnalysisPivotForm : public TAnalysisPivotFrame
{
    Q_OBJECT
public:
    explicit TDeptAnalysisPivotForm(QWidget* parent = nullptr);
    ~TDeptAnalysisPivotForm() override;

    ui::PivotGrid* cxDBPivotGrid1;
    platform::db::ClientDataSet cdsDeptAnalysis;

protected:
    void Load() override;
};
