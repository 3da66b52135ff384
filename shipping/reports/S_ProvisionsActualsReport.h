#pragma once
// TS_ProvisionsActualsReportForm ("Provisions VS Actuals"): the planned buying and selling of
// jobs beside the ledger lines the accounts carry for them.
#include "shipping/jobs/S_BaseRptDlg.h"
#include "platform/db/ClientDataSet.h"
#include "shipping/reports/ProvisionsActuals.h"

#include <vector>

class QComboBox;
class QRadioButton;
namespace ui {
class DateEditor;
}

class TS_ProvisionsActualsReportForm : public TS_BaseRptDlgForm
{
    Q_OBJECT
public:
    explicit TS_ProvisionsActualsReportForm(QWidget* parent = nullptr);

    ui::DateEditor* cxDtFrom;
    ui::DateEditor* cxDtTo;
    std::vector<QRadioButton*> cxRGJobs;  // "Open Jobs", "Closed Jobs", "Both", "Selected Job"
    QComboBox* cxLkpJobNo;
    platform::db::ClientDataSet cdsJobs;  // the job numbers of the accounts' job list
    ProvisionsActuals provisions;

    void cxRGJobsClick();
    void cxbtnExecuteClick();
};
