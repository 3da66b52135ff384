/*
 * Builds the page layouts of three reports in code: bands are filled with labels, fields and
 * totals at fixed millimetre positions, and each function hands a new layout to its caller. Shared
 * helpers draw the company block and the centred headings, and blank out zero amounts. Fields are
 * tied to data by pipeline name and column name, so both must match what the printing screen
 * supplies. Labels created without text are found by component name and filled in later, which
 * makes those names part of the contract with the screens.
 */
#include "accounts/statements/DayBookLayouts.h"

#include "accounts/finrpt/FinRptLayouts.h"
#include "accounts/finrpt/FinRptListLayouts.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/TextComponents.h"

using namespace report;
using namespace finrpt;

namespace {

// Printable widths in millimetres. The rightmost columns end on them: Credit in the day book at
// 172 + 23 = 195, Amount in the daily summary at 150 + 40 = 190.
constexpr double letterWidth = 195;
constexpr double a4Width = 190;
const QString dateFormat = QStringLiteral("dd/mm/yyyy");

// The logo at the left, the company's name and address lines beside it.
void companyBlock(ReportBand& band, double width, int addressLines)
{
    auto& logo = band.add<ImageComponent>(QStringLiteral("CompanyLogo"), QRectF(0, 0, 30, 18));
    logo.data = {CompanyPipeline, QStringLiteral("COMPANY_LOGO")};
    // Starts 32 mm in and is 64 mm narrower than the page, so equal margins remain on both sides
    // and the name is centred on the page, not on the space beside the logo. For 195 mm it runs
    // from 32 to 163.
    auto& company = label(band, QStringLiteral("CompanyName"), QString(), 32, 0, width - 64);
    company.font.setPointSize(13);
    company.font.setBold(true);
    company.alignment = Qt::AlignHCenter | Qt::AlignTop;
    // Address lines are 5 mm apart, at 7, 12 and 17 mm for the first three. The names Address1,
    // Address2 and so on are built from the counter.
    for (int i = 1; i <= addressLines; ++i)
        label(band, QStringLiteral("Address%1").arg(i), QString(), 32, 2 + 5.0 * i, width - 64).alignment =
            Qt::AlignHCenter | Qt::AlignTop;
}

// Spans the whole width from the left edge and returns the label, so that a caller can go on to
// change its font or height.
LabelComponent& centred(ReportBand& band, const QString& name, const QString& text, double top, double width,
                        bool bold)
{
    auto& heading = label(band, name, text, 0, top, width);
    heading.alignment = Qt::AlignHCenter | Qt::AlignTop;
    heading.font.setBold(bold);
    return heading;
}

// Takes pairs of component name and column name. Before each print of the band, a named component
// is shown if its column is non-zero in the current record and hidden otherwise.
void hideWhenZero(ReportBand& band, std::initializer_list<std::pair<const char*, const char*>> componentFields)
{
    std::vector<std::pair<QString, QString>> pairs;
    for (const auto& [component, column] : componentFields)
        pairs.emplace_back(QLatin1String(component), QLatin1String(column));
    // The pairs are copied into the handler because it runs long after this function has returned.
    // Visibility is set both ways, so an amount hidden on one line comes back on the next.
    band.beforePrint = [pairs](ReportBand& printing, const RenderContext& record) {
        for (const auto& c : printing.components)
            for (const auto& [component, column] : pairs)
                if (c->name == component)
                    c->visible = record.value(column).toDouble() != 0;
    };
}

} // namespace

// Nests vouchers within dates, with debit and credit totals per voucher, per day and for the whole
// report. The groups break where VOUCHER_DATE or TRAN_NO changes, so the rows must arrive sorted
// by date and with the lines of a voucher together, as the day book's query orders them.
std::unique_ptr<ReportLayout> DayBookLayout()
{
    const QString pipe = DayBookPipeline;
    auto layout = std::make_unique<ReportLayout>();
    layout->name = QStringLiteral("rptDayBook");
    layout->pipeline = pipe;
    layout->page.paper = QPageSize::Letter;
    // The company above the heading on every page: the page header prints before the title.
    ReportBand& head = layout->pageHeader;
    head.heightMm = 40;
    companyBlock(head, letterWidth, 2);
    centred(head, QStringLiteral("lblHeading"), QStringLiteral("Day Book"), 20, letterWidth, true).font.setPointSize(12);
    // Empty here; the day book screen writes the date range into it by this name before printing.
    centred(head, QStringLiteral("LblFromTo"), QString(), 26, letterWidth, false);
    // The left positions and widths are repeated by the detail fields and the totals below, so a
    // column has to be moved in all of these places together.
    captionRow(head,
               {{"lblVoucher", "Voucher#", 0, 25}, {"lblAcCode", "A/c Code", 26, 18}, {"lblAcName", "A/c Name", 45, 45},
                {"lblNarration", "Narration", 91, 56}, {"lblDebit", "Debit", 148, 23, true},
                {"lblCredit", "Credit", 172, 23, true}},
               34);

    ReportGroup& day = layout->addGroup(QStringLiteral("DateGroup"), QStringLiteral("VOUCHER_DATE"));
    day.header.heightMm = 6;
    auto& date = field(day.header, QStringLiteral("GroupDate"), pipe, "VOUCHER_DATE", 0, 0.5, 30);
    date.displayFormat = dateFormat;
    date.font.setBold(true);
    day.footer.heightMm = 8;
    label(day.footer, QStringLiteral("lblTotalFor"), QStringLiteral("Total for"), 91, 1, 20).font.setBold(true);
    auto& footerDate = field(day.footer, QStringLiteral("FooterDate"), pipe, "VOUCHER_DATE", 112, 1, 30);
    footerDate.displayFormat = dateFormat;
    footerDate.font.setBold(true);
    // Passing the group's name limits the sum to one date; the totals in the summary band pass an
    // empty name and run over the whole report.
    total(day.footer, QStringLiteral("DayDebit"), pipe, "DEBIT", day.name, 148, 1, 23).font.setBold(true);
    total(day.footer, QStringLiteral("DayCredit"), pipe, "CREDIT", day.name, 172, 1, 23).font.setBold(true);

    ReportGroup& voucher = layout->addGroup(QStringLiteral("VoucherGroup"), QStringLiteral("TRAN_NO"));
    // A voucher that runs over a page break shows its abbreviation and number again at the top of
    // the next page.
    voucher.reprintHeaderOnNewPage = true;
    voucher.header.heightMm = 5;
    field(voucher.header, QStringLiteral("TranAbbrev"), pipe, "TRAN_ABBREV", 0, 0.5, 10);
    field(voucher.header, QStringLiteral("VoucherNo"), pipe, "VOUCHER_NO", 11, 0.5, 14);
    voucher.footer.heightMm = 6;
    total(voucher.footer, QStringLiteral("VoucherDebit"), pipe, "DEBIT", voucher.name, 148, 0.5, 23);
    total(voucher.footer, QStringLiteral("VoucherCredit"), pipe, "CREDIT", voucher.name, 172, 0.5, 23);

    ReportBand& detail = layout->detail;
    detail.heightMm = 5;
    field(detail, QStringLiteral("AcCode"), pipe, "AC_CODE", 26, 0.5, 18);
    field(detail, QStringLiteral("AcName"), pipe, "AC_NAME", 45, 0.5, 45);
    // A memo instead of a plain field, for narrations that may be longer than the 56 mm column.
    auto& narration = detail.add<MemoComponent>(QStringLiteral("Narration"), QRectF(91, 0.5, 56, 5));
    narration.data = {pipe, QStringLiteral("NARRATION")};
    amount(detail, QStringLiteral("Debit"), pipe, "DEBIT", 148, 0.5, 23);
    amount(detail, QStringLiteral("Credit"), pipe, "CREDIT", 172, 0.5, 23);
    // The query puts 0 in the column opposite to the line's side, so a debit of 500 prints 500
    // under Debit and nothing under Credit.
    hideWhenZero(detail, {{"Debit", "DEBIT"}, {"Credit", "CREDIT"}});

    layout->summary.heightMm = 8;
    label(layout->summary, QStringLiteral("lblTotal"), QStringLiteral("Total"), 91, 1.5, 20).font.setBold(true);
    total(layout->summary, QStringLiteral("TotalDebit"), pipe, "DEBIT", QString(), 148, 1.5, 23).font.setBold(true);
    total(layout->summary, QStringLiteral("TotalCredit"), pipe, "CREDIT", QString(), 172, 1.5, 23).font.setBold(true);

    layout->pageFooter.heightMm = 8;
    printStamp(layout->pageFooter, letterWidth);
    return layout;
}

// A flat list without groups: one detail line per record and a closing line with the sums of both
// number columns.
std::unique_ptr<ReportLayout> TranStatisticsLayout()
{
    const QString pipe = TranStatisticsPipeline;
    auto layout = std::make_unique<ReportLayout>();
    layout->name = QStringLiteral("rptTranStatistics");
    layout->pipeline = pipe;
    layout->page.paper = QPageSize::Letter;
    ReportBand& head = layout->pageHeader;
    head.heightMm = 40;
    companyBlock(head, letterWidth, 2);
    centred(head, QStringLiteral("lblHeading"), QStringLiteral("Transaction Statistics"), 20, letterWidth, true)
        .font.setPointSize(12);
    centred(head, QStringLiteral("LblFromTo"), QString(), 26, letterWidth, false);
    captionRow(head,
               {{"lblCode", "Code", 0, 20}, {"lblTranName", "Transaction Name", 22, 100},
                {"lblTotal", "Total", 125, 30, true}, {"lblCancelled", "Cancelled", 160, 30, true}},
               34);
    ReportBand& detail = layout->detail;
    detail.heightMm = 5;
    field(detail, QStringLiteral("TranAbbrev"), pipe, "TRAN_ABBREV", 0, 0.5, 20);
    field(detail, QStringLiteral("TranName"), pipe, "TRAN_NAME_AC", 22, 0.5, 100);
    // Each turn adds a detail field and the sum beneath it, sharing column, left edge and width so
    // that they stay aligned. The sums are named SumTotal and SumCancelled, which keeps them apart
    // from the detail fields.
    for (const auto& [name, column, left] : {std::tuple{"Total", "CTRA", 125.0}, std::tuple{"Cancelled", "CTRC", 160.0}}) {
        field(detail, QLatin1String(name), pipe, column, left, 0.5, 30).alignment = Qt::AlignRight | Qt::AlignTop;
        auto& sum = total(layout->summary, QStringLiteral("Sum") + QLatin1String(name), pipe, column, QString(), left,
                          1.5, 30);
        sum.tag = 0;
        // The sums are shown as whole numbers, without decimals.
        sum.displayFormat = QStringLiteral("0");
        sum.font.setBold(true);
    }
    layout->summary.heightMm = 8;
    layout->pageFooter.heightMm = 8;
    printStamp(layout->pageFooter, letterWidth);
    return layout;
}

// Lists account amounts by date, with a total after each date and one at the end. The day group
// has a footer but no header, so every detail line prints its own date. Rows have to come sorted
// by VOUCHER_DATE, or a date would be totalled in several pieces.
std::unique_ptr<ReportLayout> DailySummaryLayout()
{
    const QString pipe = DailyPipeline;
    auto layout = std::make_unique<ReportLayout>();
    layout->name = QStringLiteral("rptDaily");
    layout->pipeline = pipe;
    ReportBand& head = layout->pageHeader;
    head.heightMm = 42;
    companyBlock(head, a4Width, 3);
    auto& heading = centred(head, QStringLiteral("Heading"), QString(), 24, a4Width, true);
    // The heading may take two lines: it starts at 24 mm and is 10 mm high, so it ends at 34,
    // above the captions at 36.
    heading.wordWrap = true;
    heading.boundsMm.setHeight(10);
    captionRow(head,
               {{"lblVoucherDate", "Voucher Date", 0, 27}, {"lblAcCode", "A/c Code", 28, 20},
                {"lblAcName", "A/c Name", 49, 100}, {"lblAmount", "Amount", 150, 40, true}},
               36);
    ReportGroup& day = layout->addGroup(QStringLiteral("DateGroup"), QStringLiteral("VOUCHER_DATE"));
    day.footer.heightMm = 7;
    label(day.footer, QStringLiteral("lblDayTotal"), QStringLiteral("Total"), 49, 1, 30).font.setBold(true);
    total(day.footer, QStringLiteral("DayAmount"), pipe, "AMOUNT", day.name, 150, 1, 40).font.setBold(true);

    ReportBand& detail = layout->detail;
    detail.heightMm = 5;
    field(detail, QStringLiteral("VoucherDate"), pipe, "VOUCHER_DATE", 0, 0.5, 25).displayFormat = dateFormat;
    field(detail, QStringLiteral("AcCode"), pipe, "AC_CODE", 28, 0.5, 20);
    field(detail, QStringLiteral("AcName"), pipe, "AC_NAME", 49, 0.5, 100);
    amount(detail, QStringLiteral("Amount"), pipe, "AMOUNT", 150, 0.5, 40);

    layout->summary.heightMm = 8;
    label(layout->summary, QStringLiteral("lblTotal"), QStringLiteral("Total"), 49, 1.5, 30).font.setBold(true);
    total(layout->summary, QStringLiteral("TotalAmount"), pipe, "AMOUNT", QString(), 150, 1.5, 40).font.setBold(true);

    layout->pageFooter.heightMm = 8;
    printStamp(layout->pageFooter, a4Width);
    // Has no text of its own; like the heading, it can be filled by its component name.
    label(layout->pageFooter, QStringLiteral("FinYr"), QString(), 75, 1, 50).alignment = Qt::AlignHCenter | Qt::AlignTop;
    return layout;
}
