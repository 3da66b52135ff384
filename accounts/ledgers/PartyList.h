#pragma once
// "Party List": the debtors, the creditors or both, local or overseas, in one of two layouts of
// the financial-report module.
#include "accounts/ledgers/AcBaseRptDlg.h"

#include <vector>

class QRadioButton;

class TPartyListForm : public TAcBaseRptDlgForm
{
    Q_OBJECT
public:
    explicit TPartyListForm(QWidget* parent = nullptr);

    std::vector<QRadioButton*> cxrgOption;  // "Debtors", "Creditors", "Both"
    std::vector<QRadioButton*> cxrgLO;      // "Local", "Overseas"
    std::vector<QRadioButton*> cxRgType;    // "Type 1", "Type 2"

    void FormShow();
    void cxbtnExecuteClick();
};
