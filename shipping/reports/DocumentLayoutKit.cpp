/*
 * Builds report layouts in code from a few building blocks, with positions and sizes in
 * millimetres. The small functions text, field, memo and frame add one component to a band and the
 * larger ones combine them: box draws a frame and caption and leaves the content to boxContent,
 * boxGrid repeats box over rows and columns, and chargesTable nests a whole layout inside a band.
 * The band keeps the components; the references returned let the caller adjust them further.
 */
#include "shipping/reports/DocumentLayoutKit.h"

#include "platform/report/GraphicComponents.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"

using namespace report;

namespace doc_layout {

namespace {

constexpr double CaptionPoints = 6.5;
constexpr double CaptionHeight = 3.5;

void setPoints(TextComponent& c, double points)
{
    c.font.setPointSizeF(points);
}

} // namespace

std::unique_ptr<ReportLayout> newDocument(const QString& name, const QString& pipeline, bool perRowPage, bool landscape)
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = name;
    layout->pipeline = pipeline;
    if (landscape)
        layout->page.orientation = QPageLayout::Landscape;
    // Grouping on SLNO with a new page per group gives each run of records with the same number
    // its own page.
    if (perRowPage)
        layout->addGroup(QStringLiteral("House"), QStringLiteral("SLNO")).startNewPage = true;
    return layout;
}

LabelComponent& text(ReportBand& band, const QString& name, const QString& caption, double left, double top,
                     double width, double height, double points)
{
    auto& label = band.add<LabelComponent>(name, QRectF(left, top, width, height));
    label.text = caption;
    setPoints(label, points);
    return label;
}

LabelComponent& heading(ReportBand& band, const QString& name, const QString& caption, double left, double top,
                        double width)
{
    LabelComponent& label = text(band, name, caption, left, top, width, 7, 13);
    label.font.setBold(true);
    label.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    return label;
}

DBTextComponent& field(ReportBand& band, const QString& column, double left, double top, double width, double height,
                       double points)
{
    // The name comes from the column alone, so a caller who needs another name, as the delivery
    // cards do, sets it afterwards.
    auto& value = band.add<DBTextComponent>(QStringLiteral("db") + column, QRectF(left, top, width, height));
    value.data = {QString(), column};
    setPoints(value, points);
    return value;
}

MemoComponent& memo(ReportBand& band, const Content& content, double left, double top, double width, double height,
                    double points)
{
    // Named content takes that name and gets no column, so its text has to be set by name;
    // otherwise the memo is called mem plus the column and bound to it.
    const QString name = content.named.isEmpty() ? QStringLiteral("mem") + content.column : content.named;
    auto& m = band.add<MemoComponent>(name, QRectF(left, top, width, height));
    if (content.named.isEmpty())
        m.data = {QString(), content.column};
    m.stretch = false;  // a form's box keeps its size
    m.wordWrap = true;
    setPoints(m, points);
    return m;
}

void frame(ReportBand& band, double left, double top, double width, double height)
{
    band.add<ShapeComponent>(QString(), QRectF(left, top, width, height)).penWidthMm = 0.2;
}

void box(ReportBand& band, const QString& caption, const Content& content, double left, double top, double width,
         double height)
{
    frame(band, left, top, width, height);
    if (!caption.isEmpty())
        text(band, QString(), caption, left + 1, top + 0.4, width - 2, CaptionHeight, CaptionPoints).color = QColor(60, 60, 60);
    // Under a caption the content starts 4.1 down, otherwise 1 down, and 0.5 stays free at the
    // bottom. A captioned box 12 high leaves 7.4, enough for a memo in boxContent, while one 10
    // high leaves 5.4 and gets a single-line field.
    const double inner = caption.isEmpty() ? 1 : CaptionHeight + 0.6;
    boxContent(band, content, left, top + inner, width, height - inner - 0.5);
}

void boxContent(ReportBand& band, const Content& content, double left, double top, double width, double height)
{
    // Content with neither name nor column leaves the box framed but blank, for filling in by hand
    // or keeping a place in a grid.
    if (content.named.isEmpty() && content.column.isEmpty())
        return;
    // A name wins over everything else, and a format keeps even a tall box a single field. An
    // amount in a box with more than 6 of content height therefore needs a format, or it becomes a
    // memo without right alignment and tag.
    if (!content.named.isEmpty() || (height > 6 && content.format.isEmpty())) {
        memo(band, content, left + 1, top, width - 2, height);
        return;
    }
    DBTextComponent& value = field(band, content.column, left + 1, top, width - 2, std::min(height, 5.0));
    value.displayFormat = content.format;
    if (content.amount) {
        value.tag = AmountTag;
        value.alignment = Qt::AlignRight | Qt::AlignTop;
    }
}

double boxGrid(ReportBand& band, const std::vector<BoxSpec>& boxes, int columns, double left, double width, double top,
               double rowHeight)
{
    // The column count divides here and below, so it must be at least 1.
    const double boxWidth = width / columns;
    int i = 0;
    for (const BoxSpec& spec : boxes) {
        box(band, QLatin1String(spec.caption), spec.content, left + boxWidth * (i % columns), top + rowHeight * (i / columns),
            boxWidth, rowHeight);
        ++i;
    }
    // Rounds the number of rows up: 7 boxes in 3 columns take (7 + 2) / 3 = 3 rows, so from 50
    // with rows of 10 the result is 80. An empty list returns the top unchanged.
    return top + rowHeight * ((i + columns - 1) / columns);
}

double companyHeader(ReportBand& band, double left, double top, double width, Qt::Alignment alignment)
{
    // The name and address labels start without text and are found by name when the company's
    // details are filled in.
    LabelComponent& name = text(band, QStringLiteral("CompanyName"), QString(), left, top, width, 6, 12);
    name.font.setBold(true);
    name.alignment = alignment | Qt::AlignTop;
    // The address lines start 6, 10 and 14 below the top, right under the name, and the last ends
    // at 18.
    for (int i = 1; i <= 3; ++i)
        text(band, QStringLiteral("Address%1").arg(i), QString(), left, top + 2 + 4.0 * i, width, 4, 8).alignment =
            alignment | Qt::AlignTop;
    // The height taken, with 2 to spare, not a position: a caller starting further down adds its
    // own top.
    return 20;
}

namespace {

// The sum of the amount column in the band, over the records since the start of the group named,
// or of the table when none is.
VariableComponent& amountSum(ReportBand& band, const ChargeColumn& c, double x, double top, const QString& group)
{
    // The two prefixes keep a column's group sum and its table total apart by name.
    const QString name = (group.isEmpty() ? QStringLiteral("Tot") : QStringLiteral("Grp")) + QLatin1String(c.column);
    auto& sum = band.add<VariableComponent>(name, QRectF(x + 1, top, c.width - 2, 5));
    sum.data = {QString(), QLatin1String(c.column)};
    if (!group.isEmpty()) {
        // Starts the sum again with each group; without it the lines would show a running total
        // over the table.
        sum.reset = ResetScope::Group;
        sum.resetGroup = group;
    }
    sum.displayFormat = QStringLiteral("#,0.00");
    sum.tag = AmountTag;
    sum.alignment = Qt::AlignRight | Qt::AlignTop;
    setPoints(sum, 8.5);
    return sum;
}

} // namespace

// Lays the charges out as a subreport, so that one table can print as many lines as there are
// records. Summing by the first column needs at least one column, and records ordered by it, since
// a charge that comes back later would start a second line.
double chargesTable(ReportBand& band, const QString& pipeline, const std::vector<ChargeColumn>& columns, double left,
                    double top, bool totals, ChargeLines lines)
{
    double width = 0;
    for (const ChargeColumn& c : columns)
        width += c.width;
    auto& sub = band.add<SubReportComponent>(QStringLiteral("srCharges"), QRectF(left, top, width, 5));
    // The subreport owns the nested layout, so the reference taken next stays valid after this
    // function returns.
    sub.layout = std::make_unique<ReportLayout>();
    ReportLayout& charges = *sub.layout;
    charges.name = QStringLiteral("Charges");
    charges.pipeline = pipeline;
    charges.columnHeader.heightMm = 6;
    charges.detail.heightMm = 5;
    frame(charges.columnHeader, 0, 0, width, 6);
    // Summed by the first column, a line prints at the end of each run of records sharing it.
    const QString group = lines == ChargeLines::SummedByFirstColumn ? QStringLiteral("grpCharge") : QString();
    ReportBand* line = &charges.detail;
    if (!group.isEmpty()) {
        // The group's footer takes the place of the detail line, which is hidden but still read
        // for the sums.
        line = &charges.addGroup(group, QLatin1String(columns.front().column)).footer;
        line->heightMm = 5;
        charges.detail.visible = false;
    }
    // Both bands share this running offset: widths of 60, 25 and 25 put the columns at 0, 60 and
    // 85, each text set 1 in from either side.
    double x = 0;
    for (const ChargeColumn& c : columns) {
        LabelComponent& caption = text(charges.columnHeader, QString(), QLatin1String(c.caption), x + 1, 1, c.width - 2);
        caption.font.setBold(true);
        if (c.amount)
            caption.alignment = Qt::AlignRight | Qt::AlignTop;
        if (c.amount && !group.isEmpty()) {
            amountSum(*line, c, x, 0.3, group);
        } else {
            DBTextComponent& value = field(*line, QLatin1String(c.column), x + 1, 0.3, c.width - 2, 4.5);
            if (c.amount) {
                value.alignment = Qt::AlignRight | Qt::AlignTop;
                value.displayFormat = QStringLiteral("#,0.00");
                value.tag = AmountTag;
            }
        }
        x += c.width;
    }
    if (totals) {
        charges.summary.heightMm = 7;
        charges.summary.add<LineComponent>(QString(), QRectF(0, 0, width, 1));
        text(charges.summary, QString(), QStringLiteral("Total"), 1, 1.2, 40).font.setBold(true);
        // Goes over the columns again from the left and steps past those without amounts, so that
        // each total stands under its own column.
        x = 0;
        for (const ChargeColumn& c : columns) {
            if (c.amount)
                amountSum(charges.summary, c, x, 1.2, QString()).font.setBold(true);
            x += c.width;
        }
    }
    // Counts only the height the subreport is placed with; the lines it prints may reach further
    // down.
    return top + 5;
}

} // namespace doc_layout
