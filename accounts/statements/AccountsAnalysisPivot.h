#pragma once
// TAccountsAnalysisPivotForm: the ledger lines of the accounts under one chart group (of level
// 1, 2 or 3) for a range, in a pivot by account and header account across the dates, each line
// positive on the group's own side; and a chart of them. The pivot's layout is kept per user.
#include "app/base/AnalysisPivotFrame.h"
#include "platform/db/ClientDataSet.h"

class QComboBox;
class QRadioButton;

class TAccountsAnalysisPivotForm : public TAnalysisPivotFrame
{
    Q_OBJECT
public:
    explicit TAccountsAnalysisPivotForm(QWidget* parent = nullptr);
    ~TAccountsAnalysisPivotForm() override;

    QRadioButton* rbLevel1;
    QRadioButton* rbLevel2;
    QRadioButton* rbLevel3;
    QComboBox* cmbGroup;
    ui::PivotGrid* cxDBPivotGrid1;

    platform::db::ClientDataSet cdsAccountsAnalysis;
    platform::db::ClientDataSet cdsAcLevel;

    // Reloads the groups of the chosen level and selects the first.
    void LevelChanged();

protected:
    void Load() override;
    void Loaded() override;

private:
    int level() const;
};
