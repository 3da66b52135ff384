/*
 * Builds voucher report layouts in code, as bands of labels and fields with positions in
 * millimetres. A layout holds no data: each field names a pipeline and a column, and these names
 * must match the ones bound to the report with setPipeline. Page builders start from voucherPage,
 * and repeating rows go into sub-reports that carry a layout of their own. Requests by name pass
 * through builtInLayout, which makes a fresh layout each time; the result is then turned into JSON
 * text or saved as a template file.
 */
#include "accounts/finrpt/FinRptVoucherLayouts.h"

#include "accounts/finrpt/FinRptLayouts.h"
#include "platform/report/Region.h"
#include "platform/report/RtmFormat.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"

#include <QDir>
#include <QJsonDocument>
#include <stdexcept>

using namespace report;
using namespace finrpt;

namespace {

// Right-hand columns are placed to end at this width: 157 + 33, 146 + 44 and 156 + 34 all make
// 190. Changing it means moving those columns as well.
constexpr double pageWidth = 190;
const QString head = QStringLiteral("TranHeadVchLPipeline");

// Gives an amount its right alignment and the DrCrTag mark, and returns the same component so that
// a caller can go on adjusting it.
TextComponent& amountText(TextComponent& text)
{
    text.alignment = Qt::AlignRight | Qt::AlignTop;
    text.tag = DrCrTag;
    return text;
}

// A region holding what was laid out in the band, positioned from the region's corner.
RegionComponent& region(ReportBand& band, const QString& name, const QRectF& boundsMm, ReportBand&& contents)
{
    auto& region = band.add<RegionComponent>(name, boundsMm);
    // The band passed in serves only as a surface to lay components out on. Its components move
    // into the region, so their coordinates count from the region's corner, and the band's other
    // settings, such as its height, are dropped.
    region.components = std::move(contents.components);
    return region;
}

std::unique_ptr<ReportLayout> pjvLinesLayout()
{
    const QString lines = QStringLiteral("PJDetVchPipeline");
    auto layout = newLayout(QStringLiteral("TypeCLines"), lines);
    layout->title.heightMm = 7;
    const struct {
        const char* name;
        const char* caption;
        double left, width;
    } captions[] = {{"CaptionSerial", "#", 0, 8},        {"CaptionAcCode", "A/c Code", 9, 22},
                    {"CaptionAcName", "A/c Name", 32, 60}, {"CaptionNarration", "Narration", 93, 50},
                    {"CaptionDrCr", "Dr/Cr", 144, 12},     {"CaptionAmount", "Amount", 157, 33}};
    // The captions sit in the title and the values in the detail band, so nothing but equal
    // numbers keeps them in line: Narration starts at 93 with width 50 here and in the NarrationD1
    // field below. Change both together.
    for (const auto& c : captions)
        label(layout->title, QLatin1String(c.name), QLatin1String(c.caption), c.left, 1, c.width).font.setBold(true);
    layout->detail.heightMm = 6;
    field(layout->detail, QStringLiteral("PjvLineSerial"), lines, "SERIAL_NO", 0, 0.5, 8);
    field(layout->detail, QStringLiteral("PjvLineAcCode"), lines, "AC_CODE", 9, 0.5, 22);
    field(layout->detail, QStringLiteral("PjvLineAcName"), lines, "acname", 32, 0.5, 60);
    field(layout->detail, QStringLiteral("NarrationD1"), lines, "NARRATION", 93, 0.5, 50);
    field(layout->detail, QStringLiteral("PjvLineDrCr"), lines, "DR_CR", 144, 0.5, 12);
    amountText(field(layout->detail, QStringLiteral("PjvLineAmount"), lines, "FC_AMOUNT", 157, 0.5, 33));
    // Printed with the lines, while the journal is the current row of its pipeline.
    const QString pjHead = QStringLiteral("PJHeadVchPipeline");
    ReportBand& summary = layout->summary;
    summary.heightMm = 18;
    label(summary, QStringLiteral("PjvTotalCaption"), QStringLiteral("Total"), 93, 1, 30).font.setBold(true);
    amountText(field(summary, QStringLiteral("Amount1"), pjHead, "FC_AMOUNT", 157, 1, 33));
    label(summary, QStringLiteral("PjvWordsCaption"), QStringLiteral("Amount in words :"), 0, 8, 35);
    // The words have no text in the layout itself. Wrapping and stretching let a long amount run
    // over several lines instead of being cut at the 154 mm width.
    auto& words = label(summary, QStringLiteral("AmountInWords"), QString(), 36, 8, 154);
    words.wordWrap = true;
    words.stretch = true;
    return layout;
}

std::unique_ptr<ReportLayout> subLinesLayout()
{
    const QString pipe = QStringLiteral("TranDetDVchLPipeline");
    auto layout = newLayout(QStringLiteral("TypeASubLines"), pipe);
    layout->detail.heightMm = 5;
    field(layout->detail, QStringLiteral("SubLineDescription"), pipe, "DESCRIPTION", 0, 0, 40);
    // A quantity is aligned like an amount but is not one, so the mark set by amountText is taken
    // off again.
    amountText(field(layout->detail, QStringLiteral("SubLineQuantity"), pipe, "QUANTITY", 41, 0, 12)).tag = 0;
    field(layout->detail, QStringLiteral("SubLineUnit"), pipe, "UNIT", 54, 0, 10);
    amountText(field(layout->detail, QStringLiteral("SubLineRate"), pipe, "AMOUNT", 65, 0, 14));
    // The last column ends at 80 + 16 = 96, the width voucherSubLines gives the sub-report. A
    // wider column needs a wider sub-report.
    amountText(field(layout->detail, QStringLiteral("SubLineAmount"), pipe, "netamount", 80, 0, 16));
    return layout;
}

std::unique_ptr<ReportLayout> lineAllocationsLayout()
{
    const QString pipe = QStringLiteral("BillAlloVchLPipeline");
    // The set behind this pipeline follows the voucher line set by type, number and serial number,
    // so the rows printed under a line are that line's own allocations.
    auto layout = newLayout(QStringLiteral("TypeALineAllocations"), pipe);
    layout->detail.heightMm = 5;
    label(layout->detail, QStringLiteral("AllocCaption"), QStringLiteral("Against"), 0, 0, 14);
    field(layout->detail, QStringLiteral("AllocTranAbbrev"), pipe, "TRAN_ABBREV", 15, 0, 10);
    field(layout->detail, QStringLiteral("AllocVoucherNo"), pipe, "VOUCHER_NO", 26, 0, 16);
    field(layout->detail, QStringLiteral("AllocVoucherDate"), pipe, "VOUCHER_DATE", 43, 0, 20).displayFormat =
        QStringLiteral("dd/mm/yyyy");
    field(layout->detail, QStringLiteral("AllocRefDocNo"), pipe, "REF_DOC_NO", 64, 0, 22);
    amountText(field(layout->detail, QStringLiteral("AllocAmount"), pipe, "SAMOUNT", 80, 0, 16));
    return layout;
}

} // namespace

namespace finrpt {

void voucherSubLines(ReportBand& lineBand, double top)
{
    // The sub-report starts with height 0, so the line band reserves no space for it in its own
    // measurements. The caller chooses the top, which should lie below the line's own fields.
    auto& subLines = lineBand.add<SubReportComponent>(QStringLiteral("SubLinesSubReport"), QRectF(32, top, 96, 0));
    subLines.layout = subLinesLayout();
}

void voucherLineAllocations(ReportBand& lineBand, double top)
{
    auto& allocations =
        lineBand.add<SubReportComponent>(QStringLiteral("AllocationsSubReport"), QRectF(32, top, 96, 0));
    allocations.layout = lineAllocationsLayout();
}

void discountRegion(ReportBand& totalsBand, double top)
{
    ReportBand contents;
    label(contents, QStringLiteral("DiscountCaption"), QStringLiteral("Discount :"), 0, 0, 40);
    amountText(field(contents, QStringLiteral("DiscountAmount"), head, "DISC_FC_AMOUNT", 40, 0, 40));
    // The region is looked up by this name when the voucher header is traversed, and is shown only
    // if DISC_FC_AMOUNT is above 0. Renaming it would break that link. It spans 110 to 190, flush
    // with the page's right edge.
    region(totalsBand, QStringLiteral("DiscountRegion"), QRectF(110, top, 80, 5), std::move(contents));
}

void voucherFooterRegions(ReportLayout& voucher, double width)
{
    ReportBand& footer = voucher.pageFooter;
    // The regions go below whatever the footer already holds, so set its height and earlier
    // content before calling this. A footer of 8 mm puts them at 8 and grows to 30; a second call
    // would add another pair underneath.
    const double top = footer.heightMm;
    footer.heightMm = top + 22;
    ReportBand more;
    label(more, QStringLiteral("ContinuedCaption"), QStringLiteral("Continued..."), 0, 0, width).alignment =
        Qt::AlignRight | Qt::AlignTop;
    // TdmFinRpt::placeFooterRegions finds both footer regions by name and sets the same page
    // scopes again, so names and scopes must stay in step with it.
    region(footer, QStringLiteral("FooterRegion"), QRectF(0, top, width, 6), std::move(more)).printOn =
        PageScope::NotLastPage;

    ReportBand last;
    const QString signatory = QStringLiteral("SignatoriesPipeline");
    label(last, QStringLiteral("PreparedByCaption"), QStringLiteral("Prepared By"), 0, 13, 50);
    field(last, QStringLiteral("PreparedBy"), signatory, "USERNAME", 0, 8, 50);
    label(last, QStringLiteral("CheckedByCaption"), QStringLiteral("Checked By"), 70, 13, 50);
    field(last, QStringLiteral("ForCompany"), QStringLiteral("CompPipeline"), "COMPANY_NAME", width - 70, 2, 70)
        .alignment = Qt::AlignRight | Qt::AlignTop;
    label(last, QStringLiteral("SignatoryCaption"), QStringLiteral("Authorised Signatory"), width - 70, 13, 70)
        .alignment = Qt::AlignRight | Qt::AlignTop;
    field(last, QStringLiteral("BranchName"), QStringLiteral("BranchPipeline"), "BRANCH_NAME", 70, 2, 50);
    // This region shares its top with the "Continued..." one: a page is either the last or not, so
    // the two don't print together. Its 20 mm fit in the 22 added above.
    region(footer, QStringLiteral("FooterRegionLastPage"), QRectF(0, top, width, 20), std::move(last)).printOn =
        PageScope::LastPage;
}

std::unique_ptr<ReportLayout> newLayout(const QString& name, const QString& pipeline)
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = name;
    layout->pipeline = pipeline;
    return layout;
}

std::unique_ptr<ReportLayout> voucherPage(const QString& name, const QString& pipeline, const QString& prefix)
{
    auto layout = newLayout(name, pipeline);
    layout->title.heightMm = 30;
    companyHeader(layout->title, pageWidth);
    ReportBand& detail = layout->detail;
    detail.heightMm = 26;
    // The prefix keeps component names distinct between layouts: "Pjv" gives PjvNoCaption, PjvNo,
    // PjvDateCaption and PjvDate. The caller fills the rest of the detail band, from about 7 mm
    // down to its height of 26.
    label(detail, prefix + QStringLiteral("NoCaption"), QStringLiteral("Voucher No :"), 0, 1, 25);
    field(detail, prefix + QStringLiteral("No"), pipeline, "VOUCHER_NO", 26, 1, 40);
    label(detail, prefix + QStringLiteral("DateCaption"), QStringLiteral("Date :"), 130, 1, 15);
    field(detail, prefix + QStringLiteral("Date"), pipeline, "VOUCHER_DATE", 146, 1, 44).displayFormat =
        QStringLiteral("dd/mm/yyyy");
    return layout;
}

} // namespace finrpt

std::unique_ptr<ReportLayout> VoucherLayoutTypeC()
{
    const QString pjHead = QStringLiteral("PJHeadVchPipeline");
    auto layout = voucherPage(QStringLiteral("TypeC"), pjHead, QStringLiteral("Pjv"));
    ReportBand& detail = layout->detail;
    label(detail, QStringLiteral("PjvCurrencyCaption"), QStringLiteral("Currency :"), 0, 7, 25);
    field(detail, QStringLiteral("PjvCurrency"), pjHead, "CURRENCY_CODE", 26, 7, 30);
    label(detail, QStringLiteral("PjvRemainingCaption"), QStringLiteral("Remaining :"), 130, 7, 25);
    field(detail, QStringLiteral("PjvRemaining"), pjHead, "REMAINING", 156, 7, 34);
    field(detail, QStringLiteral("NarrationH1"), pjHead, "NARRATION", 0, 13, pageWidth);
    // The lines have their own pipeline, so they print through a sub-report inside the journal's
    // detail band. It starts at 20, below the narration at 13, and its 5 mm end at 25, within the
    // band's 26.
    detail.add<SubReportComponent>(QStringLiteral("PjvLinesSubReport"), QRectF(0, 20, pageWidth, 5)).layout =
        pjvLinesLayout();

    layout->pageFooter.heightMm = 8;
    printStamp(layout->pageFooter, pageWidth);
    return layout;
}

QStringList BuiltInVoucherLayoutNames()
{
    return {QStringLiteral("TypeA"), QStringLiteral("TypeB"), QStringLiteral("TypeC")};
}

QString BuiltInVoucherLayoutOfType(int tranCode)
{
    if (tranCode == 8 || tranCode == 9)
        return QStringLiteral("TypeB");
    if (tranCode == 6)
        return QStringLiteral("TypeC");
    // Unlisted codes fall through to here, so the result is never empty and is a name that
    // builtInLayout accepts.
    return QStringLiteral("TypeA");
}

namespace {

std::unique_ptr<ReportLayout> builtInLayout(const QString& name)
{
    QString base = name;
    // The suffix is dropped before comparing, in either case: "typec.RTM" loses four characters
    // and "typec" then matches TypeC. Another name gives null, which both callers must check
    // before using the layout.
    if (base.endsWith(QLatin1String(".rtm"), Qt::CaseInsensitive))
        base.chop(4);
    if (base.compare(QLatin1String("TypeA"), Qt::CaseInsensitive) == 0)
        return VoucherLayoutTypeA();
    if (base.compare(QLatin1String("TypeB"), Qt::CaseInsensitive) == 0)
        return VoucherLayoutTypeB();
    if (base.compare(QLatin1String("TypeC"), Qt::CaseInsensitive) == 0)
        return VoucherLayoutTypeC();
    return nullptr;
}

} // namespace

QByteArray BuiltInVoucherLayoutRtm(const QString& name)
{
    const std::unique_ptr<ReportLayout> layout = builtInLayout(name);
    if (!layout)
        return {};
    const QJsonObject root{{"format", "zentu-rtm"}, {"version", kRtmVersion}, {"layout", layoutToJson(*layout)}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QString SaveBuiltInVoucherLayout(const QString& name, const QString& folder)
{
    const std::unique_ptr<ReportLayout> layout = builtInLayout(name);
    if (!layout)
        throw std::invalid_argument(("no built-in voucher layout " + name).toStdString());
    // The file is named after the layout and not after the argument, so asking for "typec.rtm"
    // writes "TypeC.rtm" without doubling the suffix.
    const QString path = QDir(folder).filePath(layout->name + QStringLiteral(".rtm"));
    saveTemplate(*layout, path);
    return path;
}
