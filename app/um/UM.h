#pragma once
// The user manager window: the users of the company and the groups of one package, with the
// commands that open the user, group, rights and ledger-filter editors and print the rights
// report. A modal window over its own data module.
#include <QDialog>

class QComboBox;
class QPushButton;
class TUMDataModule;

namespace ui {
class DataGrid;
}

class TUMForm : public QDialog
{
    Q_OBJECT

public:
    explicit TUMForm(QWidget* parent = nullptr);
    ~TUMForm() override;

    // Shows the user manager for the package modally; the window and its data go when it closes.
    static void UserManager(const QString& PCode, int AFormNo, const QString& AFormDesc);

    TUMDataModule& dataModule() const { return *dm_; }
    QString formDescription;

    QComboBox* cbModuleName;
    ui::DataGrid* grdUsers;
    ui::DataGrid* grdGroups;
    QPushButton* btnNewUser;
    QPushButton* btnEditUser;
    QPushButton* btnDeleteUser;
    QPushButton* btnNewGroup;
    QPushButton* btnEditGroup;
    QPushButton* btnDeleteGroup;
    QPushButton* btnGroupPermission;
    QPushButton* btnPrint;
    QPushButton* btnClose;

    void NewUserClick();
    void EditUserClick();
    void DeleteUserClick();
    void NewGroupClick();
    void EditGroupClick();
    void DeleteGroupClick();
    void GroupPermissionClick();
    void PrintClick();

private:
    void fillModules();
    void moduleChosen(int index);

    TUMDataModule* dm_;
};
