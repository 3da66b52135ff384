/*
 * Builds the tax invoice page in code, as components at millimetre positions on the bands of a
 * report layout, with a company block, page footer and line columns that other layouts can reuse.
 * InvoiceLayout creates the layout over the lines pipeline, then fills title, column header and
 * detail, summary and page footer. Title and summary fields read the header pipeline, detail
 * fields the lines one. Some labels and memos are left empty or hidden, to be filled or shown by
 * component name, so renaming one cuts it off from its text.
 */
#include "shipping/reports/InvoiceVoucherLayout.h"

#include "accounts/finrpt/FinRptLayouts.h"
#include "accounts/finrpt/FinRptVoucherLayouts.h"
#include "platform/report/CodeComponents.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/TextComponents.h"

using namespace report;
using finrpt::field;
using finrpt::label;

namespace shiprpt {

namespace {

constexpr double pageWidth = PageWidth;
const QString head = InvoiceHeader;
const QString lines = InvoiceLines;

// Assigning the alignment replaces both directions, so the top flag is given again. The component
// is returned so that calls can be nested.
TextComponent& right(TextComponent& text)
{
    text.alignment = Qt::AlignRight | Qt::AlignTop;
    return text;
}

// Calls right first, so a tagged amount is right-aligned too; a text that should line up with
// amounts but keep its own format takes right alone.
TextComponent& amount(TextComponent& text)
{
    right(text).tag = AmountTag;
    return text;
}

TextComponent& small(TextComponent& text)
{
    text.font.setPointSize(7);
    text.color = QColor(80, 80, 80);
    return text;
}

// The line is drawn on the top edge of its 1 mm box, so top is where it appears on the band.
LineComponent& rule(ReportBand& band, const QString& name, double top)
{
    auto& line = band.add<LineComponent>(name, QRectF(0, top, pageWidth, 1));
    line.position = LinePosition::Top;
    return line;
}

// A caption in English with its Arabic twin under it, and the value beside them.
DBTextComponent& particular(ReportBand& band, const QString& name, const char* caption, const char* arabic,
                            const char* column, const char* twin, double left, double top, double width)
{
    // The component names are built from name: "InvNo" gives "InvNoCaption", "InvNoCaptionAr",
    // "InvNoAr" and, for the value, "InvNo". The width covers caption and value: 92 leaves 61 for
    // the value.
    label(band, name + QStringLiteral("Caption"), QLatin1String(caption), left, top, 30).font.setBold(true);
    small(label(band, name + QStringLiteral("CaptionAr"), QString::fromUtf8(arabic), left, top + 4, 30));
    // Without a twin column the second row beside the value stays free for the caller.
    if (twin)
        small(field(band, name + QStringLiteral("Ar"), head, twin, left + 31, top + 4, width - 31));
    return field(band, name, head, column, left + 31, top, width - 31);
}

void invoiceTitle(ReportBand& title)
{
    title.heightMm = 123;
    companyBlock(title, head, pageWidth);
    // The two words are separate labels that meet at the middle of the page, at 94 and 96 mm, so
    // the second can take another text without moving the first.
    auto& tax = label(title, QStringLiteral("lblTaxCaption"), QStringLiteral("TAX"), 0, 27, 94);
    right(tax).font.setBold(true);
    tax.font.setPointSize(14);
    auto& kind = label(title, QStringLiteral("lblTranType"), QStringLiteral("INVOICE"), 96, 27, 94);
    kind.font.setBold(true);
    kind.font.setPointSize(14);
    auto& arabic = label(title, QStringLiteral("lblTranTypeAr"), QString::fromUtf8("فاتورة ضريبية"), 0, 34, pageWidth);
    arabic.alignment = Qt::AlignHCenter | Qt::AlignTop;
    rule(title, QStringLiteral("TitleRule"), 41);

    // The party on the left, the document's particulars on the right.
    label(title, QStringLiteral("BillToCaption"), QStringLiteral("Bill To:"), 0, 43, 30).font.setBold(true);
    small(label(title, QStringLiteral("BillToCaptionAr"), QString::fromUtf8("فاتورة إلى:"), 31, 43, 30));
    // A fixed box from 48 to 84 mm. It must not stretch, as a longer address would run over the
    // Arabic party name at 85.
    auto& address = title.add<MemoComponent>(QStringLiteral("CustAddr"), QRectF(0, 48, 92, 36));
    address.stretch = false;
    field(title, QStringLiteral("PartyArabicName"), head, "AC_NAME11", 0, 85, 92);
    label(title, QStringLiteral("PartyVatCaption"), QStringLiteral("VAT No:"), 0, 90, 18);
    field(title, QStringLiteral("PartyVat"), head, "REGNO1", 19, 90, 73);
    // Created without a text, so it prints nothing until one is set by component name; lblRouteInv
    // further down is the same.
    label(title, QStringLiteral("lblShprInv"), QString(), 0, 95, 92);

    const double left = 98, width = 92;
    // Pairs of an English and an Arabic line stand 9 mm apart, the single-line rows from 70 to 100
    // mm stand 5 mm apart.
    particular(title, QStringLiteral("InvNo"), "Invoice No.", "رقم الفاتورة", "invno_ex", "voucher_no_ar", left, 43, width);
    particular(title, QStringLiteral("InvDate"), "Date", "التاريخ", "VOUCHER_DATE", "voucher_date_ar", left, 52, width)
        .displayFormat = QStringLiteral("dd/mm/yyyy");
    particular(title, QStringLiteral("JobNo"), "Job No.", "رقم العمل", "JOB_NO_EX", nullptr, left, 61, width);
    // Uses the second row of the job number, 61 + 4 = 65 mm, which has no twin to fill it.
    field(title, QStringLiteral("JobTypeDesc"), head, "job_type_desc", left + 31, 65, width - 31);
    label(title, QStringLiteral("MLabel"), QStringLiteral("M B/L NO."), left, 70, 30).font.setBold(true);
    field(title, QStringLiteral("MasterNo"), head, "MASTER_NO", left + 31, 70, width - 31);
    label(title, QStringLiteral("HBLabel"), QStringLiteral("H B/L NO."), left, 75, 30).font.setBold(true);
    field(title, QStringLiteral("HouseNo"), head, "HOUSE_NO", left + 31, 75, width - 31);
    label(title, QStringLiteral("RouteCaption"), QStringLiteral("Origin / Dest."), left, 80, 30).font.setBold(true);
    field(title, QStringLiteral("OriginCode"), head, "ORIGIN_CODE", left + 31, 80, 20);
    field(title, QStringLiteral("DestCode"), head, "DEST_CODE", left + 52, 80, 20);
    label(title, QStringLiteral("lblRouteInv"), QString(), left + 73, 80, width - 73);
    label(title, QStringLiteral("PackagesCaption"), QStringLiteral("Packages"), left, 85, 30).font.setBold(true);
    field(title, QStringLiteral("Packages"), head, "NO_OF_PACKAGE", left + 31, 85, 20);
    label(title, QStringLiteral("VolumeCaption"), QStringLiteral("Volume"), left + 52, 85, 18).font.setBold(true);
    field(title, QStringLiteral("Volume"), head, "TOTAL_VOL", left + 71, 85, width - 71);
    label(title, QStringLiteral("WeightCaption"), QStringLiteral("Gross / Ch. Wt"), left, 90, 30).font.setBold(true);
    field(title, QStringLiteral("GrossWt"), head, "GROSS_WT", left + 31, 90, 20);
    field(title, QStringLiteral("ChargeableWt"), head, "CHARGEABLE_WT", left + 52, 90, 20);
    label(title, QStringLiteral("CommInvCaption"), QStringLiteral("Comm. Inv. No."), left, 95, 30).font.setBold(true);
    field(title, QStringLiteral("CommInvNo"), head, "COMM_INV_NO", left + 31, 95, width - 31);
    label(title, QStringLiteral("QuoteCaption"), QStringLiteral("Quotation No."), left, 100, 30).font.setBold(true);
    field(title, QStringLiteral("QuoteNo"), head, "QUOTE_NO", left + 31, 100, width - 31);

    label(title, QStringLiteral("ShipperCaption"), QStringLiteral("Shipper:"), 0, 101, 23).font.setBold(true);
    field(title, QStringLiteral("Shipper"), head, "shipper", 24, 101, 68);
    label(title, QStringLiteral("ConsigneeCaption"), QStringLiteral("Consignee:"), 0, 106, 23).font.setBold(true);
    field(title, QStringLiteral("Consignee"), head, "consignee", 24, 106, 68);
    label(title, QStringLiteral("GoodsCaption"), QStringLiteral("Goods:"), left, 106, 30).font.setBold(true);
    field(title, QStringLiteral("Goods"), head, "desc_goods", left + 31, 106, width - 31);
    field(title, QStringLiteral("Goods2"), head, "desc_goods2", left + 31, 111, width - 31);
    label(title, QStringLiteral("PortsCaption"), QStringLiteral("From / To:"), 0, 111, 23).font.setBold(true);
    field(title, QStringLiteral("LoadingPort"), head, "loading_port", 24, 111, 34);
    field(title, QStringLiteral("DischargePort"), head, "discharge_port", 59, 111, 33);
    // The three cheque captions start hidden while the fields beside them are visible, so a print
    // that shows a cheque has to make the captions visible by name.
    label(title, QStringLiteral("lblChnoCm"), QStringLiteral("CHEQUE NO: "), 0, 116, 25).visible = false;
    field(title, QStringLiteral("ChequeNo"), head, "CHEQUE_NO", 26, 116, 40);
    label(title, QStringLiteral("lblBankCm"), QStringLiteral("BANK: "), 68, 116, 20).visible = false;
    field(title, QStringLiteral("ChequeBank"), head, "BANK", 89, 116, 40);
    label(title, QStringLiteral("lblChdtCm"), QStringLiteral("DATE: "), 131, 116, 20).visible = false;
    field(title, QStringLiteral("ChequeDate"), head, "CHEQUE_DATE", 152, 116, 38).displayFormat =
        QStringLiteral("dd/mm/yyyy");
}

// One entry describes a column for both the column header and the detail, so captions and values
// take the same left and width and stay in line.
struct InvoiceColumn
{
    const char* name;
    const char* caption;
    const char* arabic;
    const char* column;
    const char* twin;  // the Arabic-digit text under the value, or null
    double left, width;
    bool number;
};

// Each column starts 1 mm after the one before ends, except Tax, which leaves 3 mm; the last ends
// at 169 + 21 = 190. Widening one means taking the space from another.
const InvoiceColumn lineColumns[] = {
    {"LineSlNo", "#", "م", "SLNO", "slno_ar", 0, 7, false},
    {"LineCharge", "Description", "الوصف", "chargename_narration", nullptr, 8, 66, false},
    {"LineWeight", "Weight", "الوزن", "WEIGHT", "weight_ar", 75, 15, true},
    {"LineRate", "Rate", "السعر", "RATE", "rate_ar", 91, 17, true},
    {"LineAmount", "Amount", "المبلغ", "amount", nullptr, 109, 21, true},
    {"LineTaxDesc", "Tax", "الضريبة", "tax_desc", "tax_desc_ar", 133, 15, false},
    {"LineTaxAmount", "Tax Amt", "مبلغ الضريبة", "tax_amount", "tax_amount_ar", 149, 19, true},
    {"LineNetAmount", "Net Amount", "الصافي", "netamount", "netamount_ar", 169, 21, true},
};

void invoiceLines(ReportLayout& layout)
{
    ReportBand& header = layout.columnHeader;
    header.heightMm = 11;
    rule(header, QStringLiteral("LinesTopRule"), 0);
    for (const InvoiceColumn& c : lineColumns) {
        auto& caption = label(header, QLatin1String(c.name) + QStringLiteral("Caption"), QLatin1String(c.caption),
                              c.left, 1, c.width);
        caption.font.setBold(true);
        caption.font.setPointSize(8);
        auto& arabic = small(label(header, QLatin1String(c.name) + QStringLiteral("CaptionAr"), QString::fromUtf8(c.arabic),
                                   c.left, 5.5, c.width));
        if (c.number)
            right(caption), right(arabic);
    }
    rule(header, QStringLiteral("LinesHeaderRule"), 10.5);

    ReportBand& detail = layout.detail;
    detail.heightMm = 10;
    for (const InvoiceColumn& c : lineColumns) {
        auto& value = field(detail, QLatin1String(c.name), lines, c.column, c.left, 0.5, c.width);
        if (c.number)
            amount(value);
        // The twin columns hold finished strings, so a number's twin is aligned like the value
        // above it but not given the amount tag.
        if (c.twin) {
            auto& twin = small(field(detail, QLatin1String(c.name) + QStringLiteral("Ar"), lines, c.twin, c.left, 5, c.width));
            if (c.number)
                right(twin);
        }
    }
    // The description column has no twin, so its second row is free for the second charge name, at
    // the same left and width.
    small(field(detail, QStringLiteral("LineCharge2"), lines, "CHARGENAME2", 8, 5, 66));
}

void invoiceTotals(ReportBand& summary)
{
    // The upper part is split, words and bank details up to 104 mm and totals from 109. Both
    // halves must end above the payment terms at 52 mm, which take the full width.
    summary.heightMm = 93;
    rule(summary, QStringLiteral("TotalsRule"), 0.5);
    const double captionLeft = 109, valueLeft = 158, valueWidth = 32;
    // A row without a caption is the grand total: its labels get the fixed names Label408,
    // lblAmtInv and Label410, and its value is bold.
    const struct {
        const char* name;
        const char* caption;
        const char* arabic;
        const char* column;
        const char* twin;
    } totals[] = {
        {"TotalBeforeTax", "Total before tax", "الإجمالي قبل الضريبة", "AMOUNT", "amtbeforetax_ar"},
        {"TotalDiscount", "Discount", "الخصم", "DISCOUNT", nullptr},
        {"TotalTax", "VAT", "ضريبة القيمة المضافة", "TAX_AMOUNT", "tax_amount_ar"},
        {"DBText318", nullptr, nullptr, "TOTAL_AMOUNT", "total_amount_ar"},
    };
    double top = 2;
    for (const auto& t : totals) {
        if (t.caption) {
            label(summary, QLatin1String(t.name) + QStringLiteral("Caption"), QLatin1String(t.caption), captionLeft, top, 48);
            small(label(summary, QLatin1String(t.name) + QStringLiteral("CaptionAr"), QString::fromUtf8(t.arabic),
                        captionLeft, top + 4, 48));
        } else {
            label(summary, QStringLiteral("Label408"), QStringLiteral("Total"), captionLeft, top, 11).font.setBold(true);
            label(summary, QStringLiteral("lblAmtInv"), QStringLiteral("AMOUNT"), captionLeft + 12, top, 36).font.setBold(true);
            small(label(summary, QStringLiteral("Label410"), QString::fromUtf8("الإجمالي المستحق"), captionLeft, top + 4, 48));
        }
        auto& value = amount(field(summary, QLatin1String(t.name), head, t.column, valueLeft, top, valueWidth));
        if (!t.caption)
            value.font.setBold(true);
        if (t.twin)
            right(small(field(summary, QLatin1String(t.name) + QStringLiteral("Ar"), head, t.twin, valueLeft, top + 4,
                              valueWidth)));
        // Four rows from 2 mm put the totals at 2, 11, 20 and 29 and leave top at 38 for the
        // base-currency total.
        top += 9;
    }
    label(summary, QStringLiteral("BaseTotalCaption"), QStringLiteral("Total in base currency"), captionLeft, top, 48);
    amount(field(summary, QStringLiteral("BaseTotal"), head, "total_amount_base", valueLeft, top, valueWidth));

    label(summary, QStringLiteral("WordsCaption"), QStringLiteral("Amount in words:"), 0, 2, 104).font.setBold(true);
    // Filled by name. The box ends at 17 mm and does not stretch, so a long wording cannot run
    // into the bank details at 20.
    auto& words = summary.add<MemoComponent>(QStringLiteral("TotInWords"), QRectF(0, 7, 104, 10));
    words.stretch = false;

    // The company's bank chosen in the print dialog.
    const double bankTop = 20;
    label(summary, QStringLiteral("BankCaption"), QStringLiteral("Bank details"), 0, bankTop, 104).font.setBold(true);
    // The columns are calculated fields of the header, which the print sets to the bank's details;
    // a field renamed there has to be renamed here.
    const struct {
        const char* name;
        const char* caption;
        const char* column;
    } bank[] = {{"BankNameText", "Bank:", "BankName"},
                {"BankAccountNameText", "Account name:", "BankAccountName"},
                {"BankAccountText", "Account no.:", "BankAccount"},
                {"BankIbanText", "IBAN:", "BankIBAN"},
                {"BankSwiftText", "SWIFT:", "BankSwift"}};
    double bankLine = bankTop + 5;
    for (const auto& b : bank) {
        label(summary, QLatin1String(b.name) + QStringLiteral("Caption"), QLatin1String(b.caption), 0, bankLine, 28);
        field(summary, QLatin1String(b.name), head, b.column, 29, bankLine, 75);
        bankLine += 5;
    }
    label(summary, QStringLiteral("TermsCaption"), QStringLiteral("Payment terms:"), 0, 52, 31).font.setBold(true);
    field(summary, QStringLiteral("PaymentTerms"), head, "paymentterms", 32, 52, pageWidth - 32);

    // The e-invoice code, and the signature.
    auto& qr = summary.add<QRCodeComponent>(QStringLiteral("QRCode"), QRectF(0, 59, 32, 32));
    // Bound to a calculated text of the header. The 32 mm square ends at 91, within the band's 93.
    qr.data = {head, QStringLiteral("qrcode_details")};
    auto& forCompany = field(summary, QStringLiteral("ForCompany"), head, "COMPANY_NAME", 96, 76, 94);
    forCompany.alignment = Qt::AlignRight | Qt::AlignTop;
    label(summary, QStringLiteral("SignatoryCaption"), QStringLiteral("Authorised Signatory"), 96, 86, 94).alignment =
        Qt::AlignRight | Qt::AlignTop;
}

} // namespace

// Logo and VAT number come from the given pipeline, while the name and address labels are left
// empty for text set by name. The band's height is not set here; the last row starts at 22 mm, so
// the caller sizes the band and starts its own parts lower, as the invoice does at 27.
void companyBlock(ReportBand& band, const QString& pipeline, double width)
{
    auto& logo = band.add<ImageComponent>(QStringLiteral("CompanyLogo"), QRectF(0, 0, 30, 22));
    logo.data = {pipeline, QStringLiteral("COMPANY_LOGO")};
    // 32 mm is kept free on both sides, not just beside the logo, so that the centred text sits in
    // the middle of the page: for a width of 190 it runs from 32 to 158.
    auto& company = label(band, QStringLiteral("CompanyName"), QString(), 32, 0, width - 64);
    company.font.setPointSize(13);
    company.font.setBold(true);
    company.alignment = Qt::AlignHCenter | Qt::AlignTop;
    for (int i = 1; i <= 3; ++i)
        label(band, QStringLiteral("Address%1").arg(i), QString(), 32, 2 + 5.0 * i, width - 64).alignment =
            Qt::AlignHCenter | Qt::AlignTop;
    auto& vat = label(band, QStringLiteral("CompanyVatCaption"), QStringLiteral("VAT Reg. No.:"), 32, 22, 40);
    right(vat);
    // width - 106 makes the number end where the name does: 74 + 84 = 158 on a 190 mm page.
    field(band, QStringLiteral("CompanyVat"), pipeline, "COMPANY_VAT_REGNO", 74, 22, width - 106);
}

void pageFooter(ReportBand& band, double width)
{
    band.heightMm = 14;
    auto& continued = label(band, QStringLiteral("lblCntd"), QStringLiteral("Continued..."), 0, 0, width);
    // A document of one page shows no note, since its first page is also its last.
    right(continued).printOn = PageScope::NotLastPage;
    // The print date and page number under the note.
    finrpt::printStamp(band, width);
    // printStamp has to run first, since the loop moves components it has added. A name that is
    // not found is passed over without an error; moveTop keeps the size.
    for (const char* name : {"PrintDate", "PageNo"})
        for (auto& c : band.components)
            if (c->name == QLatin1String(name))
                c->boundsMm.moveTop(7);
}

// A simpler form of invoiceLines, with one text row and no Arabic, hence the lower bands. Numbers
// are right-aligned but not tagged, so an amount that needs the currency's formats must be tagged
// by the caller.
void addLineColumns(ReportLayout& layout, std::span<const LineColumn> columns)
{
    layout.columnHeader.heightMm = 7;
    layout.detail.heightMm = 6;
    for (const LineColumn& c : columns) {
        auto& caption = label(layout.columnHeader, QLatin1String(c.name) + QStringLiteral("Caption"),
                              QLatin1String(c.caption), c.left, 1, c.width);
        caption.font.setBold(true);
        caption.font.setPointSize(8);
        auto& value = field(layout.detail, QLatin1String(c.name), QString(), c.field, c.left, 0.5, c.width);
        if (c.number)
            right(caption), right(value);
    }
}

std::unique_ptr<ReportLayout> InvoiceLayout()
{
    auto layout = finrpt::newLayout(QStringLiteral("Invoice"), lines);
    invoiceTitle(layout->title);
    invoiceLines(*layout);
    invoiceTotals(layout->summary);
    pageFooter(layout->pageFooter, pageWidth);
    return layout;
}

QStringList InvoiceLayoutNames()
{
    return {QStringLiteral("Invoice"), QStringLiteral("Debit Note"), QStringLiteral("Credit Note"),
            QStringLiteral("Cash Memo"), QStringLiteral("Tax Invoice")};
}

} // namespace shiprpt
