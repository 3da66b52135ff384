/*
 * Shows work that is waiting, one read-only grid per tab, each fed by its own dataset and query.
 * The constructor binds the queries and columns, then FormCreate() hides tabs the user has no
 * module or right for and loads pages until one has rows. LoadPage() sets the parameters from the
 * work date, reopens the dataset and marks its grid as active. Print and Export act on that active
 * grid, so each tab change has to keep activeGrid_ current.
 */
#include "integrations/desk/ThingstodoSP.h"

#include "app/base/PrintPreviewForm.h"
#include "app/shared/BrowserFiles.h"
#include "app/shared/DispatchServices.h"
#include "app/shared/DisplayFormats.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridExport.h"
#include "platform/ui/Messages.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using platform::db::ClientDataSet;

namespace {

// The cheque screens whose view right shows the pending cheques.
constexpr int PdcReceiptForm = 20700008;
constexpr int PdcIssueForm = 20800009;

// Indexed by page number, so the order must match the Page values. The doubled ampersand is Qt's
// escape for a literal one in a tab caption.
const char* const PageCaptions[] = {"News && Updates", "Due Invoices", "Pending PDC Receipts", "Pending PDC Issues",
                                    "Document Expiry"};

// The open items of sales invoices whose due day has come, within the last year. The amount is
// the invoice's one rounded ledger amount, the balance the open item the triggers keep.
const char* const DueInvoicesSql =
    "SELECT L.TRAN_ABBREV, L.VOUCHER_NO, L.VOUCHER_DATE, CAST(L.DUE_DATE AS DATE) AS DUE_DATE, "
    "DATEDIFF(DAY FROM CAST(L.DUE_DATE AS DATE) TO CAST(:WORKDATE AS DATE)) AS DAYS_DUE, L.AC_CODE, L.AC_NAME, "
    "L.SALESMAN_NAME, L.REF_DOC_NO, ABS(L.NET_AMOUNT) AS AMOUNT, L.BAL_AMOUNT "
    "FROM VI_LEDGER L WHERE L.TRAN_CODE = 1 AND ROUND(L.BAL_AMOUNT, 0) > 0 "
    "AND CAST(L.DUE_DATE AS DATE) <= CAST(:WORKDATE AS DATE) AND CAST(L.DUE_DATE AS DATE) <> DATE '1899-12-30' "
    "AND L.DUE_DATE > DATEADD(-365 DAY TO CURRENT_TIMESTAMP) "
    "ORDER BY L.DUE_DATE, L.VOUCHER_NO";

// Serves both cheque pages; TRAN_CODE tells receipts from issues. The casts to DATE drop the time
// of day, so a cheque dated on the work date itself is included.
const char* const PendingChequesSql =
    "SELECT P.TRAN_ABBREV, P.VOUCHER_NO, P.VOUCHER_DATE, P.AC_CODE, P.AC_NAME, P.CHEQUE_NO, "
    "CAST(P.CHEQUE_DATE AS DATE) AS CHEQUE_DATE, P.AMOUNT FROM VI_PDC P "
    "WHERE P.TRAN_CODE = :TRAN_CODE AND P.ALLOC_TAG = 'N' AND CAST(P.CHEQUE_DATE AS DATE) <= CAST(:WORKDATE AS DATE) "
    "ORDER BY P.CHEQUE_DATE, P.VOUCHER_NO, P.SERIAL_NO";

// Lists active documents expiring by MONTHEND. There is no lower limit, so a document that expired
// long ago stays listed while ISACTIVE is 1. Rows without an expiry date fail the comparison, and
// the inner joins drop documents with no matching employee or document type.
const char* const DocumentExpirySql =
    "SELECT E.ID, D.AC_CODE, E.EMPNAME, D.DOC_NO, T.DOC_NAME, D.EXPIRY_DATE FROM E_EMPDOCS D "
    "JOIN E_EMPMAS E ON E.AC_CODE = D.AC_CODE JOIN E_DOCUMENTS T ON T.DOC_CODE = D.DOC_CODE "
    "WHERE D.ISACTIVE = 1 AND D.EXPIRY_DATE <= CAST(:MONTHEND AS DATE) "
    "ORDER BY T.DOC_NAME, D.EXPIRY_DATE, E.EMPNAME";

ui::GridColumn col(const char* field, const char* caption, const QString& format = {})
{
    return {.field = QLatin1String(field), .caption = QLatin1String(caption), .displayFormat = format};
}

// Shared by both cheque grids, whose datasets run the same query; a field added here must also be
// in PendingChequesSql.
std::vector<ui::GridColumn> chequeColumns()
{
    return {col("TRAN_ABBREV", "Type"),   col("VOUCHER_NO", "Voucher No"),   col("VOUCHER_DATE", "Voucher Date"),
            col("AC_CODE", "Account"),    col("AC_NAME", "Account Name"),   col("CHEQUE_NO", "Cheque No"),
            col("CHEQUE_DATE", "Cheque Date"), col("AMOUNT", "Amount", GetPlainFormat(gvCurrencyDecimals))};
}

} // namespace

TThingstodoSPForm::TThingstodoSPForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Things to do"));
    cxPageControl = new QTabWidget(this);
    // The order must match the Page values, PageCaptions and the same array in dataSet();
    // otherwise a tab would show another page's rows.
    ClientDataSet* sets[] = {&cdsNews, &cdsDueInvoices, &cdsPdcReceipts, &cdsPdcIssues, &cdsDocExpiry};
    for (int page = 0; page < PageCount; ++page) {
        grids[page] = new ui::DataGrid(cxPageControl);
        grids[page]->setEditingAllowed(false);
        sets[page]->SetConnection(AccountsConnection());
        cxPageControl->addTab(grids[page], QLatin1String(PageCaptions[page]));
    }
    // The news page lists nothing; its columns say what it would show.
    cdsNews.SetCommandText(QStringLiteral("SELECT CAST(NULL AS VARCHAR(100)) AS TITLE, CAST(NULL AS VARCHAR(250)) AS URL, "
                                          "CAST(NULL AS VARCHAR(250)) AS DESCRIPTION, CAST(NULL AS VARCHAR(20)) AS NEWS_TYPE "
                                          "FROM RDB$DATABASE WHERE 1 = 0"));
    // DAYS_DUE runs from the due date to the work date: due on 1 March with a work date of 11
    // March gives 10, and due on the work date gives 0. The one-year limit is measured from the
    // database server's clock instead.
    cdsDueInvoices.SetCommandText(QLatin1String(DueInvoicesSql));
    cdsPdcReceipts.SetCommandText(QLatin1String(PendingChequesSql));
    cdsPdcIssues.SetCommandText(QLatin1String(PendingChequesSql));
    cdsDocExpiry.SetCommandText(QLatin1String(DocumentExpirySql));

    const QString money = GetPlainFormat(gvCurrencyDecimals);
    grids[News]->setDataSet(&cdsNews);
    grids[News]->setColumns({col("TITLE", "Title"), col("URL", "URL"), col("DESCRIPTION", "Description"), col("NEWS_TYPE", "Type")});
    grids[DueInvoices]->setDataSet(&cdsDueInvoices);
    std::vector<ui::GridColumn> due{col("TRAN_ABBREV", "Type"),      col("VOUCHER_NO", "Voucher No"),
                                    col("VOUCHER_DATE", "Voucher Date"), col("DUE_DATE", "Due Date"),
                                    col("DAYS_DUE", "Days Due"),     col("AC_CODE", "Account"),
                                    col("AC_NAME", "Account Name"),  col("SALESMAN_NAME", "Salesman"),
                                    col("REF_DOC_NO", "Ref Doc No"), col("AMOUNT", "Amount", money),
                                    col("BAL_AMOUNT", "Balance", money)};
    // Totals the balance, which must therefore remain the last column of the list.
    due.back().summary = ui::SummaryKind::Sum;
    grids[DueInvoices]->setColumns(due);
    grids[PdcReceipts]->setDataSet(&cdsPdcReceipts);
    grids[PdcReceipts]->setColumns(chequeColumns());
    grids[PdcIssues]->setDataSet(&cdsPdcIssues);
    grids[PdcIssues]->setColumns(chequeColumns());
    grids[DocumentExpiry]->setDataSet(&cdsDocExpiry);
    grids[DocumentExpiry]->setColumns({col("ID", "Employee ID"), col("AC_CODE", "Code"), col("EMPNAME", "Employee Name"),
                                       col("DOC_NO", "Document No"), col("DOC_NAME", "Document"), col("EXPIRY_DATE", "Expiry Date")});

    btnPrint = new QPushButton(QStringLiteral("Print"), this);
    btnExport = new QPushButton(QStringLiteral("Export"), this);
    // Hidden until LoadPage() has given them a grid to work on.
    btnPrint->hide();
    btnExport->hide();
    connect(btnPrint, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnPrintClick(); }); });
    connect(btnExport, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnExportClick(); }); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnExport);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxPageControl, 1);
    layout->addLayout(buttons);

    FormCreate();
    // Connected after FormCreate(), which changes the current tab itself; connected earlier, its
    // setCurrentIndex() would load a page a second time.
    connect(cxPageControl, &QTabWidget::currentChanged, this,
            [this](int index) { ui::Guarded([this, index] { cxPageControlPageChanging(index); }); });
}

ClientDataSet& TThingstodoSPForm::dataSet(Page page)
{
    ClientDataSet* sets[] = {&cdsNews, &cdsDueInvoices, &cdsPdcReceipts, &cdsPdcIssues, &cdsDocExpiry};
    return *sets[page];
}

// Closes the dataset before setting parameters and opening it, so a repeated call runs the query
// again with the current work date.
void TThingstodoSPForm::LoadPage(Page page)
{
    ClientDataSet& rows = dataSet(page);
    rows.Close();
    if (page == DueInvoices) {
        rows.SetParam(QStringLiteral("WORKDATE"), gvWorkDate);
    } else if (page == PdcReceipts || page == PdcIssues) {
        // The two codes are the only difference between the cheque pages' queries.
        rows.SetParam(QStringLiteral("TRAN_CODE"), page == PdcReceipts ? 8 : 9);
        rows.SetParam(QStringLiteral("WORKDATE"), gvWorkDate);
    } else if (page == DocumentExpiry) {
        // The last day of the work date's month: 10 February 2024 gives 29 February 2024, so
        // documents expiring later in the month already show.
        rows.SetParam(QStringLiteral("MONTHEND"), QDate(gvWorkDate.year(), gvWorkDate.month(), gvWorkDate.daysInMonth()));
    }
    rows.Open();
    activeGrid_ = grids[page];
    btnPrint->show();
    btnExport->show();
}

// Tries due invoices, cheque receipts, cheque issues and document expiry in that order and stops
// loading at the first page with rows. If invoices are empty and receipts have three rows, the
// form opens on receipts, and issues load when their tab is clicked. At least one page is loaded
// in every case.
void TThingstodoSPForm::FormCreate()
{
    bool found = false;  // a page loaded so far has rows
    // Loads the page and brings it to the front even when it turns out empty; the next page tried
    // then replaces it.
    const auto open = [this, &found](Page page) {
        LoadPage(page);
        cxPageControl->setCurrentIndex(page);
        found = !dataSet(page).IsEmpty();
    };
    if (gvModules.contains(QLatin1String("SP")))
        open(DueInvoices);
    else
        cxPageControl->setTabVisible(DueInvoices, false);
    DispatchServices& rights = dispatchServices();
    // The group's rights for the package are loaded before canViewForm() is asked about its forms.
    rights.loadGroupForPackage(QStringLiteral("AC"));
    for (const auto& [page, form] : {std::pair{PdcReceipts, PdcReceiptForm}, std::pair{PdcIssues, PdcIssueForm}}) {
        const bool mayView = rights.canViewForm(form, QStringLiteral("AC"));
        // Set for both pages even after rows were found, since the right decides whether the tab
        // is visible, not whether it is loaded now.
        cxPageControl->setTabVisible(page, mayView);
        if (mayView && !found)
            open(page);
    }
    // Document expiry is the last resort and is shown even without rows.
    if (!found)
        open(DocumentExpiry);
}

// Due invoices need no load here because FormCreate() opens them whenever their tab is visible;
// only the active grid changes. An index of -1, which Qt sends when no tab is current, matches
// neither branch.
void TThingstodoSPForm::cxPageControlPageChanging(int index)
{
    // The cheques and documents change during the day; the due invoices stay as opened.
    if (index == PdcReceipts || index == PdcIssues || index == DocumentExpiry)
        LoadPage(Page(index));
    else if (index >= 0 && index < PageCount)
        activeGrid_ = grids[index];
}

void TThingstodoSPForm::btnPrintClick()
{
    if (!activeGrid_)
        return;
    // The grids are the tab pages themselves, so indexOf() finds the caption. The escape is undone
    // for the heading: "News && Updates" becomes "News & Updates".
    const QString caption = cxPageControl->tabText(cxPageControl->indexOf(activeGrid_)).replace(QStringLiteral("&&"),
                                                                                                 QStringLiteral("&"));
    PreviewGrid(*activeGrid_, caption, caption, false, true);
}

// Returns the path that exportTo() reports, or an empty string when there is no active grid or the
// dialog is cancelled.
QString TThingstodoSPForm::btnExportClick()
{
    if (!activeGrid_)
        return {};
    QFileDialog dialog(this, QStringLiteral("Save As"), gvUserFolder,
                       QStringLiteral("Excel File (*.xlsx);;Text File (*.txt);;HTML File (*.htm);;XML File (*.xml)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (ui::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // In the same order as the dialog's name filters, because the filter's position picks the
    // format. A new format has to be added at the same place in both.
    static const ui::ExportFormat formats[] = {ui::ExportFormat::Xlsx, ui::ExportFormat::Text, ui::ExportFormat::Html,
                                               ui::ExportFormat::Xml};
    // indexOf() gives -1 for a filter it does not find; the maximum turns that into 0, the Excel
    // format.
    const int picked = std::max<qsizetype>(0, dialog.nameFilters().indexOf(dialog.selectedNameFilter()));
    const QString title = cxPageControl->tabText(cxPageControl->indexOf(activeGrid_)).replace(QStringLiteral("&&"),
                                                                                               QStringLiteral("&"));
    const QString written = activeGrid_->exportTo(formats[picked], dialog.selectedFiles().front(), title);
    // In web mode the file is written where the program runs, so it is also sent to the user's
    // browser, provided the export really left a file.
    if (gvWebMode && QFileInfo::exists(written))
        SendFileToBrowser(written);
    return written;
}
