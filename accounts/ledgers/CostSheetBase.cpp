/*
 * Builds the common part of a cost-sheet window and runs it in two stages. Generate asks the
 * derived screen for a request, has cost_sheet::Fill load two lists of the financial-report
 * module, and keeps the totals and the request in members. Print then works from those lists and
 * the remembered request, not from a second reading of the criteria, and passes the totals as the
 * screen shows them. The datasets, the job list and the report belong to data modules that outlive
 * the window, so a run leaves state there that printing and closing depend on.
 */
#include "accounts/ledgers/CostSheetBase.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/FinRptListLayouts.h"
#include "accounts/finrpt/dmFinRpt.h"
#include "accounts/statements/StatementScreens.h"
#include "app/base/Exceptions.h"
#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DisplayFormats.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/SystemProcs.h"
#include "platform/db/DateFormat.h"
#include "platform/db/DisplayFormat.h"
#include "platform/report/Report.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QSqlQuery>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace statement_screens;
using platform::db::ClientDataSet;

namespace {

// Both tabs get the same columns, so the two lists must offer the same field names. The amount
// format takes the base currency's decimals once, when the grid is built.
ui::DataGrid* listGrid(QWidget* parent, ClientDataSet& list)
{
    auto* grid = new ui::DataGrid(parent);
    grid->setDataSet(&list);
    const QString format = GetNegFormat(dmAccounts().AC_BaseCurrencyDecimals());
    grid->setColumns({{.field = QStringLiteral("tran_type"), .caption = QStringLiteral("  ")},
                      {.field = QStringLiteral("Voucher_date"), .caption = QStringLiteral("Date")},
                      {.field = QStringLiteral("Voucher_No"), .caption = QStringLiteral("Vch.No")},
                      {.field = QStringLiteral("ac_code"), .caption = QStringLiteral("A/c Code")},
                      {.field = QStringLiteral("ac_name"), .caption = QStringLiteral("A/c Name")},
                      {.field = QStringLiteral("narration"), .caption = QStringLiteral("Narration")},
                      {.field = QStringLiteral("amount"), .caption = QStringLiteral("Amount"), .displayFormat = format},
                      {.field = QStringLiteral("dr_cr"), .caption = QStringLiteral(" ")}});
    grid->setEditingAllowed(false);
    grid->setFindPanelVisible(true);
    return grid;
}

QLineEdit* totalField(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

} // namespace

// The criteria layout is left empty for the derived class to fill after this constructor has run.
// The pure virtual methods must not be called here, because the derived part does not exist yet;
// they are reached through the button clicks.
TCostSheetBase::TCostSheetBase(QWidget* parent) : QWidget(parent)
{
    TdmFinRpt& finRpt = dmFinRpt();
    auto* columns = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    criteria = new QVBoxLayout;
    left->addLayout(criteria);
    auto* buttons = new QHBoxLayout;
    cxbtnExecute = new QPushButton(QStringLiteral("Generate"), this);
    btnPrint = new QPushButton(QStringLiteral("Print"), this);
    cxbtnCancel = new QPushButton(QStringLiteral("Close"), this);
    // Until a first Generate there is no request to print; cxbtnExecuteClick enables the button.
    btnPrint->setEnabled(false);
    for (QPushButton* b : {cxbtnExecute, btnPrint, cxbtnCancel})
        buttons->addWidget(b);
    left->addLayout(buttons);
    left->addStretch();
    columns->addLayout(left);

    auto* right = new QVBoxLayout;
    tabs = new QTabWidget(this);
    cxGrid1 = listGrid(tabs, finRpt.cdsTempT1);
    cxGrid2 = listGrid(tabs, finRpt.cdsTempT2);
    tabs->addTab(cxGrid1, QStringLiteral("Credits"));
    tabs->addTab(cxGrid2, QStringLiteral("Debits"));
    right->addWidget(tabs, 1);
    auto* totals = new QFormLayout;
    Income = totalField(this);
    Expense = totalField(this);
    Margin = totalField(this);
    lblTotal1 = new QLabel(QStringLiteral("Total Credits"), this);
    lblTotal2 = new QLabel(QStringLiteral("Total Debits"), this);
    totals->addRow(lblTotal1, Income);
    totals->addRow(lblTotal2, Expense);
    totals->addRow(QStringLiteral("Difference"), Margin);
    right->addLayout(totals);
    columns->addLayout(right, 1);

    // The handlers can throw, as a blank selection does, and an exception must not travel through
    // Qt's event loop, so both run inside ui::Guarded.
    connect(cxbtnExecute, &QPushButton::clicked, this, [this] { ui::Guarded([this] { cxbtnExecuteClick(); }); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnPrintClick(); }); });
    connect(cxbtnCancel, &QPushButton::clicked, this, &QWidget::close);
}

TCostSheetBase::~TCostSheetBase() = default;

// Takes the request once, puts its key into the one code member that fits the kind, and fills the
// lists. The other two codes stay empty, which PrintJobCost turns into null parameters.
void TCostSheetBase::cxbtnExecuteClick()
{
    const ButtonsOff off({cxbtnExecute});
    const Hourglass busy;
    const cost_sheet::Request r = request();
    JobNo.clear();
    DeptCode.clear();
    Salesmancode.clear();
    const QString key = r.key.trimmed();
    switch (r.kind) {
    case cost_sheet::SheetFor::Job: JobNo = key; break;
    case cost_sheet::SheetFor::Department: DeptCode = key; break;
    case cost_sheet::SheetFor::Salesman: Salesmancode = key; break;
    }
    // Whatever the run's end, the captions and totals show what the lists hold.
    struct Refresh {
        TCostSheetBase& screen;
        bool headerMode;
        ~Refresh()
        {
            // Runs from the destructor, so it also happens when the key is blank or Fill throws.
            // Being declared after off and busy, refresh is destroyed before them, and the fields
            // are up to date before those two end.
            screen.refreshTotals(headerMode);
            screen.btnPrint->setEnabled(true);
        }
    } refresh{*this, r.headerMode};
    // Thrown before Fill is reached, so the lists keep their rows and the totals their values.
    if (key.isEmpty())
        throw EZnException(cost_sheet::MissingSelection(r.kind));
    // Cleared before Fill, because the results are assigned after it returns: if the statement
    // fails, the totals read zero instead of repeating those of the previous run.
    TCIncome = TCExpense = MarginPerc = 0;
    // The copy is what PrintJobCost reads its dates from, so changing the date fields after
    // Generate does not alter the heading of the printed sheet.
    last_ = r;
    last_.key = key;
    TdmFinRpt& finRpt = dmFinRpt();
    const cost_sheet::Totals totals = cost_sheet::Fill(last_, finRpt.cdsTempT1, finRpt.cdsTempT2);
    TCIncome = totals.income;
    TCExpense = totals.expense;
}

// The credits list stays in the first tab and Income in the first total; header mode swaps just
// the captions. There a row carries the voucher's header account and side while the list is still
// chosen by the side of the line. The label texts are reused in print, so screen and paper agree.
void TCostSheetBase::refreshTotals(bool headerMode)
{
    caption1_ = headerMode ? QStringLiteral("Debits") : QStringLiteral("Credits");
    caption2_ = headerMode ? QStringLiteral("Credits") : QStringLiteral("Debits");
    tabs->setTabText(0, caption1_);
    tabs->setTabText(1, caption2_);
    lblTotal1->setText(QStringLiteral("Total ") + caption1_);
    lblTotal2->setText(QStringLiteral("Total ") + caption2_);
    const cost_sheet::Totals totals{TCIncome, TCExpense};
    // Kept in a member because the screen has no field for it; the report prints it. Credits of
    // 200 and debits of 150 give a difference of 50 and 25 percent.
    MarginPerc = totals.marginPerc();
    const int decimals = dmAccounts().AC_BaseCurrencyDecimals();
    Income->setText(platform::db::formatNumber(TCIncome, decimals, true));
    Expense->setText(platform::db::formatNumber(TCExpense, decimals, true));
    Margin->setText(platform::db::formatNumber(totals.margin(), decimals, true));
}

// The totals block appears when both lists are printed and the subtotal is wanted; with one list
// left out it is hidden. The visibility is set on each print because the report object is kept
// between prints.
void TCostSheetBase::btnPrintClick()
{
    const ButtonsOff off({btnPrint});
    SetReportComponentVisibleByTag(JobCostTotalsTag, printCredits() && printDebits() && showSubtotal(),
                                   dmFinRpt().JobCostReport);
    PrintJobCost();
}

// Copies the loaded lists into report rows, sets the labels and prints. The choice of lists is
// read now, so ticking another one needs no new Generate, while dates and codes come from the last
// run.
void TCostSheetBase::PrintJobCost()
{
    const Hourglass busy;
    TdmFinRpt& finRpt = dmFinRpt();
    cost_sheet::BuildReportRows(finRpt.cdsTempT1, finRpt.cdsTempT2, printCredits(), printDebits(),
                                finRpt.cdsTempJobCost);
    // Reached when the chosen lists have no rows, when they are not open, or when neither list is
    // chosen.
    if (finRpt.cdsTempJobCost.IsEmpty()) {
        ShowNoRecordsFound();
        return;
    }
    report::Report& report = finRpt.JobCostReport;
    const bool summary = showSummary();
    if (summary) {
        ClientDataSet& expenses = finRpt.cdsExpSumm;
        // The set is closed first so that Open runs the statement again with the new parameters
        // instead of keeping the rows of an earlier print.
        CloseDataSet(expenses);
        expenses.SetParam(QStringLiteral("FDate"), last_.from);
        expenses.SetParam(QStringLiteral("TDate"), last_.to);
        // A completed run leaves one of the three codes filled; the other two are passed as null
        // rather than as empty text.
        expenses.SetParam(QStringLiteral("job_no"), JobNo.isEmpty() ? QVariant() : QVariant(JobNo));
        expenses.SetParam(QStringLiteral("deptcode"), DeptCode.isEmpty() ? QVariant() : QVariant(DeptCode));
        expenses.SetParam(QStringLiteral("salesman_code"),
                          Salesmancode.isEmpty() ? QVariant() : QVariant(Salesmancode));
        expenses.Open();
    }
    // Set to visible or hidden on every print, since the same report object also serves a screen
    // that has no summary.
    SetReportComponentVisible(QStringLiteral("ExpSummSubReport"), summary, report);
    SetReportComponentVisible(QStringLiteral("ExpSummSubReportCaption"), summary, report);
    // The title heads the page already.
    SetReportComponentVisible(QStringLiteral("CostSheetCaption"), false, report);
    SetReportComponentText(QStringLiteral("ppTotal1"), lblTotal1->text(), report);
    SetReportComponentText(QStringLiteral("ppTotal2"), lblTotal2->text(), report);
    const QString format = platform::db::DateDisplayFormat();
    SetReportComponentText(QStringLiteral("ppFromToDate"),
                           QStringLiteral("From ") + last_.from.toString(format) + QStringLiteral(" To ")
                               + last_.to.toString(format),
                           report);
    setHeaderLabels(report);
    SetReportCompanyHeader(report);
    // The amounts are taken as text from the screen's fields, so the printed figures have the same
    // rounding and separators.
    SetReportComponentText(QStringLiteral("pplblIncome"), Income->text(), report);
    SetReportComponentText(QStringLiteral("pplblExpense"), Expense->text(), report);
    SetReportComponentText(QStringLiteral("pplblMargin"), Margin->text(), report);
    SetReportComponentText(QStringLiteral("pplblMarginPerc"), platform::db::formatNumber(MarginPerc, 2, false),
                           report);
    SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), report);
    PrintReport(report, QStringLiteral("Cost Sheet"), false);
}

void TCostSheetBase::showJobLabels(report::Report& report, bool visible) const
{
    for (const char* name : {"pplblJobNo", "pplblJDesc", "pplblJobNo1", "pplblJobDEsc"})
        SetReportComponentVisible(QLatin1String(name), visible, report);
}

// Looks the job up in the list that fillJobs left open, moving that shared set's cursor. If the
// set is closed or the job is not in it, the three labels are set to empty text, so nothing from
// an earlier print remains.
void TCostSheetBase::setJobLabels(report::Report& report) const
{
    ClientDataSet& jobs = dmAccounts().fdqJobDeptL;
    QString number, description, dept;
    if (jobs.Active() && jobs.Locate(QStringLiteral("JOB_NO"), JobNo)) {
        number = jobs.FieldByName(QStringLiteral("JOB_NO")).AsString();
        description = jobs.FieldByName(QStringLiteral("JOB_DESCRIPTION")).AsString();
        dept = jobs.FieldByName(QStringLiteral("DEPTCODE")).AsString();
    }
    SetReportComponentText(QStringLiteral("pplblJobNo1"), number, report);
    SetReportComponentText(QStringLiteral("pplblJobDEsc"), description, report);
    SetReportComponentText(QStringLiteral("pplblDept"), dept, report);
}

void TCostSheetBase::closeEvent(QCloseEvent* event)
{
    // Only this screen's sets: the accounts connection belongs to the whole program.
    TdmFinRpt& finRpt = dmFinRpt();
    // Closing drops the rows; the next run can start from closed sets, because Fill and
    // BuildReportRows create them again when they are not active.
    for (ClientDataSet* set : {&finRpt.cdsTempJobCost, &finRpt.cdsTempT1, &finRpt.cdsTempT2})
        CloseDataSet(*set);
    event->accept();
}

// Reloads the shared job list for two statuses and leaves it open, as setJobLabels searches it at
// print time. A job outside these statuses is therefore not found there.
void TCostSheetBase::fillJobs(QComboBox& lookup, const QString& status1, const QString& status2)
{
    ClientDataSet& jobs = dmAccounts().fdqJobDeptL;
    CloseDataSet(jobs);
    jobs.SetParam(QStringLiteral("STATUS1"), status1);
    jobs.SetParam(QStringLiteral("STATUS2"), status2);
    jobs.Open();
    lookup.clear();
    for (jobs.First(); !jobs.Eof(); jobs.Next()) {
        const QString number = jobs.FieldByName(QStringLiteral("JOB_NO")).AsString();
        lookup.addItem(number + QStringLiteral("  ") + jobs.FieldByName(QStringLiteral("JOB_DESCRIPTION")).AsString(),
                       number);
    }
    // Qt selects the first entry added to an empty combo box; resetting to -1 makes the user
    // choose, instead of running the sheet for whichever job comes first.
    lookup.setCurrentIndex(-1);
}

// The statement must return the code in its first column and the name in its second. As in
// fillJobs, nothing is selected afterwards.
void TCostSheetBase::fillList(QComboBox& lookup, const QString& sql)
{
    lookup.clear();
    for (QSqlQuery q = ExecuteWithParams(AccountsConnection(), sql); q.next();)
        lookup.addItem(q.value(1).toString(), q.value(0).toString());
    lookup.setCurrentIndex(-1);
}

void TCostSheetBase::addPair(QWidget* left, QWidget* right)
{
    auto* row = new QHBoxLayout;
    row->addWidget(left);
    row->addWidget(right);
    criteria->addLayout(row);
}
