#pragma once
// TXLImportExportForm: the window through which rows leave for a workbook or come in from one.
// Exporting, it shows the rows handed to it with "Save" and "Close"; importing, it shows "Open"
// and "Import", the second enabled once a workbook has been read. SpreadsheetExchange.h creates
// it for each call.
#include <QDialog>

#include <memory>

class QPushButton;
namespace platform::db {
class ClientDataSet;
}
namespace ui {
class DataGrid;
}

class TXLImportExportForm : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Export, Import };
    TXLImportExportForm(Mode mode, const QString& caption, QWidget* parent = nullptr);
    ~TXLImportExportForm() override;

    ui::DataGrid* SourceSpreadsheet;
    QPushButton* btnOpen;
    QPushButton* btnSave;
    QPushButton* btnClose;
    QPushButton* btnImport;

    // Export: a copy of the table's fields and rows is shown, so the table can be closed.
    void ShowRows(platform::db::ClientDataSet& table);
    // The rows shown: those handed over, or those of the workbook opened.
    platform::db::ClientDataSet& Rows() const { return *rows_; }
    // The rows read, for the caller once the window closed through "Import".
    std::unique_ptr<platform::db::ClientDataSet> TakeRows();
    // The name the save proposes: the caption without blanks and symbols, with ".xlsx".
    QString ProposedName() const;
    bool Saved() const { return saved_; }

    void btnOpenClick();
    void btnSaveClick();
    void btnImportClick();

private:
    void show(std::unique_ptr<platform::db::ClientDataSet> rows);

    std::unique_ptr<platform::db::ClientDataSet> rows_;
    bool saved_ = false;
};
