#pragma once
// TS_SetupForm: the shipping setup. It edits the S_SETUP row of the shipping data module page by
// page, the job-number series of the open year (carried over from the year before when the year
// is new) with the captions of the job screens' menu entries, and closes or reopens jobs by
// period or by their invoices.
#include "app/base/BaseMaster.h"
#include "shipping/core/JobClosing.h"

#include <QPointer>

class QCheckBox;
class QDateEdit;
class QTabWidget;

class TdmShipping;

namespace ui {
class DataGrid;
}

class TS_SetupForm : public TBaseMasterForm
{
    Q_OBJECT

public:
    explicit TS_SetupForm(QWidget* parent = nullptr);
    ~TS_SetupForm() override;

    QTabWidget* pcSetup;
    ui::DataGrid* grdJobNo;      // the open year's series
    QPushButton* btnJobNew;      // job settings "New"
    ui::DataGrid* grdFinYr;
    ui::DataGrid* grdPeriods;
    QPushButton* cxbtnCloseAll;  // "Close All"
    QPushButton* cxbtnClear;     // "Open All"
    QPushButton* Applybtn;       // "Apply"
    QPushButton* btnCancelClose; // "Cancel"
    QDateEdit* dtFrom;
    QDateEdit* dtTo;
    QCheckBox* chkShippingOnly;  // "Shipping side only"
    QPushButton* btnCloseJobs;   // "Execute"

    JobClosing closing;

    void FormShow();
    void btnEditClick();
    void btnSaveClick();
    void btnUndoClick();
    void btnNewClick();
    void dsSetupStateChange();
    void cosPostingChanged(bool posting);
    void dsFinYrStateChange();
    void ApplybtnClick();
    void btnCloseJobsClick();

private:
    QWidget* jobSettingsPage();
    QWidget* closeJobsPage();
    void showAccrualAccounts(bool shown);

    QPointer<TdmShipping> shipping_;
};
