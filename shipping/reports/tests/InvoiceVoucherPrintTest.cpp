// Shipping invoices, notes and cash memos printed by the program's shipping report module and read
// back as a reader sees them: the text of the PDF, the QR code scanned off its rendered page,
// the rows of the workbook.
#include "VoucherPrintFixture.h"

#include "app/shared/LoginDataMod.h"
#include "app/shared/ReportFiles.h"
#include "platform/report/TextComponents.h"
#include "platform/xlsx/Workbook.h"
#include "shipping/reports/InvoicePrintRules.h"
#include "shipping/reports/VoucherPrintModule.h"
#include "testkit/LedgerCheck.h"

#include <QFile>
#include <functional>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The printed line that holds the text, blanks squeezed.
QString lineWith(const QString& text, const QString& what)
{
    // The first matching line wins, so a search text should be unique on the page. No match gives
    // a null string, which tests use to show that a line was not printed.
    for (const QString& line : text.split(u'\n'))
        if (line.contains(what))
            return line.simplified();
    return {};
}

// Adds to the voucher fixture one tax invoice that several tests share; each call returns a fresh
// copy that a test may change before writing it.
class InvoicePrint : public VoucherPrintFixture
{
protected:
    // An invoice of a freight line with 5% VAT, a tax-only line, a cost line of no amount and a
    // line outside VAT: 1,140.00 with 60.00 tax.
    Document taxInvoice() const
    {
        Document d;
        // The tax is 1000 × 5% = 50 plus 200 × 5% = 10. The total is 1050 + 10 + 0 + 80 = 1140:
        // the tax-only line brings in its 10 but not its base of 200.
        d.tax = 60;
        d.total = 1140;
        d.lines = {{1000, "VAT", 5, "OCEAN FREIGHT"},
                   {200, "CV", 5, "VAT ON IMPORT DUTY"},
                   {0, "", 0, "COST ONLY LINE"},
                   {80, "N/A", 0, "DOCUMENTATION"}};
        return d;
    }
};

} // namespace

TEST_F(InvoicePrint, TaxInvoiceShowsPartyLinesTotalsBankAndScannableCode)
{
    // A name outside ASCII makes bytes and characters differ: these 18 characters take 34 bytes in
    // UTF-8, which the length check on the code relies on.
    const QString arabicName = QString::fromUtf8("شركة الشحن المتحدة");
    exec("UPDATE COMPANY SET COMPANY_NAME = ?", {arabicName});
    // The company dataset is closed after the update so that the print doesn't work with a row
    // read before the name changed.
    LoginDataMod->cdsCompany.Close();
    writeDocument(taxInvoice());
    module().FBankName = QStringLiteral("Emirates Bank");
    module().FBankIBAN = QStringLiteral("AE07 0331 2345");

    const QString pdf = print(1, 42, QStringLiteral("PDF"));
    ASSERT_TRUE(QFile::exists(pdf));
    // The file is the user's own, opened for the user, and the next print does not replace it.
    EXPECT_EQ(QFileInfo(pdf).absolutePath(), QFileInfo(UserOutputFolder()).absoluteFilePath());
    EXPECT_EQ(opened, QStringList({pdf}));
    const QString text = pdfText(pdf);
    for (const char* expected :
         {"TAX", "INVOICE", "Bill To:", "A/C Code : 12019901", "Gulf Traders", "PO Box 77", "Tel: 04-2223333",
          "Fax: 04-2224444", "Contact: Omar", "230300042", "SI/000005-A", "M B/L NO.", "HBL-1", "SEA SHIPPER CO",
          "Emirates Bank", "AE07 0331 2345",
          "AMOUNT(AED)", "One Thousand, One Hundred Forty"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains("Cheque or Bank transfer only within 30 days from the date of Invoice."));
    EXPECT_TRUE(text.contains(QString::fromUtf8("٤٢"))) << "the number in Arabic-Indic digits";
    EXPECT_TRUE(text.contains(QString::fromUtf8("١٠/٠٣/٢٠٢٣"))) << "the date in Arabic-Indic digits";
    // The cost line is left out (cost posting) and the others are numbered without a gap; the
    // tax-only line carries its tax as net, the line outside VAT no tax at all.
    EXPECT_FALSE(text.contains("COST ONLY LINE"));
    EXPECT_TRUE(lineWith(text, "OCEAN FREIGHT").startsWith("1 ")) << text.toStdString();
    // After number and text come quantity, rate, amount, tax name, tax and net. The base of 200
    // shows only as the rate; the amount is 0.00 and the net is the tax of 10.00.
    EXPECT_EQ(lineWith(text, "VAT ON IMPORT DUTY"), "2 VAT ON IMPORT DUTY 1.00 200.00 0.00 VAT 5% 10.00 10.00");
    EXPECT_EQ(lineWith(text, "DOCUMENTATION"), "3 DOCUMENTATION 1.00 80.00 80.00 80.00");
    EXPECT_TRUE(lineWith(text, "OCEAN FREIGHT").endsWith("1,000.00 VAT 5% 50.00 1,050.00")) << text.toStdString();

    // The code as a phone reads it off the page: seller, VAT number, the voucher's moment with
    // its offset, total and VAT in the company's base currency (BHD, three decimals, at the
    // invoice's rate of 0.1); each length counts UTF-8 bytes.
    const QStringList values = tlvValues(qrOfPdf(pdf));
    ASSERT_EQ(values.size(), 5) << qrOfPdf(pdf).toStdString();
    EXPECT_EQ(values[0], arabicName);
    EXPECT_EQ(values[1], "300012345600003");
    // The expected stamp is made with the tested helper from a local time, so the check holds in
    // whatever time zone the machine runs.
    EXPECT_EQ(values[2], InvoiceQrTimeStamp(QDateTime(QDate(2023, 3, 10), QTime(14, 25))));
    // The invoice amounts are converted at the rate of 0.1: 1140 becomes 114.000 and 60 becomes
    // 6.000.
    EXPECT_EQ(values.mid(3), QStringList({"114.000", "6.000"}));
    // Byte 0 is the first entry's tag and byte 1 its length. It must be 34, the bytes of the name;
    // a count of characters would give 18 and cut the name short for a reader.
    EXPECT_EQ(quint8(QByteArray::fromBase64(qrOfPdf(pdf).toLatin1())[1]), arabicName.toUtf8().size());

    // The same voucher printed again must get a new file name, and the first file must survive.
    const QString second = print(1, 42, QStringLiteral("PDF"));
    EXPECT_NE(second, pdf);
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(InvoicePrint, TitleAddresseeAndLabelsFollowTheDocument)
{
    // Each case changes a default document through make and lists texts that must and must not
    // appear. The hidden texts catch a layout that prints the labels of several document kinds at
    // once.
    const struct {
        const char* what;
        std::function<void(Document&)> make;
        QStringList shown, hidden;
    } cases[] = {
        {"credit note", [](Document& d) { d.tranCode = 11, d.voucherNo = 3; }, {"CREDIT NOTE"}, {"DEBIT NOTE"}},
        {"to another shipping customer",
         [](Document& d) { d.voucherNo = 4, d.addrTo = "O", d.addrKey = 9; },
         {"Desert Imports LLC", "Warehouse 4", "Jebel Ali", "Tel: 04-8889999", "Fax: 04-8880000", "Contact: Sara"},
         {"Gulf Traders", "Cash"}},
        {"air job to the house consignee",
         [](Document& d) { d.voucherNo = 5, d.jobType = "A6", d.jobNo = AirJobNo, d.addrTo = "C"; },
         {"MAWB NO.", "HAWB NO.", "AIR HOUSE CONSIGNEE", "BAHRAIN", "SPARE PARTS"},
         {"M B/L NO.", "AIR MASTER CONSIGNEE"}},
        {"air job without a house",
         [](Document& d) { d.voucherNo = 6, d.jobType = "A6", d.jobNo = AirJobNo, d.houseKey = QVariant(), d.addrTo = "S"; },
         {"AIR MASTER SHIPPER", "BAH-AUH", "Shipper: AIR HOUSE SHIPPER"}, {}},
        {"sea job to the house shipper", [](Document& d) { d.voucherNo = 7, d.addrTo = "S"; }, {"SEA SHIPPER CO", "M B/L NO."},
         {"MAWB NO."}},
        {"cash memo paid in cash", [](Document& d) { d.tranCode = 21, d.voucherNo = 8, d.cashType = "C"; }, {"CASH MEMO"},
         {"CHEQUE NO:", "CARD NO:"}},
        {"cash memo paid by cheque", [](Document& d) { d.tranCode = 21, d.voucherNo = 9, d.cashType = "B"; },
         {"CHEQUE NO:", "BANK:"}, {"CARD NO:"}},
        {"cash memo paid by card", [](Document& d) { d.tranCode = 21, d.voucherNo = 10, d.cashType = "D"; },
         {"CARD NO:", "CARD TYPE:"}, {"CHEQUE NO:"}},
    };
    // The print dialog of an invoice screen last set the invoice's code; the title is the document's own.
    module().VchTranCode = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Document d;
        // The case's changes come first; total and lines are set afterwards and are the same for
        // all cases, so a case can't vary them here.
        c.make(d);
        d.total = 100;
        d.lines = {{100, "", 0, "HANDLING"}};
        writeDocument(d);
        // Blanks and line breaks are squeezed over the whole text, so an expected phrase is found
        // however the PDF spaces it.
        const QString text = pdfText(print(d.tranCode, d.voucherNo, QStringLiteral("PDF"))).simplified();
        for (const QString& shown : c.shown)
            EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
        for (const QString& hidden : c.hidden)
            EXPECT_FALSE(text.contains(hidden)) << hidden.toStdString() << "\n" << text.toStdString();
    }
    // Another shipping customer's lines come before its telephone, fax and contact.
    const QString text = pdfText(print(1, 4, QStringLiteral("PDF")));
    // The loop has already found these texts on voucher 4. That matters because indexOf gives -1
    // for a missing text, and -1 would pass as coming first.
    EXPECT_LT(text.indexOf("Jebel Ali"), text.indexOf("Tel: 04-8889999"));
    EXPECT_LT(text.indexOf("Tel: 04-8889999"), text.indexOf("Contact: Sara"));
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(InvoicePrint, TheAddressBlockEndsWithTheAddresseeTheJobsFamilyNames)
{
    // A miscellaneous job with one house, numbered 1, so that the cases with house key 1 find a
    // shipper, consignee and notify party of their own.
    exec("INSERT INTO S_MISCHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE, FIN_YR_CODE) VALUES "
         "(20, 'MI/000020', 'MI', '2023-03-03', 'O', 'MI', 1)");
    exec("INSERT INTO S_MISCDET (JOB_KEY, SLNO, BL_NO, SHIPPER, CONSIGNEE, NOTIFY, DESC_GOODS, MARKS_NO) VALUES "
         "(20, 1, 'LAND-1', 'LAND SHIPPER CO', 'LAND CONSIGNEE CO', 'LAND NOTIFY CO', 'STEEL COILS', 'MARKS 1-40')");
    // The account line ends with its line break, and stands alone when the document names no
    // addressee. An addressee's name follows without a closing break, while the party's full block
    // ends with one.
    const QString account = QStringLiteral("A/C Code : 12019901\n");
    const QString party = account + "Gulf Traders\nPO Box 77\nDubai\nTel: 04-2223333\nFax: 04-2224444\nContact: Omar\n";
    const struct {
        const char* what;
        QString jobType, jobNo, addrTo;
        QVariant houseKey;
        QString block;
    } cases[] = {
        {"the party", "SI", SeaJobNo, "P", 1, party},
        {"a sea import house's consignee", "SI", SeaJobNo, "C", 1, account + "SEA CONSIGNEE CO"},
        {"a sea export type's house notify party", "SF", SeaJobNo, "N", 1, account + "SEA NOTIFY CO"},
        {"a miscellaneous house's notify party", "MI", "MI/000020", "N", 1, account + "LAND NOTIFY CO"},
        {"a miscellaneous job without a house", "MI", "MI/000020", "S", QVariant(), account},
        {"an air house's consignee", "A6", AirJobNo, "C", 1, account + "AIR HOUSE CONSIGNEE"},
        {"an air job's own shipper", "A6", AirJobNo, "S", QVariant(), account + "AIR MASTER SHIPPER"},
        {"a liner job", "LI", SeaJobNo, "C", 1, account},
    };
    // Raised before use, so the cases get vouchers 61 to 68 in their order. The fourth, the
    // miscellaneous house, is 64 and is prepared again by number after the loop; inserting a case
    // before it would break that step.
    int voucherNo = 60;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Document d;
        d.voucherNo = ++voucherNo;
        d.jobType = c.jobType;
        d.jobNo = c.jobNo;
        d.addrTo = c.addrTo;
        d.houseKey = c.houseKey;
        d.total = 100;
        d.lines = {{100, "", 0, "HANDLING"}};
        writeDocument(d);
        // Only prepares the report, without writing a file: the block is then read from the layout
        // itself, where line breaks are exact, and not from PDF text.
        module().PrepareInvoice(1, d.voucherNo);
        QString block;
        // Should several memos bear this name, the last one counts. If there is none, the block
        // stays empty and the comparison fails, since each expected block starts with the account
        // line.
        for (report::ReportComponent* component : module().rptInvoice.layout().componentsNamed("CustAddr"))
            if (auto* memo = dynamic_cast<report::MemoComponent*>(component))
                block = memo->text;
        EXPECT_EQ(block, c.block);
    }
    // A layout of the user's own reads a miscellaneous house's goods and marks as a sea house's.
    module().PrepareInvoice(1, 64);
    EXPECT_EQ(module().cdsInvMasRpt.FieldByName("desc_goods2").AsString(), "STEEL COILS");
    EXPECT_EQ(module().cdsInvMasRpt.FieldByName("marks_no").AsString(), "MARKS 1-40");
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(InvoicePrint, WithCostPostingLinesOfNoAmountAreLeftOutAndTheRestNumberedWithoutAGap)
{
    const struct {
        const char* cosPosting;
        int voucherNo;
        QString costLine, lastLine;
    } cases[] = {{"Y", 42, QString(), "3 DOCUMENTATION"}, {"N", 43, "3 COST ONLY LINE", "4 DOCUMENTATION"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cosPosting);
        exec("UPDATE S_SETUP SET COS_POSTING = ?", {QString::fromLatin1(c.cosPosting)});
        Document d = taxInvoice();
        // The two cases use separate voucher numbers, so the second document doesn't collide with
        // the first.
        d.voucherNo = c.voucherNo;
        writeDocument(d);
        const QString text = pdfText(print(1, c.voucherNo, QStringLiteral("PDF")));
        EXPECT_TRUE(lineWith(text, "OCEAN FREIGHT").startsWith("1 ")) << text.toStdString();
        EXPECT_TRUE(lineWith(text, "VAT ON IMPORT DUTY").startsWith("2 ")) << text.toStdString();
        const QString cost = lineWith(text, "COST ONLY LINE");
        // Presence and number are checked in two steps. With cost posting both strings are null,
        // and a null string starts with a null string, so the next check alone would not say
        // whether the line was meant to be absent.
        EXPECT_EQ(cost.isEmpty(), c.costLine.isEmpty()) << text.toStdString();
        EXPECT_TRUE(cost.startsWith(c.costLine)) << text.toStdString();
        EXPECT_TRUE(lineWith(text, "DOCUMENTATION").startsWith(c.lastLine)) << text.toStdString();
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(InvoicePrint, ConsolidatedInvoicePrintsOneLinePerJobChargeAndTax)
{
    Document d;
    // This invoice type merges lines. The fifth value of a line is its charge, and lines with the
    // same job, charge, tax code and percentage become one.
    d.invType = 1;
    d.total = 600;
    d.lines = {{100, "VAT", 5, "first handling", 2}, {150, "VAT", 5, "second handling", 2},
               {200, "", 0, "agency", 3}, {150, "", 5, "handling at 5%", 2}};
    writeDocument(d);
    const QString text = pdfText(print(1, 42, QStringLiteral("PDF")));
    // Three lines carry this charge but form two groups: 100 + 150 under VAT, and 150 at 5% with
    // no code. The charge's name is printed in place of the lines' own texts.
    EXPECT_EQ(text.count("ADDITIONAL HANDLING CHARGES"), 2) << text.toStdString();
    EXPECT_FALSE(text.contains("first handling"));
    // By job and charge name; the handling at 5% without a tax code is a group of its own.
    EXPECT_EQ(lineWith(text, "250.00"), "1 ADDITIONAL HANDLING CHARGES 0.00 0.00 250.00 VAT 5% 12.50 262.50");
    EXPECT_EQ(lineWith(text, "157.50"), "2 ADDITIONAL HANDLING CHARGES 0.00 0.00 150.00 VAT 5% 7.50 157.50");
    // A group has no single quantity or rate, so both print as 0.00. With an empty tax code the
    // tax prints as 0.00, whereas a line under N/A prints no tax figure.
    EXPECT_EQ(lineWith(text, "AGENCY FEE"), "3 AGENCY FEE 0.00 0.00 200.00 0.00 200.00");
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(InvoicePrint, ExcelHoldsTheLinesAsRowsAndWordAFileOfRichText)
{
    writeDocument(taxInvoice());
    const QString workbook = print(1, 42, QStringLiteral("Excel"));
    ASSERT_TRUE(workbook.endsWith(".xlsx")) << workbook.toStdString();
    const xlsx::Workbook book = xlsx::readWorkbook(workbook);
    ASSERT_FALSE(book.sheets.empty());
    const xlsx::Sheet& sheet = book.sheets.front();
    QStringList rows;
    // Each row becomes one string with its cells joined by a bar. Empty cells are skipped, so a
    // missing tax shortens the row, and numbers are brought to two decimals to compare as text.
    for (int r = 0; r < sheet.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < sheet.columnCount(); ++c)
            if (const QVariant v = sheet.value(r, c); !v.isNull())
                cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2) : v.toString());
        rows << cells.join('|');
    }
    // Gives the first row holding the text, or a null string. Returning QString() and not empty
    // braces lets the lambda's return type be deduced.
    const auto row = [&rows](const char* what) {
        for (const QString& r : rows)
            if (r.contains(QLatin1String(what)))
                return r;
        return QString();
    };
    // Only the end of the row is compared, which leaves the cells before the text open.
    EXPECT_TRUE(row("OCEAN FREIGHT").endsWith("OCEAN FREIGHT|1.00|1000.00|1000.00|VAT 5%|50.00|1050.00"))
        << rows.join('\n').toStdString();
    EXPECT_TRUE(row("VAT ON IMPORT DUTY").endsWith("VAT ON IMPORT DUTY|1.00|200.00|0.00|VAT 5%|10.00|10.00"))
        << rows.join('\n').toStdString();
    // The four figures are quantity, rate, amount and net. No tax cell stands between the last two
    // because a line outside VAT has null there, not 0.
    EXPECT_TRUE(row("DOCUMENTATION").endsWith("DOCUMENTATION|1.00|80.00|80.00|80.00")) << rows.join('\n').toStdString();
    EXPECT_TRUE(row("COST ONLY").isEmpty());

    const QString word = print(1, 42, QStringLiteral("MS Word"));
    QFile file(word);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << word.toStdString();
    // Rich text starts with these five bytes, so this proves the content and not just the file
    // name.
    EXPECT_TRUE(file.read(5) == "{\\rtf");
    // Both files were handed to the user, each once and in the order of printing.
    EXPECT_EQ(opened, QStringList({workbook, word}));
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(InvoicePrint, ScreenOpensNoFileAndAnUnknownTemplateIsRefused)
{
    writeDocument(taxInvoice());
    // Output to the screen writes no file, so the returned path is empty and nothing is opened.
    EXPECT_EQ(print(1, 42, QStringLiteral("Screen")), QString());
    EXPECT_TRUE(opened.isEmpty());

    module().VchRtmName = QStringLiteral("Fancy Layout.rtm");
    // The output is set by hand because the module is called directly here, not through the
    // fixture's print. The call runs as a user action so that the message it shows is collected.
    module().SendOutput = QStringLiteral("PDF");
    const QStringList shown = session.runAsUserAction([&] { module().PrintINVVoucher(1, 42); });
    EXPECT_EQ(shown, QStringList({"Report template missing.."}));
    // The refusal must come before any output: a missing template leaves no opened file behind.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}
