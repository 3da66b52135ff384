/*
 * Edits the milestones through TSmallMasterForm, with its own handlers for New and Save. Save
 * tests the first code and the description before the inherited save runs.
 */
#include "shipping/masters/S_Milestone.h"

#include "platform/ui/Messages.h"
#include "shipping/core/S_DataModule.h"

#include <QPushButton>

namespace {

// The search texts and the lookups are left empty, so this form supplies no search query and no
// lookup sets.
SmallMasterLayout masterLayout()
{
    TdmShipping& dm = dmShipping();
    return {
        .set = &dm.cdsMilestone,
        .lookups = {},
        .fields = {{.field = "CODE1", .caption = "Code 1", .charCase = ui::CharCase::Upper},
                   {.field = "CODE2", .caption = "Code 2", .charCase = ui::CharCase::Upper},
                   {.field = "DESCRIPTION", .caption = "Milestone Description", .charCase = ui::CharCase::Upper}},
        .columns = {{.field = "CODE1", .caption = "Code 1"},
                    {.field = "CODE2", .caption = "Code 2"},
                    {.field = "DESCRIPTION", .caption = "Milestone Description"}},
        .searchSql = "",
        .keyField = "ID",
        .searchField = "",
    };
}

} // namespace

TS_MilestoneForm::TS_MilestoneForm(QWidget* parent) : TSmallMasterForm(QStringLiteral("Milestone"), masterLayout(), parent)
{
    // Bound after the base is constructed, so that the buttons reach the handlers of this class.
    bindClick(btnSave, [this] { btnSaveClick(); });
    bindClick(btnNew, [this] { btnNewClick(); });
}

// Calls TBaseMasterForm directly and so passes over the version of TSmallMasterForm.
void TS_MilestoneForm::btnNewClick()
{
    // A new milestone leaves the focus where it was.
    TBaseMasterForm::btnNewClick();
}

// Stops at the first blank field: with both blank, only the message about the code appears. Blanks
// alone count as empty, and CODE2 is not tested here.
void TS_MilestoneForm::btnSaveClick()
{
    for (const auto& [field, text] : {std::pair{"CODE1", "Code cannot be empty."},
                                      std::pair{"DESCRIPTION", "Description cannot be empty."}})
        if (trimmedValue(QLatin1String(field)).isEmpty()) {
            ui::ShowInformation(QLatin1String(text));
            return;
        }
    TSmallMasterForm::btnSaveClick();
}
