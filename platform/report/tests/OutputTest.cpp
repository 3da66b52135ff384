// The printer path (copies, collation, page ranges) printed into a PDF printer, and the preview.
#include "ReportFixtures.h"

#include "platform/report/PrinterOutput.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/TextComponents.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace report;

namespace {

// The fixture and the report end with this function, so the returned document outlives both. No
// handlers are attached here; the tests below look at page numbers, captions and page counts.
RenderedDocument salesDocument()
{
    SalesFixture data;
    Report report(buildSalesLayout());
    data.bind(report);
    return report.render(data.printTime());
}

// The "Page n of 4" texts of a printed file, in page order.
QStringList printedPageNumbers(const QString& pdf)
{
    QStringList numbers;
    // pdftotext ends every page with a form feed, so the split leaves an empty last piece, which
    // the match skips.
    for (const QString& page : runTool("pdftotext", {"-layout", pdf, "-"}).split(u'\f')) {
        const auto match = QRegularExpression("Page (\\d) of 4").match(page);
        if (match.hasMatch())
            numbers << match.captured(1);
    }
    return numbers;
}

} // namespace

TEST(Output, PrinterGetsCopiesAndPageRanges)
{
    const RenderedDocument doc = salesDocument();
    struct Case { PrintOptions options; QStringList pages; };
    // Options read copies, collate, first page, last page; 0, 0 prints the whole document. Two
    // copies of pages 2 to 3 come out as 2, 3, 2, 3 when collated and as 2, 2, 3, 3 when not.
    const Case cases[] = {
        {{1, true, 0, 0}, {"1", "2", "3", "4"}},
        {{2, true, 2, 3}, {"2", "3", "2", "3"}},
        {{2, false, 2, 3}, {"2", "2", "3", "3"}},
        {{1, true, 4, 9}, {"4"}},                 // a range past the end stops at the last page
    };
    for (const Case& c : cases) {
        const QString pdf = tempPath("printed.pdf");
        // All cases share one path, so a file left by the previous case must not be read as this
        // one's result.
        QFile::remove(pdf);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printDocument(doc, printer, c.options);
        EXPECT_EQ(printedPageNumbers(pdf), c.pages) << c.options.copies << " copies from " << c.options.fromPage;
    }

    // Nothing is printed here: the printer only carries settings as a print dialog would leave
    // them.
    QPrinter chosen;
    chosen.setCopyCount(3);
    chosen.setCollateCopies(false);
    chosen.setPrintRange(QPrinter::PageRange);
    chosen.setFromTo(2, 4);
    const PrintOptions fromDialog = printOptionsFrom(chosen);
    EXPECT_EQ(fromDialog.copies, 3);
    EXPECT_FALSE(fromDialog.collate);
    EXPECT_EQ(fromDialog.fromPage, 2);
    EXPECT_EQ(fromDialog.toPage, 4);
}

TEST(Output, CopiesWithTheirOwnCaptions)
{
    SalesFixture data;
    Report report(buildSalesLayout());
    data.bind(report);
    const QStringList captions{"ORIGINAL", "COPY"};
    // The callback gets a zero-based copy number and sets the caption before that copy is laid
    // out. Four pages per copy give eight, so the second copy starts at index 4.
    const RenderedDocument doc = report.renderCopies(2, [&](int copy) {
        for (auto* label : report.layout().componentsNamedAs<LabelComponent>("Heading"))
            label->text = captions[copy];
    }, data.printTime());
    ASSERT_EQ(doc.pages.size(), 8u);
    EXPECT_TRUE(doc.pageTexts(0).contains("ORIGINAL"));
    EXPECT_TRUE(doc.pageTexts(4).contains("COPY"));
}

TEST(Output, PreviewNavigatesAndZooms)
{
    ReportPreview preview;
    preview.resize(900, 700);
    preview.show();
    preview.setDocument(salesDocument());
    int changes = 0;
    // Connected after the document is set, so only the navigation below is counted: 0 to 3 and 3
    // to 0. The two calls that stay at an end must not signal.
    QObject::connect(&preview, &ReportPreview::currentPageChanged, [&] { ++changes; });
    EXPECT_EQ(preview.pageCount(), 4);
    preview.lastPage();
    EXPECT_EQ(preview.currentPage(), 3);
    preview.nextPage();
    EXPECT_EQ(preview.currentPage(), 3);  // stays on the last page
    preview.firstPage();
    preview.previousPage();
    EXPECT_EQ(preview.currentPage(), 0);
    EXPECT_EQ(changes, 2);

    // Logical dots per inch over 25.4 gives pixels per millimetre at actual size, about 3.78 at 96
    // dpi.
    const double actual = preview.logicalDpiX() / 25.4;
    EXPECT_NEAR(preview.pixelsPerMm(), actual, 1e-9);
    preview.setZoom(ReportPreview::Zoom::Percent, 200);
    EXPECT_NEAR(preview.pixelsPerMm(), 2 * actual, 1e-9);
    preview.setZoom(ReportPreview::Zoom::WholePage);
    const double whole = preview.pixelsPerMm();
    preview.setZoom(ReportPreview::Zoom::PageWidth);
    EXPECT_GT(preview.pixelsPerMm(), whole); // a page is taller than wide
    preview.setSinglePageOnly(true);
    preview.setCurrentPage(2);
    EXPECT_EQ(preview.currentPage(), 2);
    preview.grab(); // paints without a fault

    ReportPreviewDialog dialog(salesDocument());
    EXPECT_EQ(dialog.preview().pageCount(), 4);
    EXPECT_EQ(dialog.windowTitle(), "Print Preview");
}
