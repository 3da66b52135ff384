#pragma once
// TS_InvoiceStatementWizForm ("Generate Invoice Statement"): picks a customer and a period, lists
// the customer's active documents of the period, and writes a statement of the ticked ones.
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace ui {
class DataGrid;
}

class TS_InvoiceStatementWizForm : public QDialog
{
    Q_OBJECT
public:
    explicit TS_InvoiceStatementWizForm(QWidget* parent = nullptr);

    int StmId = 0;  // the statement written; 0 when none

    platform::db::ClientDataSet fdqCustomer;
    platform::db::ClientDataSet cdsInvoices;
    QStackedWidget* pages;
    QWidget* wcStartPage;
    QWidget* wcJobsPage;
    ui::DataGrid* grdCustomer;
    QDateEdit* cxFromDate;
    QDateEdit* cxToDate;
    QLabel* lblCustomer;
    QLabel* lblFrom;
    QLabel* lblTo;
    ui::DataGrid* grdInvoices;
    QCheckBox* cxCBSelect;
    QPushButton* btnBack;
    QPushButton* btnNext;   // "&Generate" on the jobs page
    QPushButton* btnCancel;

    void SetFromDate(const QDate& date);
    void ShowStartPage();
    void ShowJobsPage();
    void cxCBSelectClick();
    void Generate();

private:
    void showEvent(QShowEvent* event) override;
};

// Runs the wizard for a statement starting the day after the date; the new statement's ID, or 0.
int ShowInvoiceStatementWizard(const QDate& date);
