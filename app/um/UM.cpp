/*
 * Runs the user manager dialog: a module list on top, grids of users and groups below, and buttons
 * that act on them. The dialog keeps no records itself; the grids show datasets of its data
 * module, and a choice in the list switches that module to another package. Handlers that need a
 * row check for an empty dataset first, and deletions ask for confirmation. The work itself is
 * done by the user, group and permission forms or by the data module.
 */
#include "app/um/UM.h"

#include "app/um/UMButtons.h"

#include "app/shared/Globals.h"
#include "app/shared/UserRights.h"
#include "app/um/UMDataModule.h"
#include "app/um/UMErrors.h"
#include "app/um/UMGrant.h"
#include "app/um/UMGroup.h"
#include "app/um/UMUser.h"
#include "platform/db/ClientDataSet.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/DataGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the widgets on the data module's datasets, so dm_ has to exist before the body runs.
// Rights are applied and the module list filled before the signals are connected.
TUMForm::TUMForm(QWidget* parent)
    : QDialog(parent)
    , dm_(new TUMDataModule(this))
{
    setObjectName(QStringLiteral("UMForm"));
    setWindowTitle(QStringLiteral("User Manager"));
    move(80, 80);
    resize(780, 520);

    cbModuleName = new QComboBox(this);
    cbModuleName->setObjectName(QStringLiteral("cbModuleName"));
    grdUsers = new ui::DataGrid(this);
    grdUsers->setObjectName(QStringLiteral("grdUsers"));
    grdUsers->setDataSet(dm_->cdsUsers);
    grdUsers->setColumns({{.field = QStringLiteral("USERID"), .caption = QStringLiteral("User ID")},
                          {.field = QStringLiteral("USERNAME"), .caption = QStringLiteral("User Name")}});
    grdUsers->setFindPanelVisible(true);
    // The grids are for choosing a row; changes go through the forms and the data module.
    grdUsers->setEditingAllowed(false);
    grdGroups = new ui::DataGrid(this);
    grdGroups->setObjectName(QStringLiteral("grdGroups"));
    grdGroups->setDataSet(dm_->cdsGroupMas);
    grdGroups->setColumns({{.field = QStringLiteral("GROUPID"), .caption = QStringLiteral("Group ID")},
                           {.field = QStringLiteral("GROUPNAME"), .caption = QStringLiteral("Group Name")}});
    grdGroups->setEditingAllowed(false);

    btnNewUser = dialogButton(this, QStringLiteral("btnNewUser"), QStringLiteral("New User"));
    btnEditUser = dialogButton(this, QStringLiteral("btnEditUser"), QStringLiteral("Edit User"));
    btnDeleteUser = dialogButton(this, QStringLiteral("btnDeleteUser"), QStringLiteral("Delete User"));
    btnNewGroup = dialogButton(this, QStringLiteral("btnNewGroup"), QStringLiteral("New Group"));
    btnEditGroup = dialogButton(this, QStringLiteral("btnEditGroup"), QStringLiteral("Edit Group"));
    btnDeleteGroup = dialogButton(this, QStringLiteral("btnDeleteGroup"), QStringLiteral("Delete Group"));
    btnGroupPermission = dialogButton(this, QStringLiteral("btnGroupPermission"), QStringLiteral("Group Permission"));
    btnPrint = dialogButton(this, QStringLiteral("btnPrint"), QStringLiteral("Print"));
    btnClose = dialogButton(this, QStringLiteral("btnClose"), QStringLiteral("&Close"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Module Name"), this));
    top->addWidget(cbModuleName, 1);
    auto* grids = new QGridLayout;
    grids->addWidget(grdUsers, 0, 0);
    grids->addWidget(grdGroups, 0, 1);
    auto* userButtons = new QHBoxLayout;
    for (QPushButton* b : {btnNewUser, btnEditUser, btnDeleteUser})
        userButtons->addWidget(b);
    auto* groupButtons = new QHBoxLayout;
    for (QPushButton* b : {btnNewGroup, btnEditGroup, btnDeleteGroup, btnGroupPermission})
        groupButtons->addWidget(b);
    grids->addLayout(userButtons, 1, 0);
    grids->addLayout(groupButtons, 1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnPrint);
    bottom->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // The stretch factor gives extra height to the grids, not to the button rows.
    layout->addLayout(grids, 1);
    layout->addLayout(bottom);

    // Users without administrator rights can still reach Edit User, which is left out of this list
    // on purpose of the check. Disabling the group grid also stops a group from being opened by
    // activating its row, which would bypass the disabled button.
    if (!dm_->IsAdmin()) {
        btnGroupPermission->hide();
        for (QWidget* w : std::initializer_list<QWidget*>{btnNewUser, btnNewGroup, btnEditGroup, btnDeleteUser,
                                                           btnDeleteGroup, grdGroups})
            w->setEnabled(false);
    }
    // Depends on the session's package in gvPkgCode, not on the module chosen in this dialog, and
    // is settled once here.
    btnPrint->setVisible(gvPkgCode == QLatin1String("AC") && IsAdministrator(gvUserID, QStringLiteral("AC")));
    fillModules();

    connect(btnNewUser, &QPushButton::clicked, this, &TUMForm::NewUserClick);
    connect(btnEditUser, &QPushButton::clicked, this, &TUMForm::EditUserClick);
    connect(btnDeleteUser, &QPushButton::clicked, this, &TUMForm::DeleteUserClick);
    connect(btnNewGroup, &QPushButton::clicked, this, &TUMForm::NewGroupClick);
    connect(btnEditGroup, &QPushButton::clicked, this, &TUMForm::EditGroupClick);
    connect(btnDeleteGroup, &QPushButton::clicked, this, &TUMForm::DeleteGroupClick);
    connect(btnGroupPermission, &QPushButton::clicked, this, &TUMForm::GroupPermissionClick);
    connect(btnPrint, &QPushButton::clicked, this, &TUMForm::PrintClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Activating a row does the same as the Edit button, so the checks belong in the handlers and
    // not in the buttons.
    connect(grdUsers, &ui::DataGrid::rowActivated, this, &TUMForm::EditUserClick);
    connect(grdGroups, &ui::DataGrid::rowActivated, this, &TUMForm::EditGroupClick);
    // Connected after fillModules, so that filling the list does not count as a choice by the
    // user.
    connect(cbModuleName, &QComboBox::currentIndexChanged, this, &TUMForm::moduleChosen);
}

TUMForm::~TUMForm()
{
    // The data module is a child of this dialog, and children are deleted by the base class after
    // this body, so it can still be used here.
    dm_->CloseTables();
}

// Shows the dialog for package PCode and returns when it is closed. The form lives on the stack,
// so its destructor closes the tables on the way out.
void TUMForm::UserManager(const QString& PCode, int AFormNo, const QString& AFormDesc)
{
    TUMForm form;
    form.setProperty("Tag", AFormNo);
    form.formDescription = AFormDesc;
    // The data module starts with a package of its own; a switch is needed when the caller names a
    // different one.
    if (PCode != form.dm_->PkCode)
        form.dm_->ChoosePackage(PCode);
    ui::ExecModal(form);
}

void TUMForm::fillModules()
{
    // Clearing, adding the first item and selecting each change the current index; unblocked, a
    // connected moduleChosen would take those changes for choices.
    const QSignalBlocker quiet(cbModuleName);
    platform::db::ClientDataSet& packages = *dm_->cdsQuorix;
    // Closing first makes Open fetch the list anew.
    packages.Close();
    packages.Open();
    cbModuleName->clear();
    // The name is shown and the program code travels as item data. The code is trimmed because
    // padding blanks would keep findData from matching it.
    for (packages.First(); !packages.Eof(); packages.Next())
        cbModuleName->addItem(packages.FieldByName(QStringLiteral("MODULENAME")).AsString(),
                              packages.FieldByName(QStringLiteral("PROGCODE")).AsString().trimmed());
    // If the package is not in the list, findData gives -1 and the box shows no selection.
    cbModuleName->setCurrentIndex(cbModuleName->findData(dm_->PkCode));
}

void TUMForm::moduleChosen(int index)
{
    // An index of -1 means that nothing is selected, and there is no code to switch to.
    if (index >= 0)
        RunUMAction([&] { dm_->ChoosePackage(cbModuleName->itemData(index).toString()); });
}

void TUMForm::NewUserClick()
{
    // Needs no current row, so unlike editing it works on an empty list, for example for the first
    // user.
    TUserForm::NewUser(*dm_, this);
}

void TUMForm::EditUserClick()
{
    // With no rows there is no user to load into the form.
    if (!dm_->cdsUsers->IsEmpty())
        TUserForm::EditUser(*dm_, this);
}

void TUMForm::DeleteUserClick()
{
    if (dm_->cdsUsers->IsEmpty())
        return;
    // Deletion goes ahead on Ok alone; any other answer leaves the user in place.
    if (ui::MessageDlg(QStringLiteral("Delete the User!!!  Are you sure?"), ui::MsgType::Confirmation,
                       ui::MsgButton::Ok | ui::MsgButton::Cancel) != ui::MsgButton::Ok)
        return;
    // No user ID is passed along; DeleteUser works from the data module's own state.
    RunUMAction([&] { dm_->DeleteUser(); });
}

void TUMForm::NewGroupClick()
{
    TGroupForm::newGroup(*dm_, this);
}

void TUMForm::EditGroupClick()
{
    if (!dm_->cdsGroupMas->IsEmpty())
        TGroupForm::EditGroup(*dm_, this);
}

void TUMForm::DeleteGroupClick()
{
    if (dm_->cdsGroupMas->IsEmpty())
        return;
    // Checked before the question, so nobody confirms a deletion that is then refused. The ID is
    // trimmed because trailing blanks would defeat the comparison and let the group through.
    if (dm_->cdsGroupMas->FieldByName(QStringLiteral("GROUPID")).AsString().trimmed() == QLatin1String("ADMINISTRATOR")) {
        ui::MessageDlg(QStringLiteral("You cannot remove this group."), ui::MsgType::Warning, ui::MsgButton::Ok);
        return;
    }
    if (ui::MessageDlg(QStringLiteral("Delete this group!!!  Are you sure?"), ui::MsgType::Confirmation,
                       ui::MsgButton::Ok | ui::MsgButton::Cancel) != ui::MsgButton::Ok)
        return;
    RunUMAction([&] { dm_->DeleteGroup(); });
}

void TUMForm::GroupPermissionClick()
{
    // Comes first because the group ID below is read from the current row.
    if (dm_->cdsGroupMas->IsEmpty())
        return;
    // This group has full rights by definition, so there is nothing to grant and the permission
    // form is not opened.
    if (dm_->cdsGroupMas->FieldByName(QStringLiteral("GROUPID")).AsString().trimmed() == QLatin1String("ADMINISTRATOR")) {
        ui::MessageDlg(QStringLiteral("ADMINISTRATOR has full rights."), ui::MsgType::Information, ui::MsgButton::Ok);
        return;
    }
    TGrantForm::GrantShow(*dm_, this);
}

void TUMForm::PrintClick()
{
    // The report is rendered before the preview opens, and both happen inside RunUMAction, as the
    // deletions do. ExecModal blocks until the preview is closed, so a local object is enough.
    RunUMAction([&] {
        report::ReportPreviewDialog preview(dm_->UserRightsReport().render(), this);
        ui::ExecModal(preview);
    });
}
