/*
 * Runs the tax transaction list from the user's choices to the printed report or the spreadsheet.
 * The constructor builds the controls and ties three read-only datasets to the accounts
 * connection; each print or export then reads the controls afresh through Options(), puts new SQL
 * and dates into a dataset and opens it. Formats 1 to 3 share one path over the voucher rows,
 * while format 4 and the export share openLines(). The report and its pipelines are members,
 * because the report works with plain pointers to pipelines that the form owns, and these in turn
 * read the form's datasets.
 */
#include "accounts/statements/TaxDetailRpt.h"

#include "accounts/core/SpreadsheetExchange.h"
#include "accounts/core/dmAccounts.h"
#include "accounts/statements/ReportPeriod.h"
#include "accounts/statements/TaxDetailLayouts.h"
#include "app/base/ReportOutput.h"
#include "app/shared/DisplayFormats.h"
#include "app/shared/Globals.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SystemProcs.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Crosstab.h"
#include "platform/report/Report.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using platform::db::ClientDataSet;

namespace {

// gvDateFormat is converted first, since QDate::toString expects Qt's own pattern letters.
QString dateText(const QDate& date)
{
    return date.toString(QtDateFormat(gvDateFormat));
}

QGroupBox* radioBox(QWidget* parent, const QString& title, const QStringList& items, std::vector<QRadioButton*>& out)
{
    // Radio buttons with the same parent exclude one another, so a box per question keeps the
    // choices independent. The buttons are appended to out in the order of items, and the
    // constructor's indexes depend on that order.
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    for (const QString& item : items) {
        auto* radio = new QRadioButton(item, box);
        layout->addWidget(radio);
        out.push_back(radio);
    }
    return box;
}

// The amount fields of a set take the list's thousands format.
void formatAmounts(ClientDataSet& rows, const QString& format)
{
    for (int i = 0; i < rows.FieldCount(); ++i) {
        // Fields are picked by type, so a new amount column in the SQL is formatted without a
        // change here. TAX_PERC is a rate and keeps its own format.
        platform::db::Field& f = rows.Fields(i);
        if (f.DataType() == platform::db::FieldType::Float || f.DataType() == platform::db::FieldType::Currency)
            if (f.FieldName() != QLatin1String("TAX_PERC"))
                f.SetDisplayFormat(format);
    }
}

} // namespace

TTaxDetailRptForm::TTaxDetailRptForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Tax Detail Report"));
    TdmAccounts& dm = dmAccounts();
    std::vector<QRadioButton*> types, sides, groups;
    rgType = radioBox(this, QStringLiteral("Report Format"),
                      {QStringLiteral("Tax Report - Format 1"), QStringLiteral("Tax Report - Format 2"),
                       QStringLiteral("Tax Report - Format 3"), QStringLiteral("Tax Report - Format 4")},
                      types);
    // std::copy does not check the target's size: the four captions above and the four-element
    // array have to grow together, and format() counts to four as well.
    std::copy(types.begin(), types.end(), rgTypeItems.begin());
    rgReportType = radioBox(this, QString(), {QStringLiteral("Input"), QStringLiteral("Output"), QStringLiteral("Both")}, sides);
    std::copy(sides.begin(), sides.end(), rgReportTypeItems.begin());
    auto* taxBox = new QGroupBox(QStringLiteral("Tax"), this);
    lkpTax = new QComboBox(taxBox);
    (new QVBoxLayout(taxBox))->addWidget(lkpTax);
    auto* optionsBox = new QGroupBox(QStringLiteral("Options"), this);
    cbHideZero = new QCheckBox(QStringLiteral("Hide Zero Tax"), optionsBox);
    cbHideNA = new QCheckBox(QStringLiteral("Hide N/A"), optionsBox);
    cbHideZVAT = new QCheckBox(QStringLiteral("Hide ZVAT"), optionsBox);
    auto* optionsLayout = new QVBoxLayout(optionsBox);
    for (QCheckBox* box : {cbHideZero, cbHideNA, cbHideZVAT})
        optionsLayout->addWidget(box);
    cbHideNA->setChecked(true);
    gbGrouping = radioBox(this, QStringLiteral("Data Grouping"),
                          {QStringLiteral("None"), QStringLiteral("By Tax"), QStringLiteral("By Transaction Type")}, groups);
    gbNone = groups[0];
    gbByTax = groups[1];
    gbByType = groups[2];
    gbPeriod = new ReportPeriodBox(dm.AC_TrStDate(), dm.AC_TrEnDate(), gvWorkDate, true, this);
    btnExecute = new QPushButton(QStringLiteral("Print"), this);
    btnExport = new QPushButton(QStringLiteral("Export"), this);
    btnClose = new QPushButton(QStringLiteral("Close"), this);

    auto* top = new QHBoxLayout;
    top->addWidget(rgType);
    top->addWidget(rgReportType);
    auto* middle = new QHBoxLayout;
    middle->addWidget(taxBox);
    middle->addWidget(optionsBox);
    middle->addWidget(gbGrouping);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnExecute, btnExport, btnClose})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle);
    layout->addWidget(gbPeriod);
    layout->addLayout(buttons);
    layout->addStretch();

    // Set before the signals are connected, so formatChanged() does not run for these defaults;
    // the call at the end of the constructor brings the enabled states into line.
    rgTypeItems[3]->setChecked(true);
    rgReportTypeItems[2]->setChecked(true);
    gbNone->setChecked(true);
    // A switch of format signals twice, for the button going off and the one going on.
    // formatChanged() works everything out from the current state, so the order of the two does
    // not matter.
    for (QRadioButton* radio : rgTypeItems)
        connect(radio, &QRadioButton::toggled, this, &TTaxDetailRptForm::formatChanged);
    connect(btnExecute, &QPushButton::clicked, this, &TTaxDetailRptForm::btnExecuteClick);
    connect(btnExport, &QPushButton::clicked, this, &TTaxDetailRptForm::btnExportClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    const QSqlDatabase db = AccountsConnection();
    // Index 0 stands for no choice of tax; Options() and the report's tax label both test for an
    // index above 0, so this entry has to stay first.
    lkpTax->addItem(QStringLiteral("<All>"), QString());
    // The name is what the user sees, the code is the item's data and what the SQL is given.
    for (QSqlQuery q = platform::db::execute(db, QStringLiteral("SELECT TAX_CODE, TAX_NAME FROM TAX ORDER BY TAX_CODE")); q.next();)
        lkpTax->addItem(q.value(1).toString(), q.value(0).toString());
    lkpTax->setCurrentIndex(0);
    gbPeriod->LoadPeriods(db, dm.AC_ActiveFinYrCode());
    gbPeriod->SelectCurrentMonth(QDate::currentDate());
    // Comes after SelectCurrentMonth so that the range opens at the transaction start date,
    // whatever start the month selection left in the box.
    gbPeriod->deFrom->setDate(dm.AC_TrStDate());
    // Read once per form and used for both the datasets and the crosstab.
    fmt = GetDisplayFormat(true);
    for (ClientDataSet* set : {&fdqTaxDetailRpt, &fdqTaxRpt, &qrySummary}) {
        set->SetConnection(db);
        set->SetReadOnly(true);
    }
    // Needed once only, as printVoucherList() changes the command text and keeps the dataset.
    AddVoucherTaxCalcFields(fdqTaxDetailRpt);
    formatChanged();
}

TTaxDetailRptForm::~TTaxDetailRptForm()
{
    // Runs before the members are destroyed. After it they go in reverse order of declaration, so
    // the pipelines are gone before the datasets they refer to.
    for (ClientDataSet* set : {&fdqTaxDetailRpt, &fdqTaxRpt, &qrySummary})
        set->Close();
}

int TTaxDetailRptForm::format() const
{
    // Gives the format as 1 to 4, one more than the button's index; with no button checked the
    // answer is 4, the same as the constructor's default.
    for (int i = 0; i < 4; ++i)
        if (rgTypeItems[size_t(i)]->isChecked())
            return i + 1;
    return 4;
}

void TTaxDetailRptForm::formatChanged()
{
    // Disabling a control does not clear it: a tax picked under format 2 still reaches the
    // summary's SQL after a switch to format 4.
    lkpTax->setEnabled(format() == 2);
    cbHideZero->setEnabled(format() == 1);
    gbGrouping->setEnabled(format() == 3);
}

TaxListOptions TTaxDetailRptForm::Options() const
{
    // Options and groupings count whether their boxes are enabled or not.
    TaxListOptions o;
    // Both is the fallback, taken whenever neither of the first two buttons is checked.
    o.side = rgReportTypeItems[0]->isChecked()   ? TaxListOptions::Side::Input
             : rgReportTypeItems[1]->isChecked() ? TaxListOptions::Side::Output
                                                 : TaxListOptions::Side::Both;
    o.hideZeroTax = cbHideZero->isChecked();
    o.hideNA = cbHideNA->isChecked();
    o.hideZVAT = cbHideZVAT->isChecked();
    o.grouping = gbByTax->isChecked()    ? TaxListOptions::Grouping::ByTax
                 : gbByType->isChecked() ? TaxListOptions::Grouping::ByType
                                         : TaxListOptions::Grouping::None;
    o.taxCode = lkpTax->currentIndex() > 0 ? lkpTax->currentData().toString() : QString();
    return o;
}

void TTaxDetailRptForm::btnExecuteClick()
{
    btnExecute->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard runs on every way out, including the early return for an empty list and an
    // exception, so the wait cursor and the disabled button cannot be left behind. While the
    // button is disabled a second click cannot start another run.
    const auto restore = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        btnExecute->setEnabled(true);
    });
    if (format() == 4)
        printFormat4();
    else
        printVoucherList();
}

void TTaxDetailRptForm::printVoucherList()
{
    const TaxListOptions o = Options();
    // Closed before the SQL changes, since the set may still be open from the previous run.
    fdqTaxDetailRpt.Close();
    fdqTaxDetailRpt.SetCommandText(VoucherTaxListSql(o));
    fdqTaxDetailRpt.SetParam(QStringLiteral("FROMDATE"), gbPeriod->deFrom->date());
    fdqTaxDetailRpt.SetParam(QStringLiteral("TODATE"), gbPeriod->deTo->date());
    fdqTaxDetailRpt.Open();
    formatAmounts(fdqTaxDetailRpt, fmt);
    // Leaves before the report is replaced, so an empty range keeps the members of the last run as
    // they were.
    if (fdqTaxDetailRpt.IsEmpty()) {
        ShowNoRecordsFound();
        return;
    }
    const bool input = o.side == TaxListOptions::Side::Input;
    const bool output = o.side == TaxListOptions::Side::Output;
    report_ = std::make_unique<report::Report>(
        input    ? VoucherTaxLayout(QStringLiteral("rptInputTaxRpt"), QStringLiteral("TAX INPUT TRANSACTIONS"))
        : output ? VoucherTaxLayout(QStringLiteral("rptOutputTaxRpt"), QStringLiteral("TAX OUTPUT TRANSACTIONS"))
                 : VoucherTaxLayout(QStringLiteral("rptSalesPurchRpt"), QStringLiteral("TAX REPORT")));
    // The old report has just been replaced, so no report is left pointing at the pipelines that
    // are dropped here. Clearing them before the new report is in place would leave the old one
    // with dangling pointers.
    pipelines_.clear();
    pipelines_.push_back(std::make_unique<report::ClientDataSetPipeline>(fdqTaxDetailRpt));
    report_->setPipeline(TaxVoucherPipeline, pipelines_.back().get());
    SetReportComponentText(QStringLiteral("lblFromTo"),
                           dateText(gbPeriod->deFrom->date()) + QStringLiteral(" - ") + dateText(gbPeriod->deTo->date()),
                           *report_);
    const QString currency = dmAccounts().AC_BaseCurrency();
    if (input)
        SetReportDrCrFormats(currency, *report_);
    else
        SetReportPLFormats(currency, *report_, true);
    PrintReport(*report_, input ? QStringLiteral("Tax Input Report") : output ? QStringLiteral("Tax Output Report")
                                                                              : QStringLiteral("TAX REPORT"),
                false);
}

void TTaxDetailRptForm::openLines()
{
    // Leaves fdqTaxRpt open on the options and dates of this moment; both callers read it straight
    // afterwards. It calls Options() itself, so the caller need not pass anything.
    fdqTaxRpt.Close();
    fdqTaxRpt.SetCommandText(TaxLineListSql(Options()));
    fdqTaxRpt.SetParam(QStringLiteral("FROMDATE"), gbPeriod->deFrom->date());
    fdqTaxRpt.SetParam(QStringLiteral("TODATE"), gbPeriod->deTo->date());
    fdqTaxRpt.Open();
    formatAmounts(fdqTaxRpt, fmt);
}

void TTaxDetailRptForm::printFormat4()
{
    const TaxListOptions o = Options();
    openLines();
    qrySummary.Close();
    qrySummary.SetCommandText(TaxSummarySql(o));
    qrySummary.SetParam(QStringLiteral("FROMDATE"), gbPeriod->deFrom->date());
    qrySummary.SetParam(QStringLiteral("TODATE"), gbPeriod->deTo->date());
    // With "<All>" the code is empty and no TAX parameter is set, so the summary's SQL may contain
    // :TAX only when a code is given.
    if (!o.taxCode.isEmpty())
        qrySummary.SetParam(QStringLiteral("TAX"), o.taxCode);
    qrySummary.Open();
    // The tax lines alone decide whether there is anything to print; an empty summary does not
    // stop the report.
    if (fdqTaxRpt.IsEmpty()) {
        ShowNoRecordsFound();
        return;
    }
    report_ = std::make_unique<report::Report>(TaxFormat2Layout());
    pipelines_.clear();
    pipelines_.push_back(std::make_unique<report::ClientDataSetPipeline>(fdqTaxRpt));
    report_->setPipeline(TaxLinePipeline, pipelines_.back().get());
    // Growing the vector moves the owning pointers but not the pipelines, so the address handed to
    // the report above stays valid.
    pipelines_.push_back(std::make_unique<report::ClientDataSetPipeline>(qrySummary));
    report_->setPipeline(TaxSummaryPipeline, pipelines_.back().get());
    for (auto* cross : report_->layout().componentsNamedAs<report::CrosstabComponent>(QStringLiteral("SummaryCrossTab"))) {
        cross->displayFormat = fmt;
        // The side is captured by value because the callback lives on in the report after this
        // method and its local options are gone. Column headings are turned from tax codes into
        // captions; the other captions keep their text.
        cross->onCaption = [side = o.side](const report::CrosstabCaption& caption) {
            return caption.kind == report::CrosstabCaption::Kind::Column ? TaxSummaryCaption(caption.value.toString(), side)
                                                                         : caption.text;
        };
    }
    SetReportComponentText(QStringLiteral("lblFromTo"),
                           dateText(gbPeriod->deFrom->date()) + QStringLiteral(" - ") + dateText(gbPeriod->deTo->date()),
                           *report_);
    // Shows the name of the picked tax and stays blank for "<All>".
    SetReportComponentText(QStringLiteral("lblTaxType"), lkpTax->currentIndex() > 0 ? lkpTax->currentText() : QString(),
                           *report_);
    SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), *report_);
    PrintReport(*report_,
                o.side == TaxListOptions::Side::Input    ? QStringLiteral("INPUT TAX REPORT")
                : o.side == TaxListOptions::Side::Output ? QStringLiteral("OUTPUT TAX REPORT")
                                                         : QStringLiteral("TAX REPORT"),
                false);
}

void TTaxDetailRptForm::btnExportClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<ClientDataSet> table;
    {
        // The inner block ends before the export starts, so the normal cursor is back by then. The
        // table is declared outside the block to outlive it.
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        openLines();
        table = TaxExportTable(fdqTaxRpt);
    }
    ExportToExcel(*table, QStringLiteral("Tax_Report_Export"));
}
