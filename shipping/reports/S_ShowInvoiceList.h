#pragma once
// TS_ShowInvoiceListForm ("Invoices"): the active invoices of one job with what has been received
// against each and the balance, modally.
#include "platform/db/ClientDataSet.h"

#include <QDialog>

class QPushButton;
namespace ui {
class DataGrid;
}

class TS_ShowInvoiceListForm : public QDialog
{
    Q_OBJECT
public:
    explicit TS_ShowInvoiceListForm(QWidget* parent = nullptr);

    platform::db::ClientDataSet qryInvoices;
    ui::DataGrid* grid;
    QPushButton* btnClose;

    void OpenFor(const QString& jobNo);
};

// Shows the invoices of the job modally.
void ShowInvoiceList(const QString& jobNo);
