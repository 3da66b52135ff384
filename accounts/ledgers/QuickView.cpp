/*
 * Shows customers and suppliers on two tabs, each with a List, a Details and a Transactions page.
 * Both tabs work on the same two datasets: cdsPartyHV holds the accounts of the tab in front and
 * cdsPartyTrans the ledger lines of one of them. Changing the tab reloads the accounts for the
 * other type, and entering a Transactions page loads the lines of the account that is current in
 * the list; leaving it closes them. The page handlers do this loading, so other code moves between
 * pages just by setting the page index.
 */
#include "accounts/ledgers/QuickView.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/statements/WorkbookView.h"
#include "accounts/vouchers/VoucherOpener.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DisplayFormats.h"
#include "platform/db/DisplayFormat.h"
#include "platform/db/Field.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/Messages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

// Every account of the level-3 groups of the subgroup type (:CType "R" customers, "P"
// suppliers), with its party details when it has any.
const QString parties = QStringLiteral(
    "SELECT M.AC_CODE, M.AC_NAME, P.CONTACT_PERSON, P.ADDRESS1, P.ADDRESS2, P.ADDRESS3, P.CITY, P.STATE, P.COUNTRY, "
    "P.POSTAL_CODE, P.TELEPHONE1, P.TELEPHONE2, P.FACSIMILE, P.EMAIL, P.CR_PERIOD, P.DEFA_CURRENCY, P.LOCAL_OVERSEAS, "
    "P.CRESTRICT, P.PTYPE, P.CATEGORY, P.CLIMIT, P.SDISCOUNT, P.AC_NO, P.BANK, P.AREA_CODE, P.C_CODE, P.A_CODE, "
    "P.FAX2, P.TELEX, P.WEB, P.MOBILE, P.PAGER "
    "FROM ACMASTER M JOIN ACLEVEL3 G ON G.L3_CODE = M.PARENT_CODE LEFT JOIN PARTYMAS P ON P.AC_CODE = M.AC_CODE "
    "WHERE G.SUBGROUP_TYPE = :CType ORDER BY M.AC_CODE");

// The account's ledger lines of every year, opening vouchers left out.
const QString transactions = QStringLiteral(
    "SELECT TRAN_CODE, TRAN_NO, SERIAL_NO, UNALLOCSLNO, TRAN_ABBREV, VOUCHER_NO, VOUCHER_DATE, AC_CODE, AC_NAME, "
    "PARENT_CODE, REF_DOC_NO, REF_DOC_DATE, DOC_CR_REF, DEPTCODE, JOB_NO, NARRATION, CURRENCY_CODE, CONV_RATE, AMOUNT, "
    "FC_AMOUNT, DR_CR, DISC_AMOUNT, DISC_FC_AMOUNT, CHEQUE_NO, CHEQUE_DATE, BANK, RECONCILED, FIN_YR_CODE, ALLOC_TAG, "
    "ALLOC_TRAN_DATE, BAL_AMOUNT, BAL_FC_AMOUNT FROM VI_LEDGER WHERE AC_CODE = :AC_CODE AND TRAN_CODE <> 0 "
    "ORDER BY VOUCHER_DATE, TRAN_CODE, VOUCHER_NO");

// These captions also hold the state of the expand buttons: toggleExpand and openTransactions
// compare the button's text with them to learn whether the groups are open. Set a button's text
// from these constants alone, and keep the two different.
const char* const expandText = "Expand";
const char* const collapseText = "Collapse";

// Both tabs call this with the same dataset. The row current in that dataset decides which account
// the Details and Transactions pages show.
ui::DataGrid* listGrid(QWidget* parent, ClientDataSet& list)
{
    auto* grid = new ui::DataGrid(parent);
    grid->setDataSet(&list);
    std::vector<ui::GridColumn> columns;
    const struct {
        const char* field;
        const char* caption;
    } shown[] = {{"AC_CODE", "Code"},          {"AC_NAME", "Name"},          {"CONTACT_PERSON", "Contact Person"},
                 {"ADDRESS1", "Address 1"},    {"ADDRESS2", "Address 2"},    {"ADDRESS3", "Address 3"},
                 {"TELEPHONE1", "Telephone 1"}, {"TELEPHONE2", "Telephone 2"}, {"FACSIMILE", "Fax"},
                 {"EMAIL", "E-mail"}};
    for (const auto& c : shown)
        columns.push_back({.field = QLatin1String(c.field), .caption = QLatin1String(c.caption)});
    grid->setColumns(std::move(columns));
    grid->setEditingAllowed(false);
    grid->setFindPanelVisible(true);
    return grid;
}

// The Balance column is BAL_AMOUNT as the query returns it for the line; no running total is
// worked out here. The columns carry no number format, because openTransactions sets the formats
// on the dataset's fields.
ui::DataGrid* linesGrid(QWidget* parent, ClientDataSet& lines)
{
    auto* grid = new ui::DataGrid(parent);
    grid->setDataSet(&lines);
    grid->setColumns({{.field = QStringLiteral("TRAN_ABBREV"), .caption = QStringLiteral("Type")},
                      {.field = QStringLiteral("VOUCHER_NO"), .caption = QStringLiteral("Voucher No")},
                      {.field = QStringLiteral("VOUCHER_DATE"), .caption = QStringLiteral("Date"), .groupByMonth = true},
                      {.field = QStringLiteral("REF_DOC_NO"), .caption = QStringLiteral("Ref. No")},
                      {.field = QStringLiteral("DEPTCODE"), .caption = QStringLiteral("Dept")},
                      {.field = QStringLiteral("JOB_NO"), .caption = QStringLiteral("Job No")},
                      {.field = QStringLiteral("NARRATION"), .caption = QStringLiteral("Narration")},
                      {.field = QStringLiteral("AMOUNT"), .caption = QStringLiteral("Amount")},
                      {.field = QStringLiteral("DR_CR"), .caption = QStringLiteral("Dr/Cr")},
                      {.field = QStringLiteral("DISC_AMOUNT"), .caption = QStringLiteral("Discount")},
                      {.field = QStringLiteral("BAL_AMOUNT"), .caption = QStringLiteral("Balance")}});
    grid->setEditingAllowed(false);
    grid->setFindPanelVisible(true);
    grid->setGroupBoxVisible(true);
    return grid;
}

// Each pair is a field name and its caption. An empty caption is allowed, which lets the second
// and third address lines stand under "Address" without repeating the label.
QGroupBox* detailBox(QWidget* parent, ClientDataSet& party, const QString& caption,
                     std::initializer_list<std::pair<const char*, const char*>> fields)
{
    auto* box = new QGroupBox(caption, parent);
    std::vector<ui::FieldEditor> editors;
    for (const auto& [field, text] : fields)
        editors.push_back({.field = QLatin1String(field), .caption = QLatin1String(text), .readOnly = true});
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(new ui::FieldPanel(&party, editors, box));
    return box;
}

// The location box fills the left column over rows 0 and 1, with communication and payments
// stacked beside it. The balance pointer is an output: when it is null, the page gets no balance
// row and nothing is written through it.
QWidget* detailsPage(QWidget* parent, ClientDataSet& party, QLabel** balance)
{
    auto* page = new QWidget(parent);
    auto* grid = new QGridLayout(page);
    grid->addWidget(detailBox(page, party, QStringLiteral("Location"),
                              {{"AC_CODE", "Code"}, {"AC_NAME", "Name"}, {"CONTACT_PERSON", "Contact Person"},
                               {"ADDRESS1", "Address"}, {"ADDRESS2", ""}, {"ADDRESS3", ""}, {"CITY", "City"},
                               {"STATE", "State"}, {"COUNTRY", "Country"}, {"POSTAL_CODE", "Postal Code"}}),
                    0, 0, 2, 1);
    grid->addWidget(detailBox(page, party, QStringLiteral("Communication"),
                              {{"TELEPHONE1", "Telephone 1"}, {"TELEPHONE2", "Telephone 2"}, {"FACSIMILE", "Fax"},
                               {"EMAIL", "E-mail"}}),
                    0, 1);
    grid->addWidget(detailBox(page, party, QStringLiteral("Payments"),
                              {{"DEFA_CURRENCY", "Currency"}, {"CR_PERIOD", "Credit Period"}, {"BANK", "Bank"},
                               {"AC_NO", "Account No"}, {"CLIMIT", "Credit Limit"}}),
                    1, 1);
    // The label starts empty; cxPgCustPageChanging fills it on each visit to the Details page.
    if (balance) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Current Balance"), page));
        *balance = new QLabel(page);
        (*balance)->setObjectName(QStringLiteral("cxLblCurBal"));
        QFont bold = (*balance)->font();
        bold.setBold(true);
        (*balance)->setFont(bold);
        row->addWidget(*balance);
        row->addStretch();
        grid->addLayout(row, 2, 0, 1, 2);
    }
    // Row 3 holds nothing, so it takes the spare height and keeps the boxes together at the top.
    grid->setRowStretch(3, 1);
    return page;
}

} // namespace

// The order matters: the datasets get their statements first, then partyTab creates the widgets
// and fills the member pointers, and only then can the signals be connected to them. FormShow
// comes last because it uses the finished pages and opens the first list.
TQuickViewForm::TQuickViewForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Quick View"));
    cdsPartyHV.SetReadOnly(true);
    UseAccountsConnection(cdsPartyHV, parties);
    cdsPartyTrans.SetReadOnly(true);
    UseAccountsConnection(cdsPartyTrans, transactions);
    cdsPartyTrans.AddCalcField(QStringLiteral("Period"), FieldType::String, 30);
    // Gives each line its month as text: a voucher of 5 March 2024 gets "2024 (03) March". Year
    // and month number come first so that sorting the text follows the calendar; by name alone,
    // April would precede March. The English locale keeps the month names the same on every
    // machine.
    cdsPartyTrans.OnCalcFields = [](ClientDataSet& lines) {
        const QDate date = lines.FieldByName(QStringLiteral("VOUCHER_DATE")).AsDateTime().date();
        lines.FieldByName(QStringLiteral("Period"))
            .SetValue(QLocale(QLocale::English).toString(date, QStringLiteral("yyyy (MM) MMMM")));
    };

    auto* page = new QVBoxLayout(this);
    cxPgMain = new QTabWidget(this);
    // The members passed here are still unset; partyTab takes them by reference and assigns them.
    // The last argument asks for the balance label, which the customer tab alone has, so building
    // the supplier tab leaves cxLblCurBal as it is.
    cxPgMain->addTab(partyTab(QStringLiteral("Customer"), cxPgCust, CustomerView, cxGrdCustTransView, cxBtnExpandCust,
                              lblCustParty, true),
                     QStringLiteral("Customer"));
    cxPgMain->addTab(partyTab(QStringLiteral("Supplier"), cxPgSupp, SupplierView, cxGrdSuppTransView, cxBtnExpandSupp,
                              lblSuppParty, false),
                     QStringLiteral("Supplier"));
    page->addWidget(cxPgMain, 1);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    cxBtnPrint = new QPushButton(QStringLiteral("Print"), this);
    btnExport = new QPushButton(QStringLiteral("Export"), this);
    cxBtnBack = new QPushButton(QStringLiteral("<"), this);
    cxBtnForward = new QPushButton(QStringLiteral(">"), this);
    cxBtnBack->setToolTip(QStringLiteral("Back"));
    cxBtnForward->setToolTip(QStringLiteral("Forward"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cxBtnBack, cxBtnForward})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {cxBtnPrint, btnExport, btnClose})
        buttons->addWidget(b);
    page->addLayout(buttons);

    // Turns a method without arguments into a slot that runs it through ui::Guarded. The returned
    // lambda copies the method pointer, since the parameter is gone by the time a signal arrives.
    const auto guarded = [this](void (TQuickViewForm::*handler)()) {
        return [this, handler] { ui::Guarded([this, handler] { (this->*handler)(); }); };
    };
    // In spite of the handler's name, currentChanged arrives after the switch, so customerTab and
    // activePages already answer for the new tab when it runs.
    connect(cxPgMain, &QTabWidget::currentChanged, this,
            [this](int index) { ui::Guarded([this, index] { cxPgMainPageChanging(index); }); });
    connect(cxPgCust, &QTabWidget::currentChanged, this,
            [this](int index) { ui::Guarded([this, index] { cxPgCustPageChanging(index); }); });
    connect(cxPgSupp, &QTabWidget::currentChanged, this,
            [this](int index) { ui::Guarded([this, index] { cxPgSuppPageChanging(index); }); });
    // Only the page is changed here. The signal this sends runs the page handler, which loads the
    // lines of the account.
    connect(CustomerView, &ui::DataGrid::rowActivated, this, [this] { cxPgCust->setCurrentIndex(TransactionsPage); });
    connect(SupplierView, &ui::DataGrid::rowActivated, this, [this] { cxPgSupp->setCurrentIndex(TransactionsPage); });
    connect(cxGrdCustTransView, &ui::DataGrid::rowActivated, this, guarded(&TQuickViewForm::OpenVoucher));
    connect(cxGrdSuppTransView, &ui::DataGrid::rowActivated, this, guarded(&TQuickViewForm::OpenVoucher));
    connect(cxBtnExpandCust, &QPushButton::clicked, this, [this] { toggleExpand(*cxGrdCustTransView, *cxBtnExpandCust); });
    connect(cxBtnExpandSupp, &QPushButton::clicked, this, [this] { toggleExpand(*cxGrdSuppTransView, *cxBtnExpandSupp); });
    connect(cxBtnBack, &QPushButton::clicked, this, &TQuickViewForm::cxBtnBackClick);
    connect(cxBtnForward, &QPushButton::clicked, this, &TQuickViewForm::cxBtnForwardClick);
    connect(cxBtnPrint, &QPushButton::clicked, this, guarded(&TQuickViewForm::cxBtnPrintClick));
    connect(btnExport, &QPushButton::clicked, this, guarded(&TQuickViewForm::btnExportClick));
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    FormShow();
}

TQuickViewForm::~TQuickViewForm() = default;

// Builds one tab and returns it, setting the caller's pointers on the way. Both tabs' grids are
// bound to the shared datasets, so whatever is loaded for one tab is also the data behind the
// other, hidden one.
QWidget* TQuickViewForm::partyTab(const QString& caption, QTabWidget*& pages, ui::DataGrid*& list,
                                  ui::DataGrid*& lines, QPushButton*& expand, QLabel*& party, bool withBalance)
{
    auto* tab = new QWidget(this);
    tab->setObjectName(caption);
    auto* layout = new QVBoxLayout(tab);
    pages = new QTabWidget(tab);
    list = listGrid(pages, cdsPartyHV);
    // The three pages must be added in the order List, Details, Transactions, because the handlers
    // compare the tab index with the page constants and setArrows takes List as the first page and
    // Transactions as the last.
    pages->addTab(list, QStringLiteral("List"));
    pages->addTab(detailsPage(pages, cdsPartyHV, withBalance ? &cxLblCurBal : nullptr), QStringLiteral("Details"));
    auto* transactionsPage = new QWidget(pages);
    auto* column = new QVBoxLayout(transactionsPage);
    auto* head = new QHBoxLayout;
    party = new QLabel(transactionsPage);
    QFont bold = party->font();
    bold.setBold(true);
    party->setFont(bold);
    expand = new QPushButton(QLatin1String(expandText), transactionsPage);
    head->addWidget(party, 1);
    head->addWidget(expand);
    column->addLayout(head);
    lines = linesGrid(transactionsPage, cdsPartyTrans);
    column->addWidget(lines, 1);
    pages->addTab(transactionsPage, QStringLiteral("Transactions"));
    layout->addWidget(pages);
    return tab;
}

void TQuickViewForm::FormShow()
{
    // With the signals held back, setting the indexes doesn't run the page handlers, which would
    // load the accounts an extra time. That is also why the arrows are set by hand below.
    const QSignalBlocker quietMain(cxPgMain);
    const QSignalBlocker quietPages(cxPgCust);
    cxPgMain->setCurrentIndex(0);
    cxPgCust->setCurrentIndex(ListPage);
    setArrows(ListPage);
    // Closed before the parameter changes, so that the Open below runs the query with the new
    // value.
    cdsPartyHV.Close();
    cdsPartyHV.SetParam(QStringLiteral("CType"), QStringLiteral("R"));
    cdsPartyHV.Open();
}

bool TQuickViewForm::customerTab() const
{
    // Index 0 is the customer tab because the constructor adds it first. Changing the order of the
    // tabs would also mean changing the other tests against 0.
    return cxPgMain->currentIndex() == 0;
}

QTabWidget* TQuickViewForm::activePages() const
{
    return customerTab() ? cxPgCust : cxPgSupp;
}

// Going to the supplier tab (index 1) puts its pages back on the list, closes the lines, sets the
// arrows for the first page and then loads the "P" accounts. The lines are closed before the
// accounts are exchanged, so none are left from an account of the other tab.
void TQuickViewForm::cxPgMainPageChanging(int index)
{
    QTabWidget* pages = index == 0 ? cxPgCust : cxPgSupp;
    {
        // Keeps the page handler from running, as the steps below do its work. The inner block
        // ends the blocking at once, so later page changes are noticed again.
        const QSignalBlocker quiet(pages);
        pages->setCurrentIndex(ListPage);
    }
    cdsPartyTrans.Close();
    setArrows(ListPage);
    cdsPartyHV.Close();
    cdsPartyHV.SetParam(QStringLiteral("CType"), index == 0 ? QStringLiteral("R") : QStringLiteral("P"));
    cdsPartyHV.Open();
}

void TQuickViewForm::cxPgCustPageChanging(int index)
{
    // Every page change drops the lines first, so they are read afresh at each visit to
    // Transactions. With no account in the list, the Details page shows a formatted zero instead
    // of asking for a balance.
    cdsPartyTrans.Close();
    if (index == TransactionsPage) {
        openTransactions(*cxGrdCustTransView, *cxBtnExpandCust, *lblCustParty);
    } else if (index == DetailsPage) {
        // Read each time, so that a voucher saved meanwhile shows at once.
        const double balance = cdsPartyHV.Active() && !cdsPartyHV.IsEmpty()
                                   ? dmAccounts().GetCurrentBalance(cdsPartyHV.FieldByName(QStringLiteral("AC_CODE")).AsString())
                                   : 0.0;
        cxLblCurBal->setText(platform::db::formatNumber(balance, dmAccounts().AC_BaseCurrencyDecimals(), true));
    }
    setArrows(index);
}

// The supplier pages have no balance label, so List and Details need nothing beyond closing the
// lines.
void TQuickViewForm::cxPgSuppPageChanging(int index)
{
    if (index == TransactionsPage)
        openTransactions(*cxGrdSuppTransView, *cxBtnExpandSupp, *lblSuppParty);
    else
        cdsPartyTrans.Close();
    setArrows(index);
}

// Loads the lines of the account current in cdsPartyHV into the given tab's grid. The old lines
// and the name are cleared before the test for an account, so an empty list leaves an empty page
// rather than the previous account's data.
void TQuickViewForm::openTransactions(ui::DataGrid& grid, QPushButton& expand, QLabel& party)
{
    cdsPartyTrans.Close();
    party.clear();
    if (!cdsPartyHV.Active() || cdsPartyHV.IsEmpty())
        return;
    grid.setUpdatesEnabled(false);
    cdsPartyTrans.SetParam(QStringLiteral("AC_CODE"), cdsPartyHV.FieldByName(QStringLiteral("AC_CODE")).AsString());
    cdsPartyTrans.Open();
    const QString amount = GetPlainFormat(dmAccounts().AC_BaseCurrencyDecimals());
    for (const char* name : {"AMOUNT", "DISC_AMOUNT", "BAL_AMOUNT", "BAL_FC_AMOUNT"})
        cdsPartyTrans.FieldByName(QLatin1String(name)).SetDisplayFormat(amount);
    // The button keeps its caption from one account to the next, and the new lines are put in the
    // state it stands for: a button reading "Collapse" means that the groups were open, so they
    // are opened again.
    if (expand.text() == QLatin1String(collapseText))
        grid.expandAll();
    else
        grid.collapseAll();
    grid.setUpdatesEnabled(true);
    // The name comes from the ledger lines, not from the list, so an account without lines shows
    // no name here.
    if (!cdsPartyTrans.IsEmpty())
        party.setText(cdsPartyTrans.FieldByName(QStringLiteral("AC_NAME")).AsString());
}

// On List only Forward is enabled, on Details both arrows are, and on Transactions only Back is.
void TQuickViewForm::setArrows(int pageIndex)
{
    cxBtnBack->setEnabled(pageIndex > ListPage);
    cxBtnForward->setEnabled(pageIndex < TransactionsPage);
}

// Steps one page back within the tab in front and does nothing more on the first page. Setting the
// index runs the page handler, which closes the lines or refreshes the balance; the arrows are
// then set from the page actually reached.
void TQuickViewForm::cxBtnBackClick()
{
    QTabWidget* pages = activePages();
    if (pages->currentIndex() > ListPage)
        pages->setCurrentIndex(pages->currentIndex() - 1);
    setArrows(pages->currentIndex());
}

// From Details, index 1, this moves to Transactions, index 2, and the page handler has loaded the
// lines before the arrows are set again.
void TQuickViewForm::cxBtnForwardClick()
{
    QTabWidget* pages = activePages();
    if (pages->currentIndex() < TransactionsPage)
        pages->setCurrentIndex(pages->currentIndex() + 1);
    setArrows(pages->currentIndex());
}

// The grid and the caption must change together, since openTransactions later reads the caption to
// restore the same state.
void TQuickViewForm::toggleExpand(ui::DataGrid& grid, QPushButton& button)
{
    if (button.text() == QLatin1String(expandText)) {
        grid.expandAll();
        button.setText(QLatin1String(collapseText));
    } else {
        grid.collapseAll();
        button.setText(QLatin1String(expandText));
    }
}

// Picks the grid to print or export and writes its title to the parameter, such as "Supplier
// Transactions". The Details page has no grid of its own, so from there the whole list is taken.
ui::DataGrid* TQuickViewForm::chosenGrid(QString& title) const
{
    const bool customer = customerTab();
    const bool lines = activePages()->currentIndex() == TransactionsPage;
    title = QLatin1String(customer ? "Customer" : "Supplier") + QLatin1String(lines ? " Transactions" : " List");
    if (customer)
        return lines ? cxGrdCustTransView : CustomerView;
    return lines ? cxGrdSuppTransView : SupplierView;
}

void TQuickViewForm::cxBtnPrintClick()
{
    QString title;
    ui::DataGrid* grid = chosenGrid(title);
    PreviewGrid(*grid, title, title, false, true);
}

void TQuickViewForm::btnExportClick()
{
    QString title;
    ui::DataGrid* grid = chosenGrid(title);
    // Keeps the result of the latest export, replacing the one before.
    exportedFile = ExportGridAs(this, *grid, title, {}, {});
}

void TQuickViewForm::OpenVoucher()
{
    if (!cdsPartyTrans.Active() || cdsPartyTrans.IsEmpty())
        return;
    const ClientDataSet& line = cdsPartyTrans;
    const QString otherYear = QStringLiteral("This Transaction not in the Current Financial Year!");
    // The lines cover every year, so the voucher's date is checked first; when GetPeriod refuses
    // it, the user gets the message and no voucher is opened.
    if (!dmAccounts().GetPeriod(line.FieldByName(QStringLiteral("VOUCHER_DATE")).AsDateTime().date())) {
        ui::ShowInformation(otherYear);
        return;
    }
    // The type, the transaction number and the voucher number of the current line tell the opener
    // which voucher is meant. It also receives the message text used above.
    OpenAccountsVoucher(line.FieldByName(QStringLiteral("TRAN_CODE")).AsInteger(),
                        line.FieldByName(QStringLiteral("TRAN_NO")).AsInteger(),
                        line.FieldByName(QStringLiteral("VOUCHER_NO")).AsInteger(), otherYear);
}
