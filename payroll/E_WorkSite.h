#pragma once
// TE_WorkSiteForm ("Work Site"): the sites employees work at, each at a work location, with the
// jobs done there.
#include "accounts/core/SmallMaster.h"

class QPushButton;

class TE_WorkSiteForm : public TSmallMasterForm
{
    Q_OBJECT
public:
    explicit TE_WorkSiteForm(QWidget* parent = nullptr);

    ui::DataGrid* grdJobs;
    QPushButton* btnAddJob;
    QPushButton* btnDeleteJob;

    void btnSaveClick();
    void btnAddJobClick();
    void btnDeleteJobClick();
};
