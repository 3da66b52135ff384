/*
 * Assembles the two statement layouts in code from bands, groups and text components. Each layout
 * function fixes a page width and a list of columns, every column being a line field paired with
 * its left edge, and hands that one list to the shared helpers, so that lines, accounts and totals
 * stand under one another. The header texts other than the title are created empty under fixed
 * names, to be filled in by name later.
 */
#include "accounts/statements/FinStatementLayouts.h"

#include "accounts/finrpt/FinRptLayouts.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"

#include <cstring>

using namespace report;
using finrpt::field;
using finrpt::label;
using finrpt::total;

namespace {

const QString lines = QStringLiteral("PLBSPipeline");
const QString details = QStringLiteral("DetailsPipeline");
constexpr double portraitWidth = 190;
constexpr double landscapeWidth = 277;
constexpr double amountWidth = 34;  // a date range fits above the column
// What a currency without a format of its own (0 or more than 4 decimals) prints with.
const QString balanceSheetFormat = QStringLiteral("#,0.000;(#,0.000)");
// The two sections are swapped against the balance sheet's. Amounts are debit positive, so a debit
// of 1500 prints as (1,500.000) and a credit of 1500 as 1,500.000, which shows a profit plain and
// a loss in brackets.
const QString profitLossFormat = QStringLiteral("(#,0.000);#,0.000");

// Takes fields and totals alike and returns the same object, so the caller can go on to set its
// font. An amount created without this helper would lack the tag by which the currency's formats
// are applied.
template <typename T>
T& asAmount(T& text, const QString& format)
{
    text.alignment = Qt::AlignRight | Qt::AlignTop;
    text.tag = StatementAmountTag;
    text.displayFormat = format;
    return text;
}

// Company name and address lines, the title and the texts the screen sets below it.
void statementHeader(ReportBand& band, double width, const QString& title, const std::vector<QString>& below)
{
    auto& company = label(band, QStringLiteral("CompanyName"), QString(), 0, 0, width);
    company.font.setPointSize(13);
    company.font.setBold(true);
    company.alignment = Qt::AlignHCenter | Qt::AlignTop;
    // The tops come to 7, 12 and 17 mm, above the title at 23.
    for (int i = 1; i <= 3; ++i)
        label(band, QStringLiteral("Address%1").arg(i), QString(), 0, 2 + 5.0 * i, width).alignment =
            Qt::AlignHCenter | Qt::AlignTop;
    label(band, QStringLiteral("FinYr"), QString(), width - 70, 0, 70).alignment = Qt::AlignRight | Qt::AlignTop;
    auto& heading = label(band, QStringLiteral("ReportTitle"), title, 0, 23, width);
    heading.font.setBold(true);
    heading.font.setPointSize(11);
    heading.alignment = Qt::AlignHCenter | Qt::AlignTop;
    // Each text takes 5 mm: the two of the profit and loss statement stand at 29 and 34, above its
    // column captions at 42. A fourth name would start at 44, below the top of those captions, so
    // longer lists need the captions and the band height moved too.
    double top = 29;
    for (const QString& name : below) {
        label(band, name, QString(), 0, top, width).alignment = Qt::AlignHCenter | Qt::AlignTop;
        top += 5;
    }
}

void pageNumbers(ReportBand& band, double width)
{
    band.heightMm = 8;
    auto& pageNo = band.add<SystemVariableComponent>(QStringLiteral("PageNo"), QRectF(width - 50, 1, 50, 5));
    pageNo.value = SystemValue::PageNoOfCount;
    pageNo.displayFormat = QStringLiteral("Page %1 of %2");
    pageNo.alignment = Qt::AlignRight | Qt::AlignTop;
}

// Group and sub group by their print orders, named in their headers and totalled in their
// footers over the columns at their lefts.
void printOrderGroups(ReportLayout& layout, const std::vector<std::pair<const char*, double>>& columns, const QString& format)
{
    // The print orders decide the breaks, not the names, so neighbouring lines with equal print
    // orders share a header and a total. The lines must arrive sorted by these two fields, as
    // LoadScheduleLines orders them, or a group would break up into several.
    const struct {
        const char* group;
        const char* field;
        const char* name;
        const char* totalCaption;
        double indent;
    } levels[] = {{"Group", "PRINTORDER1", "GROUPNAME", "GROUPTOTAL", 0}, {"SubGroup", "PRINTORDER2", "SUBGROUPNAME", "SUBGROUPTOTAL", 4}};
    for (const auto& level : levels) {
        ReportGroup& group = layout.addGroup(QLatin1String(level.group), QLatin1String(level.field));
        group.header.heightMm = 6;
        auto& name = field(group.header, QLatin1String(level.group) + QStringLiteral("Name"), lines, level.name,
                           level.indent, 0.5, 100);
        name.font.setBold(true);
        group.footer.heightMm = 6;
        // The caption ends 2 mm short of the first amount column. On the balance sheet that column
        // starts at 156, so a sub group's caption, indented by 4, gets 150 mm.
        auto& caption = field(group.footer, QLatin1String(level.group) + QStringLiteral("TotalCaption"), lines,
                              level.totalCaption, level.indent, 0.5, columns.front().second - level.indent - 2);
        caption.font.setBold(true);
        for (const auto& [column, left] : columns) {
            // Naming the level's own group ties the sum to that group rather than to the whole
            // report.
            auto& sum = asAmount(total(group.footer, QLatin1String(level.group) + QStringLiteral("Total_") + QLatin1String(column),
                                       lines, column, QLatin1String(level.group), left, 0.5, amountWidth),
                                 format);
            sum.font.setBold(true);
        }
    }
}

// The line's name and amounts, and its accounts as a drill-down opened by the name.
void statementDetail(ReportLayout& layout, const std::vector<std::pair<const char*, double>>& columns,
                     const QString& format, double width)
{
    ReportBand& row = layout.detail;
    row.heightMm = 11;
    // The name starts at 8 and ends 2 mm before the first column. The account name below starts at
    // 16 and is 8 mm narrower, so both end at the same place: with the first column at 73, that is
    // 71 for each.
    const double nameRoom = columns.front().second - 10;
    auto& name = field(row, QStringLiteral("L3Name"), lines, "L3_NAME", 8, 0.5, nameRoom);
    for (const auto& [column, left] : columns)
        asAmount(field(row, QStringLiteral("Line_") + QLatin1String(column), lines, column, left, 0.5, amountWidth), format);
    auto& sub = row.add<SubReportComponent>(QStringLiteral("AccountsSubReport"), QRectF(0, 6, width, 5));
    // Taken from the component itself, so the drill-down still opens if the name field is renamed.
    sub.drillDown = name.name;
    sub.layout = std::make_unique<ReportLayout>();
    sub.layout->name = QStringLiteral("Accounts");
    sub.layout->pipeline = details;
    ReportBand& account = sub.layout->detail;
    account.heightMm = 5;
    auto& accountName = field(account, QStringLiteral("AcName"), details, "AC_NAME", 16, 0, nameRoom - 8);
    accountName.font.setItalic(true);
    for (const auto& [column, left] : columns) {
        // The account set calls some figures by other names than the line set, so the field is
        // translated while the left edge stays that of the line's column.
        const char* accountColumn = AccountColumnOf(column);
        auto& amount = asAmount(field(account, QStringLiteral("Account_") + QLatin1String(accountColumn), details,
                                      accountColumn, left, 0, amountWidth),
                                format);
        amount.font.setItalic(true);
    }
}

} // namespace

std::unique_ptr<ReportLayout> BalanceSheetLayout()
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = QStringLiteral("BalanceSheet");
    layout->pipeline = lines;
    layout->pageHeader.heightMm = 38;
    statementHeader(layout->pageHeader, portraitWidth, QStringLiteral("BALANCE SHEET"), {QStringLiteral("AsOn")});
    const std::vector<std::pair<const char*, double>> columns{{"clbal", portraitWidth - amountWidth}};
    // Added ahead of the print order groups, so that its total closes over them. The lines are
    // sorted by print order and not by PL_BS_TYPE, so the groups of one position need adjoining
    // print orders to end in a single TOTAL.
    ReportGroup& position = layout->addGroup(QStringLiteral("Position"), QStringLiteral("PL_BS_TYPE"));
    position.footer.heightMm = 8;
    label(position.footer, QStringLiteral("PositionTotalCaption"), QStringLiteral("TOTAL"), 0, 1.5, 60).font.setBold(true);
    auto& sum = asAmount(total(position.footer, QStringLiteral("PositionTotal"), lines, "clbal", QStringLiteral("Position"),
                               portraitWidth - amountWidth, 1.5, amountWidth),
                         balanceSheetFormat);
    sum.font.setBold(true);
    printOrderGroups(*layout, columns, balanceSheetFormat);
    statementDetail(*layout, columns, balanceSheetFormat, portraitWidth);
    pageNumbers(layout->pageFooter, portraitWidth);
    return layout;
}

// The order returned is the order printed, and curbal leads every set. Sets 1 and 4 have the same
// fields, so their layouts differ in name only; 0 and any unlisted number give the single column.
// The pointers are to string literals and stay valid for the whole run.
std::vector<const char*> ProfitLossColumns(int show)
{
    switch (show) {
    case 1:
    case 4:
        return {"curbal", "uptobal"};
    case 2:
        return {"curbal", "budgeted"};
    case 3:
        return {"curbal", "budgeted", "uptobal", "uptobudgeted", "variance", "varianceupto"};
    default:
        return {"curbal"};
    }
}

// Compares the text and not the pointers, since equal literals need not share an address. The
// budget and variance fields have the same names in both sets, so the caller's own pointer comes
// back for them.
const char* AccountColumnOf(const char* lineColumn)
{
    if (std::strcmp(lineColumn, "curbal") == 0 || std::strcmp(lineColumn, "clbal") == 0)
        return "OPBAL";
    if (std::strcmp(lineColumn, "uptobal") == 0)
        return "uptototal";
    return lineColumn;
}

std::unique_ptr<ReportLayout> ProfitLossLayout(int show)
{
    const std::vector<const char*> shown = ProfitLossColumns(show);
    // Six columns of 34 mm take 204 mm, more than the portrait width of 190, while two take 68 and
    // leave 122 for the names.
    const bool landscape = shown.size() > 2;
    const double width = landscape ? landscapeWidth : portraitWidth;
    auto layout = std::make_unique<ReportLayout>();
    layout->name = QStringLiteral("ProfitLoss%1").arg(show);
    layout->pipeline = lines;
    if (landscape)
        layout->page.orientation = QPageLayout::Landscape;
    layout->pageHeader.heightMm = 50;
    statementHeader(layout->pageHeader, width, QStringLiteral("PROFIT & LOSS STATEMENT"),
                    {QStringLiteral("Department"), QStringLiteral("DateRange")});
    std::vector<std::pair<const char*, double>> columns;
    // The columns are packed against the right edge: two in portrait start at 122 and 156, six in
    // landscape run from 73 to 243. The first left edge is also the room the names and captions
    // have.
    double left = width - amountWidth * double(shown.size());
    int n = 0;
    for (const char* column : shown) {
        columns.emplace_back(column, left);
        // Captions are numbered from 1 in column order, so whoever fills them must follow the
        // order of ProfitLossColumns.
        auto& caption = label(layout->pageHeader, QStringLiteral("Caption%1").arg(++n), QString(), left, 42, amountWidth);
        caption.font.setPointSize(7);
        caption.alignment = Qt::AlignRight | Qt::AlignTop;
        left += amountWidth;
    }
    printOrderGroups(*layout, columns, profitLossFormat);
    statementDetail(*layout, columns, profitLossFormat, width);
    layout->summary.heightMm = 9;
    label(layout->summary, QStringLiteral("NetProfitCaption"), QStringLiteral("Net Profit / (Loss)"), 0, 2, 80).font.setBold(true);
    for (const auto& [column, at] : columns) {
        // Unlike the footers' totals this one names no group, as it sums all lines of the
        // statement.
        auto& sum = asAmount(total(layout->summary, QStringLiteral("NetProfit_") + QLatin1String(column), lines, column,
                                   QString(), at, 2, amountWidth),
                             profitLossFormat);
        sum.font.setBold(true);
    }
    pageNumbers(layout->pageFooter, width);
    return layout;
}
