/*
 * Builds the branch entry screen from the shared small-master form. branchLayout decides the
 * fields from the edition code at the moment the form is made, and the form's state handler keeps
 * the branch code open for typing on a new branch only.
 */
#include "accounts/core/Branch.h"

#include "accounts/core/MasterSets.h"
#include "app/shared/Globals.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Four fields are common to all editions; the editions tested below get five more, appended after
// Registration No. In other editions those five have no editor here. The list on the left out of
// them is the same in both cases.
SmallMasterLayout branchLayout()
{
    TMasterSets& sets = Masters();
    std::vector<ui::FieldEditor> fields = {{.field = "BRANCH_CODE", .caption = "Branch Code", .charCase = ui::CharCase::Upper},
                                           {.field = "BRANCH_NAME", .caption = "Branch Name"},
                                           {.field = "ADDRESS", .caption = "Address", .kind = ui::EditorKind::Memo},
                                           {.field = "REGNO1", .caption = "Registration No"}};
    // The sequence numbers belong to the inventory editions.
    if (gvEditionCode == QLatin1String("ZENTUI") || gvEditionCode == QLatin1String("ZENTUIP") ||
        gvEditionCode == QLatin1String("ZENTUIS"))
        fields.insert(fields.end(), {{.field = "QTN_REFNO", .caption = "Quotation", .kind = ui::EditorKind::Number},
                                     {.field = "SO_REFNO", .caption = "Sales Order", .kind = ui::EditorKind::Number},
                                     {.field = "DO_REFNO", .caption = "Delivery Order", .kind = ui::EditorKind::Number},
                                     {.field = "INV_REFNO", .caption = "Invoice", .kind = ui::EditorKind::Number},
                                     {.field = "LOCCODE", .caption = "Location Code"}});
    return {
        .set = &sets.fdqBranch,
        .lookups = {&sets.fdqBranchL},
        .fields = std::move(fields),
        .columns = {{.field = "BRANCH_CODE", .caption = "Branch Code"},
                    {.field = "BRANCH_NAME", .caption = "Branch Name"},
                    {.field = "REGNO1", .caption = "Registration No"}},
        .searchSql = "select BRANCH_CODE, BRANCH_NAME from BRANCH",
        .keyField = "BRANCH_CODE",
        .searchField = "BRANCH_NAME",
    };
}

} // namespace

TBranchForm::TBranchForm(QWidget* parent) : TSmallMasterForm(QStringLiteral("Branch"), branchLayout(), parent)
{
    // Other records name a branch by its code: it is given once, when the branch is made.
    bindStateChange([this] {
        // The inherited handler runs first, so the read-only state set on the code below is the
        // one that stands.
        dsEntryStateChange();
        // Insert is the only state that opens the code; browsing and editing an existing branch
        // both lock it. The cast yields null when the editor is missing or is no line edit, and
        // the step is then skipped.
        if (auto* code = qobject_cast<QLineEdit*>(panel->editor(QStringLiteral("BRANCH_CODE"))))
            code->setReadOnly(Masters().fdqBranch.State() != platform::db::DataSetState::Insert);
    });
}
