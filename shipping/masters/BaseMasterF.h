#pragma once
// TBaseMasterFForm: the grid master screen for small code lists that are edited in the grid
// itself. The list is read into qryMaster on the second connection and kept with its changes;
// Save writes every change in one transaction, and when the database refuses any row nothing
// is written, the refused rows are shown in the reconcile-error dialog and the user's changes
// stay on screen to be corrected and saved again, or undone.
//
// A descendant gives qryMaster its select (the first field is the key, the second the main
// text), its grid columns and its title.
#include "platform/db/ClientDataSet.h"

#include <QWidget>

#include <vector>

class QAbstractButton;
class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace ui {
class DataGrid;
struct GridColumn;
}

class TBaseMasterFForm : public QWidget
{
    Q_OBJECT
public:
    TBaseMasterFForm(const QString& title, const QString& select, std::vector<ui::GridColumn> columns,
                     QWidget* parent = nullptr);
    ~TBaseMasterFForm() override;

    platform::db::ClientDataSet qryMaster;
    ui::DataGrid* cxGrid1;
    QLabel* lblTranName;
    QPushButton *btnNew, *btnClone, *btnEdit, *btnSave, *btnUndo, *btnDelete, *btnPrint, *btnRefresh, *btnClose;
    QMenu* cxGridPopupMenu1;
    QAction* Paste1;

    void EnableDisableButtons(bool editing);
    void btnNewClick();
    void btnCloneClick();
    void btnEditClick();
    void btnSaveClick();
    void btnUndoClick();
    void btnDeleteClick();
    void btnPrintClick();
    void btnCloseClick();
    // The popup of the find panel: the paste item shows while a row is being inserted and the
    // clipboard holds text.
    void cxGridPopupMenu1Popup();
    void Paste1Click();
    bool editing() const { return editing_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void bind(QAbstractButton* button, void (TBaseMasterFForm::*handler)());
    // Writes the change log in one transaction; false (nothing written) when a row was refused.
    bool applyAll(int maxErrors);

    bool editing_ = false;
};
