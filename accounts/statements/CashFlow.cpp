/*
 * Shows cash flow for a date range on five tabs: a summary, and receipts and payments in two
 * layouts each. Generate works on the current tab only: it reads the accounts for the range, fills
 * a new memory table and then swaps it into the tab's grid. The form owns the tables while the
 * grids only point at them, so a grid must be detached before its table is replaced or destroyed.
 * Print sends the current tab's grid to the preview as it stands.
 */
#include "accounts/statements/CashFlow.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/statements/CashFlowData.h"
#include "accounts/statements/StatementScreens.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/DateProcs.h"
#include "app/shared/DisplayFormats.h"
#include "app/shared/Globals.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Field.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridGroupModel.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using platform::db::ClientDataSet;
using platform::db::FieldType;
using namespace statement_screens;

namespace {

// The values are tab positions. The grid and caption arrays in the constructor, the grid array in
// cxbtnPrintClick and printTexts must all keep this order, or a tab would show or print another
// one's data.
enum Tab { SummaryTab, ReceiptsTab, PaymentsTab, DeptReceiptsTab, DeptPaymentsTab };

struct PrintTexts {
    const char* caption;
    const char* title;
};
// Indexed by Tab. Each title ends in "for " because cxbtnPrintClick appends the date range to it.
constexpr PrintTexts printTexts[] = {
    {"Cash Flow Preview", "Cash Flow Summary for "},
    {"Receipts Summary Preview", "Receipts Summary for "},
    {"Payments Summary Preview", "Payments Summary for "},
    {"Dept Receipts Summary Preview", "Department wise Receipts Summary for "},
    {"Dept Payments Summary Preview", "Department wise Payments Summary for "},
};

QString plainFormat()
{
    return GetPlainFormat(dmAccounts().AC_BaseCurrencyDecimals());
}

// The table's amount fields (from the first currency field on) take the plain format.
void formatAmounts(ClientDataSet& table)
{
    // Fields are chosen by type, not position, so integer and float fields keep their own formats.
    for (int i = 0; i < table.FieldCount(); ++i)
        if (table.Fields(i).DataType() == FieldType::Currency)
            table.Fields(i).SetDisplayFormat(plainFormat());
}

} // namespace

TCashFlowForm::TCashFlowForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Cash Flow"));
    cxPageControl = new QTabWidget(this);
    // Holds the addresses of the member pointers, so that the loop below can create each grid and
    // store it in its member in one step.
    ui::DataGrid** grids[] = {&GridSummary, &GridReceipts, &GridPayments, &GridDeptReceipts, &GridDeptPayments};
    const char* captions[] = {"Summary", "Receipts Summary", "Payments Summary", "Receipts Department wise",
                              "Payments Department wise"};
    for (int i = 0; i < 5; ++i) {
        auto* grid = *grids[i] = new ui::DataGrid(cxPageControl);
        grid->setEditingAllowed(false);
        grid->setGroupBoxVisible(false);
        // A group row shows its value alone ("Inflow"), not the column's caption before it.
        grid->groupModel()->setGroupRowValueOnly(true);
        cxPageControl->addTab(grid, QLatin1String(captions[i]));
    }
    cxdeFromDate = dateEditor(this);
    cxdeToDate = dateEditor(this);
    btnGenerate = new QPushButton(QStringLiteral("Generate"), this);
    cxbtnPrint = new QPushButton(QStringLiteral("Print"), this);
    btnClose = new QPushButton(QStringLiteral("Close"), this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("From"), this));
    bar->addWidget(cxdeFromDate);
    bar->addWidget(new QLabel(QStringLiteral("To"), this));
    bar->addWidget(cxdeToDate);
    bar->addWidget(btnGenerate);
    bar->addStretch();
    bar->addWidget(cxbtnPrint);
    bar->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(cxPageControl, 1);

    connect(btnGenerate, &QPushButton::clicked, this, &TCashFlowForm::btnGenerateClick);
    connect(cxbtnPrint, &QPushButton::clicked, this, &TCashFlowForm::cxbtnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    // Called last because it uses the date editors and the summary grid made above. It also
    // queries the database, so the accounts connection must be usable when the form is created.
    FormShow();
}

TCashFlowForm::~TCashFlowForm()
{
    // The grids are child widgets, deleted by the QWidget base only after this class's members,
    // the tables among them, are gone. Detaching them here keeps them from pointing at destroyed
    // tables.
    for (ui::DataGrid* grid : {GridSummary, GridReceipts, GridPayments, GridDeptReceipts, GridDeptPayments})
        grid->setDataSet(nullptr);
}

void TCashFlowForm::FormShow()
{
    TdmAccounts& dm = dmAccounts();
    cxPageControl->setCurrentIndex(SummaryTab);
    cxdeFromDate->setDate(dm.AC_TrStDate());
    // A working range that ended before today gives its own last day; one that ends today or later
    // gives the month end of gvWorkDate instead. With a range to 31 December 2023 and today 5
    // March 2024, the date is 31 December 2023.
    cxdeToDate->setDate(dm.AC_TrEnDate() < QDate::currentDate() ? dm.AC_TrEnDate() : EndOfMonthOf(gvWorkDate));
    // The month end of the work date can lie before the start of the working range; the range then
    // shrinks to its first day instead of running backwards.
    if (cxdeToDate->date() < cxdeFromDate->date())
        cxdeToDate->setDate(cxdeFromDate->date());
    // Only the key columns for this range are laid out; the rows wait for Generate.
    BuildSummaryLayout(cashflow::ReadCashAccounts(AccountsConnection(), range()).keys);
}

// Read afresh from the editors at each call. The callers therefore take it once and pass that copy
// to all their steps, so that one run uses one range.
cashflow::Range TCashFlowForm::range() const
{
    TdmAccounts& dm = dmAccounts();
    return {.from = cxdeFromDate->date(), .to = cxdeToDate->date(), .finYrCode = dm.AC_ActiveFinYrCode(),
            .yearStart = dm.AC_TrStDate(), .decimals = dm.AC_BaseCurrencyDecimals()};
}

void TCashFlowForm::btnGenerateClick()
{
    // Both are named locals so that they live until the chosen generation has returned or thrown.
    const ButtonsOff off({btnGenerate, cxbtnPrint});
    const Hourglass busy;
    // The other tabs keep the tables of their own last run. Side "D" selects receipts and "C"
    // payments.
    switch (cxPageControl->currentIndex()) {
    case SummaryTab: GenerateSummary(); break;
    case ReceiptsTab: GenerateCounters(QStringLiteral("D"), false); break;
    case PaymentsTab: GenerateCounters(QStringLiteral("C"), false); break;
    case DeptReceiptsTab: GenerateCounters(QStringLiteral("D"), true); break;
    case DeptPaymentsTab: GenerateCounters(QStringLiteral("C"), true); break;
    default: break;
    }
}

void TCashFlowForm::BuildSummaryLayout(const QStringList& keys)
{
    auto table = std::make_unique<ClientDataSet>();
    cashflow::DefineSummary(*table, keys);
    showSummary(std::move(table));
}

// Takes over the table. The grid is detached first because the assignment to cdsCashFlow destroys
// the table it was showing.
void TCashFlowForm::showSummary(std::unique_ptr<ClientDataSet> table)
{
    GridSummary->setDataSet(nullptr);
    cdsCashFlow = std::move(table);
    formatAmounts(*cdsCashFlow);
    GridSummary->setDataSet(cdsCashFlow.get());
    std::vector<ui::GridColumn> columns;
    for (int i = 0; i < cdsCashFlow->FieldCount(); ++i) {
        ui::GridColumn column{.field = cdsCashFlow->Fields(i).FieldName()};
        // The first two columns describe the row and are not summed; from the third on, each
        // column is an amount with a total.
        if (i >= 2) {
            // A key column is headed by its key as it stands ("AB1X"), not a caption made from it.
            column.caption = column.field;
            column.width = 100;
            column.displayFormat = plainFormat();
            column.summary = ui::SummaryKind::Sum;
            column.summaryFormat = plainFormat();
        }
        columns.push_back(column);
    }
    GridSummary->setColumns(std::move(columns));
    GridSummary->setGroupFooters(false);
    GridSummary->groupBy({QStringLiteral("Type")});
    GridSummary->expandAll();
}

// The empty statement shows first; the filled one replaces it only once complete, so a failure
// leaves the empty statement on screen.
void TCashFlowForm::GenerateSummary()
{
    const cashflow::Range r = range();
    // The same accounts serve the empty layout and the filled table, so both are built from one
    // set of keys.
    const cashflow::CashAccounts accounts = cashflow::ReadCashAccounts(AccountsConnection(), r);
    BuildSummaryLayout(accounts.keys);
    auto filled = std::make_unique<ClientDataSet>();
    cashflow::GenerateSummary(*filled, AccountsConnection(), r, accounts);
    showSummary(std::move(filled));
}

void TCashFlowForm::GenerateCounters(const QString& side, bool byDepartment)
{
    const bool receipts = side == QLatin1String("D");
    // A reference to the owning member, so the assignment below replaces the table held by the
    // form. Side "D" with byDepartment true picks fdmDeptReceipts and, in the same way,
    // GridDeptReceipts.
    std::unique_ptr<ClientDataSet>& table =
        byDepartment ? (receipts ? fdmDeptReceipts : fdmDeptPayments) : (receipts ? fdmReceipts : fdmPayments);
    ui::DataGrid& grid =
        byDepartment ? (receipts ? *GridDeptReceipts : *GridDeptPayments) : (receipts ? *GridReceipts : *GridPayments);
    const cashflow::Range r = range();
    // GetTranCodeList runs first, for the same range and side; its result is an input to the
    // reading of the counter accounts.
    const cashflow::CounterAccounts counters = cashflow::ReadCounterAccounts(
        AccountsConnection(), r, cashflow::GetTranCodeList(AccountsConnection(), r, side),
        byDepartment ? cashflow::CounterColumns::Department : cashflow::CounterColumns::HeaderKey);
    auto filled = std::make_unique<ClientDataSet>();
    cashflow::FillCounterTable(*filled, counters);
    // Reached only once the new table is complete, so a failure above leaves the previous result
    // on screen. Detaching must come before the move, which destroys the old table.
    grid.setDataSet(nullptr);
    table = std::move(filled);
    if (byDepartment)
        BuildDeptLayout(*table, grid);
    else
        BuildAmountLayout(*table, grid);
}

void TCashFlowForm::BuildAmountLayout(ClientDataSet& table, ui::DataGrid& grid)
{
    formatAmounts(table);
    AddNumericSummaries(table, grid);
}

// The department tables are laid out as the key tables: their columns are the departments.
void TCashFlowForm::BuildDeptLayout(ClientDataSet& table, ui::DataGrid& grid)
{
    BuildAmountLayout(table, grid);
}

void TCashFlowForm::AddNumericSummaries(ClientDataSet& table, ui::DataGrid& grid)
{
    grid.setDataSet(&table);
    std::vector<ui::GridColumn> columns;
    for (int i = 0; i < table.FieldCount(); ++i) {
        const platform::db::Field& field = table.Fields(i);
        ui::GridColumn column{.field = field.FieldName()};
        // The first column is never summed, whatever its type.
        if (i > 0) {
            switch (field.DataType()) {
            case FieldType::Integer: column.summaryFormat = QStringLiteral(",0"); break;
            case FieldType::Float: column.summaryFormat = QStringLiteral(",.00"); break;
            case FieldType::Currency:
                column.caption = column.field;
                column.summaryFormat = plainFormat();
                break;
            default: break;
            }
            // The format doubles as the mark of a numeric column: types that fall to the default
            // case have none and get no sum.
            if (!column.summaryFormat.isEmpty())
                column.summary = ui::SummaryKind::Sum;
        }
        columns.push_back(column);
    }
    grid.setColumns(std::move(columns));
    grid.setGroupFooters(false);
    grid.setGroupRowSummaries(true);
    grid.groupBy({QStringLiteral("AcGroup")});
    table.First();
    grid.expandAll();
}

void TCashFlowForm::cxbtnPrintClick()
{
    const int tab = cxPageControl->currentIndex();
    ui::DataGrid* grids[] = {GridSummary, GridReceipts, GridPayments, GridDeptReceipts, GridDeptPayments};
    // A tab widget without a current page reports -1, which must not reach the arrays.
    if (tab < 0 || tab > DeptPaymentsTab)
        return;
    // The dates are taken as the editors display them, joined by a dash after the tab's title.
    PreviewGrid(*grids[tab], QLatin1String(printTexts[tab].caption),
                QLatin1String(printTexts[tab].title) + cxdeFromDate->text() + QStringLiteral(" - ") + cxdeToDate->text(),
                false, false);
}
