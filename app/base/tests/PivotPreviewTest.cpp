/*
 * Checks the print previews of a pivot and of a plain grid: shrinking to the page width, the
 * footer, the file name and the Excel export. A preview call blocks in a modal dialog, so each
 * test first queues a handler that inspects the preview form and clicks Close; unusedAnswers()
 * being 0 afterwards shows that it ran. Layout is read from the rendered document in memory, the
 * footer from the exported PDF. The company name and the browser hooks are global, and the tests
 * that set them clear them again.
 */
#include "app/shared/Session.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/BrowserAccess.h"
#include "app/shared/BrowserFiles.h"
#include "platform/db/ClientDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DialogHook.h"
#include "platform/ui/PivotGrid.h"

#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Pages count from 1; giving the same number as first and last limits the output to that page, and
// "-" sends it to standard output. If the tool cannot start, the text is empty.
QString pdfPageText(const QString& pdf, int page)
{
    QProcess run;
    run.start("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), "-layout", pdf, "-"});
    run.waitForFinished(30000);
    return QString::fromUtf8(run.readAllStandardOutput());
}

// Gives fewer bytes when the file is shorter and none when it cannot be opened, so a comparison
// with a signature then fails.
QByteArray head(const QString& path, int bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

// 150 accounts by 30 months: wider than the page and, even shrunk, longer than one.
void fillWidePivot(ui::PivotGrid& pivot)
{
    // Each source row is one account in one month, 4500 in all. Row 31 gives 31 / 30 + 100 =
    // "Account 101" and 31 % 30 + 10 = "M11". The offsets keep the labels equally long, from
    // Account 100 to 249 and M10 to M39, so text order is also number order.
    pivot.table().setSource({150 * 30, {"ACCOUNT", "MONTH", "AMOUNT"}, [](int row, int field) -> QVariant {
                                 if (field == 0)
                                     return QStringLiteral("Account %1").arg(row / 30 + 100);
                                 if (field == 1)
                                     return QStringLiteral("M%1").arg(row % 30 + 10);
                                 return 2.5;
                             }});
    pivot.table().setFields({{.fieldName = "ACCOUNT", .caption = "Account Name", .area = ui::PivotArea::Row},
                             {.fieldName = "MONTH", .area = ui::PivotArea::Column},
                             {.fieldName = "AMOUNT", .area = ui::PivotArea::Data, .displayFormat = "#,0.00"}});
    pivot.refresh();
}

// The pixel size of the first text item reading `text` on the first page.
int fontPixelsOf(const report::RenderedDocument& document, const QString& text)
{
    // The whole text has to match, and the document must have at least one page.
    for (const report::RenderItem& item : document.pages.front().items)
        if (item.text == text)
            return item.font.pixelSize();
    return 0;
}

// 8 / 72 inch times 1200 gives 133.3, cut to whole pixels.
constexpr int kUnshrunkPixels = 133;  // 8 points at the engine's 1200 dots per inch

// Makes the program believe it is used through a browser, the condition under which the export
// test expects files to be sent.
class BrowserOn : public BrowserAccessRuntime {
public:
    bool IsActive() const override { return true; }
    QString BrowserAddress() const override { return "10.0.0.5"; }
};

// Records the names of the files handed over instead of sending them.
class Downloads : public BrowserFileHandler {
public:
    void SendFile(const QString& fileName) override { sent << fileName; }
    void PrintPdf(const QString&) override {}
    QStringList sent;
};

} // namespace

TEST(PivotPreview, FooterOnTheLastPageOnlyNoExcelAndShrunkToThePageWidth)
{
    gvCompanyName = "Acme Freight";
    ui::PivotGrid pivot;
    fillWidePivot(pivot);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("analysis.pdf");
    int pages = 0;
    ui::DialogAnswers answers;
    // The handler runs inside the preview call further down, so the locals it captures by
    // reference are still alive and pages is filled when that call returns.
    answers.handleModal([&](QDialog& dialog) {
        auto* form = dialog.findChild<TdxPrintPreviewForm*>();
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->btnExcel->isHidden());
        // The suggested name is the preview's caption without its last word, "Preview".
        EXPECT_EQ(form->exportFileName(), "Accounts Analysis");
        const report::RenderedDocument& document = form->document();
        pages = int(document.pages.size());
        EXPECT_NEAR(document.pages[0].sizeMm.width(), 297.18, 0.01);
        // Wider than the page on several pages: shrunk, so every month is on the first page.
        EXPECT_TRUE(document.pageTexts(0).contains("M10"));
        // M39 is the last of the 30 months, so finding it on the first page shows that the columns
        // were not split over pages.
        EXPECT_TRUE(document.pageTexts(0).contains("M39"));
        EXPECT_LT(fontPixelsOf(document, "Account 100"), kUnshrunkPixels);
        EXPECT_TRUE(document.pageTexts(0).contains("Acme Freight"));
        EXPECT_TRUE(document.pageTexts(0).contains("ACCOUNTS ANALYSIS"));
        form->exportPdf(pdf);
        form->btnClose->click();
    });
    PreviewPivotGridWithFooter(pivot, "Accounts Analysis Preview", "ACCOUNTS ANALYSIS", "Closing balances are unaudited",
                               false, false);
    EXPECT_EQ(answers.unusedAnswers(), 0);
    // With a single page, "last page only" would prove nothing, so two are required.
    ASSERT_GE(pages, 2);
    for (int p = 1; p <= pages; ++p) {
        const QString text = pdfPageText(pdf, p);
        EXPECT_TRUE(text.contains("Acme Freight")) << p;
        // Compares both ways: the footer must be on the last page and must be missing from the
        // others.
        EXPECT_EQ(text.contains("Closing balances are unaudited"), p == pages) << p;
    }
    gvCompanyName.clear();
}

TEST(PivotPreview, NarrowPivotIsNotShrunk)
{
    ui::PivotGrid pivot;
    fillWidePivot(pivot);
    // Two months instead of 30 make the pivot narrow while its 150 accounts stay, so the text must
    // keep its full 133 pixels.
    pivot.table().setShownValues("MONTH", {"M10", "M11"});
    pivot.refresh();
    ui::DialogAnswers answers;
    answers.handleModal([&](QDialog& dialog) {
        auto* form = dialog.findChild<TdxPrintPreviewForm*>();
        ASSERT_NE(form, nullptr);
        const QStringList texts = form->document().pageTexts(0);
        EXPECT_TRUE(texts.contains("Account 100"));
        EXPECT_TRUE(texts.contains("M11"));
        EXPECT_EQ(fontPixelsOf(form->document(), "Account 100"), kUnshrunkPixels);
        form->btnClose->click();
    });
    PreviewPivotGrid(pivot, "Analysis", "Analysis", true, false);
    EXPECT_EQ(answers.unusedAnswers(), 0);
}

TEST(GridPreviewExport, OldFormatForXlsAndXlsxForAnyOtherNameHandedToTheBrowser)
{
    platform::db::ClientDataSet ds;
    ds.AddField("NAME", platform::db::FieldType::String, 20);
    ds.AddField("AMOUNT", platform::db::FieldType::Float);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName("NAME").SetValue("Row one");
    ds.FieldByName("AMOUNT").SetValue(12.5);
    ds.Post();
    ui::DataGrid grid;
    grid.setDataSet(&ds);

    QTemporaryDir dir;
    BrowserOn browser;
    Downloads downloads;
    // Both hooks point to local objects, so they are set before the preview opens and reset to
    // null before the test ends.
    SetBrowserAccessRuntime(&browser);
    SetBrowserFileHandler(&downloads);
    ui::DialogAnswers answers;
    answers.handleModal([&](QDialog& dialog) {
        auto* form = dialog.findChild<TdxPrintPreviewForm*>();
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(form->btnExcel->isHidden());
        const QString xls = form->exportExcel(dir.filePath("Ledger.xls"));
        // These eight bytes open an OLE compound file, the container of the old .xls format; "PK"
        // below opens a zip archive, which is what an .xlsx file is.
        EXPECT_EQ(head(xls, 8).toHex(), "d0cf11e0a1b11ae1");
        // An ending other than .xls is replaced, so the returned path, not the one passed in,
        // names the written file.
        const QString other = form->exportExcel(dir.filePath("Ledger.dat"));
        EXPECT_EQ(other, dir.filePath("Ledger.xlsx"));
        EXPECT_EQ(head(other, 2), "PK");

        form->handOver(xls);
        form->handOver(dir.filePath("missing.xls"));
        form->btnClose->click();
    });
    PreviewGridModal(grid, "Ledger Preview", "General Ledger", false, true);
    SetBrowserFileHandler(nullptr);
    SetBrowserAccessRuntime(nullptr);
    EXPECT_EQ(answers.unusedAnswers(), 0);
    EXPECT_EQ(downloads.sent, QStringList{dir.filePath("Ledger.xls")});  // a missing file is not sent
}
