#pragma once
// TImportXlsDataForm ("Import Data"): a workbook's sheet shown as it is, the table to import to
// ("Import to") with its column mapping, the rows to import, and "Import", which hands the rows
// to the import (DataImport.h) and shows the target table afterwards. Rows the import refused
// are listed under the mapping with their sheet row numbers and reasons.
#include "platform/xlsx/Workbook.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
struct ImportOutcome;

namespace platform::db {
class ClientDataSet;
}
namespace ui {
class DataGrid;
}

class TImportXlsDataForm : public QWidget
{
    Q_OBJECT
public:
    explicit TImportXlsDataForm(QWidget* parent = nullptr);
    ~TImportXlsDataForm() override;

    QTabWidget* PageControl;
    QWidget* tsSource;
    QWidget* tsTarget;
    QTableWidget* SourceSpreadsheet;
    ui::DataGrid* grdTarget;
    ui::DataGrid* grdMapping;
    QComboBox* cmbTable;
    QLabel* lblFileName;
    QSpinBox* edtStartRow;
    QSpinBox* edtEndRow;
    QPushButton* btnOpen;
    QPushButton* btnStartingRow;
    QPushButton* btnEndingRow;
    QPushButton* btnImport;
    QPushButton* btnClear;
    QPushButton* btnClose;
    QPushButton* btnSaveSpeadSheet;
    QListWidget* lstRefused;
    QLabel* lblProgress;

    platform::db::ClientDataSet& MapFields() const { return *cdsMapFields_; }
    platform::db::ClientDataSet& ImpTable() const { return *cdsImpTable_; }

    void FormCreate();
    void btnOpenClick();
    void btnStartingRowClick();
    void btnEndingRowClick();
    void btnClearClick();
    void btnCloseClick();
    void btnImportClick();
    void cmbTablePropertiesEditValueChanged();
    void actSaveSpeadSheetExecute();
    // Lists what the import refused.
    void cdsImpTableReconcileError(const ImportOutcome& outcome);

private:
    void showSheet();
    void setBusy(bool busy);
    int tableId() const;
    int sheetRows() const;

    std::unique_ptr<platform::db::ClientDataSet> cdsMapFields_;
    std::unique_ptr<platform::db::ClientDataSet> cdsImpTable_;
    xlsx::Sheet sheet_;
};
