/*
 * Describes the units of measure to the shared small-master screen, over the data module's cdsUOM
 * and its lookup copy.
 */
#include "shipping/masters/S_UOM.h"

#include "shipping/core/S_DataModule.h"

namespace {

// The typed code is also the key. Unlike package codes, it is not forced into capitals.
SmallMasterLayout masterLayout()
{
    TdmShipping& dm = dmShipping();
    return {
        .set = &dm.cdsUOM,
        .lookups = {&dm.cdsUOML},
        .fields = {{.field = "UOM_CODE", .caption = "Code"},
                   {.field = "UOM_NAME", .caption = "Name"}},
        .columns = {{.field = "UOM_CODE", .caption = "Code"},
                    {.field = "UOM_NAME", .caption = "Name"}},
        .searchSql = "",
        .keyField = "UOM_CODE",
        .searchField = "",
    };
}

} // namespace

TS_UOMForm::TS_UOMForm(QWidget* parent) : TSmallMasterForm(QStringLiteral("UOM"), masterLayout(), parent)
{
}
