/*
 * Describes the package kinds to the shared small-master screen, which does the editing and
 * searching itself, over the data module's cdsPackage.
 */
#include "shipping/masters/S_Package.h"

#include "shipping/core/S_DataModule.h"

namespace {

// The code is both typed by the user and the key, and is entered in capitals.
SmallMasterLayout masterLayout()
{
    TdmShipping& dm = dmShipping();
    return {
        .set = &dm.cdsPackage,
        .lookups = {&dm.cdsPackageL},
        .fields = {{.field = "PKG_CODE", .caption = "Code", .charCase = ui::CharCase::Upper},
                   {.field = "PKG_DESCRIPTION", .caption = "Name"}},
        .columns = {{.field = "PKG_CODE", .caption = "Code"},
                    {.field = "PKG_DESCRIPTION", .caption = "Name"}},
        .searchSql = "",
        .keyField = "PKG_CODE",
        .searchField = "",
    };
}

} // namespace

TS_PackageForm::TS_PackageForm(QWidget* parent) : TSmallMasterForm(QStringLiteral("Package"), masterLayout(), parent)
{
}
