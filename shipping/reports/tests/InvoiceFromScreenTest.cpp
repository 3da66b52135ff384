// The invoice of the fixture's sea job, saved on the invoice screen and printed from the screen's
// print dialog: the program's shipping report module prints it with its e-invoice code, whose
// total and VAT are those of the invoice's accounts voucher; a printed file no program opens is
// named with its path.
#include "InvoiceScreenFixture.h"

#include "shipping/invoicing/S_InvBase.h"
#include "shipping/invoicing/S_VchPrnDlg.h"
#include "shipping/reports/VoucherPrintModule.h"
#include "testkit/FakeProgram.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// Reads the code as a scanner would: the first page is rendered at 200 dpi, zbarimg decodes the
// image, and the Base64 text is split into its values. An empty list means that no page was
// rendered or nothing was decoded.
QStringList scannedValues(const QString& pdf)
{
    QTemporaryDir dir;
    testkit::runTool("pdftoppm", {"-r", "200", "-png", "-f", "1", "-l", "1", pdf, dir.filePath("page")});
    // pdftoppm appends a page number to the given name, so the image is looked up by pattern
    // instead of by a fixed name.
    const QStringList pages = QDir(dir.path()).entryList({"page*.png"});
    if (pages.isEmpty())
        return {};
    const QByteArray bytes = QByteArray::fromBase64(
        testkit::runTool("zbarimg", {"--quiet", "--raw", dir.filePath(pages.first())}).out.trimmed().toLatin1());
    QStringList values;
    // Each entry is a tag byte, a length byte and that many bytes of UTF-8. "Test Freight" has
    // length 12, so its text starts at i + 2 and the next entry at i + 14. The cast to quint8
    // keeps lengths above 127 from turning negative where char is signed, and the loop condition
    // guarantees that a length byte exists.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2 + quint8(bytes[i + 1]))
        values << QString::fromUtf8(bytes.mid(i + 2, quint8(bytes[i + 1])));
    return values;
}

} // namespace

TEST_F(InvoiceScreenFixture, TheJobsInvoicePrintsFromTheDialogWithTheVouchersTotalsInItsCode)
{
    // The cast goes through a pointer so that a wrong module yields null and a readable failure
    // instead of an exception.
    auto* module = dynamic_cast<TShippingVoucherPrint*>(&dmShippingRpt());
    ASSERT_NE(module, nullptr) << "the program installs the shipping voucher printing";
    QStringList opened;
    // Replaces the opening of the printed file: the path is recorded, and true reports success, so
    // no message about an unopened file joins the dialogs shown.
    module->openWrittenFile = [&opened](const QString& file) {
        opened << file;
        return true;
    };
    exec("UPDATE COMPANY SET VAT_REGNO = '300012345600003'");

    TS_InvBaseForm* screen = open(1, true);
    ASSERT_NE(screen, nullptr);
    hdr("SALESAC_CODE").SetValue(Sales);
    hdr("EXCH_RATE").SetValue(1);
    addLine(3, 40);
    ASSERT_EQ(click(screen->btnSave), QStringList());
    // The number is read after the save and later selects the voucher in TRANHEAD.
    const int voucherNo = hdr("VOUCHER_NO").AsInteger();

    // The handler has to be in place before the print button is clicked, because that click
    // doesn't return while the modal dialog is open. Casting to a reference throws if some other
    // dialog appears.
    session.answers().handleModal([](QDialog& dialog) {
        auto& print = dynamic_cast<TS_VchPrnDlgForm&>(dialog);
        print.rgPrintOption[3]->click();
        print.cxbtnPrint->click();
    });
    EXPECT_EQ(click(screen->btnPrint), QStringList({"Print"}));
    // The hook refers to the local list, so it is removed once the print is done; the module is
    // not owned by this test.
    module->openWrittenFile = nullptr;
    ASSERT_EQ(opened.size(), 1);

    const QString text = testkit::runTool("pdftotext", {"-layout", opened[0], "-"}).out;
    for (const char* expected : {"INVOICE", "Gulf Traders", "SI/000005-A", "OCEAN FREIGHT", "120.000"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    const QStringList values = scannedValues(opened[0]);
    // The count is asserted before any indexing, since a failed scan gives an empty list.
    ASSERT_EQ(values.size(), 5) << text.toStdString();
    EXPECT_EQ(values[0], "Test Freight");
    EXPECT_EQ(values[1], "300012345600003");
    const double voucherTotal =
        value("SELECT FC_AMOUNT FROM TRANHEAD WHERE TRAN_CODE = 1 AND VOUCHER_NO = ? AND FIN_YR_CODE = 1", {voucherNo})
            .toDouble();
    const double voucherTax =
        value("SELECT COALESCE(TAX_AMOUNT, 0) FROM TRANHEAD WHERE TRAN_CODE = 1 AND VOUCHER_NO = ? AND FIN_YR_CODE = 1",
              {voucherNo})
            .toDouble();
    // The single line is 3 × 40 = 120. Fixing the figure here keeps the comparison with the code
    // from passing on two equal but wrong totals, such as two zeros.
    EXPECT_EQ(voucherTotal, 120);
    // The company keeps BHD, of three decimals.
    EXPECT_EQ(values[3], QString::number(voucherTotal, 'f', 3));
    EXPECT_EQ(values[4], QString::number(voucherTax, 'f', 3));
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(InvoiceScreenFixture, APrintedFileThatNoProgramOpensIsNamedWithItsPath)
{
    auto* module = dynamic_cast<TShippingVoucherPrint*>(&dmShippingRpt());
    ASSERT_NE(module, nullptr);
    TS_InvBaseForm* screen = open(1, true);
    ASSERT_NE(screen, nullptr);
    hdr("SALESAC_CODE").SetValue(Sales);
    hdr("EXCH_RATE").SetValue(1);
    // The product 10.005 × 10.01 = 100.15005 has more decimals than the currency's three, so the
    // ledger check at the end also covers a rounded amount.
    addLine(10.005, 10.01);
    ASSERT_EQ(click(screen->btnSave), QStringList());

    struct Case
    {
        int openerExit;  // 0: a viewer took the file; 3: the desktop has none for it
        bool toldWhere;
    };
    for (const Case c : {Case{0, false}, Case{3, true}}) {
        SCOPED_TRACE(c.openerExit);
        // Stands in for the desktop's opener and ends with the exit code of the case. This test
        // leaves openWrittenFile unset, so the module's own way of opening files runs.
        const testkit::FakeProgram opener("xdg-open", c.openerExit);
        session.answers().handleModal([](QDialog& dialog) {
            auto& print = dynamic_cast<TS_VchPrnDlgForm&>(dialog);
            print.rgPrintOption[3]->click();
            print.cxbtnPrint->click();
        });
        const QStringList shown = click(screen->btnPrint);
        const QString file = module->LastFileName;
        ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        // The opener is a separate process, so its recorded arguments can be read only after it
        // has run.
        ASSERT_TRUE(opener.waitForRun());
        EXPECT_EQ(opener.recordedArguments().trimmed(), QFileInfo(file).absoluteFilePath());
        // The print dialog is expected in both cases; the message with the path follows only when
        // the opener reports failure.
        QStringList expected{"Print"};
        if (c.toldWhere)
            expected << "No program opened the file. It is saved as:\n" + QFileInfo(file).absoluteFilePath();
        EXPECT_EQ(shown, expected);
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}
