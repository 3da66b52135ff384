/*
 * Edits the work locations through the small master form: the constructor hands it the shared
 * location set, two editors and one list column, and Save checks LOC_NAME before the base form's
 * own save runs.
 */
#include "payroll/E_WorkLocation.h"

#include "payroll/PayrollMasterSets.h"

#include <QPushButton>

TE_WorkLocationForm::TE_WorkLocationForm(QWidget* parent)
    : TSmallMasterForm(QStringLiteral("Work Location"),
                       {.set = &PayrollMasters().cdsWorkLocation,
                        .fields = {{.field = "LOC_NAME", .caption = "Work Location"},
                                   {.field = "ISACTIVE", .caption = "Active", .kind = ui::EditorKind::Check,
                                    .checkedValue = 1, .uncheckedValue = 0}},
                        .columns = {{.field = "LOC_NAME", .caption = "Location"}}},
                       parent)
{
    // Save is bound to this class's handler, which adds the name check.
    bindClick(btnSave, [this] { btnSaveClick(); });
}

void TE_WorkLocationForm::btnSaveClick()
{
    RequireFilled(QStringLiteral("LOC_NAME"), QStringLiteral("Location Name cannot be empty."));
    TSmallMasterForm::btnSaveClick();
}
