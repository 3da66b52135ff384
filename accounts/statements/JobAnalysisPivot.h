#pragma once
// TJobAnalysisPivotForm: the ledger lines charged to jobs in a range, of the credits, the debits
// or both, by job across the dates (credits positive), and a chart of them.
#include "app/base/AnalysisPivotFrame.h"
#include "platform/db/ClientDataSet.h"

class QRadioButton;

class TJobAnalysisPivotForm : public TAnalysisPivotFrame
{
    Q_OBJECT
public:
    explicit TJobAnalysisPivotForm(QWidget* parent = nullptr);
    ~TJobAnalysisPivotForm() override;

    QRadioButton* rbCredits;
    QRadioButton* rbDebits;
    QRadioButton* rbBoth;
    ui::PivotGrid* cxDBPivotGrid1;
    platform::db::ClientDataSet cdsJobAnalysis;

protected:
    void Load() override;
};
