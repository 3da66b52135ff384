/*
 * Follows the printed pivot from the decision to shrink it up to the texts on the finished pages.
 * The decision is checked on plain numbers. The rendering tests share one generated table, whose
 * cells go to the report together with a pixel width for each column, and then search the page
 * texts for titles, headings, labels and footers.
 */
#include "platform/ui/PivotReport.h"
#include "platform/ui/PivotTable.h"

#include <gtest/gtest.h>

using namespace ui;

TEST(PivotReport, ShrinksToThePageWidthOnlyWhenWiderAndOnSeveralPages)
{
    const struct {
        // Both widths are in the same unit, and shrinking needs two things together: a width
        // strictly above the printable one and more than one page. An exact fit of 271.78 on
        // 271.78 therefore stays as it is.
        double width, printable;
        int pages;
        bool shrink;
    } cases[] = {
        {200, 271.78, 3, false},  // narrower than the page
        {271.78, 271.78, 2, false},
        {400, 271.78, 1, false},  // wider, but one page
        {400, 271.78, 2, true},
        {400, 271.78, 7, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shouldShrinkToPageWidth(c.width, c.printable, c.pages), c.shrink) << c.width << " " << c.pages;
}

namespace {

// 60 row values by 30 column values: too wide and too long for one page.
PivotTable widePivot()
{
    PivotTable table;
    // Each source row fills one cell: row / 30 picks the row label and row % 30 the column label,
    // so source row 65 lands in "Row 12" and "Col 15". Adding 10 keeps the labels at two digits,
    // so that sorting them as text also sorts them by number, from Row 10 to Row 69 and Col 10 to
    // Col 39.
    table.setSource({60 * 30, {"ROWKEY", "COLKEY", "V"}, [](int row, int field) -> QVariant {
                         if (field == 0)
                             return QStringLiteral("Row %1").arg(row / 30 + 10);
                         if (field == 1)
                             return QStringLiteral("Col %1").arg(row % 30 + 10);
                         return 1.5;
                     }});
    table.setFields({{.fieldName = "ROWKEY", .caption = "Key", .area = PivotArea::Row},
                     {.fieldName = "COLKEY", .area = PivotArea::Column},
                     {.fieldName = "V", .area = PivotArea::Data, .displayFormat = "0.00"}});
    table.refresh();
    return table;
}

std::vector<int> widths(const PivotCells& cells, int px)
{
    // The list needs an entry for the row header and the grand total too, which makes 1 + 30 + 1 =
    // 32 for the wide pivot.
    return std::vector<int>(size_t(cells.columnCount()), px);
}

} // namespace

TEST(PivotReport, WidePivotsContinueAcrossWithHeadersOnEveryPage)
{
    const PivotTable table = widePivot();
    PivotReportOptions options;
    options.title = "Accounts Analysis";
    options.pageHeaderCentre = "Acme Freight";
    const std::vector<int> px = widths(table.cells(), 90);
    // A pivot that fitted the page would never continue across, and the checks below would prove
    // nothing.
    ASSERT_GT(pivotReportWidthMm(px), pivotPrintableWidthMm(options));

    const report::RenderedDocument document = renderPivotReport(table.cells(), px, options);
    ASSERT_GE(document.pages.size(), 4u);
    EXPECT_NEAR(document.pages[0].sizeMm.width(), 297.18, 0.01);  // landscape
    int titled = 0;
    for (size_t p = 0; p < document.pages.size(); ++p) {
        const QStringList texts = document.pageTexts(p);
        SCOPED_TRACE(p);
        EXPECT_TRUE(texts.contains("Acme Freight"));
        EXPECT_TRUE(texts.contains("Key"));  // the row headers' caption
        EXPECT_TRUE(texts.contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(document.pages.size())));
        // The first row of every page carries its row label, also when it continues a merge.
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& t) { return t.startsWith("Row "); }));
        if (texts.contains("Accounts Analysis")) {
            ++titled;
            EXPECT_TRUE(texts.contains("Row 10"));  // a top page starts with the first row
        }
    }
    // The column values are spread over the pages across; each run across starts with the title.
    EXPECT_GE(titled, 2);
    EXPECT_TRUE(document.pageTexts(0).contains("Col 10"));
    // Col 39 is the last column value, so its absence shows that the first page holds just the
    // left part of the table.
    EXPECT_FALSE(document.pageTexts(0).contains("Col 39"));

    options.shrinkToPageWidth = true;
    const report::RenderedDocument shrunk = renderPivotReport(table.cells(), px, options);
    int shrunkTitled = 0;
    for (size_t p = 0; p < shrunk.pages.size(); ++p)
        shrunkTitled += shrunk.pageTexts(p).contains("Accounts Analysis");
    EXPECT_EQ(shrunkTitled, 1);  // one run across
    EXPECT_TRUE(shrunk.pageTexts(0).contains("Col 10"));
    // The first and the last column value on one page mean that the whole width was scaled to fit.
    EXPECT_TRUE(shrunk.pageTexts(0).contains("Col 39"));
    EXPECT_LT(shrunk.pages.size(), document.pages.size());
}

TEST(PivotReport, LastPageFooterReplacesThePageFooterThereOnly)
{
    const PivotTable table = widePivot();
    PivotReportOptions options;
    options.lastPageFooter = "Figures are provisional";
    const report::RenderedDocument document = renderPivotReport(table.cells(), widths(table.cells(), 90), options);
    ASSERT_GE(document.pages.size(), 2u);
    const size_t last = document.pages.size() - 1;
    for (size_t p = 0; p < last; ++p)
        EXPECT_FALSE(document.pageTexts(p).contains("Figures are provisional")) << p;
    EXPECT_TRUE(document.pageTexts(last).contains("Figures are provisional"));
    // The list's own contains matches whole texts, so the texts are joined to search for a part of
    // one. The page number must be gone here because the last footer takes its place.
    EXPECT_FALSE(document.pageTexts(last).join('|').contains(QStringLiteral("Page %1 of").arg(last + 1)));
}
