/*
 * Shows jobs, milestones, customers and suppliers in tabbed read-only grids, from which the user
 * opens job screens, vouchers, invoices and tracking. The constructor only builds the pages; the
 * first show or activation runs FormShow, which restores layouts, sets the dates, loads the jobs
 * and decides which tabs are visible. The other pages load when they are first turned to. All rows
 * live in the sets member, which the grids point into, so handlers reload a set or read its
 * current row. Export and Print act on whichever grid PageGrid finds in front.
 */
#include "shipping/reports/S_QuickView.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/BrowserFiles.h"
#include "app/shared/DisplayFormats.h"
#include "app/shared/FinYearProcs.h"
#include "app/shared/FormHost.h"
#include "app/shared/Globals.h"
#include "app/shared/MenuCaptionProcs.h"
#include "app/shared/Session.h"
#include "app/shared/UserRights.h"
#include "integrations/services/IntegrationServices.h"
#include "platform/sys/Shell.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/Messages.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/reports/QuickViewColumns.h"
#include "shipping/reports/S_ShowInvoiceList.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QPalette>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using platform::db::ClientDataSet;

namespace {

const char* const OtherYearJob = "Selected job is not in Active financial year!";
const char* const OtherYearVoucher = "This Transaction not in the Current Financial Year!";

// Wraps the handler in ui::Guarded, and ties the connection to the context object, so it ends when
// that object is destroyed.
template <typename Handler>
void onClick(QPushButton* button, QObject* context, Handler handler)
{
    QObject::connect(button, &QPushButton::clicked, context, [handler] { ui::Guarded(handler); });
}

// Gives an empty text when the setup set is closed or has no row, so callers need no check of
// their own: the Milestone tab then stays hidden and the job category column gets its default
// caption.
QString setupText(const char* column)
{
    const ClientDataSet& setup = dmShipping().cdsSetup;
    return setup.Active() && !setup.IsEmpty() ? setup.FieldByName(QLatin1String(column)).AsString().trimmed() : QString();
}

// The grid is given the address of the set, not a copy, so the set has to outlive the grid's use
// of it; the callers here pass members of sets.
ui::DataGrid* readOnlyGrid(QWidget* parent, ClientDataSet& rows, std::vector<ui::GridColumn> columns)
{
    auto* grid = new ui::DataGrid(parent);
    grid->setEditingAllowed(false);
    grid->setFindPanelVisible(true);
    grid->setDataSet(&rows);
    grid->setColumns(std::move(columns));
    return grid;
}

} // namespace

TS_QuickViewForm::TS_QuickViewForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Quick View"));
    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->addTab(buildJobListPage(), QStringLiteral("Job List"));
    cxPageControl1->addTab(buildMilestonePage(), QStringLiteral("Milestone"));
    // The pages are assigned to the members whose addresses buildPartyPages has already given to
    // its handlers, so these two results must go to pgCust and pgSup and nowhere else.
    pgCust = buildPartyPages(true);
    pgSup = buildPartyPages(false);
    cxPageControl1->addTab(pgCust.pages, QStringLiteral("Customers"));
    cxPageControl1->addTab(pgSup.pages, QStringLiteral("Suppliers"));

    btnExport = new QPushButton(QStringLiteral("Export"), this);
    btnPrint = new QPushButton(QStringLiteral("Print"), this);
    CloseBtn = new QPushButton(QStringLiteral("&Close"), this);
    onClick(btnExport, this, [this] { btnExportClick(); });
    onClick(btnPrint, this, [this] { btnPrintClick(); });
    connect(CloseBtn, &QPushButton::clicked, this, &QWidget::close);
    auto* top = new QHBoxLayout;
    top->addStretch();
    for (QPushButton* button : {btnExport, btnPrint, CloseBtn})
        top->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(cxPageControl1, 1);
    // Connected after the tabs are added, because adding the first tab already changes the current
    // index and would call the handler during construction.
    connect(cxPageControl1, &QTabWidget::currentChanged, this,
            [this](int index) { ui::Guarded([this, index] { cxPageControl1PageChanging(index); }); });
}

TS_QuickViewForm::~TS_QuickViewForm() = default;

QWidget* TS_QuickViewForm::buildJobListPage()
{
    auto* page = new QWidget;
    cxDtFrom = new ui::DateEditor(page);
    cxDtTo = new ui::DateEditor(page);
    cxLkpPeriod = new QComboBox(page);
    cxCbUpto = new QCheckBox(QStringLiteral("Upto"), page);
    // Set before the toggled signal is connected below, so the preset does not start a load.
    cxCbUpto->setChecked(true);
    btnRefresh = new QPushButton(QStringLiteral("Refresh"), page);
    cbFilters = new QComboBox(page);
    // The order matters: cbFiltersPropertiesChange casts the index of the chosen entry to
    // QuickViewSets::InvoiceFilter.
    cbFilters->addItems({QStringLiteral("All"), QStringLiteral("Invoiced "), QStringLiteral("Not Invoiced")});
    btnCollapse = new QPushButton(QStringLiteral("Collapse"), page);
    btnExpand = new QPushButton(QStringLiteral("Expand"), page);
    btnOpenJob = new QPushButton(QStringLiteral("Open Job Card"), page);
    btnShowInvoices = new QPushButton(QStringLiteral("Show Invoices"), page);
    cbMergeCells = new QCheckBox(QStringLiteral("MergeCells"), page);
    cbUseExtendedSyntax1 = new QCheckBox(QStringLiteral("Extended"), page);
    cbFiltered = new QCheckBox(QStringLiteral("Filtered"), page);
    cxGrdJobList = readOnlyGrid(page, sets.cdsJobList, quick_view::JobListColumns(GetQtyFormat(dmAccounts().AC_BaseCurrencyDecimals())));
    cxGrdJobList->setGroupBoxVisible(true);
    // Closed jobs read blue, cancelled ones red.
    cxGrdJobList->setRowStyle([](const ClientDataSet& rows, int row) {
        const QString status = rows.ValueAt(row, rows.FieldByName(QStringLiteral("STATUS"))).toString().trimmed();
        return ui::RowStyle{status == QLatin1String("Closed")      ? QColor(Qt::blue)
                            : status == QLatin1String("Cancelled") ? QColor(Qt::red)
                                                                   : QColor()};
    });

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("From"), page));
    bar->addWidget(cxDtFrom);
    bar->addWidget(new QLabel(QStringLiteral("To"), page));
    bar->addWidget(cxDtTo);
    bar->addWidget(cxLkpPeriod);
    bar->addWidget(cxCbUpto);
    bar->addWidget(btnRefresh);
    bar->addWidget(new QLabel(QStringLiteral("Show"), page));
    bar->addWidget(cbFilters);
    bar->addStretch();
    // The job commands on a second row, so that the page fits a 1280-wide display.
    auto* commands = new QHBoxLayout;
    for (QWidget* control : std::initializer_list<QWidget*>{btnCollapse, btnExpand, btnOpenJob, btnShowInvoices,
                                                            cbMergeCells, cbUseExtendedSyntax1, cbFiltered})
        commands->addWidget(control);
    commands->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(bar);
    layout->addLayout(commands);
    layout->addWidget(cxGrdJobList, 1);

    onClick(btnRefresh, this, [this] { LoadJobList(); });
    onClick(btnCollapse, this, [this] { cxGrdJobList->collapseAll(); });
    onClick(btnExpand, this, [this] { cxGrdJobList->expandAll(); });
    onClick(btnOpenJob, this, [this] { btnOpenJobClick(btnOpenJob); });
    onClick(btnShowInvoices, this, [this] { btnShowInvoicesClick(); });
    // FormShow refills this box, and adding its first entry changes the index. The flag keeps that
    // from overwriting the dates and loading the jobs before the form is ready.
    connect(cxLkpPeriod, &QComboBox::currentIndexChanged, this, [this] {
        if (!periodsQuiet_)
            ui::Guarded([this] { cxLkpPeriodPropertiesChange(); });
    });
    // Toggling "Upto" works out the range of the selected period anew and reloads, just as picking
    // another period does.
    connect(cxCbUpto, &QCheckBox::toggled, this, [this] { ui::Guarded([this] { cxLkpPeriodPropertiesChange(); }); });
    connect(cbFilters, &QComboBox::currentIndexChanged, this, [this] { ui::Guarded([this] { cbFiltersPropertiesChange(); }); });
    connect(cbMergeCells, &QCheckBox::toggled, this, [this](bool on) {
        cxGrdJobList->setMergedFields(on ? quick_view::MergedJobFields() : QStringList());
    });
    connect(cbFiltered, &QCheckBox::toggled, this, [this](bool on) { cxGrdJobList->setFindFilters(on); });
    connect(cbUseExtendedSyntax1, &QCheckBox::toggled, this, [this](bool on) { cxGrdJobList->setExtendedSyntax(on); });
    return page;
}

// The two milestone choices have no handler of their own: LoadMilestones reads them, so a change
// shows after the next Refresh.
QWidget* TS_QuickViewForm::buildMilestonePage()
{
    auto* page = new QWidget;
    cxDtFrom1 = new ui::DateEditor(page);
    cxDtTo1 = new ui::DateEditor(page);
    btnRefresh1 = new QPushButton(QStringLiteral("Refresh"), page);
    rbLastMilestone = new QRadioButton(QStringLiteral("Only show Last Milestone"), page);
    rbAllMilestones = new QRadioButton(QStringLiteral("Show All"), page);
    rbLastMilestone->setChecked(true);
    btnOpenJob1 = new QPushButton(QStringLiteral("Open Job Card"), page);
    cbUseExtendedSyntax2 = new QCheckBox(QStringLiteral("Extended"), page);
    cxGrdMilestone = readOnlyGrid(page, sets.qryMilestone, quick_view::MilestoneColumns());
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("From"), page));
    bar->addWidget(cxDtFrom1);
    bar->addWidget(new QLabel(QStringLiteral("To"), page));
    for (QWidget* control : std::initializer_list<QWidget*>{cxDtTo1, btnRefresh1, rbLastMilestone, rbAllMilestones,
                                                            btnOpenJob1, cbUseExtendedSyntax2})
        bar->addWidget(control);
    bar->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(bar);
    layout->addWidget(cxGrdMilestone, 1);
    onClick(btnRefresh1, this, [this] { LoadMilestones(); });
    onClick(btnOpenJob1, this, [this] { btnOpenJobClick(btnOpenJob1); });
    connect(cbUseExtendedSyntax2, &QCheckBox::toggled, this, [this](bool on) { cxGrdMilestone->setExtendedSyntax(on); });
    return page;
}

// Builds the four inner tabs for one side, customers or suppliers, and returns their widgets. The
// order of the addTab calls must match ListPage, DetailsPage and TransactionsPage, which other
// methods compare with the tab index.
TS_QuickViewForm::PartyPages TS_QuickViewForm::buildPartyPages(bool customers)
{
    const QString who = customers ? QStringLiteral("Customer") : QStringLiteral("Supplier");
    PartyPages party;
    party.pages = new QTabWidget;
    party.list = readOnlyGrid(party.pages, customers ? sets.qryCustList : sets.qrySupList, quick_view::PartyListColumns());
    party.details = new QWidget;
    // Details and location at the left, communication and payments at the right.
    auto* sides = new QHBoxLayout(party.details);
    QFormLayout* side = nullptr;
    party.transactions = readOnlyGrid(party.pages, customers ? sets.qryCustTrans : sets.qrySupTrans,
                                      quick_view::TransactionColumns(dmAccounts().AC_BaseCurrencyDecimals()));
    party.cards = new QListWidget;
    party.cards->setViewMode(QListView::IconMode);
    party.cards->setGridSize(QSize(350, 150));
    party.cards->setWordWrap(true);
    party.pages->addTab(party.list, who + QStringLiteral(" List"));
    party.pages->addTab(party.details, who + QStringLiteral(" Details"));
    party.pages->addTab(party.transactions, who + QStringLiteral(" Transactions"));
    party.pages->addTab(party.cards, who + QStringLiteral(" Card"));
    for (const quick_view::DetailField& field : quick_view::DetailFields()) {
        // The first field opens the left column and the "Communication" heading opens the right
        // one. Other headings, and fields without a heading, go on in the current column, so the
        // order of DetailFields decides the layout.
        if (!side || (field.heading && QLatin1String(field.heading) == QLatin1String("Communication"))) {
            side = new QFormLayout;
            sides->addLayout(side, 1);
        }
        if (field.heading)
            side->addRow(new QLabel(QStringLiteral("<b>%1</b>").arg(QLatin1String(field.heading))));
        auto* edit = new QLineEdit;
        edit->setReadOnly(true);
        // The object name is the data set's field name; loadDetails finds the value for each edit
        // through it.
        edit->setObjectName(QLatin1String(field.field));
        side->addRow(QLatin1String(field.caption), edit);
    }
    // The handlers need the lasting member, not the local party, which is gone or moved from once
    // this method has returned.
    PartyPages* self = customers ? &pgCust : &pgSup;
    connect(party.pages, &QTabWidget::currentChanged, this, [this, self, customers](int index) {
        ui::Guarded([this, self, customers, index] { partyPageChanging(*self, customers, index); });
    });
    // Activating a row fills the details at once and then turns to the transactions tab; that
    // change of index runs partyPageChanging, which loads the transactions.
    connect(party.list, &ui::DataGrid::rowActivated, this, [this, self, customers] {
        ui::Guarded([this, self, customers] {
            loadDetails(*self, customers);
            self->pages->setCurrentIndex(TransactionsPage);
        });
    });
    connect(party.transactions, &ui::DataGrid::rowActivated, this,
            [this, customers] { ui::Guarded([this, customers] { transactionActivated(customers); }); });
    return party;
}

// Runs FormShow once, on whichever comes first, activation or show. The flag is set before the
// call, so further events raised while FormShow works do not start it again, and the page handler,
// which ignores changes before that, already responds.
bool TS_QuickViewForm::event(QEvent* event)
{
    // The main window activates the screen it has just made (a hidden main window shows nothing).
    if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) && !shown_) {
        shown_ = true;
        ui::Guarded([this] { FormShow(); });
    }
    return QWidget::event(event);
}

QString TS_QuickViewForm::layoutFile() const
{
    return gvUserFolder + QStringLiteral("/S_QuickView.ini");
}

// Brings the form to its starting state. The order counts: the period box needs its set open, the
// job list needs the dates, and the column widths are fitted after the rows are there.
void TS_QuickViewForm::FormShow()
{
    // Both party tabs stay hidden until the user's view rights are checked further down.
    cxPageControl1->setTabVisible(CustomersPage, false);
    cxPageControl1->setTabVisible(SuppliersPage, false);
    cxGrdJobList->restoreLayout(layoutFile(), QStringLiteral("JobList"));
    cxGrdMilestone->restoreLayout(layoutFile(), QStringLiteral("Milestone"));
    pgCust.list->restoreLayout(layoutFile(), QStringLiteral("CustomerList"));
    pgSup.list->restoreLayout(layoutFile(), QStringLiteral("SupplierList"));

    TdmAccounts& accounts = dmAccounts();
    // The job and milestone pages start with the same range but have separate editors, so they can
    // differ afterwards.
    const auto [from, to] = QuickViewSets::StartRange(accounts.AC_TrStDate(), accounts.AC_TrEnDate(),
                                                      QDate::currentDate(), gvWorkDate);
    cxDtFrom->setValue(from);
    cxDtTo->setValue(to);
    cxDtFrom1->setValue(from);
    cxDtTo1->setValue(to);

    sets.OpenPeriods(gvFinYrCode);
    {
        // The flag holds for this block only and is put back at its end, even after an exception.
        const QScopedValueRollback quiet(periodsQuiet_, true);
        cxLkpPeriod->clear();
        ClientDataSet& periods = sets.fdqPeriods;
        int chosen = 0;
        for (periods.First(); !periods.Eof(); periods.Next()) {
            const QDate start = periods.FieldByName(QStringLiteral("START_DATE")).AsDate();
            // The count is read before the entry is added, so it equals the index that entry will
            // get: with two periods listed, a match on the third gives 2. Without a match the
            // first period is chosen.
            if (start == from)
                chosen = cxLkpPeriod->count();
            cxLkpPeriod->addItem(QLocale(QLocale::English).toString(start, QStringLiteral("MMMM yyyy")),
                                 periods.FieldByName(QStringLiteral("PERIOD")).AsInteger());
        }
        // An empty box gets -1, which cxLkpPeriodPropertiesChange takes as no period and ignores.
        cxLkpPeriod->setCurrentIndex(cxLkpPeriod->count() ? chosen : -1);
    }

    cxPageControl1->setCurrentIndex(JobListPage);
    cxPageControl1->setTabVisible(MilestonePage, setupText("MESSTYPE") == QLatin1String("Y"));
    LoadJobList();
    // With no jobs in the starting range, the list is tried once more for the three months up to
    // the last voucher. Without a valid voucher date it stays empty. The period box is not moved,
    // so it may show another month than the editors.
    if (sets.cdsJobList.IsEmpty()) {
        const QDate last = GetLastVoucherDate().date();
        if (last.isValid()) {
            cxDtTo->setValue(last);
            cxDtFrom->setValue(QuickViewSets::ThreeMonthsBefore(last));
            LoadJobList();
        }
    }
    const QString category = setupText("JOB_CATEGORY_CAPTION");
    cxGrdJobList->setColumnCaption(QStringLiteral("JOB_CATEGORY"),
                                   category.isEmpty() ? QStringLiteral("Job Category") : category);
    cbFilters->setCurrentIndex(0);
    // Called directly because setting index 0 sends no signal when the box already stands at 0.
    cbFiltersPropertiesChange();
    cxPageControl1->setTabVisible(CustomersPage, CanViewForm(110, QStringLiteral("AC")));
    cxPageControl1->setTabVisible(SuppliersPage, CanViewForm(111, QStringLiteral("AC")));
    cxGrdJobList->bestFit();
    // The pointer doubles as a flag, so the grouping choice is created once even if this method
    // runs again.
    if (!rbGroupNone) {
        auto* choice = new QFrame(cxGrdJobList);
        choice->setAutoFillBackground(true);
        choice->setPalette(QPalette(QColor(128, 128, 128)));
        rbGroupNone = new QRadioButton(QStringLiteral("Group by None"), choice);
        rbGroupRelative = new QRadioButton(QStringLiteral("Group by Relative to Today"), choice);
        rbGroupNone->setChecked(true);
        auto* column = new QVBoxLayout(choice);
        column->addWidget(rbGroupNone);
        column->addWidget(rbGroupRelative);
        // A fixed place over the top of the grid: the frame is a child of the grid and in no
        // layout, so it does not move or grow with it.
        choice->setGeometry(500, 2, 180, 70);
        choice->raise();
        choice->show();
        // One connection is enough. The two buttons share a parent and exclude each other, so this
        // one toggles both when grouping is turned on and when it is turned off.
        connect(rbGroupRelative, &QRadioButton::toggled, this, [this] { ui::Guarded([this] { JobDateGroupingClick(); }); });
    }

    TdmShipping& shipping = dmShipping();
    // The status is kept in the shared data module: once it is true it is not asked for again,
    // while a false one is checked anew when the form opens.
    if (!shipping.dhl_api_active)
        shipping.dhl_api_active = shipping.CheckDHLApiStatus();
    if (shipping.dhl_api_active && !pmDHL) {
        pmDHL = new QMenu(this);
        mApiDHL = pmDHL->addAction(QStringLiteral("DHL Connect"));
        connect(mApiDHL, &QAction::triggered, this, [this] { ui::Guarded([this] { mApiDHLClick(); }); });
        QTableView* view = cxGrdJobList->view();
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        // A scroll area reports the position in its viewport's coordinates, so the viewport, not
        // the view, maps it to the screen.
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& at) { pmDHL->popup(view->viewport()->mapToGlobal(at)); });
    }
}

void TS_QuickViewForm::LoadJobList()
{
    // The grid follows the reopened set once; Refresh comes back also when the reading fails.
    btnRefresh->setEnabled(false);
    const auto restore = qScopeGuard([this] { btnRefresh->setEnabled(true); });
    // The range comes from the editors, so a caller that wants other dates has to set them first,
    // as FormShow and cxLkpPeriodPropertiesChange do.
    sets.LoadJobList(cxDtFrom->value(), cxDtTo->value());
}

// Turns the selected period into dates and reloads the jobs. A closed period set, an empty
// selection or an invalid start leaves both dates and list as they are.
void TS_QuickViewForm::cxLkpPeriodPropertiesChange()
{
    if (!sets.fdqPeriods.Active() || cxLkpPeriod->currentIndex() < 0)
        return;
    const auto [from, to] = sets.PeriodRange(cxLkpPeriod->currentData().toInt(), cxCbUpto->isChecked());
    if (!from.isValid())
        return;
    cxDtFrom->setValue(from);
    cxDtTo->setValue(to);
    LoadJobList();
}

void TS_QuickViewForm::cbFiltersPropertiesChange()
{
    // Keeps a filter change that comes back here while the filter is being applied from starting a
    // second round.
    if (FLock)
        return;
    const QScopedValueRollback lock(FLock, true);
    // An index of -1, for no selection, is raised to 0, "All", before the cast.
    sets.ApplyInvoiceFilter(QuickViewSets::InvoiceFilter(std::max(0, cbFilters->currentIndex())));
}

// Opens the job screen for the current row. The page in front, not the button, decides which set
// is read; the button only supplies the caption passed to the host.
void TS_QuickViewForm::btnOpenJobClick(QPushButton* clicked)
{
    ClientDataSet& rows = cxPageControl1->currentIndex() == JobListPage ? sets.cdsJobList : sets.qryMilestone;
    if (!rows.Active() || rows.IsEmpty())
        return;
    const QString description = rows.FieldByName(QStringLiteral("JOB_DESC")).AsString();
    const QString jobType = rows.FieldByName(QStringLiteral("JOB_TYPE")).AsString();
    // Jobs of another financial year are refused before any global or button has been touched.
    if (rows.FieldByName(QStringLiteral("FIN_YR_CODE")).AsInteger() != gvFinYrCode) {
        ui::MessageDlg(QLatin1String(OtherYearJob), ui::MsgType::Information, ui::MsgButton::Ok);
        return;
    }
    const int formNo = GetFormNo(QStringLiteral("SP"), description);
    // The job screen's tab takes the caption and form number the shipping menu gives it.
    const auto restore = qScopeGuard([this] {
        gvFormTag = 0;
        for (QPushButton* button : {btnOpenJob, btnOpenJob1}) {
            button->setProperty("Tag", 0);
            button->setText(QStringLiteral("Open"));
            button->setVisible(true);
        }
    });
    // Both buttons carry the form number and the job's description while the screen is created,
    // and are hidden so that the borrowed caption does not show.
    for (QPushButton* button : {btnOpenJob, btnOpenJob1}) {
        button->setProperty("Tag", formNo);
        button->setText(description);
        button->setVisible(false);
    }
    // The job key travels in a global, so it must be set before CreateForm. The guard above
    // returns it to 0 on leaving, even after an exception, so that a later screen does not pick up
    // this job.
    gvFormTag = rows.FieldByName(QStringLiteral("JOB_KEY")).AsInteger();
    const QString screen = QuickViewSets::JobScreenFor(jobType);
    // At this point clicked->text() is the job description set in the loop above. With no host or
    // no screen for the job type, nothing opens.
    if (FormHost* host = Host(); host && !screen.isEmpty())
        host->CreateForm(screen, FormSender::control(clicked->text(), formNo), jobType);
}

void TS_QuickViewForm::JobDateGroupingClick()
{
    if (rbGroupRelative->isChecked())
        cxGrdJobList->addGroupField(QStringLiteral("JOB_DATE"));
    else
        cxGrdJobList->removeGroupField(QStringLiteral("JOB_DATE"));
}

void TS_QuickViewForm::btnShowInvoicesClick()
{
    if (sets.cdsJobList.Active() && !sets.cdsJobList.IsEmpty())
        ShowInvoiceList(sets.cdsJobList.FieldByName(QStringLiteral("JOB_NO")).AsString());
}

void TS_QuickViewForm::mApiDHLClick()
{
    if (!sets.cdsJobList.Active() || sets.cdsJobList.IsEmpty())
        return;
    // Viewing only: the quick view changes no job.
    integrationServices().ShowDHLTracking(this, sets.cdsJobList.FieldByName(QStringLiteral("MAWB_NO")).AsString(), false);
}

// Loads a page when it is first needed. Changes before the first show are ignored, since FormShow
// has not yet set the dates.
void TS_QuickViewForm::cxPageControl1PageChanging(int index)
{
    if (!shown_)
        return;
    btnOpenJob->setVisible(index != CustomersPage);
    // Only the first visit loads the milestones; while the set stays open, later visits keep the
    // rows until Refresh is pressed.
    if (index == MilestonePage && !sets.qryMilestone.Active()) {
        LoadMilestones();
        cxGrdMilestone->bestFit();
    } else if (index == CustomersPage || index == SuppliersPage) {
        PartyPages& party = index == CustomersPage ? pgCust : pgSup;
        // Returning to a party page starts at its list again, whichever inner tab was left open.
        party.pages->setCurrentIndex(ListPage);
        if (!party.opened) {
            party.opened = true;
            // The list must be open before the widths are fitted and the cards are filled, as both
            // work from its rows.
            sets.OpenPartyList(index == CustomersPage);
            party.list->bestFit();
            fillCards(party, index == CustomersPage);
        }
    }
}

void TS_QuickViewForm::LoadMilestones()
{
    sets.LoadMilestones(cxDtFrom1->value(), cxDtTo1->value(), rbLastMilestone->isChecked());
}

// Only details and transactions depend on the current party and are read at each turn to their
// tab; the list and the cards were filled when the party page was first opened.
void TS_QuickViewForm::partyPageChanging(PartyPages& party, bool customers, int index)
{
    if (index == DetailsPage)
        loadDetails(party, customers);
    else if (index == TransactionsPage)
        loadTransactions(party, customers);
}

// Reads the party of the list's current row and spreads its fields over the edits. With no list
// row, the edits keep what they showed.
void TS_QuickViewForm::loadDetails(PartyPages& party, bool customers)
{
    ClientDataSet& list = customers ? sets.qryCustList : sets.qrySupList;
    if (!list.Active() || list.IsEmpty())
        return;
    sets.LoadPartyDetails(customers, list.FieldByName(QStringLiteral("AC_CODE")).AsString());
    const ClientDataSet& details = customers ? sets.qryCust : sets.qrySup;
    const bool found = !details.IsEmpty();
    for (QLineEdit* edit : party.details->findChildren<QLineEdit*>()) {
        const platform::db::Field* field = details.FindField(edit->objectName());
        // A party without a details row, or an edit whose field the set does not have, gets an
        // empty text, so nothing of the previous party remains.
        edit->setText(found && field ? field->AsString() : QString());
    }
}

void TS_QuickViewForm::loadTransactions(PartyPages& party, bool customers)
{
    ClientDataSet& list = customers ? sets.qryCustList : sets.qrySupList;
    if (!list.Active() || list.IsEmpty())
        return;
    sets.LoadPartyTransactions(customers, list.FieldByName(QStringLiteral("AC_CODE")).AsString());
    // Grouping comes after the load and expanding after the grouping, so the new groups appear
    // open.
    party.transactions->groupBy({QStringLiteral("AC_NAME")});
    party.transactions->expandAll();
}

// Makes one card for each row of the list's view. Rows are read by number through a const
// reference, so the list's current row, which the details and transactions depend on, does not
// move.
void TS_QuickViewForm::fillCards(PartyPages& party, bool customers)
{
    party.cards->clear();
    const ClientDataSet& list = customers ? sets.qryCustList : sets.qrySupList;
    const auto text = [&list](int row, const char* field) {
        return list.ValueAt(row, list.FieldByName(QLatin1String(field))).toString().trimmed();
    };
    for (int row = 0; row < list.ViewCount(); ++row) {
        // The name line and the line of code and L3_NAME are there even when blank; the rest are
        // added only with a value. A party with just CITY and TELEPHONE1 gets a card of four
        // lines.
        QStringList lines{text(row, "AC_NAME"), text(row, "AC_CODE") + QStringLiteral("  ") + text(row, "L3_NAME")};
        for (const char* field : {"CONTACT_PERSON", "ADDRESS1", "CITY", "COUNTRY", "TELEPHONE1", "EMAIL"})
            if (const QString value = text(row, field); !value.isEmpty())
                lines << value;
        party.cards->addItem(lines.join(QLatin1Char('\n')));
    }
}

// Opens the voucher of the current transaction row, identified by its type, number and financial
// year together.
void TS_QuickViewForm::transactionActivated(bool customers)
{
    const ClientDataSet& rows = customers ? sets.qryCustTrans : sets.qrySupTrans;
    if (!rows.Active() || rows.IsEmpty())
        return;
    OpenVoucher(rows.FieldByName(QStringLiteral("TRAN_CODE")).AsInteger(),
                rows.FieldByName(QStringLiteral("VOUCHER_NO")).AsInteger(),
                rows.FieldByName(QStringLiteral("FIN_YR_CODE")).AsInteger());
}

void TS_QuickViewForm::OpenVoucher(int tranCode, int voucherNo, int finYrCode)
{
    // The shell's one opener: the year check, the voucher type's screen and its caption.
    if (FormHost* host = Host())
        host->OpenVoucher(tranCode, voucherNo, finYrCode, QLatin1String(OtherYearVoucher));
}

// Names the page for the export file, the preview and the print title. The details and card tabs
// count as the list, because only the transactions tab is told apart.
QString TS_QuickViewForm::PageTitle() const
{
    switch (cxPageControl1->currentIndex()) {
    case JobListPage:
        return QStringLiteral("Job List");
    case MilestonePage:
        return QStringLiteral("Milestone");
    case CustomersPage:
        return pgCust.pages->currentIndex() == TransactionsPage ? QStringLiteral("Customer Transactions")
                                                                : QStringLiteral("Customer List");
    default:
        return pgSup.pages->currentIndex() == TransactionsPage ? QStringLiteral("Supplier Transactions")
                                                               : QStringLiteral("Supplier List");
    }
}

// Uses the same cases as PageTitle, and the two must change together, or an export would carry
// another grid's title.
ui::DataGrid* TS_QuickViewForm::PageGrid() const
{
    switch (cxPageControl1->currentIndex()) {
    case JobListPage:
        return cxGrdJobList;
    case MilestonePage:
        return cxGrdMilestone;
    case CustomersPage:
        return pgCust.pages->currentIndex() == TransactionsPage ? pgCust.transactions : pgCust.list;
    default:
        return pgSup.pages->currentIndex() == TransactionsPage ? pgSup.transactions : pgSup.list;
    }
}

// Asks for a file, writes the front grid to it and returns the path, or an empty text when the
// dialog is cancelled.
QString TS_QuickViewForm::btnExportClick()
{
    const QString title = PageTitle();
    // The file is named after the page, its milestones in the plural.
    const QString name = title == QLatin1String("Milestone") ? QStringLiteral("Milestones") : title;
    QFileDialog dialog(this, QStringLiteral("Export"), gvUserFolder + QLatin1Char('/') + name + QStringLiteral(".xlsx"),
                       QStringLiteral("Excel (*.xlsx)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    if (ui::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // The path used from here on is the one exportTo returns, not the one picked, and it is opened
    // only if a file exists there.
    const QString written = PageGrid()->exportTo(ui::ExportFormat::Xlsx, dialog.selectedFiles().front(), title);
    if (QFileInfo::exists(written)) {
        // In web mode the file goes to the user's browser; otherwise it opens on this machine.
        if (gvWebMode)
            SendFileToBrowser(written);
        else
            sys::openDocument(written);
    }
    return written;
}

void TS_QuickViewForm::btnPrintClick()
{
    const QString title = PageTitle();
    PreviewGrid(*PageGrid(), title + QStringLiteral(" Preview"), title, false, true);
}

// Closes the job and milestone sets and then saves the layouts. The section names must equal those
// FormShow restores from, or the saved layout is not found again.
void TS_QuickViewForm::closeEvent(QCloseEvent* event)
{
    sets.cdsJobList.Close();
    sets.qryMilestone.Close();
    cxGrdJobList->saveLayout(layoutFile(), QStringLiteral("JobList"));
    pgCust.list->saveLayout(layoutFile(), QStringLiteral("CustomerList"));
    cxGrdMilestone->saveLayout(layoutFile(), QStringLiteral("Milestone"));
    QWidget::closeEvent(event);
}
