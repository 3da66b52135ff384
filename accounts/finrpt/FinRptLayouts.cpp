/*
 * Builds the page layouts of vouchers, of the salesman commission report and of a ledger, without
 * reading any data itself. Small helpers add one component to a band and return a reference to it,
 * so that a builder can go on to set its font, alignment or format while the band keeps ownership.
 * Components are tied to data only by the names of a pipeline and a column, and labels created
 * without text are meant to be found by name and filled later. These names must therefore agree
 * with the code that connects and prints the report. Positions are in millimetres, and each
 * finished layout passes to the caller.
 */
#include "accounts/finrpt/FinRptLayouts.h"

#include "accounts/finrpt/FinRptVoucherLayouts.h"
#include "platform/report/CodeComponents.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"

using namespace report;

namespace finrpt {

// Every label is 5 mm high, so rows set 6 mm apart do not touch. The returned reference points to
// the component held by the band and is valid only as long as the band keeps it.
LabelComponent& label(ReportBand& band, const QString& name, const QString& caption, double left, double top,
                      double width)
{
    auto& component = band.add<LabelComponent>(name, QRectF(left, top, width, 5));
    component.text = caption;
    return component;
}

// Nothing checks the pipeline or column name here, so a misspelt one does not show up while the
// layout is built. Dates and amounts get their format or alignment from the caller afterwards.
DBTextComponent& field(ReportBand& band, const QString& name, const QString& pipeline, const char* column,
                       double left, double top, double width)
{
    auto& component = band.add<DBTextComponent>(name, QRectF(left, top, width, 5));
    component.data = {pipeline, QLatin1String(column)};
    return component;
}

// The group name decides how far the sum runs. An empty one sums over the whole report, while a
// name such as "SalesmanGroup" starts again from zero with each group. The name must be that of a
// group in the same layout.
VariableComponent& total(ReportBand& band, const QString& name, const QString& pipeline, const char* column,
                         const QString& group, double left, double top, double width)
{
    auto& component = band.add<VariableComponent>(name, QRectF(left, top, width, 5));
    component.data = {pipeline, QLatin1String(column)};
    component.aggregate = Aggregate::Sum;
    component.reset = group.isEmpty() ? ResetScope::Report : ResetScope::Group;
    component.resetGroup = group;
    component.alignment = Qt::AlignRight | Qt::AlignTop;
    // The same tag that rightAligned puts on single amounts, so a column and its total can be
    // formatted alike.
    component.tag = DrCrTag;
    return component;
}

// Takes up 28 mm, as the heading starts at 23 and is 5 high; the callers' bands are 30, 38 and 44
// mm. What they add themselves has to start below that.
void companyHeader(ReportBand& band, double width)
{
    // Created empty like the address, heading and year labels below: the layout fixes the place
    // and the name, not the text.
    auto& company = label(band, QStringLiteral("CompanyName"), QString(), 0, 0, width);
    company.font.setPointSize(13);
    company.font.setBold(true);
    company.alignment = Qt::AlignHCenter | Qt::AlignTop;
    // The three address lines start at 7, 12 and 17 mm, close under one another and clear of the
    // heading at 23.
    for (int i = 1; i <= 3; ++i)
        label(band, QStringLiteral("Address%1").arg(i), QString(), 0, 2 + 5.0 * i, width).alignment =
            Qt::AlignHCenter | Qt::AlignTop;
    auto& heading = label(band, QStringLiteral("Heading"), QString(), 0, 23, width);
    heading.font.setBold(true);
    heading.font.setPointSize(11);
    heading.alignment = Qt::AlignHCenter | Qt::AlignTop;
    // Lies over the right end of the company name's row, so a very long name can run into it.
    label(band, QStringLiteral("FinYr"), QString(), width - 40, 0, 40).alignment = Qt::AlignRight | Qt::AlignTop;
}

// Needs a band of at least 6 mm, since both parts start at 1 and are 5 high; the page footers here
// have 8.
void printStamp(ReportBand& band, double width)
{
    auto& printDate = band.add<SystemVariableComponent>(QStringLiteral("PrintDate"), QRectF(0, 1, 60, 5));
    printDate.value = SystemValue::PrintDateTime;
    printDate.displayFormat = QStringLiteral("dd/mm/yyyy hh:nn");
    auto& pageNo = band.add<SystemVariableComponent>(QStringLiteral("PageNo"), QRectF(width - 50, 1, 50, 5));
    pageNo.value = SystemValue::PageNoOfCount;
    // The two placeholders stand for the page and the page count, in that order.
    pageNo.displayFormat = QStringLiteral("Page %1 of %2");
    pageNo.alignment = Qt::AlignRight | Qt::AlignTop;
}

} // namespace finrpt

using namespace finrpt;

namespace {

// These two names link the voucher layouts to their data: one row per voucher in the first, its
// lines in the second. The report must register its pipelines under exactly these names.
const QString head = QStringLiteral("TranHeadVchLPipeline");
const QString lines = QStringLiteral("TranDetVchLPipeline");
// All positions in the 190 mm layouts are worked out by hand against this width. Changing it moves
// the header and footer but not the columns, which carry fixed numbers.
constexpr double pageWidth = 190;

// Gives a single amount the same alignment and tag as total(), so the figures stand exactly above
// their sum.
void rightAligned(TextComponent& text)
{
    text.alignment = Qt::AlignRight | Qt::AlignTop;
    text.tag = DrCrTag;
}

// The voucher's totals below its lines: printed with the lines, while the voucher is the
// current row of its pipeline.
void voucherTotals(ReportBand& summary)
{
    // Replaces the 7 mm set by voucherLinesLayout, because the QR code alone reaches down to 74
    // mm.
    summary.heightMm = 78;
    label(summary, QStringLiteral("NetCaption"), QStringLiteral("Net Amount :"), 110, 9, 40).font.setBold(true);
    // These fields read the voucher head although the band belongs to the lines layout. That works
    // only while the head pipeline still stands on the voucher being printed.
    rightAligned(field(summary, QStringLiteral("Amount1"), head, "netamount", 150, 9, 40));
    label(summary, QStringLiteral("TaxCaption"), QStringLiteral("Tax Amount :"), 110, 15, 40);
    rightAligned(field(summary, QStringLiteral("Amount2"), head, "TAX_AMOUNT", 150, 15, 40));
    label(summary, QStringLiteral("WordsCaption"), QStringLiteral("Amount in words :"), 0, 21, 35);
    // A memo instead of a plain field, as an amount in words can need more than one line; 10 mm
    // leaves room for two.
    auto& words = summary.add<MemoComponent>(QStringLiteral("AmountInWords"), QRectF(36, 21, 154, 10));
    words.data = {head, QStringLiteral("numtowords")};
    label(summary, QStringLiteral("AgainstCaption"), QStringLiteral("Against :"), 0, 33, 35);
    // Stays blank until its text is set by name, while its caption is printed in any case.
    label(summary, QStringLiteral("AgainstVoucher"), QString(), 36, 33, 154);
    summary.add<MemoComponent>(QStringLiteral("AddlNarr"), QRectF(0, 39, pageWidth, 5)).data = {
        head, QStringLiteral("ADDL_NARRATION")};
    auto& qr = summary.add<QRCodeComponent>(QStringLiteral("QRCode"), QRectF(0, 46, 28, 28));
    qr.data = {head, QStringLiteral("qrcode_details")};
    // Hidden from the start, so the mark appears only when other code makes it visible for a
    // posted voucher.
    label(summary, QStringLiteral("PostedImage"), QStringLiteral("POSTED"), 150, 46, 40).visible = false;
    discountRegion(summary, 60);
}

// Prints the lines of one voucher as a nested report: captions, one detail band per line, then the
// totals. VoucherLayoutTypeA places it inside its own detail band.
std::unique_ptr<ReportLayout> voucherLinesLayout()
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = QStringLiteral("TypeALines");
    layout->pipeline = lines;
    layout->title.heightMm = 7;
    const struct {
        const char* caption;
        double left, width;
    } captions[] = {{"#", 0, 8}, {"A/c Code", 9, 22}, {"A/c Name", 32, 60}, {"Narration", 93, 55},
                    {"Debit", 130, 28}, {"Credit", 160, 30}};
    for (const auto& c : captions) {
        // The name is made from the caption without its slash, so "A/c Code" becomes "CaptionAc
        // Code", with the space kept. Rewording a caption therefore also renames the component.
        auto& caption = label(layout->title, QStringLiteral("Caption") + QString::fromLatin1(c.caption).remove(u'/'),
                              QLatin1String(c.caption), c.left, 1, c.width);
        caption.font.setBold(true);
    }
    layout->detail.heightMm = 6;
    field(layout->detail, QStringLiteral("LineSno"), lines, "SNO", 0, 0.5, 8);
    field(layout->detail, QStringLiteral("LineAcCode"), lines, "AC_CODE", 9, 0.5, 22);
    field(layout->detail, QStringLiteral("LineAcName"), lines, "AC_NAME", 32, 0.5, 60);
    // Only 36 mm wide, so the text ends at 129, just before the debit column at 130.
    field(layout->detail, QStringLiteral("NarrationD1"), lines, "NARRATION", 93, 0.5, 36);
    rightAligned(field(layout->detail, QStringLiteral("LineDebit"), lines, "DEBITAMOUNT", 130, 0.5, 28));
    rightAligned(field(layout->detail, QStringLiteral("LineCredit"), lines, "CREDITAMOUNT", 160, 0.5, 30));
    voucherSubLines(layout->detail, 6);
    voucherLineAllocations(layout->detail, 6.1);
    layout->summary.heightMm = 7;
    label(layout->summary, QStringLiteral("LinesTotalCaption"), QStringLiteral("Total"), 93, 1, 30).font.setBold(true);
    // The empty group name makes these sums run over the whole nested report; this layout has no
    // groups.
    total(layout->summary, QStringLiteral("LinesDebitTotal"), lines, "DEBITAMOUNT", {}, 130, 1, 28);
    total(layout->summary, QStringLiteral("LinesCreditTotal"), lines, "CREDITAMOUNT", {}, 160, 1, 30);
    // Has to follow the height set above, since it enlarges the same band. Its own rows start at 9
    // mm, below the column totals at 1.
    voucherTotals(layout->summary);
    return layout;
}

} // namespace

// Each row of the head pipeline is one voucher and prints one detail band, with the lines nested
// in it. The company header is in the title band, not in a page header.
std::unique_ptr<ReportLayout> VoucherLayoutTypeA()
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = QStringLiteral("TypeA");
    layout->pipeline = head;

    layout->title.heightMm = 30;
    companyHeader(layout->title, pageWidth);

    ReportBand& detail = layout->detail;
    detail.heightMm = 40;
    // The cancelled and duplicate marks are data columns and not fixed labels, so the content of
    // the voucher's row decides what is printed.
    auto& cancelled = field(detail, QStringLiteral("IsCancelled"), head, "IsCancelled", 0, 0, 60);
    cancelled.font.setBold(true);
    auto& duplicate = field(detail, QStringLiteral("PrintStatus"), head, "PrintStatus", 130, 0, 60);
    duplicate.font.setBold(true);
    duplicate.alignment = Qt::AlignRight | Qt::AlignTop;
    label(detail, QStringLiteral("VoucherNoCaption"), QStringLiteral("Voucher No :"), 0, 7, 25);
    field(detail, QStringLiteral("VoucherNo"), head, "VOUCHER_NO", 26, 7, 40);
    label(detail, QStringLiteral("VoucherDateCaption"), QStringLiteral("Date :"), 130, 7, 15);
    field(detail, QStringLiteral("VoucherDate"), head, "VOUCHER_DATE", 146, 7, 44).displayFormat =
        QStringLiteral("dd/mm/yyyy");
    label(detail, QStringLiteral("AccountCaption"), QStringLiteral("Account :"), 0, 13, 25);
    field(detail, QStringLiteral("AccountName"), head, "AccountName", 26, 13, 100);
    label(detail, QStringLiteral("RefCaption"), QStringLiteral("Ref. # :"), 130, 13, 15);
    field(detail, QStringLiteral("RefDocNo"), head, "REF_DOC_NO", 146, 13, 44);
    label(detail, QStringLiteral("CurrencyCaption"), QStringLiteral("Currency :"), 0, 19, 25);
    field(detail, QStringLiteral("CurrencyCode"), head, "CURRENCY_CODE", 26, 19, 30);
    field(detail, QStringLiteral("NarrationH1"), head, "NARRATION", 0, 25, pageWidth);
    field(detail, QStringLiteral("NarrationH2"), head, "NARRATION2", 0, 30, pageWidth);
    // Placed last, at 35 mm, below the second narration at 30, so the lines follow all the head
    // fields. The totals belong to the nested layout's summary and thus come after the last line,
    // however many there are.
    auto& linesReport = detail.add<SubReportComponent>(QStringLiteral("LinesSubReport"), QRectF(0, 35, pageWidth, 5));
    linesReport.layout = voucherLinesLayout();

    layout->pageFooter.heightMm = 8;
    printStamp(layout->pageFooter, pageWidth);
    voucherFooterRegions(*layout, pageWidth);
    return layout;
}

// One detail row per bill, grouped by salesman. The headings are in the page header, so they are
// repeated when a salesman's bills run on to another page.
std::unique_ptr<ReportLayout> SManCommLayout()
{
    const QString pipe = QStringLiteral("SManCommPipeline");
    auto layout = std::make_unique<ReportLayout>();
    layout->name = QStringLiteral("SManCommReport");
    layout->pipeline = pipe;
    layout->pageHeader.heightMm = 38;
    companyHeader(layout->pageHeader, pageWidth);
    const struct {
        const char* caption;
        double left, width;
    } captions[] = {{"Vch #", 0, 20}, {"Date", 21, 22}, {"Ref. #", 44, 25}, {"Party", 70, 60},
                    {"Bill Amount", 131, 30}, {"Commission", 162, 28}};
    int i = 0;
    for (const auto& c : captions) {
        // Numbered from 1 because the counter is raised before use: "Vch #" is CommCaption1 and
        // "Commission" is CommCaption6.
        auto& caption = label(layout->pageHeader, QStringLiteral("CommCaption%1").arg(++i), QLatin1String(c.caption),
                              c.left, 31, c.width);
        caption.font.setBold(true);
        // Picks the two amount columns, at 131 and 162, so their captions are aligned like the
        // figures below them.
        if (c.left > 130)
            caption.alignment = Qt::AlignRight | Qt::AlignTop;
    }
    // A group ends when the code changes from one row to the next, so the rows must arrive sorted
    // by salesman; commissionSelect sees to that. Unsorted rows would print the same salesman
    // several times with partial totals.
    ReportGroup& group = layout->addGroup(QStringLiteral("SalesmanGroup"), QStringLiteral("SALESMAN_CODE"));
    group.header.heightMm = 7;
    field(group.header, QStringLiteral("SalesmanCode"), pipe, "SALESMAN_CODE", 0, 1, 20).font.setBold(true);
    field(group.header, QStringLiteral("SalesmanName"), pipe, "SALESMAN_NAME", 21, 1, 100).font.setBold(true);
    // GenerateSManCommissionReport writes the percentage into this label by its name, so both
    // places must be renamed together.
    label(group.header, QStringLiteral("CommPercLabel"), QString(), 131, 1, 59).alignment = Qt::AlignRight | Qt::AlignTop;
    group.footer.heightMm = 7;
    label(group.footer, QStringLiteral("CommTotalCaption"), QStringLiteral("TOTAL"), 70, 1, 60).font.setBold(true);
    // Passing the group's name restarts both sums for each salesman. Bills with a net of 800 and
    // 200 and commissions of 40 and 10 end in a footer of 1000 and 50.
    total(group.footer, QStringLiteral("Amount3"), pipe, "netamount", group.name, 131, 1, 30);
    total(group.footer, QStringLiteral("Amount4"), pipe, "commamount", group.name, 162, 1, 28);
    layout->detail.heightMm = 6;
    field(layout->detail, QStringLiteral("CommVoucherNo"), pipe, "VOUCHER_NO", 0, 0.5, 20);
    field(layout->detail, QStringLiteral("CommVoucherDate"), pipe, "VOUCHER_DATE", 21, 0.5, 22).displayFormat =
        QStringLiteral("dd/mm/yyyy");
    field(layout->detail, QStringLiteral("CommRefDocNo"), pipe, "REF_DOC_NO", 44, 0.5, 25);
    field(layout->detail, QStringLiteral("CommParty"), pipe, "AC_NAME", 70, 0.5, 60);
    // The names of all four figures begin with "Amount", the text that
    // GenerateSManCommissionReport gives to SetReportDecimalFormats. A figure named otherwise
    // could miss the base currency's decimals.
    rightAligned(field(layout->detail, QStringLiteral("Amount1"), pipe, "netamount", 131, 0.5, 30));
    rightAligned(field(layout->detail, QStringLiteral("Amount2"), pipe, "commamount", 162, 0.5, 28));
    layout->pageFooter.heightMm = 8;
    printStamp(layout->pageFooter, pageWidth);
    return layout;
}

// Lists ledger entries by account on a landscape page. The rows come from one pipeline and the
// current period figures in the group footer from a second, so both have to be connected before
// printing.
std::unique_ptr<ReportLayout> LedgerLayout1()
{
    const QString pipe = QStringLiteral("LedgMasPipeline");
    const QString summ = QStringLiteral("LedgSummPipeline");
    auto layout = std::make_unique<ReportLayout>();
    layout->name = QStringLiteral("LedgerReport1");
    layout->pipeline = pipe;
    layout->page.orientation = QPageLayout::Landscape;
    // A local width that replaces pageWidth for this page; the last column starts at 253 and is 24
    // wide, which ends exactly at 277.
    constexpr double width = 277;
    layout->pageHeader.heightMm = 44;
    companyHeader(layout->pageHeader, width);
    label(layout->pageHeader, QStringLiteral("FromToLabel"), QString(), 0, 30, width).alignment =
        Qt::AlignHCenter | Qt::AlignTop;
    const struct {
        const char* name;
        const char* caption;
        double left, width;
    } columns[] = {{"DateCaption", "Date", 0, 20},        {"VoucherCaption", "Voucher#", 21, 26},
                   {"RefCaption", "Ref. #", 48, 22},      {"RefDateCaption", "Ref. Date", 71, 20},
                   {"NarrationCaption", "Narration", 92, 100}, {"DeptCaption", "Dept", 193, 14},
                   {"JobCaption", "Job", 208, 18},        {"DebitCaption", "Debit", 227, 24},
                   {"CreditCaption", "Credit", 253, 24}};
    for (const auto& c : columns) {
        auto& caption = label(layout->pageHeader, QLatin1String(c.name), QLatin1String(c.caption), c.left, 38, c.width);
        caption.font.setBold(true);
        // From 227 on stand Debit and Credit, whose captions follow the right alignment of their
        // amounts.
        if (c.left >= 227)
            caption.alignment = Qt::AlignRight | Qt::AlignTop;
    }
    // Relies on the rows of one account being adjacent, as the totals below restart whenever the
    // code changes.
    ReportGroup& group = layout->addGroup(QStringLiteral("AcCodeGroup"), QStringLiteral("Ac_Code"));
    group.header.heightMm = 7;
    field(group.header, QStringLiteral("GroupAcCode"), pipe, "Ac_Code", 0, 1, 25).font.setBold(true);
    field(group.header, QStringLiteral("GroupAcName"), pipe, "Ac_Name", 26, 1, 150).font.setBold(true);
    group.footer.heightMm = 14;
    label(group.footer, QStringLiteral("CurrDrCaption"), QStringLiteral("Current Period Debit:"), 92, 1, 40);
    // The two period figures are read ready-made from the summary pipeline. The totals at 227 and
    // 253 are added up from the rows printed in the group.
    rightAligned(field(group.footer, QStringLiteral("CurrDr"), summ, "CurrDr", 133, 1, 30));
    label(group.footer, QStringLiteral("CurrCrCaption"), QStringLiteral("Current Period Credit:"), 92, 7, 40);
    rightAligned(field(group.footer, QStringLiteral("CurrCr"), summ, "CurrCr", 133, 7, 30));
    total(group.footer, QStringLiteral("DebitTotal"), pipe, "Debit", group.name, 227, 1, 24).font.setBold(true);
    total(group.footer, QStringLiteral("CreditTotal"), pipe, "Credit", group.name, 253, 1, 24).font.setBold(true);

    ReportBand& detail = layout->detail;
    detail.heightMm = 6;
    field(detail, QStringLiteral("TranAbbrev"), pipe, "Tran_Abbrev", 21, 0.5, 8);
    field(detail, QStringLiteral("VoucherNo"), pipe, "Voucher_No", 30, 0.5, 17);
    field(detail, QStringLiteral("VoucherDate"), pipe, "Voucher_Date", 0, 0.5, 20).displayFormat =
        QStringLiteral("dd/mm/yyyy");
    field(detail, QStringLiteral("RefDocNo"), pipe, "Ref_Doc_No", 48, 0.5, 22);
    field(detail, QStringLiteral("RefDocDate"), pipe, "Ref_Doc_Date", 71, 0.5, 20).displayFormat =
        QStringLiteral("dd/mm/yyyy");
    // The description is a memo so that long text has a component made for several lines; its
    // place and width match the Narration caption.
    auto& desc = detail.add<MemoComponent>(QStringLiteral("LedgerDesc"), QRectF(92, 0.5, 100, 5));
    desc.data = {pipe, QStringLiteral("desc")};
    field(detail, QStringLiteral("DeptCode"), pipe, "DeptCode", 193, 0.5, 14);
    field(detail, QStringLiteral("JobNo"), pipe, "Job_No", 208, 0.5, 18);
    rightAligned(field(detail, QStringLiteral("Debit"), pipe, "Debit", 227, 0.5, 24));
    rightAligned(field(detail, QStringLiteral("Credit"), pipe, "Credit", 253, 0.5, 24));
    label(detail, QStringLiteral("DrCrLabel"), QString(), 0, 0.5, 6);

    layout->pageFooter.heightMm = 8;
    printStamp(layout->pageFooter, width);
    // A second label of this name, besides the one companyHeader puts in the page header; a lookup
    // by name has to reckon with both.
    label(layout->pageFooter, QStringLiteral("FinYr"), QString(), 100, 1, 60);
    return layout;
}

// The cheque list is built first as a layout of its own and then nested in the voucher page, which
// takes ownership of it.
std::unique_ptr<ReportLayout> VoucherLayoutTypeB()
{
    const QString pdcHead = QStringLiteral("PDCHeadPipeline");
    const QString pdcLines = QStringLiteral("PDCDetPipeline");
    auto cheques = std::make_unique<ReportLayout>();
    cheques->name = QStringLiteral("TypeBCheques");
    cheques->pipeline = pdcLines;
    cheques->title.heightMm = 7;
    const struct {
        const char* caption;
        double left, width;
    } captions[] = {{"Cheque No", 0, 25}, {"Cheque Date", 26, 25}, {"Bank", 52, 35}, {"A/c Name", 88, 70},
                    {"Amount", 160, 30}};
    int i = 0;
    for (const auto& c : captions)
        label(cheques->title, QStringLiteral("ChequeCaption%1").arg(++i), QLatin1String(c.caption), c.left, 1, c.width)
            .font.setBold(true);
    cheques->detail.heightMm = 6;
    // Left edges and widths repeat those of the caption table above, so a column must be moved in
    // both places.
    field(cheques->detail, QStringLiteral("ChequeNo"), pdcLines, "CHEQUE_NO", 0, 0.5, 25);
    field(cheques->detail, QStringLiteral("ChequeDate"), pdcLines, "CHEQUE_DATE", 26, 0.5, 25).displayFormat =
        QStringLiteral("dd/mm/yyyy");
    field(cheques->detail, QStringLiteral("ChequeBank"), pdcLines, "BANK", 52, 0.5, 35);
    field(cheques->detail, QStringLiteral("ChequeAcName"), pdcLines, "AC_NAME", 88, 0.5, 70);
    rightAligned(field(cheques->detail, QStringLiteral("ChequeAmount"), pdcLines, "FC_AMOUNT", 160, 0.5, 30));
    cheques->summary.heightMm = 20;
    label(cheques->summary, QStringLiteral("ChequesTotalCaption"), QStringLiteral("Total"), 88, 1, 30).font.setBold(true);
    // The total is the amount stored in the voucher head, not a sum of the cheques listed above
    // it.
    rightAligned(field(cheques->summary, QStringLiteral("Amount1"), pdcHead, "FC_AMOUNT", 160, 1, 30));
    label(cheques->summary, QStringLiteral("ChequeWordsCaption"), QStringLiteral("Amount in words :"), 0, 8, 35);
    cheques->summary.add<MemoComponent>(QStringLiteral("ChequeWords"), QRectF(36, 8, 154, 10)).data = {
        pdcHead, QStringLiteral("numtowords")};

    // The page itself comes from voucherPage; this function adds only the account, the narration
    // and the cheques, starting at 7 mm.
    auto layout = voucherPage(QStringLiteral("TypeB"), pdcHead, QStringLiteral("Pdc"));
    ReportBand& detail = layout->detail;
    label(detail, QStringLiteral("PdcAccountCaption"), QStringLiteral("Account :"), 0, 7, 25);
    field(detail, QStringLiteral("PdcAccount"), pdcHead, "AC_NAME", 26, 7, 100);
    field(detail, QStringLiteral("NarrationH1"), pdcHead, "NARRATION", 0, 13, pageWidth);
    // The cheque layout is moved here, so it must be complete by now; the local pointer is empty
    // afterwards.
    detail.add<SubReportComponent>(QStringLiteral("ChequesSubReport"), QRectF(0, 20, pageWidth, 5)).layout =
        std::move(cheques);
    layout->pageFooter.heightMm = 8;
    printStamp(layout->pageFooter, pageWidth);
    return layout;
}
