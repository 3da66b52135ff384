/*
 * Shows the ledger lines of one job as credits and debits, in two grids and in a printed report
 * that read the same two datasets. The constructor sets up the queries, the grids and the report
 * but loads no job. OpenJob then supplies the job number, opens both datasets and applies the
 * amount formats. PreparedReport relies on that, since it takes the job number back from the
 * dataset's parameter.
 */
#include "shipping/invoicing/S_AccountsPosting.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/FinRptLayouts.h"
#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/Report.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace report;

namespace {

// The extra column goes in directly before AMOUNT, so it must bring its own comma and blank:
// "CHEQUE_NO, " gives "NARRATION, CHEQUE_NO, AMOUNT". The job number stays a parameter, which lets
// OpenJob reuse the query. COALESCE keeps lines whose RECONCILED is null, because null <> 'A' is
// not true in SQL and would drop them.
QString ledgerQuery(const char* side, const char* extraColumn)
{
    return QStringLiteral("SELECT TRAN_ABBREV, VOUCHER_NO, VOUCHER_DATE, AC_NAME, NARRATION, %1AMOUNT "
                          "FROM VI_LEDGER WHERE JOB_NO = :JOB_NO AND DR_CR = '%2' "
                          "AND COALESCE(RECONCILED, '') <> 'A' ORDER BY VOUCHER_DATE, TRAN_CODE, VOUCHER_NO, SERIAL_NO")
        .arg(QLatin1String(extraColumn), QLatin1String(side));
}

// AMOUNT has to remain the last column, after the optional cheque number, because
// ApplyPostingFormats sets its formats through columns.back().
std::vector<ui::GridColumn> ledgerColumns(bool withCheque)
{
    std::vector<ui::GridColumn> columns = {
        {.field = QStringLiteral("TRAN_ABBREV"), .caption = QStringLiteral(" "), .width = 40},
        {.field = QStringLiteral("VOUCHER_NO"), .caption = QStringLiteral("Vch#"), .width = 60},
        {.field = QStringLiteral("VOUCHER_DATE"), .caption = QStringLiteral("Date"), .width = 80},
        {.field = QStringLiteral("AC_NAME"), .caption = QStringLiteral("Account"), .width = 200},
        {.field = QStringLiteral("NARRATION"), .caption = QStringLiteral("Narration"), .width = 240},
    };
    if (withCheque)
        columns.push_back({.field = QStringLiteral("CHEQUE_NO"), .caption = QStringLiteral("Cheque No"), .width = 90});
    columns.push_back({.field = QStringLiteral("AMOUNT"), .caption = QStringLiteral("Amount"), .width = 100,
                       .summary = ui::SummaryKind::Sum});
    return columns;
}

ui::DataGrid* ledgerGrid(QWidget* parent, const char* name, platform::db::ClientDataSet& lines, bool withCheque)
{
    auto* grid = new ui::DataGrid(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setDataSet(&lines);
    grid->setColumns(ledgerColumns(withCheque));
    return grid;
}

// The lines of one side: abbreviation, number, date, account, narration and amount, with a sum.
std::unique_ptr<ReportLayout> sideLayout(const QString& name, const QString& pipeline)
{
    // Each component name starts with the side's name, as in SalesAmount and CostAmount, so the
    // two sides stay distinct within one report.
    auto layout = std::make_unique<ReportLayout>();
    layout->name = name;
    layout->pipeline = pipeline;
    layout->title.heightMm = 7;
    finrpt::label(layout->title, name + QStringLiteral("Caption"), name, 0, 1, 60).font.setBold(true);
    layout->detail.heightMm = 6;
    // Left edge and width of each column. They leave a gap of 1 between neighbours: Account starts
    // at 48 and is 55 wide, so it ends at 103 and Narration starts at 104. The amount at 160 with
    // width 37 ends at 197, the width of the sub-reports.
    const std::tuple<const char*, const char*, double, double> columns[] = {
        {"Abbrev", "TRAN_ABBREV", 0, 10},   {"VoucherNo", "VOUCHER_NO", 11, 15}, {"Date", "VOUCHER_DATE", 27, 20},
        {"Account", "AC_NAME", 48, 55},     {"Narration", "NARRATION", 104, 55}};
    for (const auto& [component, column, left, width] : columns)
        finrpt::field(layout->detail, name + QLatin1String(component), pipeline, column, left, 0.5, width);
    auto& amount = finrpt::field(layout->detail, name + QStringLiteral("Amount"), pipeline, "AMOUNT", 160, 0.5, 37);
    amount.tag = finrpt::DrCrTag;
    amount.alignment = Qt::AlignRight | Qt::AlignTop;
    layout->summary.heightMm = 8;
    finrpt::total(layout->summary, name + QStringLiteral("Total"), pipeline, "AMOUNT", QString(), 160, 1, 37)
        .font.setBold(true);
    return layout;
}

// Builds the page around the two sides. The labels made with no text are placeholders, and
// PreparedReport fills JobNo by its component name, so renaming it here means changing it there.
std::unique_ptr<ReportLayout> postingLayout()
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = QStringLiteral("acPostReport");
    layout->page.marginsMm = QMarginsF(6.35, 6.35, 6.35, 6.35);
    layout->title.heightMm = 46;
    layout->title.add<ImageComponent>(QStringLiteral("CompanyLogo"), QRectF(165, 0, 30, 20));
    finrpt::label(layout->title, QStringLiteral("CompanyName"), QString(), 0, 0, 160).font.setBold(true);
    // The tops come out at 6 for Address1 and 11 for Address2, below the company name at 0.
    for (int line = 1; line <= 2; ++line)
        finrpt::label(layout->title, QStringLiteral("Address%1").arg(line), QString(), 0, 1 + 5.0 * line, 160);
    auto& heading = finrpt::label(layout->title, QStringLiteral("Heading"), QStringLiteral("ACCOUNTS POSTING"), 0, 22, 197);
    heading.font.setBold(true);
    heading.alignment = Qt::AlignHCenter | Qt::AlignTop;
    auto& date = layout->title.add<SystemVariableComponent>(QStringLiteral("PrintDate"), QRectF(150, 30, 47, 5));
    date.value = SystemValue::PrintDate;
    date.alignment = Qt::AlignRight | Qt::AlignTop;
    finrpt::label(layout->title, QStringLiteral("JobNoCaption"), QStringLiteral("Job #"), 0, 30, 15);
    finrpt::label(layout->title, QStringLiteral("JobNo"), QString(), 16, 30, 80).font.setBold(true);
    // The captions are printed once in the title, while the values come from sideLayout. The left
    // edges 11, 48, 104 and 160 repeat the ones used there and have to be moved together with
    // them.
    const std::tuple<const char*, const char*, double, double> captions[] = {
        {"NoCaption", "No", 11, 15}, {"AccountCaption", "Account", 48, 55},
        {"NarrationCaption", "Narration", 104, 55}, {"AmountCaption", "Amount", 160, 37}};
    for (const auto& [name, caption, left, width] : captions)
        finrpt::label(layout->title, QLatin1String(name), QLatin1String(caption), left, 39, width).font.setBold(true);
    layout->title.add<LineComponent>(QStringLiteral("CaptionLine"), QRectF(0, 45, 197, 1));
    // The report itself has no data: its detail prints once, holding both sides.
    layout->detail.heightMm = 12;
    // The names plSales and plCost must match those given to setPipeline in the form's
    // constructor, which is how each side finds its data. Cost starts at 6, just below the 5 that
    // Sales takes in the layout.
    auto& sales = layout->detail.add<SubReportComponent>(QStringLiteral("Sales"), QRectF(0, 0, 197, 5));
    sales.layout = sideLayout(QStringLiteral("Sales"), QStringLiteral("plSales"));
    auto& cost = layout->detail.add<SubReportComponent>(QStringLiteral("Cost"), QRectF(0, 6, 197, 5));
    cost.layout = sideLayout(QStringLiteral("Cost"), QStringLiteral("plCost"));
    return layout;
}

} // namespace

TS_AccountsPostingForm::TS_AccountsPostingForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Accounts Posting"));
    setObjectName(QStringLiteral("S_AccountsPostingForm"));
    resize(900, 600);
    // Credits go to fdqSales and debits to fdqCost; only the debits carry the cheque number, so
    // only grdCost is built with that column.
    UseAccountsConnection(fdqSales, ledgerQuery("C", ""));
    UseAccountsConnection(fdqCost, ledgerQuery("D", "CHEQUE_NO, "));
    for (platform::db::ClientDataSet* lines : {&fdqSales, &fdqCost})
        lines->SetReadOnly(true);

    grdSales = ledgerGrid(this, "grdSales", fdqSales, false);
    grdCost = ledgerGrid(this, "grdCost", fdqCost, true);
    btnPrint = new QPushButton(QStringLiteral("Print"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnPrint, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnPrintClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Credits"), this));
    layout->addWidget(grdSales, 1);
    layout->addWidget(new QLabel(QStringLiteral("Debits"), this));
    layout->addWidget(grdCost, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);

    // The report is given plain pointers while the form keeps ownership, so the pipelines and the
    // datasets they read have to exist for as long as the report uses them.
    salesPipeline_ = std::make_unique<ClientDataSetPipeline>(fdqSales);
    costPipeline_ = std::make_unique<ClientDataSetPipeline>(fdqCost);
    acPostReport_ = std::make_unique<Report>(postingLayout());
    acPostReport_->documentName = QStringLiteral("Accounts Posting");
    acPostReport_->setPipeline(QStringLiteral("plSales"), salesPipeline_.get());
    acPostReport_->setPipeline(QStringLiteral("plCost"), costPipeline_.get());
}

TS_AccountsPostingForm::~TS_AccountsPostingForm() = default;

// Sets the base currency's amount format on the dataset fields and on the grid columns with their
// sums. When no such format is set, "0" is used.
void TS_AccountsPostingForm::ApplyPostingFormats()
{
    const QString format = dmAccounts().BaseAmountFormat().isEmpty() ? QStringLiteral("0") : dmAccounts().BaseAmountFormat();
    for (platform::db::ClientDataSet* lines : {&fdqSales, &fdqCost})
        if (platform::db::Field* amount = lines->FindField(QStringLiteral("AMOUNT")))
            amount->SetDisplayFormat(format);
    for (ui::DataGrid* grid : {grdSales, grdCost}) {
        // The columns are built anew and replace the whole list, so they must have the same shape
        // as in the constructor; the comparison with grdCost brings the cheque column back.
        std::vector<ui::GridColumn> columns = ledgerColumns(grid == grdCost);
        columns.back().displayFormat = format;
        columns.back().summaryFormat = format;
        grid->setColumns(std::move(columns));
    }
}

// Can be called again for another job: each dataset is closed before its parameter changes, and
// Open then reads the new job's lines. The formats come last, when the AMOUNT fields can be looked
// up in the opened datasets.
void TS_AccountsPostingForm::OpenJob(const QString& jobNo)
{
    setWindowTitle(QStringLiteral("Accounts Posting: ") + jobNo);
    for (platform::db::ClientDataSet* lines : {&fdqSales, &fdqCost}) {
        lines->Close();
        lines->SetParam(QStringLiteral("JOB_NO"), jobNo);
        lines->Open();
    }
    ApplyPostingFormats();
}

// Fills in the one report the form holds and returns a reference to it, valid only while the form
// lives. Call it after OpenJob; the values are set afresh on each call, so a second job doesn't
// print under the first one's number.
report::Report& TS_AccountsPostingForm::PreparedReport()
{
    SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), *acPostReport_);
    SetReportComponentText(QStringLiteral("JobNo"), fdqSales.Param(QStringLiteral("JOB_NO")).toString(), *acPostReport_);
    SetReportCompanyHeader(*acPostReport_);
    SetReportCompanyLogo(*acPostReport_);
    return *acPostReport_;
}

void TS_AccountsPostingForm::btnPrintClick()
{
    PrintReport(PreparedReport(), QStringLiteral("Accounts Posting"), false);
}

// The form can live on the stack because ExecModal runs it before the function returns. The job is
// opened first, so the window appears with its lines. With no active window the form simply has no
// parent.
void ShowAccountsPosting(const QString& jobNo)
{
    TS_AccountsPostingForm form(QApplication::activeWindow());
    form.OpenJob(jobNo);
    ui::ExecModal(form);
}
