/*
 * Runs an entry screen over one dataset, with editors above a list that follow the same current
 * row. Each button handler except the search runs the base form's handler first and then deals
 * with what is still pending in the set and its detail sets. The layout's set pointer must not be
 * null and must outlive the form, because the constructor, the handlers and the destructor all use
 * it.
 */
#include "accounts/core/SmallMaster.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/base/SearchEx.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/TagRule.h"

#include <QPushButton>
#include <QVBoxLayout>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

TSmallMasterForm::TSmallMasterForm(const QString& caption, SmallMasterLayout layout, QWidget* parent)
    : TBaseMasterForm(parent), layout_(std::move(layout))
{
    setWindowTitle(caption);
    ClientDataSet& set = *layout_.set;
    set.Close();
    set.Open();

    panel = new ui::FieldPanel(&set, layout_.fields, pnlBody);
    bodyLayout->addWidget(panel);
    grid = new ui::DataGrid(pnlBody);
    grid->setDataSet(&set);
    std::vector<ui::GridColumn> columns = layout_.columns;
    for (ui::GridColumn& column : columns)
        column.readOnly = true;  // the list shows; the editors above edit
    grid->setColumns(std::move(columns));
    bodyLayout->addWidget(grid, 1);

    setEntrySource(&set);
    bindClick(btnNew, [this] { btnNewClick(); });
    bindClick(btnSave, [this] { btnSaveClick(); });
    bindClick(btnUndo, [this] { btnUndoClick(); });
    bindClick(btnFind, [this] { btnFindClick(); });
    btnFind->setVisible(!layout_.searchSql.isEmpty());
    FormCreate();
}

TSmallMasterForm::~TSmallMasterForm()
{
    layout_.set->Close();
}

void TSmallMasterForm::btnNewClick()
{
    TBaseMasterForm::btnNewClick();
    if (QWidget* first = firstEditor())
        first->setFocus();
}

void TSmallMasterForm::btnSaveClick()
{
    // An exception from the base handler leaves here directly, without the return to editing
    // below.
    TBaseMasterForm::btnSaveClick();
    ClientDataSet& set = *layout_.set;
    try {
        // A copy, so that adding the main set at the end leaves the layout's own list of details
        // as it was for the next save.
        std::vector<ClientDataSet*> sets = layout_.details;
        sets.push_back(&set);
        dmAccounts().SaveMasterSets(sets, layout_.lookups);
    } catch (const std::exception&) {
        // The refused entry stays on screen in its editing state, to be corrected and saved
        // again or undone.
        if (!set.IsEmpty())
            set.Edit();
        // Rethrown so that a handler wrapping this one does not carry on as if the entry had been
        // saved.
        throw;
    }
}

void TSmallMasterForm::btnUndoClick()
{
    TBaseMasterForm::btnUndoClick();
    for (ClientDataSet* detail : layout_.details) {
        // A detail row still being edited is cancelled first; changes already posted to the detail
        // are separate and are dropped by the next step.
        if (detail->State() == DataSetState::Insert || detail->State() == DataSetState::Edit)
            detail->Cancel();
        if (detail->ChangeCount() > 0)
            detail->CancelUpdates();
    }
    if (layout_.set->ChangeCount() > 0)
        layout_.set->CancelUpdates();
}

void TSmallMasterForm::btnFindClick()
{
    QVariant key;
    // The cursor moves only when the window reports a choice; otherwise the current row stays.
    if (TSearchExForm::GetCodeFromQuery(layout_.searchSql, layout_.keyField, layout_.set->Connection(), key,
                                        layout_.searchField, metaObject()->className(), QStringLiteral("1")))
        layout_.set->Locate(layout_.keyField, key);
}

QString TSmallMasterForm::trimmedValue(const QString& field)
{
    // Text still sitting in an editor has to reach the field first, or a check made before saving
    // would see the old value.
    ui::flushEditors(this);
    return layout_.set->FieldByName(field).AsString().trimmed();
}

void TSmallMasterForm::RequireFilled(const QString& field, const QString& text)
{
    if (trimmedValue(field).isEmpty())
        throw InitError(text);
}

QWidget* TSmallMasterForm::firstEditor() const
{
    // A layout without fields gives null, so callers test the result before using it.
    return layout_.fields.empty() ? nullptr : panel->editor(layout_.fields.front().field);
}

QWidget* TSmallMasterForm::lastEditor() const
{
    return layout_.fields.empty() ? nullptr : panel->editor(layout_.fields.back().field);
}
