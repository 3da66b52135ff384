#pragma once
// "Chart of Accounts": the chart printed down to the chosen level by the financial-report module.
#include "accounts/ledgers/AcBaseRptDlg.h"

class QComboBox;

class TCOAReportForm : public TAcBaseRptDlgForm
{
    Q_OBJECT
public:
    explicit TCOAReportForm(QWidget* parent = nullptr);

    QComboBox* cxcbAcLevel;  // "Level 2", "Level 3", "Level 4"

    void FormShow();
    void cxbtnExecuteClick();
};
