/*
 * Describes the vessels to the shared small-master screen and adds one rule of its own: a vessel
 * cannot be saved without a name.
 */
#include "shipping/masters/S_Vessel.h"

#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/masters/MasterFieldLists.h"

#include <QPushButton>

namespace {

// VESSELKEY identifies the row but has no editor. The grid leaves out the account code and
// operation, which are seen only in the fields.
SmallMasterLayout masterLayout()
{
    TdmShipping& dm = dmShipping();
    TdmShippingLkp& lkp = dmShippingLkp();
    return {
        .set = &dm.cdsVessel,
        .lookups = {&lkp.cdsVesselL2},
        .fields = {{.field = "VESSELNAME", .caption = "Vessel Name", .charCase = ui::CharCase::Upper},
                   {.field = "OWNER", .caption = "Owner"},
                   {.field = "AC_CODE", .caption = "A/C Code"},
                   {.field = "OPERATION", .caption = "Operation"},
                   countryCodeEditor()},
        .columns = {{.field = "VESSELNAME", .caption = "Vessel Name"},
                    {.field = "OWNER", .caption = "Owner"},
                    {.field = "COUNTRY_CODE", .caption = "Country"}},
        .searchSql = "",
        .keyField = "VESSELKEY",
        .searchField = "",
    };
}

} // namespace

TS_VesselForm::TS_VesselForm(QWidget* parent) : TSmallMasterForm(QStringLiteral("Vessel"), masterLayout(), parent)
{
    // Bound here so that a click on Save goes through the name check.
    bindClick(btnSave, [this] { btnSaveClick(); });
}

void TS_VesselForm::btnSaveClick()
{
    // The check must come before the base saves, which happens only if RequireFilled returns
    // normally.
    RequireFilled(QStringLiteral("VESSELNAME"), QStringLiteral("Vessel Name cannot be blank"));
    TSmallMasterForm::btnSaveClick();
}
