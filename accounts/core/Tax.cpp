/*
 * Describes the tax screen to the base form through a layout of edit fields, grid columns and
 * search query. The two tax accounts are chosen from the shared account list, which the layout
 * opens when needed. Saving asks for a code and then hands over to the base form.
 */
#include "accounts/core/Tax.h"

#include "accounts/core/MasterSets.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"

#include <QPushButton>

namespace {

SmallMasterLayout taxLayout()
{
    TdmAccounts& dm = dmAccounts();
    TMasterSets& sets = Masters();
    // The account editors below read their choices from this list, so it is opened before the
    // layout is used.
    TdmAccounts::OpenWhenClosed(dm.cdsAcmasterL);
    // Both account fields differ only in field and caption. They store AC_CODE while the list
    // offers the name beside the code.
    const auto account = [&dm](const char* field, const char* caption) {
        return ui::FieldEditor{.field = field, .caption = caption, .kind = ui::EditorKind::Lookup,
                               .lookup = &dm.cdsAcmasterL, .lookupKeyField = "AC_CODE",
                               .lookupListFields = "AC_NAME;AC_CODE"};
    };
    return {
        .set = &sets.cdsTAX,
        .lookups = {&dm.cdsTaxL},
        .fields = {{.field = "TAX_CODE", .caption = "Tax Code", .charCase = ui::CharCase::Upper},
                   {.field = "TAX_NAME", .caption = "Tax Name"},
                   {.field = "TAX_PERC", .caption = "Tax Percentage", .kind = ui::EditorKind::Number},
                   account("PAC_CODE", "Input Tax (Purchases)"),
                   account("RAC_CODE", "Output Tax (Sales)"),
                   {.field = "IS_DEFAULT", .caption = "Default", .kind = ui::EditorKind::Check}},
        .columns = {{.field = "TAX_CODE", .caption = "Tax Code"},
                    {.field = "TAX_NAME", .caption = "Tax Name"},
                    {.field = "TAX_PERC", .caption = "Tax Percentage"},
                    {.field = "PAC_CODE", .caption = "Input Tax (Purchases)"},
                    {.field = "RAC_CODE", .caption = "Output Tax (Sales)"},
                    {.field = "IS_DEFAULT", .caption = "Default", .editor = ui::ColumnEditor::Check}},
        .searchSql = "select TAX_CODE, TAX_NAME, TAX_PERC from TAX",
        .keyField = "TAX_CODE",
        .searchField = "TAX_NAME",
    };
}

} // namespace

TTaxForm::TTaxForm(QWidget* parent) : TSmallMasterForm(QStringLiteral("Tax"), taxLayout(), parent)
{
    bindClick(btnSave, [this] { btnSaveClick(); });
}

void TTaxForm::btnSaveClick()
{
    // The value is trimmed first, so a code of blanks alone is refused like an empty one, and the
    // exception leaves before the base save.
    if (trimmedValue(QStringLiteral("TAX_CODE")).isEmpty())
        throw EZnException(QStringLiteral("Tax Code cannot be empty."));
    TSmallMasterForm::btnSaveClick();
}
