/*
 * Builds the three printed registers from lists of columns. One list drives both the captions in
 * the page header and the fields below them, so headings and values share positions as long as
 * both start at the same left edge and use the same gap. Receipts and credit notes print one row
 * per ledger line through lineRegister, while invoices put the voucher's own data in a group
 * header with its lines beneath. RegisterLayoutFor picks among them by voucher type. The layouts
 * hold no data: their fields name columns of the register rows, read through the pipeline at print
 * time.
 */
#include "accounts/statements/RegisterLayouts.h"

#include "accounts/finrpt/FinRptLayouts.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/TextComponents.h"

#include <vector>

using namespace report;
using finrpt::field;
using finrpt::label;

namespace {

// The heading, period label and print stamp span this width, and a column list has to fit in it
// with its gaps. The receipt register's eighteen columns take 264 plus 17 gaps of 0.7, which is
// 275.9, so little room is left for widening one.
constexpr double landscapeWidth = 277;
// Eighteen columns across a landscape page: small type, narrow gaps.
constexpr int fontSize = 7;
constexpr double gap = 0.7;

// One printed column. The field has to be a name that BuildRegister defines; amount aligns both
// caption and value to the right, and a null format leaves the field's display format untouched.
struct Column {
    const char* caption;
    const char* field;
    double width;
    bool amount = false;
    const char* format = nullptr;
};

// The heading, the period label, the logo and the column captions over the page; the print
// stamp at its foot.
std::unique_ptr<ReportLayout> registerPage(const QString& name, const std::vector<Column>& captions, double captionTop)
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = name;
    layout->pipeline = RegisterPipeline;
    layout->page.orientation = QPageLayout::Landscape;
    layout->pageHeader.heightMm = captionTop + 7;
    finrpt::companyHeader(layout->pageHeader, landscapeWidth);
    layout->pageHeader.add<ImageComponent>(QStringLiteral("CompanyLogo"), QRectF(0, 0, 30, 20));
    // Created blank: the form finds it by this name before printing and writes the date range into
    // it, so the name must match on both sides.
    label(layout->pageHeader, QStringLiteral("lblJDesc2"), QString(), 0, 29, landscapeWidth).alignment =
        Qt::AlignHCenter | Qt::AlignTop;
    double left = 0;
    int i = 0;
    for (const Column& c : captions) {
        auto& caption = label(layout->pageHeader, QStringLiteral("Caption%1").arg(++i), QLatin1String(c.caption), left,
                              captionTop, c.width);
        caption.font.setBold(true);
        caption.font.setPointSize(fontSize);
        if (c.amount)
            caption.alignment = Qt::AlignRight | Qt::AlignTop;
        left += c.width + gap;
    }
    layout->pageFooter.heightMm = 8;
    finrpt::printStamp(layout->pageFooter, landscapeWidth);
    return layout;
}

// The prefix and a running number name the components (Line1, Line2 and so on), which keeps the
// names of two bands in one layout apart.
void addFields(ReportBand& band, const QString& prefix, const std::vector<Column>& columns, double left, double top)
{
    int i = 0;
    for (const Column& c : columns) {
        auto& text = field(band, prefix + QString::number(++i), RegisterPipeline, c.field, left, top, c.width);
        text.font.setPointSize(fontSize);
        if (c.amount) {
            text.alignment = Qt::AlignRight | Qt::AlignTop;
            text.tag = finrpt::DrCrTag;
        }
        if (c.format)
            text.displayFormat = QLatin1String(c.format);
        left += c.width + gap;
    }
}

// Columns print in the order they are added, because each one's left edge follows from the widths
// before it.
std::unique_ptr<ReportLayout> lineRegister(const QString& name, bool cheques)
{
    std::vector<Column> columns{{"Vch. No.", "VOUCHER_NO", 10}, {"Date", "VOUCHER_DATE", 14, false, "dd/mm/yyyy"},
                                {"A/c Code", "AC_CODE", 13},    {"A/c Name", "AC_NAME", 30},
                                {"Amount", "AMOUNT", 17, true}};
    if (cheques)
        columns.insert(columns.end(), {{"Bank", "BANK", 10}, {"Chq. No.", "CHEQUE_NO", 12},
                                       {"Chq. Dt.", "CHEQUE_DATE", 14, false, "dd/mm/yyyy"}});
    // Without cheques the narration takes over the space of the three missing columns: 10 + 12 +
    // 14 plus three gaps is 38.1, and 25 + 38 gives 63. The total width stays nearly the same,
    // 275.8 against 275.9.
    columns.push_back({"Narration", "NARRATION", cheques ? 25.0 : 63.0});
    // The first three documents settled.
    columns.insert(columns.end(), {{"Inv# 1", "INV01", 9}, {"Amt", "AMT01", 15, true}, {"Inv# 2", "INV02", 9},
                                   {"Amt", "AMT02", 15, true}, {"Inv# 3", "INV03", 9}, {"Amt", "AMT03", 15, true}});
    columns.insert(columns.end(), {{"Created by", "USER_ID", 13}, {"Modified by", "LASTUSER", 13}});
    columns.push_back({"Modified on", "TRAN_DATE", 21, false, "dd/mm/yyyy hh:nn"});
    auto layout = registerPage(name, columns, 36);
    layout->detail.heightMm = 6;
    addFields(layout->detail, QStringLiteral("Line"), columns, 0, 0.5);
    return layout;
}

} // namespace

std::unique_ptr<ReportLayout> ReceiptRegisterLayout()
{
    return lineRegister(QStringLiteral("ReceiptRegister"), true);
}

std::unique_ptr<ReportLayout> CreditNoteRegisterLayout()
{
    return lineRegister(QStringLiteral("CreditNoteRegister"), false);
}

std::unique_ptr<ReportLayout> InvoiceRegisterLayout()
{
    const std::vector<Column> header{{"Vch. No.", "VOUCHER_NO", 16}, {"Date", "VOUCHER_DATE", 18, false, "dd/mm/yyyy"},
                                     {"Amount", "AMOUNT", 24, true}, {"Narration / Ac Name", "NARRATION", 120},
                                     {"Created by", "USER_ID", 20},  {"Modified by", "LASTUSER", 20},
                                     {"Modified on", "TRAN_DATE", 28, false, "dd/mm/yyyy hh:nn"}};
    auto layout = registerPage(QStringLiteral("InvoiceRegister"), header, 36);
    // Each voucher's first row is its header line; its lines follow under the narration column.
    ReportGroup& group = layout->addGroup(QStringLiteral("VoucherGroup"), QStringLiteral("VOUCHER_NO"));
    group.header.heightMm = 6;
    addFields(group.header, QStringLiteral("Voucher"), header, 0, 0.5);
    layout->detail.heightMm = 5;
    // The first three header columns and their gaps end at 60.1, so a left edge of 61 sets the
    // lines just inside the narration column. They have no captions of their own.
    addFields(layout->detail, QStringLiteral("Line"),
              {{"A/c Code", "AC_CODE", 18}, {"A/c Name", "AC_NAME", 80}, {"Amount", "AMOUNT", 24, true}}, 61, 0);
    return layout;
}

std::unique_ptr<ReportLayout> RegisterLayoutFor(int tranCode)
{
    if (tranCode == 3 || tranCode == 4)
        return ReceiptRegisterLayout();
    if (tranCode == 10 || tranCode == 11)
        return CreditNoteRegisterLayout();
    // Any code not tested above lands here, so a newly enabled voucher type prints grouped by
    // voucher without a change.
    return InvoiceRegisterLayout();
}
