#pragma once
// TS_InvoiceStatementExportForm ("Invoice Statement"): one statement as a read-only grid with a
// row per invoice and a column per charge, built when it is shown; printed through the grid
// preview or saved as an .xlsx workbook.
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QDialog>
#include <QStringList>

class QPushButton;

namespace ui {
class DataGrid;
}

class TS_InvoiceStatementExportForm : public QDialog
{
    Q_OBJECT
public:
    explicit TS_InvoiceStatementExportForm(QWidget* parent = nullptr);

    platform::db::ClientDataSet mdTable;
    ui::DataGrid* cxGrid1;
    QPushButton* btnExport;
    QPushButton* btnPrint;
    QPushButton* CloseBtn;

    // Builds the table and the grid's columns; the problems are the charges it could not show.
    QStringList Build(int id, const QDate& from, const QDate& to);
    void btnExportClick();
    void btnPrintClick();
};

// Builds the statement's grid and shows it modally.
void ShowInvoiceStatementGrid(int id, const QDate& from, const QDate& to);
