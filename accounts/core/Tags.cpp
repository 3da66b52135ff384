/*
 * Describes the tag screen to the base form through a layout: the data sets, one description
 * field, one column and the search query. Saving checks the description and then goes on to the
 * base form's save.
 */
#include "accounts/core/Tags.h"

#include "accounts/core/dmAccounts.h"

#include <QPushButton>

namespace {

SmallMasterLayout tagsLayout()
{
    TdmAccounts& dm = dmAccounts();
    return {
        .set = &dm.cdsTags,
        .lookups = {&dm.cdsTagsL},
        .fields = {{.field = "TAG_DESCRIPTION", .caption = "Description"}},
        .columns = {{.field = "TAG_DESCRIPTION", .caption = "Description"}},
        .searchSql = "select TAG_ID, TAG_DESCRIPTION from TAGS",
        .keyField = "TAG_ID",
        .searchField = "TAG_DESCRIPTION",
    };
}

} // namespace

TTagsForm::TTagsForm(QWidget* parent) : TSmallMasterForm(QStringLiteral("Tags"), tagsLayout(), parent)
{
    bindClick(btnSave, [this] { btnSaveClick(); });
}

void TTagsForm::btnSaveClick()
{
    // The check stands before the base call because that call does the saving.
    RequireFilled(QStringLiteral("TAG_DESCRIPTION"), QStringLiteral("Description cannot be empty."));
    TSmallMasterForm::btnSaveClick();
}
