/*
 * Lets the user pick an account type, a report type, dates and output options, and lists the
 * accounts a statement or balance report can be made for. The constructor builds and connects the
 * widgets, and the first FormShow fills the lookups, applies the account type and loads the list.
 * AcType and the checked report type are the shared state: ApplyAccountType decides which reports
 * are offered, and cxRgRptTypeClick adapts dates, tabs and grid to the chosen one. Radio buttons
 * and combo boxes are connected to signals that Qt emits for user actions only, so code that
 * changes them calls the handler itself where its effect is wanted.
 */
#include "accounts/ledgers/Statement.h"

#include "accounts/ledgers/StatementOutput.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/ledgers/BalanceListLayouts.h"
#include "accounts/statements/ReportPeriod.h"
#include "accounts/statements/StatementScreens.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DisplayFormats.h"
#include "app/shared/Globals.h"
#include "app/shared/RegistrySettings.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace statement_screens;

namespace {

// FormShow reads the saved layout and salesman option under this key and FormClose writes them
// back, so changing it loses the stored settings.
const QString FormKey = QStringLiteral("Statement");

// The position of a text is the report type: RptType returns it, and the same number indexes
// Codes, Captions and cxRgRptType. A new report needs an entry at the same place in all three
// tables, and the range tests on report types depend on the order too.
const QStringList ReportTypes{
    QStringLiteral("Outstanding Statement"), QStringLiteral("Full Statement"), QStringLiteral("Aging Summary"),
    QStringLiteral("Aging Detailed"), QStringLiteral("Aging - Dept. wise Summary"), QStringLiteral("Aging - Dept. wise"),
    QStringLiteral("Aging - Salesman wise"), QStringLiteral("Outstanding Bills - Due date wise"),
    QStringLiteral("Balance List (current balance)"), QStringLiteral("Balance List (as on date)")};

// Both department reports share AGDPT and both balance lists share BAL, so StType alone does not
// tell them apart; RptType does.
const char* const Codes[] = {"OS", "FS", "AGS", "AGD", "AGDPT", "AGDPT", "AGSM", "OSB", "BAL", "BAL"};

// Window titles by report type. As in Codes, the two department reports and the two balance lists
// share one text.
const QStringList Captions{
    QStringLiteral("Outstanding Statement"), QStringLiteral("Full Statement"), QStringLiteral("Ageing Summary"),
    QStringLiteral("Ageing Detailed"), QStringLiteral("Ageing Dept Wise"), QStringLiteral("Ageing Dept Wise"),
    QStringLiteral("Ageing Salesman Wise"), QStringLiteral("Outstanding Bills - Due Date Wise"),
    QStringLiteral("Balance List"), QStringLiteral("Balance List")};

// The account types a SUBGROUP_TYPE letter offers.
QString typeItem(const QString& letter)
{
    // Built on the first call and kept. An unknown letter gives an empty string, which FormShow
    // uses to leave that type out of the lookup. The combined type G is not here because FormShow
    // adds it separately.
    static const QHash<QString, QString> items{
        {QStringLiteral("A"), QStringLiteral("Assets")},      {QStringLiteral("B"), QStringLiteral("Bank")},
        {QStringLiteral("C"), QStringLiteral("Cash")},        {QStringLiteral("R"), QStringLiteral("Receivables")},
        {QStringLiteral("P"), QStringLiteral("Payables")},    {QStringLiteral("O"), QStringLiteral("Others")},
        {QStringLiteral("E"), QStringLiteral("Employees")},   {QStringLiteral("N"), QStringLiteral("N/A")},
        {QStringLiteral("T"), QStringLiteral("Tax")}};
    return items.value(letter);
}

// The tags in the order of the lookup, which is the order of the bits of a party's TAGS.
QStringList tagCaptions(platform::db::ClientDataSet& tags)
{
    // The set belongs to the accounts data module and may already be open; it is left open
    // afterwards.
    if (!tags.Active())
        tags.Open();
    QStringList captions;
    const platform::db::Field& description = tags.FieldByName(QStringLiteral("TAG_DESCRIPTION"));
    // Rows are addressed by number, and an empty description still adds an entry, so that caption
    // n keeps matching bit n.
    for (int row = 0; row < tags.ViewCount(); ++row)
        captions << tags.ValueAt(row, description).toString().trimmed();
    return captions;
}

// True for receivables, payables and the combined type G. These are the types that offer the
// outstanding statement and show credit limit and period; a bank or cash account has neither.
bool partyType(const QString& type)
{
    return type == QLatin1String("R") || type == QLatin1String("P") || type == QLatin1String("G");
}

QPushButton* button(QWidget* parent, const QString& caption)
{
    return new QPushButton(caption, parent);
}

} // namespace

// Works in a fixed order: reports and queries first, then the widgets, then the connections. The
// tab widget's currentChanged is connected after its pages are added, because adding the first
// page already emits it and cxPCPageChanging would run on a half-built form.
TStatementForm::TStatementForm(QWidget* parent)
    : QWidget(parent), rptBalanceList(std::make_unique<report::Report>(BalanceListLayout()))
{
    setWindowTitle(QStringLiteral("Statement of Account"));
    ageingReports = std::make_unique<TAgeingReports>(ageing);
    balancePipeline_ = std::make_unique<report::ClientDataSetPipeline>(sets.fdqBalanceList);
    // The report gets a bare pointer, while balancePipeline_ keeps the ownership.
    rptBalanceList->setPipeline(BalanceListPipeline, balancePipeline_.get());
    UseAccountsConnection(fdqSendLog, QStringLiteral("SELECT ID, SENT_ON, USER_ID, SENT_TO, CONTACT_PERSON, AC_CODE, "
                                                     "STATUS, STATUS_MESSAGE FROM EMAIL_SENTLOG "
                                                     "WHERE REPORT_TYPE = 'Statement' ORDER BY ID"));
    fdqSendLog.SetReadOnly(true);

    auto* page = new QVBoxLayout(this);
    auto* bar = new QWidget(this);
    buildTopBar(bar);
    page->addWidget(bar);
    auto* body = new QHBoxLayout;
    auto* left = new QWidget(this);
    left->setMaximumWidth(330);
    buildLeftColumn(left);
    body->addWidget(left);
    // The three pages are created before the build methods that use them as parents. Their order
    // fixes the indexes used elsewhere: 0 for the accounts, 1 for the transactions, 2 for the
    // email log.
    cxPC = new QTabWidget(this);
    cxTsAccounts = new QWidget;
    cxTsTransactions = new QWidget;
    cxTsEmailSentLog = new QWidget;
    cxPC->addTab(cxTsAccounts, QStringLiteral("Accounts List"));
    cxPC->addTab(cxTsTransactions, QStringLiteral("Transactions"));
    cxPC->addTab(cxTsEmailSentLog, QStringLiteral("Email Sent Log"));
    buildAccountsPage();
    buildTransactionsPage();
    body->addWidget(cxPC, 1);
    page->addLayout(body, 1);

    // Each move to another account checks whether the outstanding statement can be offered for it.
    sets.fdqAcList.AfterScroll = [this](platform::db::ClientDataSet&) { fdqAcListAfterScroll(); };
    // Turns a member function into a slot that runs inside ui::Guarded. Handler and this are
    // captured by value because the slot is called long after the constructor has returned.
    const auto guarded = [this](auto handler) { return [this, handler] { ui::Guarded([this, handler] { (this->*handler)(); }); }; };
    // The clicked signal is not emitted by setChecked, which is why setReportType calls the
    // handler explicitly.
    for (QRadioButton* r : cxRgRptType)
        connect(r, &QRadioButton::clicked, this, guarded(&TStatementForm::cxRgRptTypeClick));
    for (QRadioButton* r : cxRgPrintOption)
        connect(r, &QRadioButton::clicked, this, guarded(&TStatementForm::cxRgPrintOptionClick));
    // Qt emits activated for a user's choice only, so the setCurrentIndex calls in loading and
    // resetting do not start these handlers.
    connect(cxAcType, &QComboBox::activated, this, guarded(&TStatementForm::cxAcTypePropertiesChange));
    connect(cxCmbOutputFormat, &QComboBox::activated, this, guarded(&TStatementForm::cxCmbOutputFormatPropertiesChange));
    connect(cbFilters, &QComboBox::activated, this, guarded(&TStatementForm::cbFiltersPropertiesChange));
    connect(cxLkpPeriod, &QComboBox::activated, this, guarded(&TStatementForm::cxLkpPeriodPropertiesChange));
    connect(cxCbUpto, &QCheckBox::clicked, this, guarded(&TStatementForm::cxLkpPeriodPropertiesChange));
    connect(cxCBGroup, &QCheckBox::clicked, this, [this] { cxCmbOutputFormat->setCurrentIndex(0); });
    connect(cxCBStretch, &QCheckBox::clicked, this, [this](bool on) {
        RegWriteString(QStringLiteral("StretchColumn"), on ? QStringLiteral("Y") : QStringLiteral("N"));
    });
    // The button's index is stored, 0 for Ref#1, 1 for Ref#2 and 2 for None. It is captured by
    // value, as the loop variable is gone when the click comes.
    for (int i = 0; i < int(cxRgRef.size()); ++i)
        connect(cxRgRef[size_t(i)], &QRadioButton::clicked, this,
                [i] { RegWriteString(QStringLiteral("RefField"), QString::number(i)); });
    // An accepted date leads back to the accounts list when another tab is open. A rejected date
    // has already been restored by edtDateValidate, so the user stays on the current tab.
    for (QDateEdit* editor : {edtFromDate, edtToDate})
        connect(editor, &QDateEdit::editingFinished, this, [this, editor] {
            if (edtDateValidate(editor) && cxPC->currentIndex() != 0)
                cxPC->setCurrentIndex(0);
        });
    connect(cxBtnRefresh, &QPushButton::clicked, this, [this] { ui::Guarded([this] { LoadAccountList(AcType); }); });
    connect(cxbtnSelectAll, &QPushButton::clicked, this, guarded(&TStatementForm::cxbtnSelectAllClick));
    connect(cxbtnClearAll, &QPushButton::clicked, this, guarded(&TStatementForm::cxbtnClearAllClick));
    connect(cxbtnExecute, &QPushButton::clicked, this, guarded(&TStatementForm::cxbtnExecuteClick));
    connect(btnOpenReport, &QPushButton::clicked, this, guarded(&TStatementForm::btnOpenReportClick));
    connect(btnSaveFooter, &QPushButton::clicked, this, guarded(&TStatementForm::btnSaveFooterClick));
    connect(cxPC, &QTabWidget::currentChanged, this, [this](int index) { ui::Guarded([this, index] { cxPCPageChanging(index); }); });
    connect(cxBtnBack, &QPushButton::clicked, this, [this] { cxPC->setCurrentIndex(0); });
    connect(cxBtnOpenVoucher, &QPushButton::clicked, this, guarded(&TStatementForm::cxBtnOpenVoucherClick));
    connect(cxgrdLedger, &ui::DataGrid::rowActivated, this, guarded(&TStatementForm::cxBtnOpenVoucherClick));
    connect(cxBtnBillwiseAllocation, &QPushButton::clicked, this, guarded(&TStatementForm::cxBtnBillwiseAllocationClick));
    connect(btnShowAllocations, &QPushButton::clicked, this, guarded(&TStatementForm::btnShowAllocationsClick));
    // Activating an account opens its transactions for the outstanding and full statements only,
    // and only where accounts are linked; in the other reports it does nothing.
    connect(cxgrdAcList, &ui::DataGrid::rowActivated, this, [this] {
        if (gvAccountsLinked && (RptType() == Outstanding || RptType() == Full))
            cxPC->setCurrentIndex(1);
    });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
}

TStatementForm::~TStatementForm() = default;

void TStatementForm::buildTopBar(QWidget* bar)
{
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    lblDate = new QLabel(QStringLiteral("Date"), bar);
    cxLkpPeriod = new QComboBox(bar);
    cxCbUpto = new QCheckBox(QStringLiteral("Upto"), bar);
    cxCbUpto->setChecked(true);
    lblFrom = new QLabel(QStringLiteral("From"), bar);
    edtFromDate = dateEditor(bar);
    lblTo = new QLabel(QStringLiteral("As on"), bar);
    edtToDate = dateEditor(bar);
    cxCBGroup = new QCheckBox(QStringLiteral("Merge Statements"), bar);
    cxCBGroup->setToolTip(
        QStringLiteral("Use this option to merge multiple account statements and show in a single statement"));
    lblAcType = new QLabel(QStringLiteral("Account Type"), bar);
    cxAcType = new QComboBox(bar);
    btnClose = button(bar, QStringLiteral("Close"));
    // This is the order on screen. The list type is written out because the pointers have
    // different classes and no common type could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{lblTo, edtToDate, lblDate, cxLkpPeriod, cxCbUpto, lblFrom,
                                                      edtFromDate, cxCBGroup, lblAcType, cxAcType})
        row->addWidget(w);
    row->addStretch();
    row->addWidget(btnClose);
    // Matches a report that needs just an as-on date. cxRgRptTypeClick shows the period controls
    // for the full statement and some ageing reports, and the From date for the full statement
    // alone.
    for (QWidget* w : std::initializer_list<QWidget*>{lblDate, cxLkpPeriod, cxCbUpto, lblFrom, edtFromDate})
        w->hide();
}

// Holds the report types, the layout choice and the tabs of options. Several controls start hidden
// or with a default here and are later switched by cxRgRptTypeClick or
// cxCmbOutputFormatPropertiesChange.
void TStatementForm::buildLeftColumn(QWidget* column)
{
    auto* box = new QVBoxLayout(column);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(choiceBox(column, QStringLiteral("Report Type"), ReportTypes, cxRgRptType));
    auto* layout = new QFormLayout;
    cxCmbOutputFormat = new QComboBox(column);
    // The item's position is the case number in cxCmbOutputFormatPropertiesChange and is also what
    // gets saved, so inserting a layout in the middle would change the meaning of stored settings.
    cxCmbOutputFormat->addItems({QStringLiteral("Default"), QStringLiteral("Pre-Printed"),
                                 QStringLiteral("Multi-Currency"), QStringLiteral("Landscape")});
    layout->addRow(QStringLiteral("Layout"), cxCmbOutputFormat);
    box->addLayout(layout);
    cxPgStOpt = new QTabWidget(column);
    cxTsPg1 = new QWidget;
    auto* output = new QVBoxLayout(cxTsPg1);
    cxcbPrintLines = new QCheckBox(QStringLiteral("Print Lines"), cxTsPg1);
    // Qt takes a single ampersand in a caption as the mark of a shortcut key, so it is doubled to
    // be shown.
    cxcbLogo = new QCheckBox(QStringLiteral("Print Company Name && Address"), cxTsPg1);
    cxCBStretch = new QCheckBox(QStringLiteral("Stretch if column width does not fit"), cxTsPg1);
    cxCbPDCDetails = new QCheckBox(QStringLiteral("Hide PDC Details"), cxTsPg1);
    cxCBShowCode = new QCheckBox(QStringLiteral("Show A/c Code"), cxTsPg1);
    cxCbShowSalesman = new QCheckBox(QStringLiteral("Show Salesman Name"), cxTsPg1);
    for (QCheckBox* c : {cxcbPrintLines, cxcbLogo, cxCBStretch, cxCbPDCDetails, cxCBShowCode, cxCbShowSalesman})
        output->addWidget(c);
    cxcbLogo->setChecked(true);
    cxCBStretch->setChecked(true);
    cxCbPDCDetails->setChecked(true);
    // These two depend on the report type: the code is offered for the ageing summary, the
    // salesman for the outstanding statement and the balance lists.
    cxCBShowCode->hide();
    cxCbShowSalesman->hide();
    output->addWidget(choiceBox(cxTsPg1, QStringLiteral("Show Transaction Field "),
                                {QStringLiteral("Ref#1"), QStringLiteral("Ref#2"), QStringLiteral("None")}, cxRgRef));
    cxTsPgCurrency = new QWidget;
    auto* currency = new QFormLayout(cxTsPgCurrency);
    cxLkpCurrency = new QComboBox(cxTsPgCurrency);
    cxCurrencyRate = new QDoubleSpinBox(cxTsPgCurrency);
    // The spin box rounds to its decimals, so a factor of 0.272294 is kept as 0.27229.
    cxCurrencyRate->setDecimals(5);
    cxCurrencyRate->setRange(0, 1e9);
    cbFilterByCurrency = new QCheckBox(QStringLiteral("Filter Transactions by Currency"), cxTsPgCurrency);
    currency->addRow(QStringLiteral("Currency"), cxLkpCurrency);
    currency->addRow(QStringLiteral("Rate"), cxCurrencyRate);
    currency->addRow(cbFilterByCurrency);
    // The item's data is the conversion factor read in FormShow. A missing, zero or negative
    // factor leaves the rate as it is instead of overwriting it with an unusable one.
    connect(cxLkpCurrency, &QComboBox::activated, this, [this] {
        const double rate = cxLkpCurrency->currentData().toDouble();
        if (rate > 0)
            cxCurrencyRate->setValue(rate);
    });
    cxTsPg3 = new QWidget;
    auto* settings = new QVBoxLayout(cxTsPg3);
    settings->addWidget(new QLabel(QStringLiteral("Statement Footer"), cxTsPg3));
    cxStatementFooter = new QPlainTextEdit(cxTsPg3);
    btnSaveFooter = button(cxTsPg3, QStringLiteral("Save Footer"));
    settings->addWidget(cxStatementFooter);
    settings->addWidget(btnSaveFooter);
    buildAgeingSettings(cxTsPg3);
    // The visibility code addresses these tabs by index: 0 output options, 1 currency, 2 settings.
    // buildAgeingOptions runs after them, so that a page it adds comes at index 3, which
    // cxRgRptTypeClick shows for the ageing summary.
    cxPgStOpt->addTab(cxTsPg1, QStringLiteral("Output Options"));
    cxPgStOpt->addTab(cxTsPgCurrency, QStringLiteral("Currency"));
    cxPgStOpt->addTab(cxTsPg3, QStringLiteral("Settings"));
    buildAgeingOptions();
    box->addWidget(cxPgStOpt, 1);
}

// Puts two grid levels into one control: the accounts with their current figures, and the balances
// as on a date. Below them stand the selection buttons and the output choice.
void TStatementForm::buildAccountsPage()
{
    auto* page = new QVBoxLayout(cxTsAccounts);
    auto* show = new QHBoxLayout;
    show->addWidget(new QLabel(QStringLiteral("Show"), cxTsAccounts));
    cbFilters = new QComboBox(cxTsAccounts);
    show->addWidget(cbFilters);
    cxBtnRefresh = button(cxTsAccounts, QStringLiteral("Refresh"));
    show->addWidget(cxBtnRefresh);
    show->addStretch();
    page->addLayout(show);
    cxgrdAcList = new ui::DataGrid(cxTsAccounts);
    cxgrdAcList->setColumns({
        {.field = QStringLiteral("AC_CODE"), .caption = QStringLiteral("A/c Code")},
        {.field = QStringLiteral("AC_NAME"), .caption = QStringLiteral("A/c Name")},
        {.field = QStringLiteral("L3_NAME"), .caption = QStringLiteral("Sub Group")},
        {.field = QStringLiteral("GRPTYPE"), .caption = QStringLiteral("Type")},
        {.field = QStringLiteral("EMAIL"), .caption = QStringLiteral("Email"), .visible = false},
        {.field = QStringLiteral("CONTACT_PERSON"), .caption = QStringLiteral("Contact Person")},
        {.field = QStringLiteral("SALESMAN_NAME"), .caption = QStringLiteral("Salesman")},
        {.field = QStringLiteral("ACURBAL"), .caption = QStringLiteral("Current Balance"), .summary = ui::SummaryKind::None},
        {.field = QStringLiteral("ACURDR_CR"), .caption = QStringLiteral("Dr/Cr")},
        {.field = QStringLiteral("PDCAMOUNT"), .caption = QStringLiteral("PDC Amount")},
        {.field = QStringLiteral("CURBAL"), .caption = QStringLiteral("Balance with PDC")},
        {.field = QStringLiteral("BALANCE"), .caption = QStringLiteral("Balance"), .summary = ui::SummaryKind::Sum},
        {.field = QStringLiteral("CLIMIT"), .caption = QStringLiteral("Credit Limit")},
        {.field = QStringLiteral("CR_PERIOD"), .caption = QStringLiteral("Credit Period")},
        {.field = QStringLiteral("TAGS"), .caption = QStringLiteral("Tags"), .editor = ui::ColumnEditor::CheckList},
    });
    cxgrdAcList->setDataSet(&sets.fdqAcList);
    cxgrdAcList->setEditingAllowed(false);
    cxgrdAcList->setCheckBoxSelection(true);
    cxgrdAcList->setFindPanelVisible(true);
    // Turns a row red when the current balance is above the credit limit: 5200 against 5000 is
    // red, 5000 against 5000 is not. A limit of zero or null counts as no limit. The values are
    // read for the row being drawn, which need not be the current record.
    cxgrdAcList->setRowStyle([](const platform::db::ClientDataSet& set, int row) {
        const double limit = set.ValueAt(row, set.FieldByName(QStringLiteral("CLIMIT"))).toDouble();
        const double balance = set.ValueAt(row, set.FieldByName(QStringLiteral("ACURBAL"))).toDouble();
        return limit > 0 && balance > limit ? ui::RowStyle{Qt::red, {}} : ui::RowStyle{};
    });
    // The second level has its own dataset and columns, so the two lists are loaded and filtered
    // separately. Level 0 is the one cxRgRptTypeClick returns to for reports that work on
    // accounts.
    cxgrdBalanceList = cxgrdAcList->addLevel(QStringLiteral("Balance as on"));
    cxgrdAcList->setLevelCaption(0, QStringLiteral("Accounts"));
    cxgrdBalanceList->setColumns({
        {.field = QStringLiteral("AC_CODE"), .caption = QStringLiteral("A/c Code")},
        {.field = QStringLiteral("AC_NAME"), .caption = QStringLiteral("A/c Name")},
        {.field = QStringLiteral("BALANCE"), .caption = QStringLiteral("Balance"), .summary = ui::SummaryKind::Sum},
    });
    cxgrdBalanceList->setDataSet(&sets.fdqBalanceList);
    cxgrdBalanceList->setEditingAllowed(false);
    cxgrdBalanceList->setFindPanelVisible(true);
    page->addWidget(cxgrdAcList, 1);
    auto* print = new QGroupBox(QStringLiteral("Print Options"), cxTsAccounts);
    auto* options = new QHBoxLayout(print);
    cxbtnSelectAll = button(print, QStringLiteral("Select all"));
    cxbtnClearAll = button(print, QStringLiteral("Clear all"));
    cxCbSaveReport = new QCheckBox(QStringLiteral("Save Report"), print);
    cxCbSaveReport->setToolTip(QStringLiteral("Save Report in PDF Format"));
    btnOpenReport = button(print, QStringLiteral("Open Saved Report"));
    options->addWidget(cxbtnSelectAll);
    options->addWidget(cxbtnClearAll);
    options->addWidget(cxCbSaveReport);
    options->addWidget(btnOpenReport);
    // The order has to match the captions array in cxRgPrintOptionClick and the constants compared
    // with PrintOption, such as Screen and Email.
    options->addWidget(choiceBox(print, QStringLiteral("Output Report to"),
                                 {QStringLiteral("Screen"), QStringLiteral("Printer"), QStringLiteral("Email"),
                                  QStringLiteral("Excel")},
                                 cxRgPrintOption));
    cxbtnExecute = button(print, QStringLiteral("Preview"));
    options->addWidget(cxbtnExecute);
    page->addWidget(print);
}

// Fills two tabs: the ledger lines of an account with their buttons, and the email log, whose grid
// takes its columns from no list given here.
void TStatementForm::buildTransactionsPage()
{
    auto* page = new QVBoxLayout(cxTsTransactions);
    lblAccount = new QLabel(cxTsTransactions);
    page->addWidget(lblAccount);
    cxgrdLedger = new ui::DataGrid(cxTsTransactions);
    cxgrdLedger->setColumns({
        {.field = QStringLiteral("TRAN_ABBREV"), .caption = QStringLiteral(" ")},
        {.field = QStringLiteral("VOUCHER_NO"), .caption = QStringLiteral("Vch#")},
        {.field = QStringLiteral("VOUCHER_DATE"), .caption = QStringLiteral("Date")},
        {.field = QStringLiteral("REF_DOC_NO"), .caption = QStringLiteral("Ref#")},
        {.field = QStringLiteral("CURRENCY_CODE"), .caption = QStringLiteral("Cur.")},
        {.field = QStringLiteral("FC_AMOUNT"), .caption = QStringLiteral("Bill Amount")},
        {.field = QStringLiteral("NARRATION"), .caption = QStringLiteral("Narration")},
        {.field = QStringLiteral("BALDEBIT"), .caption = QStringLiteral("Debit"), .summary = ui::SummaryKind::Sum},
        {.field = QStringLiteral("BALCREDIT"), .caption = QStringLiteral("Credit"), .summary = ui::SummaryKind::Sum},
    });
    cxgrdLedger->setDataSet(&sets.cdsLedger);
    cxgrdLedger->setEditingAllowed(false);
    page->addWidget(cxgrdLedger, 1);
    auto* buttons = new QHBoxLayout;
    cxBtnBack = button(cxTsTransactions, QStringLiteral("Back"));
    cxBtnOpenVoucher = button(cxTsTransactions, QStringLiteral("Open Voucher"));
    cxBtnBillwiseAllocation = button(cxTsTransactions, QStringLiteral("Billwise Allocation"));
    btnShowAllocations = button(cxTsTransactions, QStringLiteral("Show Allocations"));
    for (QPushButton* b : {cxBtnBack, cxBtnOpenVoucher, cxBtnBillwiseAllocation, btnShowAllocations})
        buttons->addWidget(b);
    buttons->addStretch();
    page->addLayout(buttons);
    auto* log = new QVBoxLayout(cxTsEmailSentLog);
    cxgrdSendLog = new ui::DataGrid(cxTsEmailSentLog);
    cxgrdSendLog->setDataSet(&fdqSendLog);
    cxgrdSendLog->setEditingAllowed(false);
    log->addWidget(cxgrdSendLog);
}

// Does its work on the first showing only. Later parts depend on earlier ones: the account type
// has to be known before ApplyAccountType, and the filter choices have to exist before the list is
// loaded.
void TStatementForm::FormShow()
{
    // A second run would append the periods and currencies again and discard the user's dates and
    // choices.
    if (shown_)
        return;
    shown_ = true;
    TdmAccounts& dm = dmAccounts();
    // Both grids keep their layout in one file under separate names. It is restored here because
    // the columns have been set in the constructor by now.
    cxgrdAcList->restoreLayout(gvUserFolder + QStringLiteral("/SA01.ini"), QStringLiteral("AcList"));
    cxgrdBalanceList->restoreLayout(gvUserFolder + QStringLiteral("/SA01.ini"), QStringLiteral("BalanceList"));
    // The email log tab stays hidden until Email is chosen as output.
    cxPC->setTabVisible(2, false);
    cxCBStretch->setChecked(RegReadString(QStringLiteral("StretchColumn"), QStringLiteral("Y")) == QLatin1String("Y"));
    // Text that is not a number becomes 0, and the clamp keeps the index inside the three buttons:
    // a stored 7 selects None, a stored -1 selects Ref#1.
    const int ref = RegReadString(QStringLiteral("RefField"), QStringLiteral("0")).toInt();
    cxRgRef[size_t(std::clamp(ref, 0, 2))]->setChecked(true);
    cxgrdAcList->setColumnItems(QStringLiteral("TAGS"), tagCaptions(dm.cdsTagsL));
    setWindowTitle(QStringLiteral("Outstanding Statement"));
    // The stored layout is used only if it is a number within the list; otherwise the combo box
    // stays on its first item, Default.
    bool numeric = false;
    const int layout = RegPackageSetting(FormKey, QStringLiteral("Key#2"), QString(), QString(), QStringLiteral("R")).toInt(&numeric);
    if (numeric && layout >= 0 && layout < cxCmbOutputFormat->count())
        cxCmbOutputFormat->setCurrentIndex(layout);
    cxCbShowSalesman->setChecked(RegPackageSetting(FormKey, QStringLiteral("Key#3"), QStringLiteral("True"), QString(),
                                                   QStringLiteral("R")) == QLatin1String("True"));
    // Setting the index in code does not emit activated, so the tabs are adapted to the restored
    // layout by this call.
    cxCmbOutputFormatPropertiesChange();
    cxStatementFooter->setPlainText(TStatementSets::StatementFooter());

    // The opener can preset the account type through the dynamic property Hint. Without it the
    // text is empty, and receivables are taken further down.
    AcType = property("Hint").toString().trimmed();
    edtFromDate->setDate(dm.AC_TrStDate());
    edtToDate->setDate(ClampedWorkDate(gvWorkDate, dm.AC_TrStDate(), dm.AC_TrEnDate()));
    // Gives edtDateValidate a date to return to even if the user's first entry is rejected.
    lastValid_[0] = edtFromDate->date();
    lastValid_[1] = edtToDate->date();
    // The two vectors and the combo box are filled in step, so one index gives a period's name,
    // start and end.
    for (QSqlQuery q = platform::db::execute(AccountsConnection(),
                                             QStringLiteral("SELECT CAST(START_DATE AS DATE), CAST(END_DATE AS DATE) "
                                                            "FROM PERIODS WHERE FIN_YR_CODE = ? ORDER BY PERIOD"),
                                             {gvFinYrCode});
         q.next();) {
        periodStarts_.push_back(q.value(0).toDate());
        periodEnds_.push_back(q.value(1).toDate());
        cxLkpPeriod->addItem(periodStarts_.back().toString(QStringLiteral("MMMM yyyy")));
    }
    cxLkpPeriod->setCurrentIndex(CurrentMonthPeriod(periodStarts_, QDate::currentDate(), dm.AC_TrStDate()));
    // The conversion factor becomes the item's data, from which the currency handler sets the
    // rate.
    for (QSqlQuery q = platform::db::execute(AccountsConnection(),
                                             QStringLiteral("SELECT CURRENCY_CODE, CURRENCY_NAME, CONV_FACTOR FROM CURRENCY ORDER BY CURRENCY_CODE"));
         q.next();)
        cxLkpCurrency->addItem(q.value(0).toString().trimmed() + QStringLiteral(" - ") + q.value(1).toString(), q.value(2));
    // The items read as code, dash and name, so the base currency is searched by the beginning of
    // the text. If it is not found, nothing is selected.
    cxLkpCurrency->setCurrentIndex(cxLkpCurrency->findText(dm.AC_BaseCurrency(), Qt::MatchStartsWith));
    cxCurrencyRate->setValue(1);

    // The user chooses a type only if none was preset and accounts are linked; otherwise label and
    // lookup are hidden.
    const bool choose = AcType.isEmpty() && gvAccountsLinked;
    lblAcType->setVisible(choose);
    cxAcType->setVisible(choose);
    if (AcType.isEmpty()) {
        cxAcType->clear();
        for (QSqlQuery q = platform::db::execute(
                 AccountsConnection(), QStringLiteral("SELECT DISTINCT SUBGROUP_TYPE FROM ACLEVEL3 "
                                                      "WHERE SUBGROUP_TYPE IS NOT NULL ORDER BY 1"));
             q.next();) {
            const QString letter = q.value(0).toString().trimmed();
            // A letter unknown to typeItem is left out, so no blank entry appears in the lookup.
            if (!typeItem(letter).isEmpty())
                cxAcType->addItem(typeItem(letter), letter);
        }
        cxAcType->addItem(QStringLiteral("Receivables && Payables"), QStringLiteral("G"));
        AcType = QStringLiteral("R");
        cxAcType->setCurrentIndex(std::max(0, cxAcType->findData(AcType)));
    }
    // Has to precede the load: it puts the filter on All, and LoadAccountList then ends on Debit
    // or Credit Balance. In the opposite order the list would open unfiltered.
    ApplyAccountType();
    ageing.SetBaseDecimals(dm.BaseCurrencyDecimals());
    BuildAgeingSql(cbByDueDate->isChecked());
    FillShowChoices();
    LoadAccountList(AcType);
}

// Settings are saved before the base class handles the event; FormClose runs inside ui::Guarded,
// as the other handlers do.
void TStatementForm::closeEvent(QCloseEvent* event)
{
    ui::Guarded([this] { FormClose(); });
    QWidget::closeEvent(event);
}

// The counterpart of FormShow: it writes the same two grid layouts and the same two package
// settings, then closes the ledger and the account list. The stretch and reference options are
// missing here because each click on them is saved at once.
void TStatementForm::FormClose()
{
    cxgrdAcList->saveLayout(gvUserFolder + QStringLiteral("/SA01.ini"), QStringLiteral("AcList"));
    cxgrdBalanceList->saveLayout(gvUserFolder + QStringLiteral("/SA01.ini"), QStringLiteral("BalanceList"));
    RegPackageSetting(FormKey, QStringLiteral("Key#2"), QString(), QString::number(cxCmbOutputFormat->currentIndex()),
                      QStringLiteral("W"));
    RegPackageSetting(FormKey, QStringLiteral("Key#3"), QString(),
                      cxCbShowSalesman->isChecked() ? QStringLiteral("True") : QStringLiteral("False"), QStringLiteral("W"));
    sets.cdsLedger.Close();
    sets.fdqAcList.Close();
}

// The position of the checked button, which is compared with the report constants and indexes
// Codes and Captions.
int TStatementForm::RptType() const
{
    return Chosen(cxRgRptType);
}

int TStatementForm::PrintOption() const
{
    return Chosen(cxRgPrintOption);
}

// Checking a button in code does not emit clicked, so with apply set the handler is called here to
// bring title, dates and tabs in line with the new type.
void TStatementForm::setReportType(int type, bool apply)
{
    cxRgRptType[size_t(type)]->setChecked(true);
    if (apply)
        cxRgRptTypeClick();
}

// Offers the reports that suit AcType. Receivables and payables get everything, the combined type
// G gets the outstanding statement but no ageing or due-date reports, and a type such as bank
// starts on the full statement. AcType has to be set before the call.
void TStatementForm::ApplyAccountType()
{
    const bool party = partyType(AcType);
    const bool rp = AcType == QLatin1String("R") || AcType == QLatin1String("P");
    cxRgRptType[Outstanding]->setVisible(party);
    for (int i = AgingSummary; i <= OutstandingBills; ++i)
        cxRgRptType[size_t(i)]->setVisible(rp);
    cxgrdAcList->setFieldVisible(QStringLiteral("SALESMAN_NAME"), AcType == QLatin1String("R"));
    // Bank accounts start with None as the transaction field; the other types keep the current
    // choice.
    if (AcType == QLatin1String("B"))
        cxRgRef[2]->setChecked(true);
    cxRgPrintOption[Screen]->setChecked(true);
    // The selection moves to a report that has just been made available, so a hidden button does
    // not stay checked.
    setReportType(party ? Outstanding : Full);
    cxgrdAcList->setFieldVisible(QStringLiteral("CLIMIT"), party);
    cxgrdAcList->setFieldVisible(QStringLiteral("CR_PERIOD"), party);
}

// AcType is changed before the load because SetBalanceFormats and the scroll handler both read it
// while the new list comes in.
void TStatementForm::cxAcTypePropertiesChange()
{
    const QString type = cxAcType->currentData().toString();
    cxPC->setCurrentIndex(0);
    AcType = type;
    LoadAccountList(type);
    ApplyAccountType();
}

// Brings the whole form in line with the checked report. It is called for a click and from
// setReportType, so it sets states outright and does not rely on what the previous report left
// behind.
void TStatementForm::cxRgRptTypeClick()
{
    const int type = RptType();
    StType = QLatin1String(Codes[type]);
    setWindowTitle(Captions[type]);
    cxPC->setTabVisible(0, true);
    // The two department reports and the salesman report. The test works on a range, so these
    // constants have to stay next to each other.
    const bool ageingGroup = type >= AgingDeptSummary && type <= AgingSalesman;
    const bool full = type == Full;
    for (QWidget* w : std::initializer_list<QWidget*>{lblDate, cxLkpPeriod, cxCbUpto})
        w->setVisible(full || ageingGroup);
    lblFrom->setVisible(full);
    edtFromDate->setVisible(full);
    lblTo->setText(full ? QStringLiteral("To") : QStringLiteral("As On"));
    // The as-on date is locked where something else decides it: for the department and salesman
    // ageing the period lookup sets it, and the current balance list has no date to choose.
    edtToDate->setEnabled(!ageingGroup && type != BalanceCurrent);
    edtToDate->setReadOnly(false);
    const bool statement = type == Outstanding || full;
    cxCBGroup->setVisible(statement);
    cxCmbOutputFormat->setVisible(statement);
    cxCbPDCDetails->setVisible(statement);
    cxBtnBillwiseAllocation->setEnabled(statement);
    cxCbShowSalesman->setVisible(type == Outstanding || type >= BalanceCurrent);
    cxCBShowCode->setVisible(type == AgingSummary);
    // The output options are hidden for the ageing reports from summary to salesman, and index 3
    // is shown for the summary only. The current tab is then moved to one that applies to the
    // report; for the two statements it is left alone.
    cxPgStOpt->setTabVisible(0, !(type >= AgingSummary && type <= AgingSalesman));
    cxPgStOpt->setTabVisible(3, type == AgingSummary);
    if (type == AgingSummary)
        cxPgStOpt->setCurrentIndex(3);
    else if (type >= AgingDetailed && type <= AgingSalesman)
        cxPgStOpt->setCurrentIndex(2);
    else if (type == OutstandingBills || type >= BalanceCurrent)
        cxPgStOpt->setCurrentIndex(0);
    const bool balance = type >= BalanceCurrent;
    // The balance lists keep the level the user looks at; every other report works on accounts.
    if (!balance)
        cxgrdAcList->setActiveLevel(0);
    // Balance lists are printed as a whole, so ticking single accounts and the buttons for it are
    // switched off.
    cxgrdAcList->setCheckBoxSelection(!balance);
    cxbtnSelectAll->setEnabled(!balance);
    cxbtnClearAll->setEnabled(!balance);
    // Applies to the ageing and balance reports, where From is hidden and could not be corrected:
    // with From on 1 March and To on 28 February, To becomes 1 March.
    if (!full && !statement && edtFromDate->date() > edtToDate->date())
        edtToDate->setDate(edtFromDate->date());
    // The option follows the merge box, shown for the two statements. isHidden tells whether the
    // box itself was hidden, whereas isVisible would also be false while the form is not yet on
    // screen.
    cxCbSaveReport->setVisible(!cxCBGroup->isHidden());
    // The filter is removed and the choice put on All together, so that the box tells what the
    // list shows. The change of index does not start the filter handler.
    sets.fdqAcList.SetFiltered(false);
    cbFilters->setCurrentIndex(FindShowChoice(TStatementSets::All));
}

// Adapts button text, columns and tabs to the chosen output, and ends with a new filtering because
// the filter takes the email choice into account.
void TStatementForm::cxRgPrintOptionClick()
{
    // Email is possible for the outstanding statement of receivables only; with any other
    // combination the choice falls back to Screen before the rest is worked out.
    if (PrintOption() == Email && !(AcType == QLatin1String("R") && StType == QLatin1String("OS")))
        cxRgPrintOption[Screen]->setChecked(true);
    const bool email = PrintOption() == Email;
    cxgrdAcList->setFieldVisible(QStringLiteral("EMAIL"), email);
    cxgrdAcList->setFieldVisible(QStringLiteral("L3_NAME"), !email);
    // Indexed by the output choice, so the order is that of the buttons: screen, printer, email,
    // Excel.
    const char* captions[] = {"Preview", "Print", "Email", "Generate"};
    cxbtnExecute->setText(QLatin1String(captions[PrintOption()]));
    cxPC->setTabVisible(2, email);
    cbFiltersPropertiesChange();
}

// Chooses the option tabs for a layout. The tab made current is one the layout leaves visible, and
// an index without a case, such as 3 for Landscape, changes nothing.
void TStatementForm::cxCmbOutputFormatPropertiesChange()
{
    switch (cxCmbOutputFormat->currentIndex()) {
    case 0:
        cxPgStOpt->setTabVisible(0, true);
        cxPgStOpt->setTabVisible(1, false);
        cxPgStOpt->setTabVisible(2, true);
        cxPgStOpt->setCurrentIndex(0);
        break;
    case 1:
        // The pre-printed layout starts with Ref#2 and hides the output options, leaving Settings
        // as the current tab.
        cxRgRef[1]->setChecked(true);
        cxPgStOpt->setTabVisible(0, false);
        cxPgStOpt->setTabVisible(1, false);
        cxPgStOpt->setCurrentIndex(2);
        break;
    case 2:
        cxPgStOpt->setTabVisible(0, false);
        // The currency tab appears only if multi-currency is enabled; if not, Settings is opened
        // instead.
        cxPgStOpt->setTabVisible(1, gvMultiCurrency);
        cxPgStOpt->setCurrentIndex(gvMultiCurrency ? 1 : 2);
        break;
    default: break;
    }
}

// Numbers the choices from 0 to 5 as item data. cbFiltersPropertiesChange compares this number
// with the TStatementSets constants, so the order of the texts has to follow theirs.
void TStatementForm::FillShowChoices()
{
    cbFilters->clear();
    int n = 0;
    for (const char* item : {"All", "Debit Balance", "Credit Balance", "Debit or Credit Balance", "Zero Balance", "Custom"})
        cbFilters->addItem(QLatin1String(item), n++);
    cbFilters->setCurrentIndex(0);
    cbFiltersPropertiesChange();
}

// Returns -1 if the choice is not in the box, as in FormShow, where ApplyAccountType runs before
// the choices are filled; setting that index leaves the box without a selection.
int TStatementForm::FindShowChoice(int show) const
{
    return cbFilters->findData(show);
}

// Applies the chosen balance filter to the lists that are open. It can be called before anything
// is loaded, since a closed set is skipped.
void TStatementForm::cbFiltersPropertiesChange()
{
    // Filtering may move the current record and so run other handlers of this form; a nested call
    // returns here instead of filtering again.
    if (FLock)
        return;
    FLock = true;
    // Releases the lock on every way out, an exception included; otherwise one failure would
    // disable the filter for the rest of the form's life.
    const auto unlock = qScopeGuard([this] { FLock = false; });
    const int show = cbFilters->currentData().toInt();
    if (show == TStatementSets::Custom)
        ui::ShowInformation(QStringLiteral("Please click the filter arrow in a corresponding column header"));
    if (sets.fdqAcList.Active())
        sets.FilterAccountList(show, gvSuppressDecimal, PrintOption() == Email);
    // The balances as on a date have their own dataset, which gets the same choice, but only while
    // that report is selected.
    if (RptType() == BalanceAsOn && sets.fdqBalanceList.Active())
        sets.FilterBalanceList(show, gvSuppressDecimal);
}

// Reads the accounts of a type for the current financial year, formats the amounts and then
// filters. The guard is declared first, so its code runs last, after the formats or after a failed
// read.
void TStatementForm::LoadAccountList(const QString& acType)
{
    // Not under DisableControls: a grid told of a reopen only afterwards still holds the fields
    // of the closed set.
    const auto after = qScopeGuard([this] {
        // The choice returns to "Debit or Credit Balance" whether or not the list could be read.
        cbFilters->setCurrentIndex(FindShowChoice(TStatementSets::DebitOrCredit));
        // Needed as an explicit call because setting the index in code does not emit activated.
        cbFiltersPropertiesChange();
    });
    sets.LoadAccountList(acType, gvFinYrCode);
    SetBalanceFormats();
}

// Sets the number formats on the fields of the freshly opened list. It depends on AcType, since
// payables show the sign of BALANCE the other way round.
void TStatementForm::SetBalanceFormats()
{
    // Indexed by decimals - 1. With two decimals, 1250.5 reads 1,250.50 in the plain form and
    // (1,250.50) for payables, while -1250.5 is shown the opposite way, so what is owed to
    // suppliers appears without brackets.
    static const char* const plain[] = {"#,0.0;(#,0.0)", "#,0.00;(#,0.00)", "#,0.000;(#,0.000)", "#,0.0000;(#,0.0000)"};
    static const char* const payable[] = {"(#,0.0);#,0.0", "(#,0.00);#,0.00", "(#,0.000);#,0.000", "(#,0.0000);#,0.0000"};
    // Outside 1 to 4 decimals the tables have no entry; the footer format then stays empty and
    // BALANCE takes the general one.
    const int decimals = dmAccounts().BaseCurrencyDecimals();
    const QString footer = decimals < 1 || decimals > 4 ? QString()
                           : AcType == QLatin1String("P") ? QLatin1String(payable[decimals - 1])
                                                           : QLatin1String(plain[decimals - 1]);
    const QString amounts = GetNegFormat(decimals);
    // FindField allows for a column that is not in the set, which is then passed over.
    for (const char* name : {"BALANCE", "ACURBAL", "PDCAMOUNT", "CURBAL", "CLIMIT"})
        if (platform::db::Field* f = sets.fdqAcList.FindField(QLatin1String(name)))
            f->SetDisplayFormat(amounts);
    // Comes after the loop because it replaces the general format that the loop has just given to
    // BALANCE.
    if (platform::db::Field* f = sets.fdqAcList.FindField(QStringLiteral("BALANCE")))
        f->SetDisplayFormat(footer.isEmpty() ? amounts : footer);
}

// Offers the outstanding statement only for accounts kept bill by bill, going by the current row.
// Moving to an account without bill allocation while that statement is selected switches to the
// full statement; moving back offers it again but does not reselect it.
void TStatementForm::fdqAcListAfterScroll()
{
    platform::db::ClientDataSet& list = sets.fdqAcList;
    // An open but empty list has no row to judge by, and for other account types ApplyAccountType
    // has already hidden the statement.
    if (!list.Active() || list.IsEmpty() || !partyType(AcType))
        return;
    const bool billwise = list.FieldByName(QStringLiteral("BILL_ALLOCATION")).AsString().trimmed() == QLatin1String("Y");
    cxRgRptType[Outstanding]->setVisible(billwise);
    cxRgRptType[Outstanding]->setEnabled(billwise);
    if (!billwise && RptType() == Outstanding)
        setReportType(Full);
}

// Accepts dates from the first to the last day of the accounting year, both included, and
// remembers each accepted one separately for From and To.
bool TStatementForm::edtDateValidate(QDateEdit* editor)
{
    const int which = editor == edtFromDate ? 0 : 1;
    const TdmAccounts& dm = dmAccounts();
    if (editor->date() < dm.AC_TrStDate() || editor->date() > dm.AC_TrEnDate()) {
        // The last accepted date is put back before the message appears, so that the form already
        // holds a valid date while the message is open.
        editor->setDate(lastValid_[which]);
        ui::ShowError(QStringLiteral("Invalid Date!"));
        return false;
    }
    lastValid_[which] = editor->date();
    return true;
}

// Turns the chosen period into dates. With a year from 1 January and March chosen, a ticked Upto
// gives 1 January to 31 March, an unticked one 1 to 31 March.
void TStatementForm::cxLkpPeriodPropertiesChange()
{
    const int index = cxLkpPeriod->currentIndex();
    // Nothing happens without a valid period or for the outstanding statement, which has no period
    // lookup and keeps the date typed in.
    if (index < 0 || size_t(index) >= periodStarts_.size() || RptType() == Outstanding)
        return;
    edtFromDate->setDate(cxCbUpto->isChecked() ? dmAccounts().AC_TrStDate() : periodStarts_[size_t(index)]);
    edtToDate->setDate(periodEnds_[size_t(index)]);
    // Dates set in code do not emit editingFinished, so edtDateValidate does not see them; without
    // this a later bad entry would bring back the dates from before the period was chosen.
    lastValid_[0] = edtFromDate->date();
    lastValid_[1] = edtToDate->date();
}
