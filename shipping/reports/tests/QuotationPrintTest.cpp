// The quotation voucher, the letter quotation and the air waybill invoice voucher, each printed by
// the program's shipping report module through its own print to a PDF file and read back.
#include "VoucherPrintFixture.h"

#include "app/shared/ReportFiles.h"
#include "platform/report/ReportSettings.h"
#include "shipping/reports/VoucherPrintModule.h"
#include "testkit/LedgerCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>

namespace {

class QuotationPrint : public VoucherPrintFixture
{
protected:
    // Prints the report through the module's own print function to a PDF file instead of the
    // screen; the text of the file written, which must lie in the user's own folder.
    QString printToPdf(report::Report& report, const std::function<void()>& print)
    {
        report.device = report::devices::Pdf;
        const QStringList shown = session.runAsUserAction(print);
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        EXPECT_EQ(QFileInfo(report.fileName).absolutePath(), QFileInfo(UserOutputFolder()).absoluteFilePath());
        EXPECT_TRUE(QFile::exists(report.fileName)) << report.fileName.toStdString();
        return pdfText(report.fileName);
    }
};

} // namespace

TEST_F(QuotationPrint, QuoteVoucherShowsCustomerRouteLinesWithTaxAndSignatories)
{
    exec("INSERT INTO S_QUOTEHDR (QUOTE_KEY, QUOTE_NO, FIN_YR_CODE, QUOTE_DATE, AC_CODE, JOB_TYPE, ORIGIN_CODE, "
         "DEST_CODE, CURR_CODE, EXCH_RATE, AMOUNT, CONSIGNEE, PREPARED_BY) VALUES (5, 17, 1, '2023-03-12', ?, 'ai', "
         "'BAH', 'AUH', 'AED', 1, 300, 'Desert Imports LLC', 'ADMIN')",
         {Customer});
    // A charge at 10% VAT, one of an unknown tax code (no tax) and one without a code.
    exec("INSERT INTO S_QUOTECHARGES (QUOTE_KEY, SLNO, CHARGEKEY, NARRATION, QTY, UOM_CODE, PRICE, TAX_CODE) VALUES "
         "(5, 3, 2, 'per pallet', 2, 'Nos', 100, 'VAT')");
    exec("INSERT INTO S_QUOTECHARGES (QUOTE_KEY, SLNO, CHARGEKEY, NARRATION, QTY, UOM_CODE, PRICE, TAX_CODE) VALUES "
         "(5, 7, 3, 'per shipment', 1, 'Nos', 60, 'NONE')");
    exec("INSERT INTO S_QUOTECHARGES (QUOTE_KEY, SLNO, CHARGEKEY, NARRATION, QTY, UOM_CODE, PRICE) VALUES "
         "(5, 9, 3, 'storage', 4, 'Day', 10)");
    module().VchRtmName = QStringLiteral("Quote.rtm");
    const QStringList shown = session.runAsUserAction([&] { module().PrintQuoteVoucher(5); });
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    ASSERT_EQ(opened.size(), 1);
    const QString text = pdfText(opened[0]);
    for (const char* expected : {"QUOTATION", "17", "12/03/2023", "Gulf Traders", "PO Box 77", "Omar",
                                 "Desert Imports LLC", "BAHRAIN", "ABU DHABI", "Prepared by:", "Approved by:"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    // Air job types are told case-blind; rows are numbered in their order.
    const QString flat = text.simplified();
    EXPECT_TRUE(flat.contains("1 ADDITIONAL HANDLING CHARGES per pallet 2 Nos 100.00 200.00 20.00 220.00")) << flat.toStdString();
    EXPECT_TRUE(flat.contains("2 AGENCY FEE per shipment 1 Nos 60.00 60.00 0.00 60.00")) << flat.toStdString();
    EXPECT_TRUE(flat.contains("3 AGENCY FEE storage 4 Day 10.00 40.00 0.00 40.00")) << flat.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("Total\\s+300\\.00\\s+20\\.00\\s+320\\.00"))) << text.toStdString();
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(QuotationPrint, LetterQuotationShowsAddresseeSubjectBodyAndClosing)
{
    exec("INSERT INTO S_QUOTE (QUOTEKEY, QDATE, COMPANY, CONTACT, SUBJECT, BODY, CONCLUSION, QFROM) VALUES "
         "(3, '2023-03-14', 'Desert Imports LLC', 'Sara', 'Sea freight Jebel Ali - Hamburg', "
         "'We are pleased to offer our rates for the service below.', 'Rates are valid for 30 days.', 'Karim')");
    const QString text = printToPdf(module().RptQuote, [this] { module().PrintQuotation(3); });
    for (const char* expected : {"14/03/2023", "Desert Imports LLC", "Attn:", "Sara", "Sea freight Jebel Ali - Hamburg",
                                 "We are pleased to", "Rates are valid for 30 days.", "THANKS AND REGARDS", "Karim"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
}

TEST_F(QuotationPrint, AirWaybillInvoiceVoucherShowsCaptionAddressLinesAndWords)
{
    exec("INSERT INTO S_AWBINVHDR (AWB_INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, TRAN_NO, AC_CODE, JOB_NO, REF_NO, "
         "CURR_CODE, EXCH_RATE, AMOUNT, FIN_YR_CODE, TRAN_STATUS) VALUES (8, 4, '2023-03-20', 11, 0, ?, ?, 'REF-77', "
         "'AED', 1, 1250, 1, 'A')",
         {Customer, AirJobNo});
    exec("INSERT INTO S_AWBINVDET (AWB_INV_KEY, AWB_INVDET_KEY, MAWB_NO, DEST_PORTCODE, DESCRIPTION, WEIGHT, RATE, "
         "FREIGHT, BAS, AGENCY, TOTAL) VALUES (8, 1, '176-12345675', 'AUH', 'Garments', 100, 10, 1000, 150, 100, 1250)");
    const QString text = printToPdf(module().RptAWBInvVch, [this] { module().PrintAWB_INV_VCH(11, 4); });
    for (const char* expected : {"CREDIT NOTE", "A/C Code : 12019901", "Gulf Traders", "Tel: 04-2223333",
                                 "Contact: Omar", "REF-77", "A6/000007", "176-12345675", "Garments",
                                 "One Thousand, Two Hundred Fifty"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("1,?000\\.00\\s+150\\.00\\s+100\\.00\\s+1,?250\\.00"))) << text.toStdString();
    // The same number as an invoice is another voucher: none of this one's lines.
    const QString invoice = printToPdf(module().RptAWBInvVch, [this] { module().PrintAWB_INV_VCH(1, 4); });
    EXPECT_TRUE(invoice.contains("INVOICE"));
    EXPECT_FALSE(invoice.contains("Garments"));
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}
