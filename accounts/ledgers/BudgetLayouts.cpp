/*
 * Builds the page layout of a budget report for one option, from the same column list that shapes
 * the report table. TBudgetSets::ReportedColumns gives the column numbers; each one gets a heading
 * in the page header and a stack of three amounts in the detail band, and a total column may
 * follow. Amounts are bound by field name, so the names composed in amountColumn have to match the
 * fields made by TBudgetSets::CreateBudgetTable. Headings are named through BudgetHeadingLabel,
 * which lets other code find them again to set their text.
 */
#include "accounts/ledgers/BudgetLayouts.h"

#include "accounts/finrpt/FinRptLayouts.h"
#include "accounts/finrpt/FinRptListLayouts.h"
#include "accounts/ledgers/BudgetSets.h"
#include "platform/report/TextComponents.h"

#include <algorithm>

using namespace report;
using namespace finrpt;

namespace {

const QString Pipe = QStringLiteral("BudgetPipeline");
constexpr double AmountsLeft = 80;
constexpr double LineMm = 4;

const char* const LayoutNames[] = {"rptMBudget", "rptQBudget", "rptHBudget", "rptABudget"};

// Stacks budget, actual and variance at 0.5, 4.5 and 8.5 mm, level with the captions Budgeted,
// Actuals and Variance. The kind letter goes before a column number but after Total: column 03
// gives B03, A03 and V03, while Total gives TotalB, TotalA and TotalV.
void amountColumn(ReportBand& row, const QString& column, double left, double width)
{
    int line = 0;
    for (const char* kind : {"B", "A", "V"}) {
        const QString fieldName = (column == QLatin1String("Total") ? QStringLiteral("Total") : QString()) +
                                  QLatin1String(kind) + (column == QLatin1String("Total") ? QString() : column);
        auto& text = amount(row, QStringLiteral("txt") + fieldName, Pipe, fieldName.toLatin1().constData(), left,
                            0.5 + LineMm * line++, width);
        text.font.setPointSize(7);
    }
}

} // namespace

// Numbers headings by position, not by column number: index 1 of the quarterly option gives
// lblQ02, although its amounts come from column 06.
QString BudgetHeadingLabel(int option, int index)
{
    const char* prefix = option == TBudgetSets::Quarterly ? "lblQ" : option == TBudgetSets::HalfYearly ? "lblH" : "lblM";
    return QLatin1String(prefix) + QStringLiteral("%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

std::unique_ptr<ReportLayout> BudgetLayout(int option, int periods)
{
    const bool landscape = option != TBudgetSets::Annual;
    const double width = landscape ? 277 : 190;
    auto layout = std::make_unique<ReportLayout>();
    layout->name = QLatin1String(LayoutNames[std::clamp(option, 0, 3)]);
    layout->pipeline = Pipe;
    if (landscape)
        layout->page.orientation = QPageLayout::Landscape;

    ReportBand& head = layout->pageHeader;
    head.heightMm = 30;
    auto& company = label(head, QStringLiteral("CompanyName"), QString(), 0, 0, width);
    company.font.setPointSize(13);
    company.font.setBold(true);
    company.alignment = Qt::AlignHCenter | Qt::AlignTop;
    auto& title = label(head, QStringLiteral("lblTitle"), QString(), 0, 8, width);
    title.font.setBold(true);
    title.alignment = Qt::AlignHCenter | Qt::AlignTop;
    label(head, QStringLiteral("lblFinYear"), QString(), width - 60, 14, 60).alignment = Qt::AlignRight | Qt::AlignTop;
    captionRow(head, {{"AcCodeCaption", "A/c Code", 0, 18}, {"AcNameCaption", "A/c Name", 19, 40}}, 23);

    const std::vector<int> columns = TBudgetSets::ReportedColumns(option, periods);
    // Monthly, half-yearly and annual layouts end with the year's totals; the quarters stand alone.
    const bool totals = option != TBudgetSets::Quarterly;
    const int count = int(columns.size()) + (totals ? 1 : 0);
    // The amounts share the width right of 80 mm equally. Twelve months plus the total give (277 -
    // 80) / 13, about 15.2 mm each; four quarters give 49.25 mm. The annual option has the total
    // alone, so it takes all 110 mm.
    const double columnWidth = count > 0 ? (width - AmountsLeft) / count : 0;

    ReportBand& row = layout->detail;
    // Three lines of 4 mm and 2 mm of spacing make 14 mm, so a further amount line needs a higher
    // band.
    row.heightMm = 3 * LineMm + 2;
    field(row, QStringLiteral("txtAcCode"), Pipe, "Ac_Code", 0, 0.5, 18);
    field(row, QStringLiteral("txtAcName"), Pipe, "Ac_Name", 19, 0.5, 40).wordWrap = true;
    int line = 0;
    for (const char* caption : {"Budgeted", "Actuals", "Variance"}) {
        auto& text = label(row, QStringLiteral("lbl%1").arg(QLatin1String(caption)), QLatin1String(caption), 60,
                           0.5 + LineMm * line++, 19);
        text.font.setPointSize(7);
    }
    for (int i = 0; i < int(columns.size()); ++i) {
        const double left = AmountsLeft + columnWidth * i;
        auto& heading = label(head, BudgetHeadingLabel(option, i), QString(), left, 23, columnWidth);
        heading.font.setBold(true);
        heading.font.setPointSize(7);
        heading.alignment = Qt::AlignRight | Qt::AlignTop;
        heading.wordWrap = true;
        amountColumn(row, QStringLiteral("%1").arg(columns[size_t(i)], 2, 10, QLatin1Char('0')), left, columnWidth);
    }
    if (totals) {
        const double left = AmountsLeft + columnWidth * double(columns.size());
        auto& heading = label(head, QStringLiteral("lblTotal"), QStringLiteral("Total"), left, 23, columnWidth);
        heading.font.setBold(true);
        heading.font.setPointSize(7);
        heading.alignment = Qt::AlignRight | Qt::AlignTop;
        amountColumn(row, QStringLiteral("Total"), left, columnWidth);
    }

    layout->pageFooter.heightMm = 8;
    printStamp(layout->pageFooter, width);
    return layout;
}
