#pragma once
// TThingstodoSPForm ("Things to do"): what needs attention, read only: sales invoices that are
// due, post-dated cheques received and issued whose day has come (each page only for those who
// may view its cheque screen), and employee documents expiring by the end of the working month.
// It opens on the first page that has rows; "Print" and "Export" work on the page shown.
#include "platform/db/ClientDataSet.h"

#include <QWidget>

class QPushButton;
class QTabWidget;

namespace ui {
class DataGrid;
}

class TThingstodoSPForm : public QWidget
{
    Q_OBJECT
public:
    explicit TThingstodoSPForm(QWidget* parent = nullptr);

    enum Page { News, DueInvoices, PdcReceipts, PdcIssues, DocumentExpiry, PageCount };

    QTabWidget* cxPageControl;
    ui::DataGrid* grids[PageCount];
    platform::db::ClientDataSet cdsNews, cdsDueInvoices, cdsPdcReceipts, cdsPdcIssues, cdsDocExpiry;
    QPushButton *btnPrint, *btnExport;

    // Reads the page's rows and makes its grid the one printed and exported.
    void LoadPage(Page page);
    ui::DataGrid* ActiveGrid() const { return activeGrid_; }
    void btnPrintClick();
    // Asks for the file and its format and writes the active grid there; the file written.
    QString btnExportClick();

private:
    void FormCreate();
    void cxPageControlPageChanging(int index);
    platform::db::ClientDataSet& dataSet(Page page);

    ui::DataGrid* activeGrid_ = nullptr;
};
