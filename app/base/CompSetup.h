#pragma once
// The company-list editor: edits the sign-in window's in-memory company list and writes it to
// the list file on "Save".
#include "app/shared/CompanyList.h"

#include <QDialog>

class QPushButton;

namespace ui {
class DataGrid;
class DbNavigator;
class DbTextEdit;
} // namespace ui

class TCompSetupForm : public QDialog
{
    Q_OBJECT

public:
    TCompSetupForm(platform::db::ClientDataSet& list, const QString& listFile, QWidget* parent = nullptr);

    ui::DbTextEdit* edtCompanyCode;
    ui::DbTextEdit* edtCompanyName;
    ui::DataGrid* grdCompanies;
    ui::DbNavigator* navCompanies;
    QPushButton* btnNew;
    QPushButton* btnSave;
    QPushButton* btnDelete;
    QPushButton* btnClose;

    void btnNewClick();
    // A list that cannot be written shows the file error and the editor stays open.
    void btnSaveClick();
    void btnDeleteClick();

    // Closing (also with Esc) cancels an unsaved edit.
    void reject() override;

private:
    CompanyListEditor editor_;
};
