// The parts of a printed voucher around its lines (sub-lines, allocations, discount, page footers,
// company and signatory), the periodic-journal print and the built-in layouts as templates.
#include "FinRptFixture.h"

#include "accounts/core/PeriodicJournalSets.h"
#include "accounts/finrpt/FinRptVoucherLayouts.h"
#include "app/base/Exceptions.h"
#include "app/shared/ReportFolders.h"
#include "platform/report/RtmFormat.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"

#include <QFile>
#include <QRegularExpression>

using platform::db::ClientDataSet;

namespace {

// Prints vouchers of a scratch company and checks what surrounds their lines, partly in the PDF
// text and partly in the data sets that feed the print. Those sets are open only while a voucher
// prints, so tests read them through the report's beforePrint hook and compare the copies
// afterwards. SetUp books an invoice and a receipt that settles part of it, which most tests
// share; the page footers and the periodic journal bring their own data. The template name and
// output set on finRpt decide which layout prints and where it goes.
class VoucherParts : public FinRptFixture
{
protected:
    void SetUp() override
    {
        FinRptFixture::SetUp();
        openPrintingCompany();
        // A sales invoice of 1,050.00 less 50.00 discount; its line in two sub-lines.
        writeVoucher({.code = 1, .no = 101, .voucherNo = 7, .account = Customer, .side = "D", .amount = 1050,
                      .lines = {{1, Sales, "C", 1000}}});
        exec("UPDATE TRANHEAD SET DISC_FC_AMOUNT = 50, DISC_AMOUNT = 50 WHERE TRAN_NO = 101");
        exec("INSERT INTO TAX (TAX_CODE, TAX_NAME, TAX_PERC) VALUES ('VAT5', 'VAT 5%', 5)");
        // The tax code sits on the voucher line, and its sub-lines take their 5% from there.
        exec("UPDATE TRANDET SET TAX_CODE = 'VAT5' WHERE TRAN_NO = 101");
        exec("INSERT INTO TRANDETD (TRAN_CODE, TRAN_NO, SERIAL_NO, SUBKEY, DESCRIPTION, UNIT, QUANTITY, AMOUNT) "
             "VALUES (1, 101, 1, 1, 'Ocean freight', 'CBM', 2, 150)");
        // Neither unit nor quantity: the sub-line still prints its description but has no amount
        // to work out.
        exec("INSERT INTO TRANDETD (TRAN_CODE, TRAN_NO, SERIAL_NO, SUBKEY, DESCRIPTION, UNIT, QUANTITY, AMOUNT) "
             "VALUES (1, 101, 1, 2, 'Handling', NULL, NULL, 700)");
        // A receipt of 400.00 settling part of the invoice.
        writeVoucher({.code = 3, .no = 102, .voucherNo = 4, .account = Bank, .side = "D", .amount = 400,
                      .lines = {{1, Customer, "C", 400}}});
        // The settlement is entered from both ends, receipt against invoice and invoice against
        // receipt, so either voucher can show the other when printed.
        allocate(3, 102, 1, 1, 101, 999, 400);
        allocate(1, 101, 999, 3, 102, 1, 400);
    }

    // pdftotext of one page of the last print.
    QString pageText(int page) const
    {
        // The same number as first and last page limits the tool to that one page.
        const QString no = QString::number(page);
        return testkit::runTool(QStringLiteral("pdftotext"),
                                {"-layout", "-f", no, "-l", no, finRpt->LastOutputFile(), "-"})
            .out;
    }
};

} // namespace

TEST_F(VoucherParts, SubLinesAndDiscountPrintUnderTheirLineAndAboveTheTotals)
{
    // The net amount is kept as a variant because a missing amount has to be told from one of
    // zero.
    struct SubLine {
        QString description;
        QVariant net;
        double aamount, taxPerc, tax, total;
    };
    std::vector<SubLine> subLines;
    // The values are copied while the print has the set open; after the print it is closed again.
    finRpt->AcVchReport.beforePrint = [&] {
        ClientDataSet& d = finRpt->cdsTranDetDVchL;
        for (d.First(); !d.Eof(); d.Next())
            subLines.push_back({d.FieldByName("DESCRIPTION").AsString(), d.FieldByName("netamount").Value(),
                                d.FieldByName("aamount").AsFloat(), d.FieldByName("atax_perc").AsFloat(),
                                d.FieldByName("atax_amount").AsFloat(), d.FieldByName("atotal_amount").AsFloat()});
    };
    const QString invoice = printVoucherPdf(1, 7);
    EXPECT_TRUE(invoice.contains("Ocean freight")) << invoice.toStdString();
    EXPECT_TRUE(invoice.contains("Handling"));
    EXPECT_TRUE(invoice.contains(QRegularExpression("Discount :\\s+50\\.00")));
    // A credit line of a sales invoice stays positive: the tax follows the line's 5%.
    ASSERT_EQ(subLines.size(), 2u);
    EXPECT_EQ(subLines[0].description, "Ocean freight");
    // Quantity times rate: 2 x 150 = 300.
    EXPECT_DOUBLE_EQ(subLines[0].net.toDouble(), 300);
    EXPECT_DOUBLE_EQ(subLines[0].aamount, 150);
    EXPECT_DOUBLE_EQ(subLines[0].taxPerc, 5);
    // 5% of the net 300, not of the 150 rate; with the tax the sub-line comes to 315.
    EXPECT_DOUBLE_EQ(subLines[0].tax, 15);
    EXPECT_DOUBLE_EQ(subLines[0].total, 315);
    // Without a quantity there is no line amount.
    EXPECT_TRUE(subLines[1].net.isNull());
    EXPECT_DOUBLE_EQ(subLines[1].total, 0);

    // The receipt has neither discount nor sub-lines.
    finRpt->AcVchReport.beforePrint = nullptr;
    // The hook is taken off first, so this print adds no rows to the list checked above.
    const QString receipt = printVoucherPdf(3, 4);
    EXPECT_FALSE(receipt.contains("Discount :")) << receipt.toStdString();
    EXPECT_FALSE(receipt.contains("Ocean freight"));
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(VoucherParts, AllocationsOfLinesAndOfTheHeaderItemReachTheirSets)
{
    QStringList lineAllocations;
    QStringList headerAllocations;
    // Turns an allocation set into texts such as "abbreviation# 7 AED 400", so that number,
    // currency and amount are compared at once and an empty set gives an empty list.
    auto rows = [](ClientDataSet& set) {
        QStringList out;
        for (set.First(); !set.Eof(); set.Next())
            out << QStringLiteral("%1# %2 %3 %4")
                       .arg(set.FieldByName("TRAN_ABBREV").AsString(), set.FieldByName("VOUCHER_NO").AsString(),
                            set.FieldByName("CURRENCY_CODE").AsString())
                       .arg(set.FieldByName("samount").AsFloat());
        return out;
    };
    finRpt->AcVchReport.beforePrint = [&] {
        lineAllocations = rows(finRpt->cdsBillAlloVchL);
        headerAllocations = rows(finRpt->cdsBillAlloVchHL);
    };
    // The abbreviations are read from the company, so the test does not depend on how its voucher
    // types are set up.
    const QString abbrev = value("SELECT TRAN_ABBREV FROM TRANCTRL WHERE TRAN_CODE = 1").toString();
    const QString receiptAbbrev = value("SELECT TRAN_ABBREV FROM TRANCTRL WHERE TRAN_CODE = 3").toString();

    printVoucherPdf(3, 4);
    EXPECT_EQ(lineAllocations, QStringList({abbrev + "# 7 AED 400"}));
    EXPECT_TRUE(headerAllocations.isEmpty());

    printVoucherPdf(1, 7);
    EXPECT_TRUE(lineAllocations.isEmpty());
    // Seen from the invoice, the same 400 belongs to the header item, so only the header's set has
    // a row.
    EXPECT_EQ(headerAllocations, QStringList({receiptAbbrev + "# 4 AED 400"}));
    // The sets are closed again after the print.
    EXPECT_FALSE(finRpt->cdsBillAlloVchL.Active());
    EXPECT_FALSE(finRpt->cdsTranDetDVchL.Active());
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(VoucherParts, FooterRegionsSplitBetweenEarlierPagesAndTheLastWithCompanyAndBranch)
{
    std::vector<VoucherLine> lines;
    // One debit of 590 against 59 credits of 10 keeps the voucher balanced while giving it sixty
    // lines, enough to run past the first page.
    lines.push_back({1, Bank, "D", 590});
    for (int i = 2; i <= 60; ++i)
        lines.push_back({i, Sales, "C", 10});
    writeVoucher({.code = 5, .no = 110, .voucherNo = 9, .account = Bank, .side = "D", .amount = 590,
                  .lines = lines});
    exec("INSERT INTO BRANCH (BRANCH_CODE, BRANCH_NAME) VALUES ('DXB', 'Dubai Branch')");
    exec("UPDATE TRANHEAD SET BRANCH_CODE = 'DXB' WHERE TRAN_NO = 110");
    ASSERT_FALSE(printVoucherPdf(5, 9).isEmpty());
    QStringList pages;
    // Pages are read until one comes back blank; the next number is always one more than the pages
    // collected so far.
    for (QString page = pageText(1); !page.trimmed().isEmpty(); page = pageText(int(pages.size()) + 1))
        pages << page;
    // On a single page there would be no earlier page and the footer checks below would prove
    // nothing.
    ASSERT_GE(pages.size(), 2) << "the voucher fits one page";
    // Stops before the last page, whose footer is the other way round: signatory and no
    // "Continued...".
    for (int i = 0; i + 1 < pages.size(); ++i) {
        EXPECT_TRUE(pages[i].contains("Continued...")) << i;
        EXPECT_FALSE(pages[i].contains("Authorised Signatory")) << i;
    }
    const QString last = pages.last();
    EXPECT_FALSE(last.contains("Continued...")) << last.toStdString();
    EXPECT_TRUE(last.contains("Authorised Signatory"));
    EXPECT_TRUE(last.contains("Dubai Branch"));
    EXPECT_TRUE(last.contains("First"));
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(VoucherParts, PeriodicJournalPrintsTheCurrentTemplateOfTheJournalSets)
{
    TPeriodicJournalSets& journals = module->PeriodicJournals();
    // The template and the output are set before the print, which uses both; false is passed so
    // the later prints need no further set-up.
    finRpt->SetVchRtmName("TypeC.rtm");
    finRpt->SetSendOutput("PDF", false);
    // Opened while there are no templates, the sets are empty: a message comes up and no file may
    // be named as output.
    journals.Open();
    finRpt->PrintVoucher_TypeC(6, 5);
    EXPECT_EQ(answers.texts(), QStringList({"Sorry !!! No Records Found."}));
    EXPECT_TRUE(finRpt->LastOutputFile().isEmpty());

    // The voucher number is the transaction number less 296, so 301 gets voucher 5, the one
    // printed below, and 302 gets 6.
    for (const int no : {301, 302}) {
        exec("INSERT INTO PJHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, CURRENCY_CODE, CONV_RATE, "
             "AMOUNT, FC_AMOUNT, DR_CR, TRAN_STATUS, NARRATION, REMAINING) VALUES (6, ?, 2, ?, '2024-03-15', 'AED', 1, "
             "750, 750, 'D', 'A', ?, 11)",
             {no, no - 296, no == 301 ? "Monthly rent" : "Other template"});
        exec("INSERT INTO PJDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, AMOUNT, FC_AMOUNT, DR_CR, NARRATION) "
             "VALUES (6, ?, 1, ?, 750, 750, 'D', 'Rent')",
             {no, Bank});
        exec("INSERT INTO PJDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, AMOUNT, FC_AMOUNT, DR_CR) "
             "VALUES (6, ?, 2, ?, 750, 750, 'C')",
             {no, Sales});
    }
    // The sets were loaded before the rows were inserted, so they are opened again to see them.
    journals.Open();
    ASSERT_EQ(journals.cdsPJHdrTrans.RecordCount(), 2);
    // The print takes the template the header set stands on, so this choice decides that 301 is
    // printed and not 302.
    journals.cdsPJHdrTrans.First();
    // Standing on the second line makes a print that walks the lines without going back to the old
    // place visible at the end.
    journals.cdsPJDetTrans.Last();
    finRpt->PrintVoucher_TypeC(6, 5);
    const QString text = pdfText(finRpt->LastOutputFile());
    EXPECT_TRUE(text.contains("BANK ACCOUNT")) << text.toStdString();
    EXPECT_TRUE(text.contains("SALES"));
    EXPECT_TRUE(text.contains("15/03/2024"));
    EXPECT_TRUE(text.contains("AED Seven Hundred")) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("Total\\s+750\\.00"))) << text.toStdString();
    EXPECT_FALSE(text.contains("Other template"));
    // The screen's sets keep their place.
    EXPECT_EQ(journals.cdsPJHdrTrans.FieldByName("TRAN_NO").AsInteger(), 301);
    // The print had to go through both lines, yet the set is still on the second.
    EXPECT_EQ(journals.cdsPJDetTrans.FieldByName("SERIAL_NO").AsInteger(), 2);

    finRpt->SetVchRtmName("Recurring.rtm");
    // Not every template name suits a periodic journal; this one is refused with an exception.
    EXPECT_THROW(finRpt->PrintVoucher_TypeC(6, 5), EZnException);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(VoucherParts, BuiltInLayoutsAreTemplatesTheDesignerOpensAndThePrintReads)
{
    for (const QString& name : BuiltInVoucherLayoutNames()) {
        // Lower case with an upper-case extension: a layout is found whatever the case, and with
        // the extension on the name.
        const QByteArray rtm = BuiltInVoucherLayoutRtm(name.toLower() + ".RTM");
        ASSERT_FALSE(rtm.isEmpty()) << name.toStdString();
        EXPECT_EQ(report::readTemplate(rtm)->name, name);
    }
    // A report that is no voucher layout gives empty content here, whereas saving an unknown name
    // throws.
    EXPECT_TRUE(BuiltInVoucherLayoutRtm("LedgerReport1").isEmpty());
    EXPECT_THROW(SaveBuiltInVoucherLayout("Payslip", gvACReportsPath), std::invalid_argument);

    // Written out, changed as a user would in the designer, the file replaces the built-in one.
    const QString path = SaveBuiltInVoucherLayout("typea", gvACReportsPath);
    // Asked for as "typea", the file still gets the layout's own spelling.
    EXPECT_EQ(path, gvACReportsPath + "/TypeA.rtm");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray json = file.readAll();
    file.close();
    // Replacing a text that is not there would change nothing without a word, so its presence is
    // checked first.
    ASSERT_TRUE(json.contains("\"Voucher No :\""));
    json.replace("\"Voucher No :\"", "\"Bill No :\"");
    // The new caption is shorter than the old one; without truncating, the end of the old content
    // would stay in the file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(json);
    file.close();
    // The saved file is now found in the reports folder and used in place of the built-in layout,
    // so the new caption prints.
    const QString text = printVoucherPdf(1, 7);
    EXPECT_TRUE(text.contains("Bill No :")) << text.toStdString();
    EXPECT_FALSE(text.contains("Voucher No :"));
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(VoucherParts, TemplateListHoldsThePackagesTemplatesInTheirOrder)
{
    ClientDataSet& list = finRpt->cdsAcRptTemplateL;
    list.Open();
    // The filter only narrows the list; the order of the two templates checked below is the list's
    // own.
    list.SetFilter("PKGCODE='AC' AND TRAN_CODE=4");
    list.SetFiltered(true);
    list.First();
    ASSERT_FALSE(list.Eof());
    EXPECT_EQ(list.FieldByName("VCHRTMNAME").AsString(), "Tax Payment.rtm");
    list.Next();
    EXPECT_EQ(list.FieldByName("VCHRTMNAME").AsString(), "ChequePrint.rtm");
    list.SetFiltered(false);
    // With the filter off the list is as long as the table's AC rows, so no other package's
    // templates have come in and none is left out.
    EXPECT_EQ(value("SELECT COUNT(*) FROM RPTTEMPLATES WHERE PKGCODE = 'AC'").toInt(), list.RecordCount());
}
