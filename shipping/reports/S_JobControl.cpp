/*
 * Loads job balances in the background and shows the same rows as a grid, a pivot and a printed
 * report. "Generate" hands the criteria to loader_, which ends in either loaded() or failed();
 * both finish through loadEnded(), which gives the controls back. cdsJobControl is the one store
 * of rows behind the grid, the pivot and the report pipeline. The grid is bound to it once, while
 * the pivot has to be handed the rows again through showPivot() after each change of what is
 * shown. generated_ records whether the last finished read was shown, and the grid report prints
 * only then.
 */
#include "shipping/reports/S_JobControl.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/PrintPreviewForm.h"
#include "app/base/ReportOutput.h"
#include "app/shared/DisplayFormats.h"
#include "app/shared/Globals.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "platform/db/DataPacket.h"
#include "platform/db/DateFormat.h"
#include "platform/db/Field.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PivotGrid.h"
#include "shipping/invoicing/S_AccountsPosting.h"
#include "shipping/reports/JobControlLayout.h"
#include "shipping/reports/JobControlLoad.h"
#include "shipping/reports/JobProfitSets.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace job_control;

namespace {

constexpr const char* kExpand = "Expand";
constexpr const char* kCollapse = "Collapse";
constexpr const char* kTitle = "Job Control";
constexpr const char* kPivotTitle = "Job control pivot";

QPushButton* button(const QString& caption, QWidget* parent, const QString& tip = {})
{
    auto* b = new QPushButton(caption, parent);
    b->setToolTip(tip);
    return b;
}

// Builds the grid's columns: identifying fields first, then three amounts with a sum in the same
// format as their cells, then the status.
std::vector<ui::GridColumn> gridColumns(const QString& amountFormat)
{
    std::vector<ui::GridColumn> columns;
    // The test against JobDate compares pointers, not text. It holds because the loop variable is
    // copied from that very constant; a separate literal with the same letters need not match.
    for (const char* field : {JobNo, JobDate, AcCode, AcName})
        columns.push_back({.field = QLatin1String(field), .readOnly = true, .groupByMonth = field == JobDate});
    for (const char* field : {Debit, Credit, Balance})
        columns.push_back({.field = QLatin1String(field), .readOnly = true, .displayFormat = amountFormat,
                           .summary = ui::SummaryKind::Sum, .summaryFormat = amountFormat});
    columns.push_back({.field = QLatin1String(JobStatus), .readOnly = true});
    return columns;
}

// Lays out the pivot at its start: one row per account name with debit, credit and balance as
// data. The other fields wait in the filter area.
std::vector<ui::PivotField> pivotFields(const QString& amountFormat)
{
    const auto field = [](const char* name, const char* caption, ui::PivotArea area) {
        return ui::PivotField{.fieldName = QLatin1String(name), .caption = QLatin1String(caption), .area = area};
    };
    std::vector<ui::PivotField> fields = {field(JobNo, "Job No", ui::PivotArea::Filter),
                                          field(JobDate, "Job Date", ui::PivotArea::Filter),
                                          field(JobStatus, "Job Status", ui::PivotArea::Filter),
                                          field(AcCode, "A/c Code", ui::PivotArea::Filter),
                                          field(AcName, "A/c Name", ui::PivotArea::Row)};
    const std::pair<const char*, const char*> amounts[] = {{Debit, "Debit"}, {Credit, "Credit"}, {Balance, "Balance"}};
    for (const auto& [name, caption] : amounts) {
        ui::PivotField data = field(name, caption, ui::PivotArea::Data);
        data.displayFormat = amountFormat;
        fields.push_back(data);
    }
    return fields;
}

} // namespace

// Builds the widgets, then binds the data set to its three consumers, then connects the signals,
// and sets the starting state last. Members are initialised in the order the header declares them,
// so cxPageControl must stay declared before the two pages, and the pages before the grid and the
// pivot, which take them as parents.
TS_JobControlForm::TS_JobControlForm(QWidget* parent)
    : QWidget(parent), cbAsOn(new QCheckBox(QStringLiteral("As on"), this)), lblFrom(new QLabel(QStringLiteral("From"), this)),
      cxDtFrom(new ui::DateEditor(this)), cxDtTo(new ui::DateEditor(this)),
      btnGenerate(button(QStringLiteral("Generate"), this)), btnPrint(button(QStringLiteral("Print"), this)),
      btnExport(button(QStringLiteral("Export"), this)), btnShowPosting(button(QStringLiteral("Show  Account Posting"), this)),
      cbHideZeroes(new QCheckBox(QStringLiteral("Hide Zeroes"), this)),
      btnFirst(button(QStringLiteral("|<"), this, QStringLiteral("First"))),
      btnPrior(button(QStringLiteral("<"), this, QStringLiteral("Prior"))),
      btnNext(button(QStringLiteral(">"), this, QStringLiteral("Next"))),
      btnLast(button(QStringLiteral(">|"), this, QStringLiteral("Last"))), btnClose1(button(QStringLiteral("&Close"), this)),
      btnClose(button(QStringLiteral("Close"), this)), pbLoad(new QProgressBar(this)), lblLoad(new QLabel(this)),
      cxPageControl(new QTabWidget(this)), tsGrid(new QWidget(cxPageControl)), tsPivot(new QWidget(cxPageControl)),
      cxGrid(new ui::DataGrid(tsGrid)), cxPivot(new ui::PivotGrid(tsPivot)), btnExpand(button(QLatin1String(kExpand), this)),
      loader_(new BackgroundLoad(this)), progress_(new QTimer(this))
{
    setWindowTitle(QLatin1String(kTitle));
    auto* top = new QHBoxLayout;
    top->addWidget(cbAsOn);
    top->addWidget(lblFrom);
    top->addWidget(cxDtFrom);
    top->addWidget(new QLabel(QStringLiteral("To"), this));
    top->addWidget(cxDtTo);
    for (QWidget* w : std::initializer_list<QWidget*>{btnGenerate, btnPrint, btnExport, btnShowPosting, cbHideZeroes})
        top->addWidget(w);
    top->addStretch();
    for (QPushButton* b : {btnFirst, btnPrior, btnNext, btnLast}) {
        b->setFixedWidth(32);
        top->addWidget(b);
    }
    top->addWidget(btnClose1);
    auto* load = new QHBoxLayout;
    pbLoad->setRange(0, 0);  // the count of rows is known only at the end: a busy bar
    pbLoad->setMaximumWidth(240);
    load->addWidget(pbLoad);
    load->addWidget(lblLoad, 1);

    cxPageControl->addTab(tsGrid, QStringLiteral("Grid"));
    cxPageControl->addTab(tsPivot, QStringLiteral("Pivot"));
    (new QVBoxLayout(tsGrid))->addWidget(cxGrid);
    (new QVBoxLayout(tsPivot))->addWidget(cxPivot);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->addWidget(btnExpand);
    status->addPermanentWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(load);
    layout->addWidget(cxPageControl, 1);
    layout->addWidget(status);

    // One format, taken from the decimals of the base currency, serves the data set, the grid with
    // its sums and the pivot, so an amount looks the same in each.
    const QString amountFormat = GetPlainFormat(dmAccounts().AC_BaseCurrencyDecimals());
    PrepareRows(cdsJobControl, amountFormat);
    cxGrid->setDataSet(&cdsJobControl);
    cxGrid->setColumns(gridColumns(amountFormat));
    cxGrid->setEditingAllowed(false);
    cxGrid->setFindPanelVisible(true);
    cxGrid->setGroupBoxVisible(true);
    // A balance still owed shows red, one overpaid green.
    cxGrid->setRowStyle([](const platform::db::ClientDataSet& rows, int row) {
        // Runs per row with the row's index, so it reads that row's balance and not the current
        // record's. A balance of exactly 0 stays black.
        const double balance = rows.ValueAt(row, rows.FieldByName(QLatin1String(Balance))).toDouble();
        return ui::RowStyle{.text = balance > 0 ? QColor(Qt::red) : balance < 0 ? QColor(Qt::darkGreen) : QColor(Qt::black)};
    });
    cxPivot->table().setFields(pivotFields(amountFormat));
    cxPivot->setDataSet(cdsJobControl);

    pipeline_ = std::make_unique<report::ClientDataSetPipeline>(cdsJobControl);
    rptJobControl = std::make_unique<report::Report>(JobControlLayout());
    rptJobControl->setPipeline(QStringLiteral("plJobControl"), pipeline_.get());
    rptJobControl->documentName = QLatin1String(kTitle);

    // The count of rows read is polled ten times a second while a read runs; the loader's signals
    // are used here only for its end.
    progress_->setInterval(100);
    connect(progress_, &QTimer::timeout, this, &TS_JobControlForm::showProgress);
    connect(loader_, &BackgroundLoad::loaded, this, &TS_JobControlForm::loaded);
    connect(loader_, &BackgroundLoad::failed, this, &TS_JobControlForm::failed);
    connect(cbAsOn, &QCheckBox::toggled, this, [this](bool asOn) {
        lblFrom->setVisible(!asOn);
        cxDtFrom->setVisible(!asOn);
    });
    connect(btnGenerate, &QPushButton::clicked, this, &TS_JobControlForm::btnGenerateClick);
    connect(btnPrint, &QPushButton::clicked, this, &TS_JobControlForm::btnPrintClick);
    connect(btnExport, &QPushButton::clicked, this, &TS_JobControlForm::btnExportClick);
    connect(btnShowPosting, &QPushButton::clicked, this, &TS_JobControlForm::btnShowPostingClick);
    // Connected to clicked and not to toggled: clicked comes from the user alone, so the
    // setChecked(false) in btnGenerateClick() does not refilter the rows.
    connect(cbHideZeroes, &QCheckBox::clicked, this, &TS_JobControlForm::cbHideZeroesClick);
    connect(btnExpand, &QPushButton::clicked, this, &TS_JobControlForm::btnExpandClick);
    connect(btnFirst, &QPushButton::clicked, this, [this] { cdsJobControl.First(); });
    connect(btnPrior, &QPushButton::clicked, this, [this] { cdsJobControl.Prior(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { cdsJobControl.Next(); });
    connect(btnLast, &QPushButton::clicked, this, [this] { cdsJobControl.Last(); });
    connect(btnClose1, &QPushButton::clicked, this, &QWidget::close);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    cbAsOn->setChecked(true);
    lblFrom->hide();
    cxDtFrom->hide();
    cbHideZeroes->hide();
    pbLoad->hide();
    lblLoad->hide();
    // Switches off all four action buttons and then gives back "Generate" alone, since there is
    // nothing to print, export or look up before a first read.
    setButtonsEnabled(false);
    btnGenerate->setEnabled(true);
    FormShow();
}

// Members are destroyed before the QWidget base deletes the child widgets, so cxGrid outlives
// cdsJobControl and would be left pointing at a destroyed data set.
TS_JobControlForm::~TS_JobControlForm()
{
    // The grid and the pivot let go of the rows before they go.
    cxGrid->setDataSet(nullptr);
}

void TS_JobControlForm::FormShow()
{
    const auto [from, to] = job_profit::DefaultPeriod();
    cxDtFrom->setValue(from);
    cxDtTo->setValue(to);
    cxPageControl->setCurrentWidget(tsGrid);
}

bool TS_JobControlForm::Loading() const
{
    return loader_->running();
}

// Covers just the buttons that start a read or use its rows. Moving through the rows, expanding
// the pivot and closing stay possible during a read.
void TS_JobControlForm::setButtonsEnabled(bool enabled)
{
    for (QPushButton* b : {btnGenerate, btnPrint, btnExport, btnShowPosting})
        b->setEnabled(enabled);
}

// Starts a read and returns at once; the outcome arrives later in loaded() or failed(). A call
// during a running read does nothing.
void TS_JobControlForm::btnGenerateClick()
{
    if (Loading())
        return;
    // The dates and the flag are copied before the start, so editing the boxes during the read
    // does not alter its criteria. The From date is passed even when "As on" hides its editor,
    // with asOn telling the two cases apart.
    Criteria criteria;
    criteria.asOn = cbAsOn->isChecked();
    criteria.from = cxDtFrom->value();
    criteria.to = cxDtTo->value();
    setButtonsEnabled(false);
    // This only resets the box; the filter on the data set is taken off in loaded(). The box stays
    // hidden until there are new rows to filter.
    cbHideZeroes->setChecked(false);
    cbHideZeroes->hide();
    // When the loader refuses to start, no end signal is counted on, so the buttons are given back
    // right here.
    if (!loader_->start(criteria, dmAccounts().AC_BaseCurrencyDecimals())) {
        setButtonsEnabled(true);
        return;
    }
    setCursor(Qt::BusyCursor);
    // Called once by hand so that the label does not show the last read's text until the timer
    // first fires.
    showProgress();
    pbLoad->show();
    lblLoad->show();
    progress_->start();
}

void TS_JobControlForm::showProgress()
{
    // At 0 the count is left out, as nothing has arrived yet; at 1500 the text ends in "1500
    // rows".
    const int read = loader_->rowsRead();
    lblLoad->setText(read == 0 ? QStringLiteral("Reading the job balances...")
                               : QStringLiteral("Reading the job balances... %1 rows").arg(read));
}

// Undoes what btnGenerateClick() set up. Both outcomes must come through here, or the timer would
// keep running and the buttons would stay disabled.
void TS_JobControlForm::loadEnded()
{
    progress_->stop();
    pbLoad->hide();
    lblLoad->hide();
    unsetCursor();
    setButtonsEnabled(true);
}

// Takes over the finished packet. The controls are given back even when showing the rows fails,
// because loadEnded() stands outside the guarded part.
void TS_JobControlForm::loaded(const platform::db::DataPacket& rows)
{
    const bool shown = ui::Guarded([&] {
        // A "Hide Zeroes" filter left from the last result would drop rows of the new one while
        // its box is unticked, so it goes before the rows come in.
        cdsJobControl.SetFiltered(false);
        ShowRows(cdsJobControl, rows);
        showPivot();
        cdsJobControl.First();
    });
    // Guarded's result decides both whether the grid report may be printed and whether "Hide
    // Zeroes" is offered.
    generated_ = shown;
    if (shown)
        cbHideZeroes->show();
    loadEnded();
}

void TS_JobControlForm::failed(const QString& reason)
{
    // Rows of an earlier read would pass for this one's: the grid is emptied.
    ui::Guarded([&] {
        ShowRows(cdsJobControl, platform::db::DataPacket{});
        showPivot();
    });
    // loadEnded() enables "Print" again after a failure too, so this flag is what makes
    // btnPrintClick() ask for a new read.
    generated_ = false;
    // The busy cursor and the bar are cleared before the message, which would otherwise stand over
    // a window that still looks as if it were loading.
    loadEnded();
    ui::MessageDlg(QStringLiteral("The job control report could not be generated:\n") + reason, ui::MsgType::Error,
                   ui::MsgButton::Ok);
}

// Needed after every change in the set of visible rows: a load, a failed load and a switch of the
// zero filter.
void TS_JobControlForm::showPivot()
{
    // The pivot takes the count of rows shown when it is handed the rows.
    cxPivot->setDataSet(cdsJobControl);
    cxPivot->refresh();
}

// The filter text is the same each time and the box only turns it on or off. Of balances 0, 120
// and -40, a ticked box leaves 120 and -40; credit balances are kept, as the test is for unequal
// to zero.
void TS_JobControlForm::cbHideZeroesClick()
{
    cdsJobControl.SetFilter(QStringLiteral("BALANCE <> 0"));
    cdsJobControl.SetFiltered(cbHideZeroes->isChecked());
    showPivot();
}

void TS_JobControlForm::btnExpandClick()
{
    // The caption doubles as the state: it names what the next click does. While it reads "Expand"
    // a click expands everything and the caption turns to "Collapse". Changing the caption
    // constant is fine, but setting another text on the button would break the switch.
    const bool expand = btnExpand->text() == QLatin1String(kExpand);
    if (expand)
        cxPivot->expandAll();
    else
        cxPivot->collapseAll();
    btnExpand->setText(QLatin1String(expand ? kCollapse : kExpand));
}

// Prints whichever page is in front. The pivot has its own preview; the date range and the
// generated_ check belong to the grid's report.
void TS_JobControlForm::btnPrintClick()
{
    if (cxPageControl->currentWidget() == tsPivot) {
        PreviewPivotGrid(*cxPivot, QLatin1String(kPivotTitle), QLatin1String(kPivotTitle), false, true);
        return;
    }
    if (!generated_) {
        ui::MessageDlg(QStringLiteral("Report not Generated!  Please generate before Printing"), ui::MsgType::Warning,
                       ui::MsgButton::Ok);
        return;
    }
    const QString format = platform::db::DateDisplayFormat();
    SetReportComponentText(QStringLiteral("lblDateRange"),
                           cxDtFrom->value().toString(format) + QStringLiteral(" - ") + cxDtTo->value().toString(format),
                           *rptJobControl);
    SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), *rptJobControl);
    PrintReport(*rptJobControl, QLatin1String(kTitle), true);
}

// Exports the page in front as a workbook; both pages propose the same file name in the user's
// folder.
void TS_JobControlForm::btnExportClick()
{
    // The file goes to the browser under browser access; on the desktop it stays where it was saved.
    const QString filter = QStringLiteral("Excel Files (*.xlsx)");
    const QString name = gvUserFolder + QStringLiteral("/Job Control.xlsx");
    if (cxPageControl->currentWidget() == tsPivot) {
        ExportPivotWithDialog(this, *cxPivot, filter, name, QLatin1String(kTitle), false);
        return;
    }
    // The writing is passed as a callback because the path is known only once the dialog has been
    // answered.
    ExportWorkbookWithDialog(
        this, filter, name, [this](const QString& path) { return ExportGridXlsx(*cxGrid, path); }, false);
}

// Works on the current record of cdsJobControl, the one that the First, Prior, Next and Last
// buttons move.
void TS_JobControlForm::btnShowPostingClick()
{
    // Before a first read, after a failed one or when the filter hides every row there is no
    // current job, and the click does nothing.
    if (!cdsJobControl.Active() || cdsJobControl.IsEmpty())
        return;
    const QString jobNo = cdsJobControl.FieldByName(QLatin1String(JobNo)).AsString().trimmed();
    if (!jobNo.isEmpty())
        ShowAccountsPosting(jobNo);
}
