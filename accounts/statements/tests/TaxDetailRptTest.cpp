// The tax transaction list in the whole program: opened from its form number, printed in its
// formats and exported through the exchange window into a workbook read back.
#include "ScreenVouchers.h"

#include "accounts/core/XLImportExport.h"
#include "accounts/statements/ReportPeriod.h"
#include "accounts/statements/TaxDetailRpt.h"
#include "app/MainForm.h"
#include "app/base/PreviewRBForm.h"
#include "app/shared/Session.h"
#include "platform/db/Query.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/ReportPreview.h"
#include "platform/xlsx/Workbook.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testkit::ProgramSession;

// Writes the preview in front to a PDF and returns its text, or an empty text when the front tab
// is not a preview. The file name is fixed, so each call replaces the PDF of the one before.
QString previewText(ProgramSession& program, const QTemporaryDir& dir)
{
    TMainForm& main = program.main();
    auto* preview = qobject_cast<TPreviewRBForm*>(main.page(main.cxPgMain->currentIndex())->screen.data());
    if (!preview)
        return {};
    const QString pdf = dir.filePath("list.pdf");
    report::writePdf(preview->preview->document(), pdf);
    return testkit::runTool("pdftotext", {"-layout", pdf, "-"}).out;
}

} // namespace

// Follows three vouchers' tax lines through the printed formats, an empty range and the export.
// The screen is reused, so the options and dates set for one step remain until a later one changes
// them.
TEST(TaxDetailScreen, PrintsItsFormatsAndExportsTheTaxLines)
{
    // The leading zeros of the registration number are deliberate: they would be lost if the
    // number were handled as a numeric value anywhere on the way to the print or the workbook.
    ProgramSession program(CompanyWithCustomer(QStringLiteral("00123")));
    ASSERT_TRUE(program.signedIn());
    QTemporaryDir dir;
    // The tax globals must be set before the vouchers are saved. With "N" the typed amounts are
    // without tax, and the tax comes on top.
    gvTaxEnabled = true;
    gvTaxInclusive = QStringLiteral("N");
    // A fatal failure inside the helper ends only the helper. This wrapper ends the test as well,
    // so the screen is not tried on missing vouchers.
    ASSERT_NO_FATAL_FAILURE(saveVoucher(1, "12010001", QDate(2023, 5, 4), {{"41010001", "C", 10.005, "VAT"}, {"41010001", "C", 80, "ZVAT"}}));
    ASSERT_NO_FATAL_FAILURE(saveVoucher(2, "12030003", QDate(2023, 5, 8), {{"52010001", "D", 40, "VAT"}}));
    gvTaxEnabled = false;

    const ProgramSession::Opened opened = program.openForm(QStringLiteral("AC"), 332, QStringLiteral("Tax Transaction List"));
    ASSERT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
    auto* screen = qobject_cast<TTaxDetailRptForm*>(opened.screen);
    ASSERT_NE(screen, nullptr);
    // The formats count from 0, so index 3 is format 4. In the other group index 0 is input tax
    // and index 2 both sides.
    EXPECT_TRUE(screen->rgTypeItems[3]->isChecked());
    EXPECT_TRUE(screen->rgReportTypeItems[2]->isChecked());
    EXPECT_TRUE(screen->cbHideNA->isChecked());
    EXPECT_EQ(screen->lkpTax->currentText(), "<All>");
    EXPECT_FALSE(screen->lkpTax->isEnabled()) << "for format 2 only";
    screen->gbPeriod->deFrom->setDate(QDate(2023, 5, 1));
    screen->gbPeriod->deTo->setDate(QDate(2023, 5, 31));

    // Format 4: the lines and the summary with the codes' captions.
    EXPECT_TRUE(program.runAsUserAction([screen] { screen->btnExecute->click(); }).isEmpty());
    QString text = previewText(program, dir);
    EXPECT_TRUE(text.contains("TAX REPORT")) << text.toStdString();
    EXPECT_TRUE(text.contains("VAT 5%")) << "the summary's caption of VAT";
    EXPECT_TRUE(text.contains("VAT 0%"));
    EXPECT_TRUE(text.contains("00123"));
    EXPECT_TRUE(text.contains("01/05/2023 - 31/05/2023"));
    // The summary's headings: "Tax" over the codes' captions with the corner empty, "Type" beside
    // the captions.
    const QStringList printedLines = text.split(u'\n');
    // Stays -1 until a line starts with "Type" and also holds a code's caption. The second
    // condition keeps other lines that begin with the same word from being taken for the heading.
    qsizetype typeLine = -1;
    for (qsizetype i = 0; i < printedLines.size() && typeLine < 0; ++i)
        if (printedLines[i].trimmed().startsWith(QLatin1String("Type ")) && printedLines[i].contains("VAT 5%"))
            typeLine = i;
    // The heading has to be found and must not be the first line, because the line above it is
    // read next.
    ASSERT_GT(typeLine, 0) << text.toStdString();
    // The text of a PDF may have blank lines between two printed rows, so they are skipped on the
    // way up.
    qsizetype above = typeLine - 1;
    while (above > 0 && printedLines[above].trimmed().isEmpty())
        --above;
    EXPECT_EQ(printedLines[above].trimmed(), "Tax") << text.toStdString();
    EXPECT_TRUE(printedLines[typeLine].contains("Total"));
    TMainForm& main = program.main();
    // The preview has taken the front, so the screen's tab is selected again before its next run.
    main.cxPgMain->setCurrentIndex(main.cxPgMain->indexOf(screen));

    // Format 1 of input tax: the purchase as stored.
    screen->rgTypeItems[0]->setChecked(true);
    screen->rgReportTypeItems[0]->setChecked(true);
    EXPECT_TRUE(screen->cbHideZero->isEnabled());
    EXPECT_TRUE(program.runAsUserAction([screen] { screen->btnExecute->click(); }).isEmpty());
    text = previewText(program, dir);
    EXPECT_TRUE(text.contains("TAX INPUT TRANSACTIONS")) << text.toStdString();
    // The amount has two or three decimals depending on the base currency, and either form is
    // accepted.
    EXPECT_TRUE(text.contains("40.000") || text.contains("40.00"));
    main.cxPgMain->setCurrentIndex(main.cxPgMain->indexOf(screen));

    // Nothing in the range: said so, nothing printed.
    screen->gbPeriod->deFrom->setDate(QDate(2023, 8, 1));
    screen->gbPeriod->deTo->setDate(QDate(2023, 8, 31));
    EXPECT_EQ(program.runAsUserAction([screen] { screen->btnExecute->click(); }), QStringList{"Sorry !!! No Records Found."});

    // The export: the lines of both sides shown in the exchange window, saved from it and read back.
    screen->rgReportTypeItems[2]->setChecked(true);
    screen->gbPeriod->deFrom->setDate(QDate(2023, 5, 1));
    screen->gbPeriod->deTo->setDate(QDate(2023, 5, 31));
    const QString saved = dir.filePath("tax.xlsx");
    int shown = 0;
    QString proposed;
    // Two handlers are queued in the order the dialogs appear: the exchange window first, then the
    // file dialog that its save button opens. The second runs while the first is still inside its
    // click, so both have to be set before the export starts.
    program.answers().handleModal([&shown, &proposed](QDialog& dialog) {
        auto& form = static_cast<TXLImportExportForm&>(dialog);
        shown = form.Rows().RecordCount();
        proposed = form.ProposedName();
        // The click returns only after the file dialog has been answered, and then the window is
        // closed so that the export can finish.
        form.btnSave->click();
        form.btnClose->click();
    });
    program.answers().handleModal([&saved](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).selectFile(saved);
        dialog.accept();
    });
    // The export shows its title twice, and both messages are expected in the list.
    EXPECT_EQ(program.runAsUserAction([screen] { screen->btnExport->click(); }),
              QStringList({"Tax_Report_Export", "Tax_Report_Export"}));
    EXPECT_EQ(proposed, "Tax_Report_Export.xlsx");
    EXPECT_EQ(shown, 3) << "the invoice's two lines and the purchase's";
    const xlsx::Sheet sheet = xlsx::readWorkbook(saved).sheets.at(0);
    QStringList header;
    for (int c = 0; c < sheet.columnCount(); ++c)
        header << sheet.value(0, c).toString();
    EXPECT_EQ(header.join(','), "VOUCHER_DATE,TRAN_ABBREV,VOUCHER_NO,INV_NO,INV_DATE,AC_NAME,VAT_NO,CR_NO,NARRATION,AMOUNT,"
                                "TAX_CODE,TAX_PERC,TAX_AMOUNT,NET_AMOUNT");
    // The caption row and the three lines make four rows.
    EXPECT_EQ(sheet.rowCount(), 1 + shown);
    // Column 6 is VAT_NO. The export puts a space on either side of the number, so 00123 keeps its
    // zeros as text.
    EXPECT_EQ(sheet.value(1, 6), QVariant(QString(" 00123 "))) << "the registration number kept as text";
    EXPECT_TRUE(testkit::ledgerIsConsistent(program.database()));
}
