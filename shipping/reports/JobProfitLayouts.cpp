#include "shipping/reports/JobProfitLayouts.h"

#include "platform/report/GraphicComponents.h"
#include "platform/report/TextComponents.h"
#include "shipping/reports/DocumentLayoutKit.h"

#include <vector>

using namespace report;

namespace job_profit {

namespace {

constexpr double RowHeight = 5;
constexpr int AmountTag = 1;
const QString AmountFormat = QStringLiteral("#,0.00;(#,0.00)");

struct Column
{
    const char* field;
    const char* caption;   // the first heading line
    const char* caption2;  // the second heading line ("Amount" under "Invoice")
    double width;
    bool amount = false;   // right-aligned, tag 1, summed in groups and at the end
    const char* second = "";  // a second field printed before the first in the same column
};

// Right-aligned and bold where asked; the rest as the document kit draws its texts.
template <class Text>
Text& styled(Text& c, bool right, bool bold)
{
    c.font.setBold(bold);
    if (right)
        c.alignment = Qt::AlignRight | Qt::AlignTop;
    return c;
}

LabelComponent& label(ReportBand& band, const QString& name, const QString& text, double left, double top, double width,
                      bool right = false, bool bold = false)
{
    return styled(doc_layout::text(band, name, text, left, top, width, RowHeight, 8), right, bold);
}

DBTextComponent& value(ReportBand& band, const QString& field, double left, double top, double width, bool amount,
                       const QString& format = {})
{
    auto& c = styled(doc_layout::field(band, field, left, top, width - (amount ? 2 : 1), RowHeight, 8), amount, false);
    c.displayFormat = amount ? AmountFormat : format;
    if (amount)
        c.tag = AmountTag;
    return c;
}

double widthOf(const std::vector<Column>& columns)
{
    double width = 0;
    for (const Column& c : columns)
        width += c.width;
    return width;
}

void companyTitle(ReportLayout& layout, const QString& heading, double width)
{
    ReportBand& title = layout.title;
    double top = 0;
    for (const char* name : {"CompanyName", "Address1", "Address2", "Address3"}) {
        label(title, QLatin1String(name), QString(), 0, top, width, false, top == 0).alignment =
            Qt::AlignHCenter | Qt::AlignTop;
        top += RowHeight + 0.5;
    }
    LabelComponent& h = label(title, QStringLiteral("lblTitle"), heading, 0, top + 1, width, false, true);
    h.font.setPointSizeF(12);
    h.alignment = Qt::AlignHCenter | Qt::AlignTop;
    h.boundsMm.setHeight(7);
    top += 9;
    LabelComponent& range = label(title, QStringLiteral("lblDateRange"), QString(), 0, top, width);
    range.alignment = Qt::AlignHCenter | Qt::AlignTop;
    range.wordWrap = true;
    range.boundsMm.setHeight(3 * RowHeight);
    title.heightMm = top + 3 * RowHeight + 1;
}

void columnLines(ReportLayout& layout, const std::vector<Column>& columns)
{
    ReportBand& header = layout.columnHeader;
    ReportBand& detail = layout.detail;
    header.heightMm = 2 * RowHeight + 2;
    detail.heightMm = RowHeight;
    double left = 0;
    for (const Column& c : columns) {
        const QString field = QLatin1String(c.field);
        label(header, field + QStringLiteral("Caption"), QLatin1String(c.caption), left, 0.5, c.width - 2, c.amount, true);
        if (c.caption2[0])
            label(header, field + QStringLiteral("Caption2"), QLatin1String(c.caption2), left, 0.5 + RowHeight, c.width - 2,
                  c.amount, true);
        if (c.second[0]) {
            value(detail, QLatin1String(c.second), left, 0, 9, false);
            value(detail, field, left + 9, 0, c.width - 9, false);
        } else
            value(detail, field, left, 0, c.width, c.amount,
                  field.endsWith(QLatin1String("_DATE")) ? QStringLiteral("dd/mm/yyyy") : QString());
        left += c.width;
    }
    header.add<LineComponent>(QString(), QRectF(0, header.heightMm - 0.5, left, 0.3));
}

// The sum of one amount column over the reset scope, under its column.
void sumOf(ReportBand& band, const Column& c, double left, ResetScope reset, const QString& group, const QString& prefix)
{
    auto& sum = band.add<VariableComponent>(prefix + QLatin1String(c.field), QRectF(left, 1.5, c.width - 2, RowHeight));
    sum.data = {QString(), QLatin1String(c.field)};
    sum.reset = reset;
    sum.resetGroup = group;
    sum.displayFormat = AmountFormat;
    sum.tag = AmountTag;
    sum.font.setPointSizeF(8);
    styled(sum, true, true);
}

// The sums of the amount columns with the caption before them and a line above them.
void sums(ReportBand& band, const std::vector<Column>& columns, const QString& caption, ResetScope reset,
          const QString& group, const QString& prefix)
{
    band.heightMm = RowHeight + 3;
    double left = 0;
    double firstSum = -1;
    for (const Column& c : columns) {
        if (c.amount && firstSum < 0)
            firstSum = left;
        if (c.amount)
            sumOf(band, c, left, reset, group, prefix);
        left += c.width;
    }
    band.add<LineComponent>(QString(), QRectF(firstSum, 0.5, left - firstSum, 0.3));
    label(band, prefix + QStringLiteral("Caption"), caption, 0, 1.5, firstSum - 1, true, true);
}

void pageFooter(ReportLayout& layout, double width)
{
    layout.pageFooter.heightMm = 8;
    auto& printed = layout.pageFooter.add<SystemVariableComponent>(QStringLiteral("PrintDate"), QRectF(0, 1, 60, RowHeight));
    printed.value = SystemValue::PrintDateTime;
    auto& page = layout.pageFooter.add<SystemVariableComponent>(QStringLiteral("PageNo"),
                                                                QRectF(width - 60, 1, 60, RowHeight));
    page.value = SystemValue::PageNoOfCount;
    page.displayFormat = QStringLiteral("Page %1 of %2");
    page.alignment = Qt::AlignRight | Qt::AlignTop;
}

std::unique_ptr<ReportLayout> newReport(const QString& name, const QString& pipeline)
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = name;
    layout->pipeline = pipeline;
    layout->page.paper = QPageSize::Letter;
    return layout;
}

struct Group
{
    const char* field;
    const char* caption;
    const char* second = "";  // printed after the group's value
};

} // namespace

std::unique_ptr<ReportLayout> JobProfitLayout(ProfitLayout variant)
{
    const std::vector<Column> columns = {
        {"VOUCHER_DATE", "Date", "", 20},          {"VOUCHER_NO", "Vch#", "", 28, false, "TRAN_ABBREV"},
        {"INV_AMOUNT", "Invoice", "Amount", 27, true}, {"EXP_AMOUNT", "Expense", "Amount", 27, true},
        {"PROFIT", "Profit", "", 27, true},        {"DEPTNAME", "Job Type", "", 36},
        {"JOB_NO", "Job#", "", 30}};
    std::vector<Group> groups;
    switch (variant) {
    case ProfitLayout::CustomerWise:
        groups = {{"CUST_NAME", "Customer :", "CUST_CODE"}};
        break;
    case ProfitLayout::JobWise:
        groups = {{"DEPTNAME", "Job Type :"}, {"JOB_NO", "Job# :"}};
        break;
    case ProfitLayout::DateWise:
        groups = {{"VOUCHER_DATE", "Date :"}};
        break;
    case ProfitLayout::NoGrouping:
        break;
    }
    auto layout = newReport(QStringLiteral("rptJobProfit%1").arg(int(variant)), QStringLiteral("plJobProfit"));
    const double width = widthOf(columns);
    companyTitle(*layout, QStringLiteral("JOB PROFIT REPORT"), width);
    columnLines(*layout, columns);
    double indent = 0;
    for (const Group& g : groups) {
        const QString field = QLatin1String(g.field);
        ReportGroup& group = layout->addGroup(field, field);
        group.reprintHeaderOnNewPage = true;
        group.header.heightMm = RowHeight + 2;
        label(group.header, field + QStringLiteral("GroupCaption"), QLatin1String(g.caption), indent, 1, 22, false, true);
        value(group.header, field, indent + 22, 1, 80, false,
              field == QLatin1String("VOUCHER_DATE") ? QStringLiteral("dd/mm/yyyy") : QString())
            .font.setBold(true);
        if (g.second[0])
            value(group.header, QLatin1String(g.second), indent + 103, 1, 25, false);
        sums(group.footer, columns, QStringLiteral("Total :"), ResetScope::Group, field, field + QStringLiteral("Sum"));
        indent += 4;
    }
    sums(layout->summary, columns, QStringLiteral("Grand Total :"), ResetScope::Report, QString(), QStringLiteral("Grand"));
    pageFooter(*layout, width);
    return layout;
}

std::unique_ptr<ReportLayout> BuySellLayout()
{
    const std::vector<Column> columns = {
        {"JOB_DATE", "Date", "", 18},           {"JOB_TYPE", "Job Type", "", 14},
        {"JOB_NO", "Job#", "", 24},             {"BUYAMOUNT", "Buying", "Amount", 25, true},
        {"SELLAMOUNT", "Selling", "Amount", 25, true}, {"profit", "Profit", "", 25, true},
        {"INVNO", "Invoice#", "", 16},          {"INVAMOUNT", "Invoice", "Amount", 25, true},
        {"MBL", "MBL/AWB", "", 24}};
    auto layout = newReport(QStringLiteral("rptJobProfit1"), QStringLiteral("plJobProfit"));
    const double width = widthOf(columns);
    companyTitle(*layout, QStringLiteral("BUYING, SELLING AND PROFIT"), width);
    columnLines(*layout, columns);
    sums(layout->summary, columns, QStringLiteral(" Total"), ResetScope::Report, QString(), QStringLiteral("Grand"));
    pageFooter(*layout, width);
    return layout;
}

} // namespace job_profit
