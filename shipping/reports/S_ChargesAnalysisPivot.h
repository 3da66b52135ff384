#pragma once
// TS_ChargesAnalysisPivotForm: the lines of the shipping invoices of a range, as stored (any
// type and status), by charge across the years and months, with a chart by charge, sales
// account and month. The pivot's layout is kept in the user's "S_ChargesAnalysisPivot.ini".
#include "app/base/AnalysisPivotFrame.h"
#include "platform/db/ClientDataSet.h"

class TS_ChargesAnalysisPivotForm : public TAnalysisPivotFrame
{
    Q_OBJECT
public:
    explicit TS_ChargesAnalysisPivotForm(QWidget* parent = nullptr);
    ~TS_ChargesAnalysisPivotForm() override;

    ui::PivotGrid* cxDBPivotGrid1;
    platform::db::ClientDataSet fdqChargesAnalysis;

    static QString ChargesAnalysisSql();

protected:
    void Load() override;
};
