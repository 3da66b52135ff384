// The air waybill invoice voucher: its header with the party's address, its waybill lines and
// the amount in words.
#include "shipping/reports/VoucherPrintModule.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/FinRptLayouts.h"
#include "accounts/finrpt/FinRptVoucherLayouts.h"
#include "app/base/ReportOutput.h"
#include "app/shared/AmountInWords.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "platform/report/TextComponents.h"
#include "shipping/reports/InvoicePrintRules.h"
#include "shipping/reports/InvoiceVoucherLayout.h"
#include "shipping/reports/ShippingTemplates.h"

using platform::db::ClientDataSet;
using namespace report;
using finrpt::field;
using finrpt::label;

namespace {

// These names join the layout's fields to the data sets. The layout below and buildAwbSets both
// use them, so the two stay in step.
const QString awbHeader = QStringLiteral("plAWBInvHdrVch");
const QString awbLines = QStringLiteral("plAWBInvDetVch");
constexpr double pageWidth = shiprpt::PageWidth;

// Each row gives component name, caption, column, left edge and width in millimetres. A column
// starts 1 mm after the one before it ends (0 + 28, then 29) and the last ends at 190. The names
// Amount1 to Amount5 begin with the word that PrepareAwbInvoice passes to SetReportAmountFormats;
// the weight is named apart from them.
const shiprpt::LineColumn awbColumns[] = {
    {"AwbMawbNo", "MAWB No.", "MAWB_NO", 0, 28, false},   {"AwbDest", "Dest.", "DEST_PORTCODE", 29, 12, false},
    {"AwbDescription", "Description", "DESCRIPTION", 42, 44, false}, {"AwbWeight", "Weight", "WEIGHT", 87, 16, true},
    {"Amount1", "Rate", "RATE", 104, 16, true},           {"Amount2", "Freight", "FREIGHT", 121, 17, true},
    {"Amount3", "BAS", "BAS", 139, 15, true},             {"Amount4", "Agency", "AGENCY", 155, 15, true},
    {"Amount5", "Total", "TOTAL", 171, 19, true},
};

// Builds the layout in code for LoadShippingTemplate. The caption, the address memo and the words
// memo are later filled by name from PrepareAwbInvoice, so renaming one here means renaming it
// there too.
std::unique_ptr<ReportLayout> awbInvoiceLayout()
{
    auto layout = finrpt::newLayout(QStringLiteral("Airwaybill Invoice Voucher"), awbLines);
    ReportBand& title = layout->title;
    title.heightMm = 70;
    shiprpt::companyBlock(title, awbHeader, pageWidth);
    // INVOICE is only the starting text; PrepareAwbInvoice sets the caption for the voucher's
    // kind.
    auto& caption = label(title, QStringLiteral("lblAWBInvCapt"), QStringLiteral("INVOICE"), 0, 28, pageWidth);
    caption.font.setBold(true);
    caption.font.setPointSize(14);
    caption.alignment = Qt::AlignHCenter | Qt::AlignTop;
    auto& address = title.add<MemoComponent>(QStringLiteral("memAWBINVAddress"), QRectF(0, 37, 100, 32));
    // Without stretching, the memo keeps to its 32 mm and ends at 69, inside the 70 mm band. It
    // has to hold up to eight entries: account code, name, three address lines, telephone, fax and
    // contact.
    address.stretch = false;
    const struct {
        const char* name;
        const char* caption;
        const char* column;
    } particulars[] = {{"AwbVoucherNo", "Voucher No.:", "VOUCHER_NO"},
                       {"AwbVoucherDate", "Date:", "VOUCHER_DATE"},
                       {"AwbJobNo", "Job No.:", "JOB_NO"},
                       {"AwbRefNo", "Reference:", "REF_NO"},
                       {"AwbCurrency", "Currency:", "CURR_CODE"}};
    // The five particulars run down beside the address in steps of 5 mm, at 37, 42, 47, 52 and 57.
    double top = 37;
    for (const auto& p : particulars) {
        label(title, QLatin1String(p.name) + QStringLiteral("Caption"), QLatin1String(p.caption), 110, top, 28).font.setBold(true);
        auto& value = field(title, QLatin1String(p.name), awbHeader, p.column, 139, top, 51);
        if (QLatin1String(p.column) == QLatin1String("VOUCHER_DATE"))
            value.displayFormat = QStringLiteral("dd/mm/yyyy");
        top += 5;
    }
    shiprpt::addLineColumns(*layout, awbColumns);
    ReportBand& summary = layout->summary;
    summary.heightMm = 20;
    label(summary, QStringLiteral("AwbTotalCaption"), QStringLiteral("Total"), 139, 2, 30).font.setBold(true);
    // The total is the header's own AMOUNT, not a sum of the printed lines. It sits at the same
    // left edge and width as the Total column, and its name puts it with the other Amount
    // components for formatting.
    auto& total = field(summary, QStringLiteral("Amount6"), awbHeader, "AMOUNT", 171, 2, 19);
    total.alignment = Qt::AlignRight | Qt::AlignTop;
    total.font.setBold(true);
    auto& words = summary.add<MemoComponent>(QStringLiteral("lblAWBINVamtwords"), QRectF(0, 9, pageWidth, 10));
    words.stretch = false;
    shiprpt::pageFooter(layout->pageFooter, pageWidth);
    return layout;
}

} // namespace

// Prepares the two queries and binds them to the report without opening either. It has to run
// before PrepareAwbInvoice, which only sets parameters and opens.
void TShippingVoucherPrint::buildAwbSets()
{
    // The left join keeps a voucher whose account is not in PARTYMAS, and PARTY_FOUND tells that
    // case from a party with blank fields. The company columns travel in the header row because
    // the layout's company block reads from the header pipeline. No space stands between the join
    // fragment and WHERE, so the fragment must end with one.
    UseAccountsConnection(
        cdsAWBInvHdrVch,
        QStringLiteral("SELECT H.*, P.AC_NAME, P.ADDRESS1, P.ADDRESS2, P.ADDRESS3, P.TELEPHONE1, P.FACSIMILE, "
                       "P.CONTACT_PERSON, CASE WHEN P.AC_CODE IS NULL THEN 0 ELSE 1 END AS PARTY_FOUND, %1 "
                       "FROM S_AWBINVHDR H LEFT JOIN PARTYMAS P ON P.AC_CODE = H.AC_CODE %2"
                       "WHERE H.FIN_YR_CODE = :FIN_YR_CODE AND H.TRAN_CODE = :TRAN_CODE AND H.VOUCHER_NO = :VOUCHER_NO")
            .arg(shiprpt::CompanyColumns, shiprpt::CompanyJoin));
    cdsAWBInvHdrVch.SetReadOnly(true);
    UseAccountsConnection(cdsAWBInvDetVch, QStringLiteral("SELECT * FROM S_AWBINVDET WHERE AWB_INV_KEY = :AWB_INV_KEY "
                                                          "ORDER BY AWB_INVDET_KEY"));
    cdsAWBInvDetVch.SetReadOnly(true);
    RptAWBInvVch.setPipeline(awbHeader, &pipelineOf(cdsAWBInvHdrVch));
    RptAWBInvVch.setPipeline(awbLines, &pipelineOf(cdsAWBInvDetVch));
}

// Loads one voucher and its lines, then the layout, then the texts that depend on the voucher. If
// no voucher is found, the report is still prepared, with no lines, address or amount in words.
void TShippingVoucherPrint::PrepareAwbInvoice(int tranCode, int voucherNo)
{
    ClientDataSet& h = cdsAWBInvHdrVch;
    // Both sets may still be open from an earlier voucher, and they are closed before new
    // parameters are given.
    CloseDataSet(cdsAWBInvDetVch);
    CloseDataSet(h);
    h.SetParam(QStringLiteral("FIN_YR_CODE"), dmAccounts().AC_ActiveFinYrCode());
    h.SetParam(QStringLiteral("TRAN_CODE"), tranCode);
    h.SetParam(QStringLiteral("VOUCHER_NO"), voucherNo);
    h.Open();
    // The lines hang on the header's key, so the header opens first. With no header, -1 replaces
    // the key left from the previous voucher, whose lines would otherwise be read again.
    cdsAWBInvDetVch.SetParam(QStringLiteral("AWB_INV_KEY"),
                             h.IsEmpty() ? QVariant(-1) : h.FieldByName(QStringLiteral("AWB_INV_KEY")).Value());
    cdsAWBInvDetVch.Open();
    shiprpt::LoadShippingTemplate(RptAWBInvVch, QStringLiteral("Airwaybill Invoice Voucher.rtm"), awbInvoiceLayout,
                                  {QStringLiteral("Airwaybill Invoice Voucher")});
    // Codes 10 and 11 are the notes; every other code prints as an invoice.
    const QString caption = tranCode == 10 ? QStringLiteral("DEBIT NOTE")
                            : tranCode == 11 ? QStringLiteral("CREDIT NOTE")
                                             : QStringLiteral("INVOICE");
    SetReportComponentText(QStringLiteral("lblAWBInvCapt"), caption, RptAWBInvVch);
    const auto text = [&h](const char* name) { return h.FieldByName(QLatin1String(name)).AsString(); };
    QString address;
    // The empty test comes first, so PARTY_FOUND is read only when there is a row. For account
    // 1205 the text starts with "A/C Code : 1205" and a line break, and the name, address and
    // contact details follow.
    if (!h.IsEmpty() && h.FieldByName(QStringLiteral("PARTY_FOUND")).AsInteger() == 1) {
        address = QStringLiteral("A/C Code : ") + text("AC_CODE") + QLatin1Char('\n');
        for (const char* line : {"AC_NAME", "ADDRESS1", "ADDRESS2", "ADDRESS3"})
            AppendAddressLine(address, QString(), text(line));
        AppendAddressLine(address, QStringLiteral("Tel: "), text("TELEPHONE1"));
        AppendAddressLine(address, QStringLiteral("Fax: "), text("FACSIMILE"));
        AppendAddressLine(address, QStringLiteral("Contact: "), text("CONTACT_PERSON"));
    }
    // Set even when the address is empty, so that nothing from another voucher stays in the memo.
    SetReportComponentText(QStringLiteral("memAWBINVAddress"), address, RptAWBInvVch);
    const QString currency = text("CURR_CODE").trimmed();
    SetReportComponentText(QStringLiteral("lblAWBINVamtwords"),
                           h.IsEmpty() ? QString() : AmountInWords(currency, h.FieldByName(QStringLiteral("AMOUNT")).AsFloat()),
                           RptAWBInvVch);
    // The formats depend on the voucher's currency, so they are left alone when there is no
    // voucher.
    if (!h.IsEmpty())
        SetReportAmountFormats(QStringLiteral("Amount"), currency, RptAWBInvVch);
    RptAWBInvVch.documentName = QStringLiteral("Airwaybill Invoice Voucher");
    // The standard output names the file after this one's base name in the user's own folder.
    RptAWBInvVch.fileName = QStringLiteral("Airwaybill Invoice Voucher");
}

void TShippingVoucherPrint::PrintAWB_INV_VCH(int tranCode, int voucherNo)
{
    PrepareAwbInvoice(tranCode, voucherNo);
    PrintReportEx(RptAWBInvVch, true);
}
