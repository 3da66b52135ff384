/*
 * Builds the area entry screen: areaLayout describes the fields, list and search for the shared
 * small-master form, and TAreaForm adds two rules on top. A save without an area code stops with a
 * message, and the list is disabled while an entry is open.
 */
#include "accounts/core/Area.h"

#include "accounts/core/MasterSets.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QPushButton>

namespace {

SmallMasterLayout areaLayout()
{
    TMasterSets& sets = Masters();
    return {
        .set = &sets.cdsArea,
        .lookups = {&sets.cdsAreaMasL},
        .fields = {{.field = "AREA_CODE", .caption = "Area Code", .charCase = ui::CharCase::Upper},
                   {.field = "AREA_NAME", .caption = "Description"}},
        .columns = {{.field = "AREA_CODE", .caption = "Area Code"}, {.field = "AREA_NAME", .caption = "Description"}},
        .searchSql = "select AREA_CODE, AREA_NAME from AREA",
        .keyField = "AREA_CODE",
        .searchField = "AREA_NAME",
    };
}

} // namespace

TAreaForm::TAreaForm(QWidget* parent) : TSmallMasterForm(QStringLiteral("Area"), areaLayout(), parent)
{
    bindClick(btnSave, [this] { btnSaveClick(); });
    // The list would move off the area being entered.
    bindStateChange([this] {
        dsEntryStateChange();
        grid->setEnabled(!entryEditing());
    });
}

// The value is trimmed, so a code of spaces counts as empty. On refusal the inherited save is not
// reached and the entry keeps what was typed.
void TAreaForm::btnSaveClick()
{
    if (trimmedValue(QStringLiteral("AREA_CODE")).isEmpty()) {
        ui::ShowInformation(QStringLiteral("Area Code cannot be empty."));
        return;
    }
    TSmallMasterForm::btnSaveClick();
}
