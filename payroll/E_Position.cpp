/*
 * Sets up the small master form for a single field, POSITIONDESC, and checks that it is filled
 * before saving.
 */
#include "payroll/E_Position.h"

#include "payroll/PayrollMasterSets.h"

#include <QPushButton>

TE_PositionForm::TE_PositionForm(QWidget* parent)
    : TSmallMasterForm(QStringLiteral("Position"),
                       {.set = &PayrollMasters().cdsPositions,
                        .fields = {{.field = "POSITIONDESC", .caption = "Position"}},
                        .columns = {{.field = "POSITIONDESC", .caption = "Position"}}},
                       parent)
{
    bindClick(btnSave, [this] { btnSaveClick(); });
}

void TE_PositionForm::btnSaveClick()
{
    // No result is tested here, so an exception is the one way this check can stop the save below.
    RequireFilled(QStringLiteral("POSITIONDESC"), QStringLiteral("Position Description cannot be empty."));
    TSmallMasterForm::btnSaveClick();
}
