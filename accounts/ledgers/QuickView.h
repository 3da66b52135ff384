#pragma once
// "Quick View": customers and suppliers browsed with their details, the customer's current
// balance and the ledger lines of every year, from which the voucher behind a line opens.
#include "platform/db/ClientDataSet.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTabWidget;
namespace ui {
class DataGrid;
}

class TQuickViewForm : public QWidget
{
    Q_OBJECT
public:
    explicit TQuickViewForm(QWidget* parent = nullptr);
    ~TQuickViewForm() override;

    // The pages of each party tab, in order.
    enum Page { ListPage = 0, DetailsPage = 1, TransactionsPage = 2 };

    QTabWidget* cxPgMain;          // "Customer", "Supplier"
    QTabWidget* cxPgCust;
    QTabWidget* cxPgSupp;
    ui::DataGrid* CustomerView;
    ui::DataGrid* SupplierView;
    ui::DataGrid* cxGrdCustTransView;
    ui::DataGrid* cxGrdSuppTransView;
    QLabel* cxLblCurBal;           // the customer's current balance
    QLabel* lblCustParty;          // the party of the transactions shown
    QLabel* lblSuppParty;
    QPushButton* cxBtnExpandCust;  // "Expand" / "Collapse"
    QPushButton* cxBtnExpandSupp;
    QPushButton* btnClose;
    QPushButton* cxBtnPrint;
    QPushButton* btnExport;
    QPushButton* cxBtnBack;
    QPushButton* cxBtnForward;

    platform::db::ClientDataSet cdsPartyHV;
    platform::db::ClientDataSet cdsPartyTrans;

    void FormShow();
    void cxPgMainPageChanging(int index);
    void cxPgCustPageChanging(int index);
    void cxPgSuppPageChanging(int index);
    void cxBtnBackClick();
    void cxBtnForwardClick();
    void cxBtnPrintClick();
    void btnExportClick();
    // The voucher behind the current line of the active tab's transactions.
    void OpenVoucher();
    // The file of the last export.
    QString exportedFile;

private:
    bool customerTab() const;
    QTabWidget* activePages() const;
    // The grid that printing and export take: the transactions on their page, else the list.
    ui::DataGrid* chosenGrid(QString& title) const;
    void openTransactions(ui::DataGrid& grid, QPushButton& expand, QLabel& party);
    void setArrows(int pageIndex);
    void toggleExpand(ui::DataGrid& grid, QPushButton& button);
    QWidget* partyTab(const QString& caption, QTabWidget*& pages, ui::DataGrid*& list, ui::DataGrid*& lines,
                      QPushButton*& expand, QLabel*& party, bool withBalance);
};
