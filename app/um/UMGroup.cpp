/*
 * Runs the dialog that creates or edits one user group, working directly on the data module's
 * current group record. A static opener puts that record into insert or edit state, prepares the
 * controls and then shows the dialog. The id, name and filter controls are bound to the record,
 * while the two user lists are plain copies, refilled after a member is added or removed. Calls
 * that can be refused go through RunUMAction, whose result decides whether the dialog opens,
 * refreshes or closes.
 */
#include "app/um/UMGroup.h"

#include "app/um/UMButtons.h"

#include "app/um/UMDataModule.h"
#include "app/um/UMErrors.h"
#include "platform/db/ClientDataSet.h"
#include "platform/ui/DbChoiceEdits.h"
#include "platform/ui/DbEdits.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using platform::db::ClientDataSet;

namespace {

// Capitals are set for typing, and the group rules upper-case the value again on posting. For
// "GROUPID" the object is named "edGROUPID".
ui::DbTextEdit* upperCaseEdit(QWidget* parent, ClientDataSet* groups, const char* field)
{
    auto* edit = new ui::DbTextEdit(parent);
    edit->setObjectName(QStringLiteral("ed") + QLatin1String(field));
    edit->setCharCase(ui::CharCase::Upper);
    edit->bind(groups, QLatin1String(field));
    return edit;
}

} // namespace

TGroupForm::TGroupForm(TUMDataModule& dm, QWidget* parent)
    : QDialog(parent)
    , dm_(dm)
{
    setObjectName(QStringLiteral("GroupForm"));
    setWindowTitle(QStringLiteral("Group entry"));
    edtGroupID = upperCaseEdit(this, dm_.cdsGroupMas, "GROUPID");
    edtGroupName = upperCaseEdit(this, dm_.cdsGroupMas, "GROUPNAME");
    chkUserwiseFilter = new ui::DbCheckBox(QStringLiteral("User-wise Filter for Transactions"), this);
    chkUserwiseFilter->setObjectName(QStringLiteral("chkUserwiseFilter"));
    chkUserwiseFilter->bind(dm_.cdsGroupMas, QStringLiteral("USERWISE_FILTER"));
    lstUsersNotInGroup = new QListWidget(this);
    lstUsersNotInGroup->setObjectName(QStringLiteral("lstUsersNotInGroup"));
    lstUsersInGroup = new QListWidget(this);
    lstUsersInGroup->setObjectName(QStringLiteral("lstUsersInGroup"));
    btnAdd = dialogButton(this, QStringLiteral("btnAdd"), QStringLiteral("Add >>"));
    btnRemove = dialogButton(this, QStringLiteral("btnRemove"), QStringLiteral("<< Remove"));
    btnOk = dialogButton(this, QStringLiteral("btnOk"), QStringLiteral("OK"));
    btnCancel = dialogButton(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Group ID"), edtGroupID);
    fields->addRow(QStringLiteral("Group Name"), edtGroupName);
    fields->addRow(QString(), chkUserwiseFilter);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(btnAdd);
    moves->addWidget(btnRemove);
    moves->addStretch();
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Users not in the group"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Users in the group"), this), 0, 2);
    lists->addWidget(lstUsersNotInGroup, 1, 0);
    lists->addLayout(moves, 1, 1);
    lists->addWidget(lstUsersInGroup, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);

    connect(btnAdd, &QPushButton::clicked, this, &TGroupForm::AddClick);
    connect(btnRemove, &QPushButton::clicked, this, &TGroupForm::RemoveClick);
    connect(btnOk, &QPushButton::clicked, this, &TGroupForm::OkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TGroupForm::CancelClick);
}

void TGroupForm::newGroup(TUMDataModule& dm, QWidget* parent)
{
    TGroupForm form(dm, parent);
    // The form is built first, so its controls are already bound when the new record appears. If
    // the record is refused, the dialog is never shown.
    if (!RunUMAction([&] { dm.NewGroup(); }))
        return;
    form.prepare(true);
    ui::ExecModal(form);
}

void TGroupForm::EditGroup(TUMDataModule& dm, QWidget* parent)
{
    if (dm.cdsGroupMas->IsEmpty())
        return;
    TGroupForm form(dm, parent);
    if (!RunUMAction([&] { dm.EditGroup(); }))
        return;
    form.prepare(false);
    ui::ExecModal(form);
}

void TGroupForm::prepare(bool isNew)
{
    // Members and rights are stored under the group id, so it can be typed only while the group is
    // new.
    edtGroupID->setEditorReadOnly(!isNew);
    fillLists();
}

void TGroupForm::fillLists()
{
    RunUMAction([&] {
        lstUsersNotInGroup->clear();
        lstUsersNotInGroup->addItems(dm_.UsersWithoutGroup());
        lstUsersInGroup->clear();
        // This walk leaves the member set at its end, so code that needs a certain member has to
        // locate it again, as RemoveClick does.
        ClientDataSet& members = *dm_.cdsGroupDet;
        for (members.First(); !members.Eof(); members.Next())
            lstUsersInGroup->addItem(members.FieldByName(QStringLiteral("USERID")).AsString().trimmed());
    });
}

void TGroupForm::AddClick()
{
    const QListWidgetItem* chosen = lstUsersNotInGroup->currentItem();
    if (!chosen)
        return;
    // AddMember saves the group before it adds the user, so text still held in the two editors has
    // to reach the record first.
    edtGroupID->flush();
    edtGroupName->flush();
    // Copied out because fillLists clears the list, which deletes the chosen item.
    const QString userId = chosen->text();
    if (RunUMAction([&] { dm_.AddMember(userId); })) {
        // The group is now stored under this id, so the id is locked even if the group was new.
        edtGroupID->setEditorReadOnly(true);
        fillLists();
    }
}

void TGroupForm::RemoveClick()
{
    const QListWidgetItem* chosen = lstUsersInGroup->currentItem();
    // RemoveMember deletes the current row, so the chosen user must be made current first. If no
    // such row is found, nothing is removed.
    if (!chosen || !dm_.cdsGroupDet->Locate(QStringLiteral("USERID"), chosen->text()))
        return;
    if (RunUMAction([&] { dm_.RemoveMember(); }))
        fillLists();
}

void TGroupForm::OkClick()
{
    edtGroupID->flush();
    edtGroupName->flush();
    // A refusal, such as for an empty name, keeps the dialog open so that the entry can be
    // corrected.
    if (RunUMAction([&] { dm_.SaveGroup(); }))
        accept();
}

void TGroupForm::CancelClick()
{
    // Members added or removed earlier were written at once and stay that way.
    dm_.CancelGroup();
    reject();
}
