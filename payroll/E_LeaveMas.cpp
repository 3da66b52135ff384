/*
 * Sets up a small master screen over the shared leave type set, with a name and a three-way pay
 * choice, and adds one check in front of the base class's save.
 */
#include "payroll/E_LeaveMas.h"

#include "payroll/PayrollMasterSets.h"

#include <QPushButton>

TE_LeaveMasForm::TE_LeaveMasForm(QWidget* parent)
    : TSmallMasterForm(
          QStringLiteral("Leave"),
          {.set = &PayrollMasters().cdsLeaveMas,
           .fields = {{.field = "LEAVE_NAME", .caption = "Leave Name"},
                      {.field = "PAID_LEAVE", .caption = "Leave Type", .kind = ui::EditorKind::Radio,
                       .choices = {{.caption = QStringLiteral("Paid Leave"), .value = 1},
                                   {.caption = QStringLiteral("Unpaid Leave"), .value = 0},
                                   {.caption = QStringLiteral("Deduct Salary"), .value = 2}},
                       .columns = 3}},
           .columns = {{.field = "LEAVE_NAME", .caption = "Leave Name"}}},
          parent)
{
    bindClick(btnSave, [this] { btnSaveClick(); });
}

void TE_LeaveMasForm::btnSaveClick()
{
    // The result is not tested, so an empty name can stop the save only by RequireFilled throwing.
    RequireFilled(QStringLiteral("LEAVE_NAME"), QStringLiteral("Leave Name cannot be empty."));
    TSmallMasterForm::btnSaveClick();
}
