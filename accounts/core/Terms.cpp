/*
 * Describes the payment terms screen to the base form through a layout whose fields and columns
 * show the same four values. Saving checks the description and then runs the base form's save.
 */
#include "accounts/core/Terms.h"

#include "accounts/core/dmAccounts.h"

#include <QPushButton>

namespace {

// TERMSTYPE is a number shown as a check box, 1 for checked and 0 for unchecked, and both the edit
// field and the grid column must give the same pair. ENDOFMONTH names no values and so relies on
// the defaults of the check editor.
SmallMasterLayout termsLayout()
{
    TdmAccounts& dm = dmAccounts();
    return {
        .set = &dm.cdsTerms,
        .lookups = {&dm.cdsTermsL},
        .fields = {{.field = "TERMSDESC", .caption = "Description"},
                   {.field = "TERMSTYPE", .caption = "Cash", .kind = ui::EditorKind::Check, .checkedValue = 1,
                    .uncheckedValue = 0},
                   {.field = "ENDOFMONTH", .caption = "End of Month", .kind = ui::EditorKind::Check},
                   {.field = "NOOFDAYS", .caption = "No of Days", .kind = ui::EditorKind::Number}},
        .columns = {{.field = "TERMSDESC", .caption = "Description"},
                    {.field = "TERMSTYPE", .caption = "Cash", .editor = ui::ColumnEditor::Check, .checkedValue = 1,
                     .uncheckedValue = 0},
                    {.field = "ENDOFMONTH", .caption = "End of Month", .editor = ui::ColumnEditor::Check},
                    {.field = "NOOFDAYS", .caption = "No of Days"}},
        .searchSql = "select TERMSKEY, TERMSDESC, NOOFDAYS from TERMS",
        .keyField = "TERMSKEY",
        .searchField = "TERMSDESC",
    };
}

} // namespace

TTermsForm::TTermsForm(QWidget* parent) : TSmallMasterForm(QStringLiteral("Terms"), termsLayout(), parent)
{
    bindClick(btnSave, [this] { btnSaveClick(); });
}

void TTermsForm::btnSaveClick()
{
    RequireFilled(QStringLiteral("TERMSDESC"), QStringLiteral("Description cannot be empty."));
    TSmallMasterForm::btnSaveClick();
}
