#pragma once
// TS_JobNAccRptDlgForm ("Joblist not Invoiced"): the jobs of a period, open, closed or all,
// without an active invoice.
#include "shipping/jobs/S_BaseRptDlg.h"

#include <vector>

class QRadioButton;
namespace ui {
class DateEditor;
}

class TS_JobNAccRptDlgForm : public TS_BaseRptDlgForm
{
    Q_OBJECT
public:
    explicit TS_JobNAccRptDlgForm(QWidget* parent = nullptr);

    ui::DateEditor* cxDtFrom;
    ui::DateEditor* cxDtTo;
    std::vector<QRadioButton*> cxRgStat;  // "All", "Open", "Closed"

    void FormCreate();
    void FormShow();
    void cxbtnExecuteClick();
    void ShowJobNAcc_S_BL_INV();
    void ShowJobNAcc_M_BL_INV();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showJobNAcc(bool singleBl);
};
