#pragma once
// TS_QuickViewForm ("Quick View"): the shipping package's dashboard, read only. The jobs of a
// date range, one row per house and invoice; the milestones reached; the customer and supplier
// lists with each party's details, ledger transactions and cards. From it the user opens a job's
// screen, a transaction's voucher, a job's invoices and the carrier's tracking of its waybill.
#include "shipping/reports/QuickViewSets.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QMenu;

namespace ui {
class DataGrid;
class DateEditor;
}

class TS_QuickViewForm : public QWidget
{
    Q_OBJECT
public:
    explicit TS_QuickViewForm(QWidget* parent = nullptr);
    ~TS_QuickViewForm() override;

    enum Page { JobListPage, MilestonePage, CustomersPage, SuppliersPage };
    enum PartyPage { ListPage, DetailsPage, TransactionsPage, CardPage };

    QuickViewSets sets;
    QTabWidget* cxPageControl1;
    // Job list page.
    ui::DateEditor *cxDtFrom, *cxDtTo;
    QComboBox* cxLkpPeriod;
    QCheckBox* cxCbUpto;
    QPushButton* btnRefresh;
    QComboBox* cbFilters;
    QPushButton *btnCollapse, *btnExpand, *btnOpenJob, *btnShowInvoices;
    QCheckBox *cbMergeCells, *cbUseExtendedSyntax1, *cbFiltered;
    QRadioButton *rbGroupNone = nullptr, *rbGroupRelative = nullptr;  // the job list's grouping by date
    ui::DataGrid* cxGrdJobList;
    QMenu* pmDHL = nullptr;  // the grid's context menu when carrier tracking is configured
    QAction* mApiDHL = nullptr;
    // Milestone page.
    ui::DateEditor *cxDtFrom1, *cxDtTo1;
    QPushButton *btnRefresh1, *btnOpenJob1;
    QRadioButton *rbLastMilestone, *rbAllMilestones;
    QCheckBox* cbUseExtendedSyntax2;
    ui::DataGrid* cxGrdMilestone;
    // Customers and suppliers pages, each with its list, details, transactions and cards.
    struct PartyPages
    {
        QTabWidget* pages = nullptr;
        ui::DataGrid* list = nullptr;
        QWidget* details = nullptr;  // the party's fields, read only, named by their columns
        ui::DataGrid* transactions = nullptr;
        QListWidget* cards = nullptr;
        bool opened = false;
    };
    PartyPages pgCust, pgSup;
    QPushButton *btnExport, *btnPrint, *CloseBtn;

    void FormShow();
    void LoadJobList();
    void LoadMilestones();
    void LoadCustomerDetails() { loadDetails(pgCust, true); }
    void LoadCustomerTransactions() { loadTransactions(pgCust, true); }
    void LoadSupplierDetails() { loadDetails(pgSup, false); }
    void LoadSupplierTransactions() { loadTransactions(pgSup, false); }
    void cxLkpPeriodPropertiesChange();
    void cbFiltersPropertiesChange();
    // Opens the job of the focused row of the job list (on the job-list page) or milestones.
    void btnOpenJobClick(QPushButton* clicked);
    void btnShowInvoicesClick();
    void mApiDHLClick();
    void JobDateGroupingClick();
    void OpenVoucher(int tranCode, int voucherNo, int finYrCode);
    // The page's title ("Job List", "Customer Transactions", ...) and its grid.
    QString PageTitle() const;
    ui::DataGrid* PageGrid() const;
    // Asks for the workbook and writes the page's grid there; the file written, or empty.
    QString btnExportClick();
    void btnPrintClick();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildJobListPage();
    QWidget* buildMilestonePage();
    PartyPages buildPartyPages(bool customers);
    void cxPageControl1PageChanging(int index);
    void partyPageChanging(PartyPages& party, bool customers, int index);
    void loadDetails(PartyPages& party, bool customers);
    void loadTransactions(PartyPages& party, bool customers);
    void fillCards(PartyPages& party, bool customers);
    void transactionActivated(bool customers);
    QString layoutFile() const;

    bool FLock = false;
    bool shown_ = false;
    bool periodsQuiet_ = false;
};
