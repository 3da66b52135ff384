#pragma once
// TS_MilestoneEntryForm ("Milestones"): the milestones one job has reached (S_JOB_MILESTONE):
// which milestone of the master, when, where, with remarks and the user who entered it. Every
// row is written as soon as it is posted. The opener sets the job's fields before showing it.
#include "app/base/BaseMaster.h"

class QAction;

namespace ui {
class DataGrid;
}

class TS_MilestoneEntryForm : public TBaseMasterForm
{
    Q_OBJECT
    Q_PROPERTY(QString JobNo MEMBER JobNo)
    Q_PROPERTY(QString JobType MEMBER JobType)
    Q_PROPERTY(int JobKey MEMBER JobKey)
    Q_PROPERTY(int Portkey MEMBER Portkey)

public:
    explicit TS_MilestoneEntryForm(QWidget* parent = nullptr);
    ~TS_MilestoneEntryForm() override;

    QString JobNo, JobType;
    int JobKey = 0;
    int Portkey = 0;  // the job's loading port, the place of a new milestone

    platform::db::ClientDataSet cdsJobMilestone, cdsLkpMilestone, cdsUserL;
    ui::DataGrid* cxGrid2DBTableView1;
    QAction* AddReminder1;

    void FormShow();
    void btnNewClick();
    void btnSaveClick();
    // The reminder of the current milestone: "JOB# " + job number + ": " + the milestone's
    // description + ";  " + its remarks.
    void AddReminder1Click();
    QString ReminderDescription() const;
};
