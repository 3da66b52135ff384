#pragma once
// The rights editor: the five rights of the current group per form of its package, on one page
// per kind of form, with "Grant to all " for the page shown.
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabBar;
class TUMDataModule;
struct GrantPage;

namespace ui {
class DataGrid;
}

class TGrantForm : public QDialog
{
    Q_OBJECT

public:
    TGrantForm(TUMDataModule& dm, QWidget* parent = nullptr);

    // Shows the editor for the current group modally.
    static void GrantShow(TUMDataModule& dm, QWidget* parent = nullptr);

    QLabel* lblGroup;
    QTabBar* tabPages;
    ui::DataGrid* grdRights;
    QCheckBox* chkNew;
    QCheckBox* chkEdit;
    QCheckBox* chkDelete;
    QCheckBox* chkPrint;
    QCheckBox* chkView;
    QPushButton* btnGrantToAll;
    QPushButton* btnLedgerFilter;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    // Shows the page of that caption ("Masters", "Transactions", ...).
    void ShowPage(const QString& caption);
    const GrantPage& CurrentPage() const;
    void GrantToAllClick();
    void LedgerFilterClick();
    void OkClick();
    void CancelClick();

private:
    void pageChosen(int index);
    bool accountsGroup() const;

    TUMDataModule& dm_;
    const GrantPage* page_ = nullptr;
};
