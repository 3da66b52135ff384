#pragma once
// The group editor: a group's id, name and user-wise filter switch, and its members, who are
// written as they are added and removed.
#include <QDialog>

class QListWidget;
class QPushButton;
class TUMDataModule;

namespace ui {
class DbCheckBox;
class DbTextEdit;
}

class TGroupForm : public QDialog
{
    Q_OBJECT

public:
    TGroupForm(TUMDataModule& dm, QWidget* parent = nullptr);

    // The editor for a new group of the package, or for the current group (when there is one).
    static void newGroup(TUMDataModule& dm, QWidget* parent = nullptr);
    static void EditGroup(TUMDataModule& dm, QWidget* parent = nullptr);

    ui::DbTextEdit* edtGroupID;
    ui::DbTextEdit* edtGroupName;
    ui::DbCheckBox* chkUserwiseFilter;
    QListWidget* lstUsersNotInGroup;
    QListWidget* lstUsersInGroup;
    QPushButton* btnAdd;
    QPushButton* btnRemove;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    void AddClick();
    void RemoveClick();
    void OkClick();
    void CancelClick();

private:
    void prepare(bool isNew);
    void fillLists();

    TUMDataModule& dm_;
};
