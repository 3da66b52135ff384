#pragma once
// TE_SettingsForm: the payroll settings of the company (salary account, working hours, overtime
// rate, the pay components of timesheet pay, overtime, leave and contributions, the timesheet
// switch), the week's working days and the holidays of the working date range. Ticking
// "Timesheet Enabled" makes the company's timesheet database exist; when that fails the reason
// is shown and the box goes back to unticked, so the switch is never saved without its database.
#include "app/base/BaseMaster.h"
#include "payroll/PayrollSettings.h"

class QPushButton;

namespace ui {
class DataGrid;
class DbCheckBox;
class FieldPanel;
} // namespace ui

class TE_SettingsForm : public TBaseMasterForm
{
    Q_OBJECT

public:
    explicit TE_SettingsForm(QWidget* parent = nullptr);
    ~TE_SettingsForm() override;

    TPayrollSettings settings;
    ui::FieldPanel* pnlSettings;
    ui::DbCheckBox* chkTimesheetEnabled;
    ui::DataGrid* grdWorkDays;
    ui::DataGrid* grdHolidays;
    QPushButton* btnAdd;            // a new holiday
    QPushButton* btnDeleteHoliday;  // the current holiday goes

    void FormShow();
    void btnSaveClick();
    void btnUndoClick();
    void btnAddClick();
    void btnDeleteHolidayClick();
    void chkTimesheetEnabledClick();
    void dsSettingsStateChange();
    // Makes the company's timesheet database exist (see TimesheetDatabase.h).
    void CreateTimesheetDatabase(const QString& companyCode);
};
