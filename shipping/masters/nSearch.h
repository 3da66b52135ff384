#pragma once
// TnSearchForm: the search dialog prepared once per lookup over a dataset that stays open, kept
// hidden and shown again by the lookup's title. It shows the lookup's own dataset: ordering,
// filtering and picking act on it, and after a pick the dataset stands on the picked row with
// its filter off, so callers read further columns from it.
#include "platform/db/ClientDataSet.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>

#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace ui {
class DataGrid;
}

class TnSearchForm : public QDialog
{
    Q_OBJECT
public:
    TnSearchForm(const QString& title, platform::db::ClientDataSet& dataSet, const QString& keyField, bool keyVisible,
                 bool columnAutoWidth, bool cellAutoHeight, QWidget* parent = nullptr);
    ~TnSearchForm() override;

    QString kfield;
    QStringList FieldList1;  // one field name per entry of the default-column chooser
    ui::DataGrid* cxgrdSearch;
    QComboBox* FieldComboBox;
    QComboBox* icbFindFilterColumns;  // description shown, value as item data
    QCheckBox* cbUseExtendedSyntax;
    QPushButton* btnSelect;
    QPushButton* btnCancel;
    QPushButton* btnPrint;
    QPushButton* btnExport;
    QPushButton* btnNew;

    platform::db::ClientDataSet& dataSet() const { return dataSet_; }
    QString title() const { return title_; }

    void FieldComboBoxPropertiesChange();
    void FillFindFilterColumns();
    void icbFindFilterColumnsPropertiesChange();
    void btnSelectClick();
    void btnCancelClick();
    void btnPrintClick();
    void btnExportClick();
    // Writes the grid, all rows, as a workbook; the path's extension becomes ".xlsx". Returns it.
    QString ExportTo(const QString& fileName);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildColumns();
    void hideNew();

    platform::db::ClientDataSet& dataSet_;
    QString title_;
    bool keyVisible_;
};

// The key picked in the dialog last shown; null when none.
extern QVariant SearchResult;

// Prepares the dialog of a lookup; it lives until the program ends (or until a dialog of the same
// title is prepared again) and becomes the current one.
void CreateSearchDialog(const QString& title, platform::db::ClientDataSet& dataSet, const QString& keyField,
                        bool keyVisible, bool columnAutoWidth, bool cellAutoHeight);
// Shows the prepared dialog whose title's first ten characters, trimmed, equal the title
// (case-sensitive). True when a row was picked, with its key in key; false and a null key when
// none was picked or no dialog is prepared with that title.
bool ExecuteSearch(const QString& title, QVariant& key);
// The same with a button "New " + title that runs the quick-add.
bool ExecuteSearchWithNew(const QString& title, QVariant& key, const std::function<void()>& quickAdd);
// The prepared dialog of that title, or null.
TnSearchForm* FindSearchDialog(const QString& title);
// Drops every prepared dialog (the program's end; a session that signs in again).
void FreeSearchDialogs();
