#include "shipping/masters/S_Vessel.h"

#include "accounts/core/dmAccounts.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"

#include <QPushButton>

namespace {

SmallMasterLayout masterLayout()
{
    TdmShipping& dm = dmShipping();
    TdmShippingLkp& lkp = dmShippingLkp();
    TdmAccounts& accounts = dmAccounts();
    TdmAccounts::OpenWhenClosed(accounts.cdsCountry);
    return {
        .set = &dm.cdsVessel,
        .lookups = {&lkp.cdsVesselL2},
        .fields = {{.field = "VESSELNAME", .caption = "Vessel Name", .charCase = ui::CharCase::Upper},
                   {.field = "OWNER", .caption = "Owner"},
                   {.field = "AC_CODE", .caption = "A/C Code"},
                   {.field = "OPERATION", .caption = "Operation"},
                   {.field = "COUNTRY_CODE", .caption = "Country", .kind = ui::EditorKind::Lookup, .lookup = &accounts.cdsCountry, .lookupKeyField = "COUNTRY_CODE", .lookupListFields = "COUNTRY_CODE;COUNTRY_NAME"}},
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
    bindClick(btnSave, [this] { btnSaveClick(); });
}

void TS_VesselForm::btnSaveClick()
{
    RequireFilled(QStringLiteral("VESSELNAME"), QStringLiteral("Vessel Name cannot be blank"));
    TSmallMasterForm::btnSaveClick();
}
