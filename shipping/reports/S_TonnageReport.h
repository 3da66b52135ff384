#pragma once
// TS_TonnageReportForm ("Tonnage Report"): house by house, the packages, weights and invoiced
// amounts of the jobs of a period, of one job type or of all.
#include "shipping/jobs/S_BaseRptDlg.h"

class QCheckBox;
class QComboBox;
namespace ui {
class DateEditor;
}

class TS_TonnageReportForm : public TS_BaseRptDlgForm
{
    Q_OBJECT
public:
    explicit TS_TonnageReportForm(QWidget* parent = nullptr);

    ui::DateEditor* cxDtFrom;
    ui::DateEditor* cxDtTo;
    QComboBox* cxLkpJobType;
    QCheckBox* cxChkAll;

    void cxbtnExecuteClick();
};
