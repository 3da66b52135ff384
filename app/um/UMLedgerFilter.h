#pragma once
// The ledger-filter editor: the level-3 account groups to which the current group's ledger
// reports are limited.
#include <QDialog>

class QLineEdit;
class QPushButton;
class TUMDataModule;

namespace ui {
class DataGrid;
}

class TLedgerFilterForm : public QDialog
{
    Q_OBJECT

public:
    TLedgerFilterForm(TUMDataModule& dm, QWidget* parent = nullptr);

    // Shows the editor for the current group (only when there is one).
    static void Edit(TUMDataModule& dm, QWidget* parent = nullptr);

    QLineEdit* edtGroupID;
    QLineEdit* edtGroupName;
    ui::DataGrid* grdAvailable;
    ui::DataGrid* grdFiltered;
    QPushButton* btnAdd;
    QPushButton* btnAddAll;
    QPushButton* btnRemove;
    QPushButton* btnRemoveAll;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    void AddClick();
    void AddAllClick();
    void RemoveClick();
    void RemoveAllClick();
    void OkClick();

private:
    TUMDataModule& dm_;
};
