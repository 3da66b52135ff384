#pragma once
// TS_InvoiceStatementForm ("Invoice Statement"): the invoice statements of the active year with
// the invoices in each; creates them with the wizard, deletes them, prints a listed invoice and
// shows a statement as its grid.
#include "platform/db/ClientDataSet.h"

#include <QWidget>

class QMenu;
class QPushButton;

namespace ui {
class DataGrid;
}

class TS_InvoiceStatementForm : public QWidget
{
    Q_OBJECT
public:
    explicit TS_InvoiceStatementForm(QWidget* parent = nullptr);

    platform::db::ClientDataSet fdqStmHdr;
    platform::db::ClientDataSet fdqStmDet;
    ui::DataGrid* grdStatements;
    ui::DataGrid* grdInvoices;
    QPushButton* btnNew;
    QPushButton* btnExport;
    QPushButton* btnPrint;
    QPushButton* btnClose;
    QMenu* pmStatements;

    void FormShow();
    void btnNewClick();
    void btnExportClick();
    void btnPrintClick();
    void DeleteClick();

private:
    void reopen(int id);
};
