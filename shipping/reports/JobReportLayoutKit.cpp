/*
 * Places the parts of a job report on its bands, in millimetres from the left edge. columnLines
 * and sums walk a Column list and add up its widths in a running left, so a caption, its detail
 * value and its sum stand under each other as long as both get the same list. label and value fix
 * the row height and the gaps, styled sets bold and alignment. Nothing is kept between calls: the
 * layout passed in carries the result.
 */
#include "shipping/reports/JobReportLayoutKit.h"

#include "platform/report/GraphicComponents.h"
#include "platform/report/TextComponents.h"
#include "shipping/reports/DocumentLayoutKit.h"

using namespace report;

namespace job_layout {


const QString AmountFormat = QStringLiteral("#,0.00;(#,0.00)");


LabelComponent& label(ReportBand& band, const QString& name, const QString& text, double left, double top, double width,
                      bool right, bool bold)
{
    return styled(doc_layout::text(band, name, text, left, top, width, RowHeight, 8), right, bold);
}

// An amount ends 2 mm short of its column and other values 1 mm, which keeps neighbours apart. An
// amount ignores the format passed in and takes AmountFormat.
DBTextComponent& value(ReportBand& band, const QString& field, double left, double top, double width, bool amount,
                       const QString& format)
{
    auto& c = styled(doc_layout::field(band, field, left, top, width - (amount ? 2 : 1), RowHeight, 8), amount, false);
    c.displayFormat = amount ? AmountFormat : format;
    if (amount)
        c.tag = AmountTag;
    return c;
}

// Equals the left that columnLines ends on, so a title or footer drawn to this width ends where
// the header line does.
double widthOf(const std::vector<Column>& columns)
{
    double width = 0;
    for (const Column& c : columns)
        width += c.width;
    return width;
}

void companyTitle(ReportLayout& layout, const QString& heading, double width)
{
    // With steps of 5.5 mm the four company lines take 22 mm, the heading stands at 23 and the
    // range text at 31, 15 mm high, which makes the band 47 mm. Of the four lines only the first
    // is bold, as top is 0 just there.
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
    columnLines(layout.columnHeader, layout.detail, columns);
}

void columnLines(ReportBand& header, ReportBand& detail, const std::vector<Column>& columns)
{
    header.heightMm = 2 * RowHeight + 2;
    detail.heightMm = RowHeight;
    double left = 0;
    for (const Column& c : columns) {
        const QString field = QLatin1String(c.field);
        // An unset format, second or caption2 must be an empty string, not null, as its first
        // character is read here and below.
        const bool right = c.amount || c.format[0];
        label(header, field + QStringLiteral("Caption"), QLatin1String(c.caption), left, 0.5, c.width - 2, right, true);
        if (c.caption2[0])
            label(header, field + QStringLiteral("Caption2"), QLatin1String(c.caption2), left, 0.5 + RowHeight, c.width - 2,
                  right, true);
        // The second field takes the first 9 mm and the main field the rest, so such a column must
        // be wider than 9.
        if (c.second[0]) {
            value(detail, QLatin1String(c.second), left, 0, 9, false);
            value(detail, field, left + 9, 0, c.width - 9, false);
        } else if (c.format[0])
            styled(value(detail, field, left, 0, c.width - 1, false, QLatin1String(c.format)), true, false);
        else
            value(detail, field, left, 0, c.width, c.amount,
                  field.endsWith(QLatin1String("_DATE")) ? QStringLiteral("dd/mm/yyyy") : QString());
        left += c.width;
    }
    header.add<LineComponent>(QString(), QRectF(0, header.heightMm - 0.5, left, 0.3));
}

// The sum of one amount column over the reset scope, under its column.
void sumOf(ReportBand& band, const Column& c, double left, ResetScope reset, const QString& group, const QString& prefix)
{
    // The sum has the detail value's right edge, left + width - 2, so the figures line up under
    // each other.
    auto& sum = band.add<VariableComponent>(prefix + QLatin1String(c.field), QRectF(left, 1.5, c.width - 2, RowHeight));
    sum.data = {QString(), QLatin1String(c.field)};
    sum.reset = reset;
    sum.resetGroup = group;
    sum.displayFormat = c.format[0] ? QLatin1String(c.format) : AmountFormat;
    if (c.amount)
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
    // -1 means no summed column yet. With widths 20, 60, 25 and 25 and the last two summed,
    // firstSum becomes 80: the line runs 50 mm from there and the caption ends at 79, just before
    // the first sum. A text column has to come first to leave the caption room.
    double firstSum = -1;
    for (const Column& c : columns) {
        const bool summed = c.amount || c.format[0];
        if (summed && firstSum < 0)
            firstSum = left;
        if (summed)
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
    // Ends at the right edge; the two 60 mm texts stay apart only from a width of 120 up.
    auto& page = layout.pageFooter.add<SystemVariableComponent>(QStringLiteral("PageNo"),
                                                                QRectF(width - 60, 1, 60, RowHeight));
    page.value = SystemValue::PageNoOfCount;
    page.displayFormat = QStringLiteral("Page %1 of %2");
    page.alignment = Qt::AlignRight | Qt::AlignTop;
}

std::unique_ptr<ReportLayout> newReport(const QString& name, const QString& pipeline, QPageSize::PageSizeId paper,
                                        bool landscape)
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = name;
    layout->pipeline = pipeline;
    layout->page.paper = paper;
    if (landscape)
        layout->page.orientation = QPageLayout::Landscape;
    return layout;
}

} // namespace job_layout
