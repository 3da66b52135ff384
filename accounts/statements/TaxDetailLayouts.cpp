/*
 * Builds the page descriptions of the printed tax lists without reading any data: a portrait
 * voucher list and a landscape list of tax lines with a summary crosstab. Each layout starts from
 * page(), which lays out the common header, detail height and footer, and then hands one table of
 * columns to captions(), fields() and sums(), so that headings, rows and totals line up. Pipelines
 * and some labels are known by name alone; the form fills the labels and attaches the data under
 * the same names, so a renamed component has to be renamed there too.
 */
#include "accounts/statements/TaxDetailLayouts.h"

#include "accounts/finrpt/FinRptLayouts.h"
#include "platform/report/Crosstab.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/TextComponents.h"

#include <vector>

using namespace report;
using finrpt::field;
using finrpt::label;
using finrpt::total;

namespace {

// One entry drives the heading, the detail field and the total of a column. A null caption lets
// the heading before it run across this column, and a null field keeps the column out of the
// detail band. sums() reads the field of an amount column without a test, so an amount column
// needs one.
struct Column {
    const char* caption;
    const char* caption2;  // the caption's second line
    const char* field;
    double left, width;
    bool amount = false;
    const char* format = nullptr;
};

constexpr int fontSize = 8;

// A caption spans the columns after it that have none of their own.
void captions(ReportBand& band, const std::vector<Column>& columns, double top)
{
    // Counts labels rather than columns, as a second caption line takes a number of its own.
    int i = 0;
    for (size_t k = 0; k < columns.size(); ++k) {
        const Column& c = columns[k];
        double width = c.width;
        // "Voucher No." at 19 is followed by an uncaptioned column at 28 that is 12 wide, so its
        // caption becomes 28 + 12 - 19 = 21 wide. The run stops at the next column that has a
        // caption.
        for (size_t n = k + 1; n < columns.size() && !columns[n].caption; ++n)
            width = columns[n].left + columns[n].width - c.left;
        for (const char* text : {c.caption, c.caption2}) {
            if (!text)
                continue;
            auto& caption = label(band, QStringLiteral("Caption%1").arg(++i), QLatin1String(text), c.left,
                                  text == c.caption ? top : top + 4.5, width);
            caption.font.setBold(true);
            caption.font.setPointSize(fontSize);
            if (c.amount)
                caption.alignment = Qt::AlignRight | Qt::AlignTop;
        }
    }
}

void fields(ReportBand& band, const QString& pipeline, const std::vector<Column>& columns, const char* amountFormat)
{
    int i = 0;
    for (const Column& c : columns) {
        if (!c.field)
            continue;
        auto& text = field(band, QStringLiteral("Field%1").arg(++i), pipeline, c.field, c.left, 0.5, c.width);
        text.font.setPointSize(fontSize);
        if (c.amount) {
            text.alignment = Qt::AlignRight | Qt::AlignTop;
            // Without an amount format the field is marked with finrpt::DrCrTag and gets no format
            // here; with one, the tag is cleared and the given format stands.
            text.tag = amountFormat ? 0 : finrpt::DrCrTag;
            if (amountFormat)
                text.displayFormat = QLatin1String(amountFormat);
        } else {
            // A long narration or account name wraps and stretches its row instead of being held
            // to one line.
            text.wordWrap = true;
            text.stretch = true;
        }
        // Comes last so that a column's own format wins over the amount format.
        if (c.format)
            text.displayFormat = QLatin1String(c.format);
    }
}

void sums(ReportBand& band, const QString& pipeline, const std::vector<Column>& columns, const char* amountFormat)
{
    // The height is set here, so a caller that wants a taller summary has to change it after this
    // call.
    band.heightMm = 8;
    int i = 0;
    for (const Column& c : columns)
        if (c.amount) {
            auto& sum = total(band, QStringLiteral("Total%1").arg(++i), pipeline, c.field, QString(), c.left, 1.5, c.width);
            sum.font.setBold(true);
            sum.font.setPointSize(fontSize);
            if (amountFormat) {
                sum.tag = 0;
                sum.displayFormat = QLatin1String(amountFormat);
            }
        }
}

std::unique_ptr<ReportLayout> page(const QString& name, const QString& pipeline, double width, bool landscape)
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = name;
    layout->pipeline = pipeline;
    if (landscape)
        layout->page.orientation = QPageLayout::Landscape;
    layout->pageHeader.heightMm = 46;
    finrpt::companyHeader(layout->pageHeader, width);
    // Empty on purpose: the form writes the date range into it by this name.
    label(layout->pageHeader, QStringLiteral("lblFromTo"), QString(), 0, 29, width).alignment = Qt::AlignHCenter | Qt::AlignTop;
    layout->detail.heightMm = 5.5;
    layout->pageFooter.heightMm = 8;
    finrpt::printStamp(layout->pageFooter, width);
    return layout;
}

} // namespace

std::unique_ptr<ReportLayout> VoucherTaxLayout(const QString& name, const QString& title)
{
    constexpr double width = 190;
    auto layout = page(name, TaxVoucherPipeline, width, false);
    auto& titleLabel = label(layout->pageHeader, QStringLiteral("lblTitle"), title, 0, 34, width);
    titleLabel.font.setBold(true);
    titleLabel.alignment = Qt::AlignHCenter | Qt::AlignTop;
    // The last column ends at 167 + 23 = 190, the full width, so a wider column has to take its
    // space from its neighbours.
    const std::vector<Column> columns{
        {"Date", nullptr, "VOUCHER_DATE", 0, 18, false, "dd/mm/yyyy"},
        {"Voucher No.", nullptr, "TRAN_ABBREV", 19, 9},
        {nullptr, nullptr, "VOUCHER_NO", 28, 12},
        {"Account / Narration", nullptr, "narrationex", 41, 57},
        {"Amount", "Excluding TAX", "amount2", 99, 22, true},
        {"Taxable", "Amount", "taxable_amount2", 122, 22, true},
        {"Tax", nullptr, "tax_amount2", 145, 21, true},
        {"Total", "Including TAX", "total", 167, 23, true}};
    captions(layout->pageHeader, columns, 39);
    fields(layout->detail, TaxVoucherPipeline, columns, nullptr);
    sums(layout->summary, TaxVoucherPipeline, columns, nullptr);
    label(layout->summary, QStringLiteral("TotalCaption"), QStringLiteral("Total"), 41, 1.5, 50).font.setBold(true);
    return layout;
}

std::unique_ptr<ReportLayout> TaxFormat2Layout()
{
    constexpr double width = 277;
    // The part after the semicolon formats negative amounts, which keep their minus sign.
    const char* const amounts = "#,0.00;-#,0.00";
    auto layout = page(QStringLiteral("rptTaxFormat2"), TaxLinePipeline, width, true);
    layout->pageHeader.add<ImageComponent>(QStringLiteral("CompanyLogo"), QRectF(0, 0, 30, 20));
    label(layout->pageHeader, QStringLiteral("lblTaxType"), QString(), 0, 34, width).alignment = Qt::AlignHCenter | Qt::AlignTop;
    const std::vector<Column> columns{
        {"Date", nullptr, "VOUCHER_DATE", 0, 17, false, "dd/mm/yyyy"},
        {"Voucher No.", nullptr, "TRAN_ABBREV", 18, 8},
        {nullptr, nullptr, "VOUCHER_NO", 26, 11},
        {"Account", nullptr, "AC_NAME", 38, 42},
        {"Narration", nullptr, "NARRATION", 81, 42},
        {"Inv. No.", nullptr, "INV_NO", 124, 16},
        {"Inv. Date", nullptr, "INV_DATE", 141, 17, false, "dd/mm/yyyy"},
        {"VAT No", nullptr, "VAT_NO", 159, 18},
        {"CR No", nullptr, "CR_NO", 178, 14},
        {"Tax", nullptr, "TAX_CODE", 193, 10},
        {"%", nullptr, "TAX_PERC", 204, 6, false, "0"},
        {"Amount", nullptr, "AMOUNT", 211, 21, true},
        {"Tax Amount", nullptr, "TAX_AMOUNT", 233, 21, true},
        {"Total", nullptr, "NET_AMOUNT", 255, 22, true}};
    captions(layout->pageHeader, columns, 40);
    fields(layout->detail, TaxLinePipeline, columns, amounts);
    sums(layout->summary, TaxLinePipeline, columns, amounts);
    // Has to follow sums(), which sets the height to 8. The crosstab starts at 10 and is 45 high,
    // so it takes up 55 of these 60.
    layout->summary.heightMm = 60;
    auto& cross = layout->summary.add<CrosstabComponent>(QStringLiteral("SummaryCrossTab"), QRectF(0, 10, width, 45));
    cross.pipeline = TaxSummaryPipeline;
    cross.rowField = QStringLiteral("TRAN_ABBREV");
    cross.columnField = QStringLiteral("TAX");
    cross.valueField = QStringLiteral("AMOUNT");
    cross.rowCaption = QStringLiteral("Type");
    cross.columnCaption = QStringLiteral("Tax");
    cross.font.setPointSize(8);
    cross.cellWidthMm = 28;
    return layout;
}
