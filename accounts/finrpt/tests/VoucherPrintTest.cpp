// Vouchers of a scratch company printed to PDF by the financial-report module and read back.
#include "FinRptFixture.h"

#include "app/base/Exceptions.h"
#include "app/shared/ReportFolders.h"
#include "platform/report/RtmFormat.h"
#include "platform/report/TextComponents.h"
#include "testkit/LedgerCheck.h"

#include <QRegularExpression>

namespace {

// The tests ask for these vouchers by type code and voucher number, (1, 7), (3, 4) and (5, 2),
// while the updates below find them by TRAN_NO 101 to 103. Change either set of numbers and the
// other has to follow.
class VoucherPrint : public FinRptFixture
{
protected:
    void SetUp() override
    {
        FinRptFixture::SetUp();
        openPrintingCompany();
        // A sales invoice of 1,050.00 with 50.00 tax, a receipt printed once before, a
        // cancelled journal.
        writeVoucher({.code = 1, .no = 101, .voucherNo = 7, .account = Customer, .side = "D", .amount = 1050,
                      .lines = {{1, Sales, "C", 1000}, {2, "21040001", "C", 50}}});
        // The 50 repeats the credit on 21040001, so header and lines agree. It is also the last
        // item expected in the invoice's QR payload, and PO-88 is expected both on the invoice and
        // in the receipt's bill list.
        exec("UPDATE TRANHEAD SET TAX_AMOUNT = 50, REF_DOC_NO = 'PO-88' WHERE TRAN_NO = 101");
        writeVoucher({.code = 3, .no = 102, .voucherNo = 4, .account = Bank, .side = "D", .amount = 500,
                      .lines = {{1, Customer, "C", 500}}});
        exec("UPDATE TRANHEAD SET PRINTCOUNT = 1 WHERE TRAN_NO = 102");
        writeVoucher({.code = 5, .no = 103, .voucherNo = 2, .account = Bank, .side = "D", .amount = 200,
                      .lines = {{1, Bank, "D", 200}, {2, Sales, "C", 200}}});
        exec("UPDATE TRANHEAD SET TRAN_STATUS = 'C' WHERE TRAN_NO = 103");
        // Both journal lines get a narration, so that its absence from the print proves hiding and
        // not a lack of data.
        exec("UPDATE TRANDET SET NARRATION = 'Fee' WHERE TRAN_NO = 103");
    }
};

bool hasAmount(const QString& text, const char* amount)
{
    return text.contains(QRegularExpression(QLatin1String(amount)));
}

} // namespace

TEST_F(VoucherPrint, SalesInvoiceShowsItsHeaderLinesTotalsAndWords)
{
    QString qr;
    // The QR text is taken from the header row while the print is under way. If the hook never
    // ran, qr would stay empty and the count of five items below would fail. The lambda refers to
    // a local variable, so it must not be called after this test ends.
    finRpt->AcVchReport.beforePrint = [&] {
        qr = finRpt->cdsTranHeadVchL.FieldByName("qrcode_details").AsString();
    };
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QString text = printVoucherPdf(1, 7);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains("First")) << text.toStdString();
    EXPECT_TRUE(text.contains("SALES INVOICE"));
    EXPECT_TRUE(text.contains("Voucher No :"));
    EXPECT_TRUE(text.contains("Gulf Traders"));
    EXPECT_TRUE(text.contains("PO-88"));
    EXPECT_TRUE(text.contains("10/03/2024"));
    EXPECT_TRUE(text.contains("SALES"));
    EXPECT_TRUE(hasAmount(text, "1,?050\\.00"));
    EXPECT_TRUE(hasAmount(text, "1,?000\\.00"));
    EXPECT_TRUE(text.contains("One Thousand, Fifty")) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("Net Amount :\\s+1,?050\\.00")));
    EXPECT_FALSE(text.contains("DUPLICATE"));
    EXPECT_FALSE(text.contains("CANCELLED"));
    // The document and the mail go by the voucher type's name and the party's address.
    EXPECT_EQ(finRpt->AcVchReport.documentName, "Sales Invoice");
    EXPECT_EQ(finRpt->AcVchReport.email.recipients, QStringList({"omar@gulf.example"}));

    // The payload: seller, VAT number, the printing minute in UTC, total and tax.
    const QByteArray bytes = QByteArray::fromBase64(qr.toLatin1());
    QStringList items;
    // Each item is a tag byte, a length byte and the value. "First" has length 5, so its value
    // fills bytes 2 to 6 and the next tag is at 7. The length goes through quint8 because a plain
    // char may be signed, which would turn lengths above 127 negative. The tags themselves are not
    // checked.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2 + quint8(bytes[i + 1]))
        items << QString::fromUtf8(bytes.mid(i + 2, quint8(bytes[i + 1])));
    // An assertion and not an expectation, because items[2] is read below and would be out of
    // range in a shorter list.
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items.mid(0, 2), QStringList({"First", "300012345600003"}));
    const QDateTime stamp = QDateTime::fromString(items[2], Qt::ISODate);
    EXPECT_EQ(stamp.timeSpec(), Qt::UTC);
    // A stamp cut to the minute can lie up to 59 seconds before the time taken ahead of the print,
    // and the print itself adds some more; 120 seconds covers both, in either direction.
    EXPECT_LE(std::abs(stamp.secsTo(before)), 120);
    EXPECT_EQ(items.mid(3), QStringList({"1050", "50"}));
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(VoucherPrint, ReceiptPrintedBeforeSaysDuplicateAndCancelledJournalSaysCancelled)
{
    const QString receipt = printVoucherPdf(3, 4);
    EXPECT_TRUE(receipt.contains("RECEIPT"));
    EXPECT_TRUE(receipt.contains("DUPLICATE"));
    EXPECT_TRUE(receipt.contains("BANK ACCOUNT"));
    EXPECT_TRUE(receipt.contains("Gulf Traders"));
    EXPECT_TRUE(hasAmount(receipt, "500\\.00"));
    // The receipt's party is its first line's account.
    EXPECT_EQ(finRpt->AcVchReport.email.recipients, QStringList({"omar@gulf.example"}));

    const QString journal = printVoucherPdf(5, 2);
    EXPECT_TRUE(journal.contains("JOURNAL VOUCHER"));
    EXPECT_TRUE(journal.contains("CANCELLED"));
    EXPECT_FALSE(journal.contains("DUPLICATE"));
    EXPECT_TRUE(hasAmount(journal, "200\\.00"));
    // Narrations stay hidden: no screen asks for them.
    EXPECT_FALSE(journal.contains("Fee"));
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(VoucherPrint, AReceiptListsTheBillsItsLinesSettledUnderThem)
{
    // The third decimal makes the rounding visible: 300.005 has to print as 300.01, not 300.00.
    allocate(3, 102, 1, 1, 101, 999, 300.005);
    const QString receipt = printVoucherPdf(3, 4);
    EXPECT_TRUE(receipt.contains(QRegularExpression("Against\\s+INV\\s+7\\s+10/03/2024\\s+PO-88\\s+300\\.01")))
        << receipt.toStdString();
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(VoucherPrint, UnknownVoucherSaysNoRecordsAndMissingTemplateStopsThePrint)
{
    EXPECT_EQ(printVoucherPdf(1, 999), "");
    EXPECT_EQ(answers.texts(), QStringList({"Sorry !!! No Records Found."}));

    // Voucher (1, 7) exists, so what stops these two prints is the template alone. An empty name
    // and a name that matches no layout both raise EZnException; the wording is checked for the
    // first.
    finRpt->SetVchRtmName(QString());
    finRpt->SetSendOutput("PDF", false);
    try {
        finRpt->PrintVoucher_TypeA(1, 7);
        FAIL() << "printed without a template";
    } catch (const EZnException& e) {
        EXPECT_EQ(e.message(), "Report template missing..");
    }
    finRpt->SetVchRtmName("NoSuchLayout.rtm");
    EXPECT_THROW(finRpt->PrintVoucher_TypeA(1, 7), EZnException);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(VoucherPrint, TemplateFileReplacesTheBuiltInLayoutAndTypeNameMayBeEmpty)
{
    report::ReportLayout custom;
    custom.name = "TypeA";
    custom.pipeline = "TranHeadVchLPipeline";
    custom.detail.heightMm = 10;
    custom.detail.add<report::LabelComponent>("Marker", {0, 0, 80, 5}).text = "Company Own Layout";
    custom.detail.add<report::DBTextComponent>("No", {90, 0, 30, 5}).data = {"TranHeadVchLPipeline", "VOUCHER_NO"};
    // Saved in other letter case than the TypeA.rtm asked for in the file output test. The marker
    // text reaches the PDF only if the lookup finds this file all the same.
    report::saveTemplate(custom, gvACReportsPath + "/typea.RTM");

    exec("UPDATE TRANCTRL SET TRAN_NAME_AC = NULL WHERE TRAN_CODE = 1");
    const QString text = printVoucherPdf(1, 7);
    EXPECT_TRUE(text.contains("Company Own Layout"));
    EXPECT_FALSE(text.contains("Voucher No :"));
    EXPECT_EQ(finRpt->VchTranName(), "");
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(VoucherPrint, EachFileOutputWritesItsOwnKindOfFileAndOpensIt)
{
    QStringList opened;
    // Stands in for opening the file on the desktop: it records the path and reports success.
    finRpt->openWrittenFile = [&opened](const QString& file) {
        opened << file;
        return true;
    };
    // The first bytes tell the real format apart from the extension: an .xlsx is a zip archive and
    // starts with PK, and the .doc written here holds RTF text.
    const struct {
        const char* kind;
        const char* extension;
        const char* start;  // the file's first bytes
    } cases[] = {{"PDF", ".pdf", "%PDF"}, {"Excel", ".xlsx", "PK"}, {"MS Word", ".doc", "{\\rtf"}};
    for (const auto& c : cases) {
        finRpt->SetVchRtmName("TypeA.rtm");
        finRpt->SetVchTranCode(1);
        finRpt->SetSendOutput(c.kind, false);
        finRpt->PrintVoucher_TypeA(1, 7);
        const QString file = finRpt->LastOutputFile();
        EXPECT_TRUE(file.endsWith(c.extension)) << c.kind << " " << file.toStdString();
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << c.kind;
        EXPECT_TRUE(written.read(8).startsWith(c.start)) << c.kind;
        ASSERT_FALSE(opened.isEmpty());
        EXPECT_EQ(opened.last(), file);
    }
    // Comparing only the last path would miss a file opened twice; three entries for three kinds
    // rule that out.
    EXPECT_EQ(opened.size(), 3);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(VoucherPrint, PostDatedChequeVoucherListsItsCheques)
{
    // This voucher lives in PDHEAD and PDDET, not in TRANHEAD and TRANDET, and prints through the
    // TypeB call and template. The header credits the customer with 300 and the cheque line debits
    // the bank with the same amount.
    exec("INSERT INTO PDHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, "
         "CONV_RATE, AMOUNT, FC_AMOUNT, DR_CR, TRAN_STATUS) VALUES (8, 201, 2, 3, '2024-03-12', ?, 'AED', 1, 300, 300, "
         "'C', 'A')",
         {Customer});
    exec("INSERT INTO PDDET (TRAN_CODE, TRAN_NO, SERIAL_NO, CHEQUE_NO, CHEQUE_DATE, BANK, AC_CODE, AMOUNT, FC_AMOUNT, "
         "DR_CR, POSTED) VALUES (8, 201, 1, '000555', '2024-04-30', 'NBD', ?, 300, 300, 'D', 'N')",
         {Bank});
    finRpt->SetVchRtmName("TypeB.rtm");
    finRpt->SetSendOutput("PDF", false);
    finRpt->PrintVoucher_TypeB(8, 3);
    const QString text = pdfText(finRpt->LastOutputFile());
    EXPECT_TRUE(text.contains("Gulf Traders")) << text.toStdString();
    EXPECT_TRUE(text.contains("000555"));
    EXPECT_TRUE(text.contains("30/04/2024"));
    EXPECT_TRUE(text.contains("NBD"));
    EXPECT_TRUE(text.contains("BANK ACCOUNT"));
    EXPECT_TRUE(hasAmount(text, "300\\.00"));
    EXPECT_TRUE(text.contains("AED Three Hundred"));

    // No voucher 4 of type 8 was inserted. The list holds exactly one message, which also shows
    // that the print of voucher 3 raised none.
    finRpt->PrintVoucher_TypeB(8, 4);
    EXPECT_EQ(answers.texts(), QStringList({"Sorry !!! No Records Found."}));
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}
