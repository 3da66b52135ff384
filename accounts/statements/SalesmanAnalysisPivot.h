#pragma once
// TSalesmanAnalysisPivotForm: the customer-side headers of the sales documents of a range
// (openings, invoices, credit notes, cash memos) by salesman across the dates, debit headers
// positive and credit headers negative, and a chart of them.
#include "app/base/AnalysisPivotFrame.h"
#include "platform/db/ClientDataSet.h"

class TSalesmanAnalysisPivotForm : public TAnalysisPivotFrame
{
    Q_OBJECT
public:
    explicit TSalesmanAnalysisPivotForm(QWidget* parent = nullptr);
    ~TSalesmanAnalysisPivotForm() override;

    ui::PivotGrid* cxDBPivotGrid1;
    platform::db::ClientDataSet cdsSalesmanAnalysis;

protected:
    void Load() override;
};
