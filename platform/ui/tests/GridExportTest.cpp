/*
 * Checks what leaves the grid: HTML and xlsx files, printed pages and PDF. The report tests pass a
 * snapshot of the grid, its columns, rows and footer as shown, to the report functions, and look
 * at the rendered texts, rectangles and fonts instead of at pixels. The export calls are made on
 * the grid itself, into a temporary folder that is removed with its QTemporaryDir.
 */
#include "GridFixtures.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridReport.h"
#include "platform/report/ReportUnits.h"

#include <QFontMetricsF>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// A file that cannot be opened gives an empty array, so the content checks that look for something
// fail in the ordinary way.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The grid shows two of the dataset's four columns, narrowed by the find text and sorted by name.
// The snapshot, the HTML and the footer must agree with that view and not with the order in which
// the rows were added.
TEST(GridExport, ExportsOnlyWhatIsShownInTheOrderShown)
{
    platform::db::ClientDataSet ds;
    uitest::fillSample(ds, {{"A", "Fish & <Chips>", 1.5, {}}, {"B", "Bravo", 2, {}}, {"C", "Alpha", 3, {}}});
    DataGrid grid;
    grid.setDataSet(&ds);
    grid.setColumns({{.field = "NAME", .caption = "Name"}, {.field = "AMOUNT", .summary = SummaryKind::Sum}});
    grid.setColumnFilter("CODE", "");
    // "Bravo" and "Alpha" contain an "a". "Fish & <Chips>" has none in its shown cells, just in
    // its CODE value "A", and the three rows expected below include it.
    grid.setFindText("a");
    grid.sortByField("NAME");

    const GridRows shot = grid.snapshot();
    ASSERT_EQ(shot.columns.size(), 2u);
    EXPECT_EQ(shot.columns[0].caption, "Name");
    const std::vector<const GridRow*> rows = shot.dataRows();
    ASSERT_EQ(rows.size(), 3u);
    // Sorted by name the order is Alpha, Bravo, Fish, so the row added last comes first, with its
    // amount 3 formatted by the field as 3.00.
    EXPECT_EQ(rows[0]->cells[0].text, "Alpha");
    EXPECT_EQ(rows[0]->cells[1].text, "3.00");
    EXPECT_TRUE(rows[0]->cells[1].number);
    ASSERT_TRUE(shot.footer());
    // 1.5 + 2 + 3 = 6.5, in the format of the AMOUNT field.
    EXPECT_EQ(shot.footer()->cells[1].text, "6.50");

    QTemporaryDir dir;
    grid.exportHtml(dir.filePath("list.html"), "List");
    const QString html = QString::fromUtf8(readAll(dir.filePath("list.html")));
    EXPECT_TRUE(html.contains("<td>Fish &amp; &lt;Chips&gt;</td>"));
    EXPECT_LT(html.indexOf("Alpha"), html.indexOf("Bravo"));
    // The pattern matches a cell holding exactly "A"; the A of Alpha is followed by another letter
    // and does not count.
    EXPECT_FALSE(html.contains(">A<"));  // the hidden CODE column
    EXPECT_TRUE(html.contains("<tfoot><tr><td></td><td class=\"r\">6.50</td>"));

    grid.exportXlsx(dir.filePath("list.xlsx"));
    // An xlsx file is a zip archive, and those begin with the letters PK. The export does not
    // create missing folders but throws, as the next check expects.
    EXPECT_TRUE(readAll(dir.filePath("list.xlsx")).startsWith("PK"));
    EXPECT_THROW(grid.exportXlsx(dir.filePath("missing/folder/list.xlsx")), std::runtime_error);
}

// Uses enough rows to fill more than one page, then checks what repeats. The page header and
// captions are on each page, the title is on the first alone and the sum is on the last.
TEST(GridReport, PrintsTheCompanyOnEveryPageAndIsLandscapeUnlessAsked)
{
    std::vector<uitest::SampleRow> rows;
    // The codes run from R000 to R119 and the amounts from 0 to 119, which add up to 119 * 120 / 2
    // = 7140, the 7,140.00 looked for on the last page.
    for (int i = 0; i < 120; ++i)
        rows.push_back({QString("R%1").arg(i, 3, 10, QChar('0')), "Name", double(i), {}});
    platform::db::ClientDataSet ds;
    uitest::fillSample(ds, rows);
    DataGrid grid;
    grid.setDataSet(&ds);
    grid.setColumns({{.field = "CODE", .caption = "Code"}, {.field = "AMOUNT", .summary = SummaryKind::Sum}});

    const report::RenderedDocument document =
        renderGridReport(grid.snapshot(), {.title = "Ledger", .pageHeaderCentre = "Acme Freight"});
    // A single page could not show that anything repeats, and the loop below would then prove
    // little.
    ASSERT_GE(document.pages.size(), 2u);
    EXPECT_GT(document.pages[0].sizeMm.width(), document.pages[0].sizeMm.height());
    for (size_t p = 0; p < document.pages.size(); ++p) {
        const QStringList texts = document.pageTexts(p);
        EXPECT_TRUE(texts.contains("Acme Freight"));
        EXPECT_TRUE(texts.contains("Code"));  // captions on every page
        EXPECT_EQ(texts.contains("Ledger"), p == 0);
    }
    EXPECT_TRUE(document.pageTexts(document.pages.size() - 1).contains("7,140.00"));
    // The footer's print time: twelve-hour with its AM or PM.
    const QRegularExpression printed(R"(^\d\d/\d\d/\d{4} \d\d:\d\d [AP]M$)");
    EXPECT_FALSE(document.pageTexts(0).filter(printed).isEmpty()) << document.pageTexts(0).join('|').toStdString();

    const auto portrait = renderGridReport(grid.snapshot(), {.title = "Ledger", .portrait = true});
    EXPECT_LT(portrait.pages[0].sizeMm.width(), portrait.pages[0].sizeMm.height());

    QTemporaryDir dir;
    writeGridPdf(grid.snapshot(), {.title = "Ledger"}, dir.filePath("grid.pdf"));
    EXPECT_TRUE(readAll(dir.filePath("grid.pdf")).startsWith("%PDF"));
}

// Two snapshots with different columns go into one document. The expected texts are looked up in
// print order, which shows that the second grid starts, with its own captions, after the first has
// ended.
TEST(GridReport, SeveralGridsPrintOneBelowTheOtherEachWithItsCaptions)
{
    platform::db::ClientDataSet first, second;
    uitest::fillSample(first, {{"A1", "First grid row", 1, {}}});
    uitest::fillSample(second, {{"B1", "Second grid row", 2, {}}, {"B2", "Last row", 3, {}}});
    DataGrid top, bottom;
    top.setDataSet(&first);
    top.setColumns({{.field = "NAME", .caption = "Item"}});
    bottom.setDataSet(&second);
    bottom.setColumns({{.field = "CODE", .caption = "Code"}, {.field = "NAME", .caption = "Event"}});

    const report::RenderedDocument document =
        renderGridsReport({top.snapshot(), bottom.snapshot()}, {.title = "Tracking", .pageHeaderCentre = "Acme Freight"});
    ASSERT_EQ(document.pages.size(), 1u);
    const QStringList texts = document.pageTexts(0);
    const QStringList order = {"Acme Freight", "Tracking", "Item", "First grid row", "Code", "Event", "B1", "Last row"};
    qsizetype at = -1;
    for (const QString& text : order) {
        // Searching starts after the previous hit, so a text printed too early is not found.
        // indexOf then gives -1 and the check fails.
        const qsizetype found = texts.indexOf(text, at + 1);
        EXPECT_GT(found, at) << text.toStdString();
        // Keeps the last good position when a text is missing, so one failure does not upset the
        // checks that follow.
        at = std::max(at, found);
    }
}

// A right-aligned number ends at the right edge of its column and a left-aligned text starts at
// the left edge of the next, so these two run together unless the layout leaves a gap between
// them.
TEST(GridReport, NeighbouringCellsDoNotTouch)
{
    platform::db::ClientDataSet ds;
    uitest::fillSample(ds, {{"ADMIN", "Name", -1, {}}});
    DataGrid grid;
    grid.setDataSet(&ds);
    grid.setColumns({{.field = "AMOUNT"}, {.field = "CODE"}});  // right-aligned, then left-aligned
    const report::RenderedDocument document = renderGridReport(grid.snapshot(), {.title = "Log"});
    QRectF amount, code;
    for (const report::RenderItem& item : document.pages[0].items) {
        if (item.text == "-1.00")
            amount = item.rect;
        if (item.text == "ADMIN")
            code = item.rect;
    }
    // A rectangle still null means the text was not printed at all; stopping here keeps that apart
    // from a spacing failure.
    ASSERT_FALSE(amount.isNull());
    ASSERT_FALSE(code.isNull());
    EXPECT_LT(amount.right(), code.left());
}

// The screen widths of 20 and 30 are far too small for the texts, so the printout has to size its
// columns by content. The first case fits the page at the normal font; in the second a name of 121
// characters forces a smaller one. Both must keep texts inside their cells and clear of their
// neighbours.
TEST(GridReport, PrintedColumnsHoldTheirTextsAndShrinkTheFontBeforeTheyOverlap)
{
    struct Case {
        const char* what;
        QString name;     // the long value of NAME
        bool shrunk;      // the printout needs a smaller font to fit the page
    };
    const Case cases[] = {
        {"narrow screen columns", "Previous Account Name Of The Customer", false},
        {"more than the page holds", QString(60, QLatin1Char('W')) + " " + QString(60, QLatin1Char('W')), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::db::ClientDataSet ds;
        uitest::fillSample(ds, {{"A1", c.name, 123456.789, QDate(2023, 12, 31)}, {"B2", "Short", -1, QDate(2023, 1, 1)}});
        DataGrid grid;
        grid.setDataSet(&ds);
        grid.setColumns({{.field = "CODE", .caption = "Prev Ac Code", .width = 20},
                         {.field = "NAME", .caption = "Prev Ac Name", .width = 30},
                         {.field = "AMOUNT", .caption = "Prev Amount", .width = 20, .summary = SummaryKind::Sum},
                         {.field = "DUE", .caption = "Due Date", .width = 20}});
        const report::RenderedDocument document = renderGridReport(grid.snapshot(), {.title = "Ledger"});
        ASSERT_FALSE(document.pages.empty());
        std::vector<const report::RenderItem*> texts;
        for (const report::RenderItem& item : document.pages[0].items)
            if (item.kind == report::RenderItem::Kind::Text && !item.text.isEmpty() &&
                QStringList({"Prev Ac Code", "Prev Ac Name", "Prev Amount", "Due Date", "A1", c.name, "Short"}).contains(item.text))
                texts.push_back(&item);
        // Four captions, A1, the long name and Short make seven. The code B2 and the figures are
        // not collected.
        ASSERT_EQ(texts.size(), 7u);
        for (const report::RenderItem* item : texts) {
            SCOPED_TRACE(item->text.toStdString());
            // The text is measured with the font it is printed in; the extra 1 allows for
            // rounding.
            EXPECT_LE(QFontMetricsF(item->font).horizontalAdvance(item->text), item->rect.width() + 1);
            for (const report::RenderItem* other : texts) {
                // Items whose vertical centres differ by less than 1 are on the same printed line,
                // and those may not overlap.
                if (other != item && qAbs(other->rect.center().y() - item->rect.center().y()) < 1) {
                    EXPECT_FALSE(other->rect.intersects(item->rect)) << "beside " << other->text.toStdString();
                }
            }
        }
        // Turns the pixel size into points: a font kDotsPerInch pixels high is one inch, or 72
        // points. The result must fall below 7.9 in the shrunk case and not in the other.
        const double points = texts.front()->font.pixelSize() * 72.0 / report::kDotsPerInch;
        EXPECT_EQ(points < 7.9, c.shrunk) << points;
    }
}
