/*
 * Builds two printed quotations as report layouts: a voucher that prints one line per charge, and
 * a letter held wholly in its detail band. The small helpers place captions, fields and formatted
 * text in millimetres, and the two builders call them band by band. The layouts hold no data, only
 * pipeline and column names, which QuotationPrint.cpp binds to its data sets through setPipeline.
 * Component names matter too, because the print code sets number formats by name after the layout
 * is loaded.
 */
#include "shipping/reports/QuotationLayouts.h"

#include "accounts/finrpt/FinRptLayouts.h"
#include "accounts/finrpt/FinRptVoucherLayouts.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/TextComponents.h"
#include "shipping/reports/InvoiceVoucherLayout.h"

using namespace report;
using finrpt::field;
using finrpt::label;

namespace shiprpt {

namespace {

constexpr double pageWidth = PageWidth;

// Changes the component in place and hands the same reference back, so the call can be chained.
TextComponent& right(TextComponent& text)
{
    text.alignment = Qt::AlignRight | Qt::AlignTop;
    return text;
}

// Adds the caption first and the field last, and callers rely on that order: they reach the new
// field through components.back(). The caption takes 28 mm and the value starts 1 mm after it, so
// left 110 and width 80 give a caption from 110 to 138 and a value from 139 to 190. The width must
// therefore be more than 29.
void captioned(ReportBand& band, const QString& name, const char* caption, const QString& pipeline, const char* column,
               double left, double top, double width)
{
    label(band, name + QStringLiteral("Caption"), QLatin1String(caption), left, top, 28).font.setBold(true);
    field(band, name, pipeline, column, left + 29, top, width - 29);
}

MemoComponent& memo(ReportBand& band, const QString& name, const QString& pipeline, const char* column, double top,
                    double height)
{
    // The quotation's and the letter's text blocks are kept as formatted text (HTML).
    auto& text = band.add<MemoComponent>(name, QRectF(0, top, pageWidth, height));
    // The text comes from the named column when the report runs; without the rich flag the HTML
    // tags would be treated as plain text.
    text.data = {pipeline, QLatin1String(column)};
    text.rich = true;
    return text;
}

// Each entry gives component name, caption, charge column, left edge and width, then a flag set on
// the numeric columns. Columns stand 1 mm apart: Description runs from 9 to 70 and Qty starts at
// 71. The summary totals repeat the positions of Amount, Tax and Net Amount, so moving a column
// here means moving its total as well.
const LineColumn quoteColumns[] = {
    {"QuoteRowNo", "#", "ROW_NUMBER", 0, 8, false},     {"QuoteDescription", "Description", "DESCRIPTION", 9, 61, false},
    {"Qty", "Qty", "QTY", 71, 14, true},                {"QuoteUnit", "Unit", "UOM_CODE", 86, 14, false},
    {"Price", "Price", "PRICE", 101, 20, true},         {"Amount", "Amount", "AMOUNT", 122, 22, true},
    {"QuoteTax", "Tax", "tax_amount", 145, 20, true},   {"Total", "Net Amount", "total", 166, 24, true},
};

} // namespace

// The layout runs over the charges, so the detail band repeats for each one, while the title and
// the summary read the quote header through its own pipeline name. Both pipelines must be bound
// before printing.
std::unique_ptr<ReportLayout> QuoteVoucherLayout()
{
    const QString head = QuoteHeader;
    auto layout = finrpt::newLayout(QStringLiteral("Quote"), QuoteCharges);
    ReportBand& title = layout->title;
    title.heightMm = 89;
    companyBlock(title, head, pageWidth);
    auto& heading = label(title, QStringLiteral("lblQuoteTitle"), QStringLiteral("QUOTATION"), 0, 28, pageWidth);
    heading.font.setBold(true);
    heading.font.setPointSize(14);
    heading.alignment = Qt::AlignHCenter | Qt::AlignTop;
    captioned(title, QStringLiteral("QuoteNo"), "Quote No.:", head, "QUOTE_NO", 110, 37, 80);
    captioned(title, QStringLiteral("QuoteDate"), "Date:", head, "QUOTE_DATE", 110, 42, 80);
    // The cast holds only because captioned() has just added the date field as the last component.
    // Anything added between the two calls would make it point at the wrong component.
    static_cast<DBTextComponent&>(*title.components.back()).displayFormat = QStringLiteral("dd/mm/yyyy");
    captioned(title, QStringLiteral("QuoteValidity"), "Valid until:", head, "VALIDITY_DATE", 110, 47, 80);
    static_cast<DBTextComponent&>(*title.components.back()).displayFormat = QStringLiteral("dd/mm/yyyy");
    captioned(title, QStringLiteral("QuoteSalesman"), "Salesman:", head, "SALESMAN_NAME", 110, 52, 80);
    captioned(title, QStringLiteral("QuoteJobType"), "Job type:", head, "JOB_DESC", 110, 57, 80);
    captioned(title, QStringLiteral("QuoteCurrency"), "Currency:", head, "CURR_CODE", 110, 62, 45);
    captioned(title, QStringLiteral("QuoteRate"), "Rate:", head, "EXCH_RATE", 156, 62, 34);
    captioned(title, QStringLiteral("QuoteRoute"), "From / To:", head, "loading_port", 110, 67, 80);
    // The discharge port has no caption of its own: 139 is where the value of "From / To:" starts,
    // so it prints straight under the loading port, one 5 mm row lower.
    field(title, QStringLiteral("QuoteDischarge"), head, "discharge_port", 139, 72, 51);

    label(title, QStringLiteral("CustomerCaption"), QStringLiteral("Customer:"), 0, 37, 100).font.setBold(true);
    field(title, QStringLiteral("CustomerName"), head, "AC_NAME", 0, 42, 105);
    // Gives tops of 47, 52 and 57 for ADDRESS1 to ADDRESS3, filling the rows between the name at
    // 42 and the telephone at 62. The Latin-1 bytes are a temporary that lives only until the call
    // ends.
    for (int i = 1; i <= 3; ++i)
        field(title, QStringLiteral("CustomerAddress%1").arg(i), head, QStringLiteral("ADDRESS%1").arg(i).toLatin1().constData(),
              0, 42 + 5.0 * i, 105);
    captioned(title, QStringLiteral("CustomerTel"), "Tel:", head, "TELEPHONE1", 0, 62, 105);
    captioned(title, QStringLiteral("CustomerFax"), "Fax:", head, "FACSIMILE", 0, 67, 105);
    captioned(title, QStringLiteral("CustomerContact"), "Contact:", head, "CONTACT_PERSON", 0, 72, 105);
    captioned(title, QStringLiteral("QuoteConsignee"), "Consignee:", head, "CONSIGNEE", 0, 77, 105);
    // The opening text starts below the consignee and grows downwards; the empty strip under it
    // moves down with it and keeps it clear of the column headings.
    memo(title, QStringLiteral("HeaderNarration"), head, "HEADER_NARRATION", 84, 2);
    // The strip runs from 86.5 to 89, which is exactly the height given to the title band. A
    // change to one needs the other changed too.
    label(title, QStringLiteral("HeaderNarrationGap"), QString(), 0, 86.5, pageWidth).boundsMm.setHeight(2.5);

    addLineColumns(*layout, quoteColumns);

    ReportBand& summary = layout->summary;
    summary.heightMm = 46;
    label(summary, QStringLiteral("QuoteAmountCaption"), QStringLiteral("Total"), 101, 2, 40).font.setBold(true);
    const QString lines = QuoteCharges;
    // The three totals use the left edges and widths of their columns, 122/22, 145/20 and 166/24,
    // so each sum prints under its figures.
    finrpt::total(summary, QStringLiteral("Amount1"), lines, "AMOUNT", {}, 122, 2, 22);
    finrpt::total(summary, QStringLiteral("QuoteTaxTotal"), lines, "tax_amount", {}, 145, 2, 20);
    finrpt::total(summary, QStringLiteral("Total1"), lines, "total", {}, 166, 2, 24).font.setBold(true);
    label(summary, QStringLiteral("QuoteBaseCaption"), QStringLiteral("In base currency"), 101, 8, 60);
    // Sums total_local, which calcQuoteLine works out per line as the taxed total times the
    // quote's exchange rate, so this line depends on the header's rate.
    finrpt::total(summary, QStringLiteral("Total2"), lines, "total_local", {}, 166, 8, 24);
    memo(summary, QStringLiteral("FooterNarration"), head, "FOOTER_NARRATION", 15, 8);
    label(summary, QStringLiteral("PreparedCaption"), QStringLiteral("Prepared by:"), 0, 34, 28).font.setBold(true);
    field(summary, QStringLiteral("PreparedBy"), head, "PREPARED_USER", 29, 34, 60);
    label(summary, QStringLiteral("ApprovedCaption"), QStringLiteral("Approved by:"), 110, 34, 28).font.setBold(true);
    field(summary, QStringLiteral("ApprovedBy"), head, "APPROVED_USER", 139, 34, 51);
    pageFooter(layout->pageFooter, pageWidth);
    return layout;
}

std::unique_ptr<ReportLayout> QuoteLetterLayout()
{
    const QString letter = QuoteLetter;
    auto layout = finrpt::newLayout(QStringLiteral("Quotation"), letter);
    // Everything, the company block included, goes in the detail band of the letter's own
    // pipeline, so one row of that pipeline gives one letter.
    ReportBand& detail = layout->detail;
    detail.heightMm = 120;
    companyBlock(detail, letter, pageWidth);
    // field() returns the component it adds, so the date format and alignment are set directly,
    // without the cast the voucher needs.
    auto& date = field(detail, QStringLiteral("QuoteLetterDate"), letter, "QDATE", 130, 32, 60);
    date.displayFormat = QStringLiteral("dd/mm/yyyy");
    right(date);
    label(detail, QStringLiteral("ToCaption"), QStringLiteral("To,"), 0, 38, 40);
    field(detail, QStringLiteral("Addressee"), letter, "COMPANY", 0, 43, 120).font.setBold(true);
    label(detail, QStringLiteral("AttentionCaption"), QStringLiteral("Attn:"), 0, 49, 12);
    field(detail, QStringLiteral("Attention"), letter, "CONTACT", 13, 49, 107);
    label(detail, QStringLiteral("SubjectCaption"), QStringLiteral("Subject:"), 0, 57, 18).font.setBold(true);
    field(detail, QStringLiteral("Subject"), letter, "SUBJECT", 19, 57, 171).font.setBold(true);
    memo(detail, QStringLiteral("Reference"), letter, "REFERENCE", 64, 6);
    // The three text blocks start 2 mm apart at their design heights: 64 to 70, 72 to 92 and 94 to
    // 104, with the closing line at 108.
    memo(detail, QStringLiteral("Body"), letter, "BODY", 72, 20);
    memo(detail, QStringLiteral("Conclusion"), letter, "CONCLUSION", 94, 10);
    label(detail, QStringLiteral("RegardsCaption"), QStringLiteral("THANKS AND REGARDS"), 0, 108, 80).font.setBold(true);
    field(detail, QStringLiteral("QuoteFrom"), letter, "QFROM", 0, 114, 80);
    pageFooter(layout->pageFooter, pageWidth);
    return layout;
}

} // namespace shiprpt
