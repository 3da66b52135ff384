/*
 * Runs the dialog that picks the accounts in a group's ledger filter, with qryAcLevel3 in the left
 * grid and cdsLedgerFilter in the right one. Edit has the data module open both sets before it
 * builds the form. The move buttons then change only the right-hand set in memory, each through a
 * data module method. OK saves that set and closes the dialog, while rejecting the dialog discards
 * what was not saved.
 */
#include "app/um/UMLedgerFilter.h"

#include "app/um/UMButtons.h"

#include "app/um/UMDataModule.h"
#include "app/um/UMErrors.h"
#include "platform/db/ClientDataSet.h"
#include "platform/ui/DataGrid.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* readOnlyText(QWidget* parent, const QString& text)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

TLedgerFilterForm::TLedgerFilterForm(TUMDataModule& dm, QWidget* parent)
    : QDialog(parent)
    , dm_(dm)
{
    setObjectName(QStringLiteral("LedgerFilterForm"));
    setWindowTitle(QStringLiteral("Ledger Filter"));
    // These two are snapshots of the current group's fields, not bound editors, so they would not
    // follow a move to another group.
    edtGroupID = readOnlyText(this, dm_.cdsGroupMas->FieldByName(QStringLiteral("GROUPID")).AsString().trimmed());
    edtGroupName = readOnlyText(this, dm_.cdsGroupMas->FieldByName(QStringLiteral("GROUPNAME")).AsString().trimmed());
    grdAvailable = new ui::DataGrid(this);
    grdAvailable->setObjectName(QStringLiteral("grdAvailable"));
    // Both grids show the data module's own sets, and the button methods act on the current row of
    // those sets.
    grdAvailable->setDataSet(dm_.qryAcLevel3);
    grdAvailable->setColumns({{.field = QStringLiteral("L3_NAME"), .caption = QStringLiteral("Available")}});
    grdAvailable->setEditingAllowed(false);
    grdFiltered = new ui::DataGrid(this);
    grdFiltered->setObjectName(QStringLiteral("grdFiltered"));
    grdFiltered->setDataSet(dm_.cdsLedgerFilter);
    grdFiltered->setColumns({{.field = QStringLiteral("L3_NAME"), .caption = QStringLiteral("Filtered Accounts")}});
    grdFiltered->setEditingAllowed(false);
    btnAdd = dialogButton(this, QStringLiteral("btnAdd"), QStringLiteral("Add >"));
    btnAddAll = dialogButton(this, QStringLiteral("btnAddAll"), QStringLiteral("Add all>>"));
    btnRemove = dialogButton(this, QStringLiteral("btnRemove"), QStringLiteral("< Remove"));
    btnRemoveAll = dialogButton(this, QStringLiteral("btnRemoveAll"), QStringLiteral("<< Remove all"));
    btnOk = dialogButton(this, QStringLiteral("btnOk"), QStringLiteral("OK"));
    btnCancel = dialogButton(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));

    auto* header = new QFormLayout;
    header->addRow(QStringLiteral("Group"), edtGroupID);
    header->addRow(QStringLiteral("Group Name"), edtGroupName);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton* b : {btnAdd, btnAddAll, btnRemove, btnRemoveAll})
        moves->addWidget(b);
    moves->addStretch();
    auto* lists = new QGridLayout;
    lists->addWidget(grdAvailable, 0, 0);
    lists->addLayout(moves, 0, 1);
    lists->addWidget(grdFiltered, 0, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);

    connect(btnAdd, &QPushButton::clicked, this, &TLedgerFilterForm::AddClick);
    connect(btnAddAll, &QPushButton::clicked, this, &TLedgerFilterForm::AddAllClick);
    connect(btnRemove, &QPushButton::clicked, this, &TLedgerFilterForm::RemoveClick);
    connect(btnRemoveAll, &QPushButton::clicked, this, &TLedgerFilterForm::RemoveAllClick);
    connect(btnOk, &QPushButton::clicked, this, &TLedgerFilterForm::OkClick);
    // QDialog::reject emits rejected, as pressing Escape does, so the handler below serves both.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Closing without "OK" drops what was not saved.
    connect(this, &QDialog::rejected, this, [this] { dm_.CancelLedgerFilter(); });
}

void TLedgerFilterForm::Edit(TUMDataModule& dm, QWidget* parent)
{
    // Without a current group there is no id to load a filter for or to show in the header.
    if (dm.cdsGroupMas->IsEmpty())
        return;
    // Loading comes before the constructor, so the grids attach to sets that are already open. If
    // it fails, no dialog appears.
    if (!RunUMAction([&] { dm.LoadLedgerFilter(); }))
        return;
    TLedgerFilterForm form(dm, parent);
    ui::ExecModal(form);
}

void TLedgerFilterForm::AddClick()
{
    if (dm_.qryAcLevel3->IsEmpty())
        return;
    // The account stays in the left grid after it is added. AddToLedgerFilter ignores a code the
    // filter already holds, so a second click changes nothing.
    const QString code = dm_.qryAcLevel3->FieldByName(QStringLiteral("L3_CODE")).AsString().trimmed();
    RunUMAction([&] { dm_.AddToLedgerFilter(code); });
}

void TLedgerFilterForm::AddAllClick()
{
    RunUMAction([&] { dm_.AddAllToLedgerFilter(); });
}

void TLedgerFilterForm::RemoveClick()
{
    RunUMAction([&] {
        // The code of the removed row is used to select the same account on the left, so Add can
        // put it straight back. An empty code means there was nothing to remove.
        const QString code = dm_.RemoveFromLedgerFilter();
        if (!code.isEmpty())
            dm_.qryAcLevel3->Locate(QStringLiteral("L3_CODE"), code);
    });
}

void TLedgerFilterForm::RemoveAllClick()
{
    // The stored filter is untouched until OK is pressed, so Cancel can still undo this.
    RunUMAction([&] { dm_.RemoveAllFromLedgerFilter(); });
}

void TLedgerFilterForm::OkClick()
{
    // Accepting does not emit rejected, so the cancel handler stays out of it. On failure the
    // dialog remains open with the choices still in it.
    if (RunUMAction([&] { dm_.SaveLedgerFilter(); }))
        accept();
}
