/*
 * Describes the commodity master as a layout and leaves the running of the screen, saving
 * included, to TSmallMasterForm. Two datasets of the same name are involved: the one in the
 * shipping module is edited, the one in the lookup module is named as the lookup that goes with
 * it.
 */
#include "shipping/masters/S_Commodity.h"

#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"

namespace {

SmallMasterLayout masterLayout()
{
    TdmShipping& dm = dmShipping();
    TdmShippingLkp& lkp = dmShippingLkp();
    // ISACTIVE is held as 1 or 0. The pair is given for the editor and again for the grid column,
    // so change both together.
    return {
        .set = &dm.cdsCommodity,
        .lookups = {&lkp.cdsCommodity},
        .fields = {{.field = "COMMDESC", .caption = "Name"},
                   {.field = "HS_CODE", .caption = "Code", .charCase = ui::CharCase::Upper},
                   {.field = "HS_DESC", .caption = "Description"},
                   {.field = "ISACTIVE", .caption = "Active", .kind = ui::EditorKind::Check, .checkedValue = 1, .uncheckedValue = 0}},
        .columns = {{.field = "COMMDESC", .caption = "Name"},
                    {.field = "HS_CODE", .caption = "Code"},
                    {.field = "HS_DESC", .caption = "Description"},
                    {.field = "ISACTIVE", .caption = "Active", .editor = ui::ColumnEditor::Check, .checkedValue = 1,
                     .uncheckedValue = 0}},
        .searchSql = "select * from s_Commodity ",
        .keyField = "COMMKEY",
        .searchField = "COMMDESC",
    };
}

} // namespace

TS_CommodityForm::TS_CommodityForm(QWidget* parent) : TSmallMasterForm(QStringLiteral("Commodity"), masterLayout(), parent)
{
}
