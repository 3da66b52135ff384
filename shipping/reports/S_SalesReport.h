#pragma once
// TS_SalesReportForm ("Sales Report"): the jobs of a range that are not cancelled with their
// master numbers, parties, weights and ports, and per invoice reference the invoiced amount beside
// the job's credit notes and purchases and the difference; printed through the grid preview and
// exported as a workbook.
#include "platform/db/ClientDataSet.h"

#include <QWidget>

class QPushButton;
namespace ui {
class DataGrid;
class DateEditor;
}

class TS_SalesReportForm : public QWidget
{
    Q_OBJECT
public:
    explicit TS_SalesReportForm(QWidget* parent = nullptr);
    ~TS_SalesReportForm() override;

    ui::DateEditor* cxDtFrom;
    ui::DateEditor* cxDtTo;
    QPushButton* cxBtnGenerate;
    QPushButton* cxBtnPrint;
    QPushButton* cxBtnExport;
    QPushButton* cxBtnClose;
    ui::DataGrid* cxGrid1;
    platform::db::ClientDataSet fdqSalesReport;

    void cxBtnGenerateClick();
    void cxBtnPrintClick();
    void cxBtnExportClick();
};
