#pragma once
// "Account Group Selection": the level-3 groups of the schedule's class on the left, the lines of
// the current sub group on the right; Add (or a double-click on the left) gives the sub group a
// line for the focused group, Delete (or a double-click on the right) removes the focused line.
#include <QDialog>

class QPushButton;
class TdmFinSchedule;

namespace ui {
class DataGrid;
}

class TFinScheduleAcctForm : public QDialog
{
    Q_OBJECT

public:
    TFinScheduleAcctForm(TdmFinSchedule& dm, QWidget* parent = nullptr);

    ui::DataGrid* grdAccounts;  // "Account Groups for Selection"
    ui::DataGrid* grdSelected;  // "Selected Accounts"
    QPushButton* btnAdd;
    QPushButton* btnDelete;
    QPushButton* btnClose;

    void btnAddClick();
    void btnDeleteClick();

private:
    TdmFinSchedule& dm_;
};
