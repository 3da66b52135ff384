#pragma once
// TS_MilestoneForm ("Milestone"): the milestones of a job.
#include "accounts/core/SmallMaster.h"

class TS_MilestoneForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TS_MilestoneForm(QWidget* parent = nullptr);

    void btnSaveClick();
    void btnNewClick();
};
