/*
 * Describes the job category set, its editors, list columns and search to TSmallMasterForm, and
 * adds no behaviour of its own.
 */
#include "shipping/masters/S_JobCategory.h"

#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"

namespace {

// Designated initializers must follow the order in which SmallMasterLayout declares its members,
// so a new entry has to go in its declared place.
SmallMasterLayout masterLayout()
{
    TdmShipping& dm = dmShipping();
    TdmShippingLkp& lkp = dmShippingLkp();
    return {
        .set = &dm.cdsJobCat,
        .lookups = {&lkp.cdsJobCatL2},
        .fields = {{.field = "JOB_CATDESCRIPTION", .caption = "Category Name"},
                   {.field = "CODE", .caption = "Code", .charCase = ui::CharCase::Upper}},
        .columns = {{.field = "JOB_CATDESCRIPTION", .caption = "Category Name"},
                    {.field = "CODE", .caption = "Code"}},
        .searchSql = "select * from s_jobcategory ",
        .keyField = "JOB_CATKEY",
        .searchField = "JOB_CATDESCRIPTION",
    };
}

} // namespace

TS_JobCategoryForm::TS_JobCategoryForm(QWidget* parent) : TSmallMasterForm(QStringLiteral("Job Category"), masterLayout(), parent)
{
}
