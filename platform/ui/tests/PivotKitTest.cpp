// What the analysis screens take from the pivot kit: calculated data fields, the source rows of
// a cell, exports read back, the layout kept per screen, the chart of the cells and the choice
// of a field's values.
#include "PivotFixtures.h"
#include "platform/ui/PivotChart.h"
#include "platform/ui/DialogHook.h"
#include "platform/ui/PivotExport.h"
#include "platform/ui/PivotFilterDialog.h"
#include "platform/ui/PivotGrid.h"
#include "platform/ui/PivotModel.h"
#include "platform/ui/PivotReport.h"
#include "platform/xlsx/Workbook.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace ui;
using platform::db::FieldType;

namespace {

// Job income and cost rows: J1 earns 100.005 in January and 50 in February against a cost of
// 60.01; J2 has only a cost of 40 in February; J3 earns nothing against 10.
void fillJobs(platform::db::ClientDataSet& ds)
{
    ds.AddField("JOB", FieldType::String, 10);
    ds.AddField("MONTH", FieldType::String, 10);
    ds.AddField("INCOME", FieldType::Float);
    ds.AddField("COST", FieldType::Float);
    ds.CreateDataSet();
    // Missing income or cost is stored as 0 and not left null, so J2 in February has an income sum
    // of 0 against a cost of 40. That is the case in which a profit exists but a percentage would
    // need a division by zero.
    const struct {
        const char* job;
        const char* month;
        double income, cost;
    } rows[] = {{"J1", "01", 100.005, 60.01}, {"J1", "02", 50, 0}, {"J2", "02", 0, 40}, {"J3", "01", 0, 10}};
    for (const auto& r : rows) {
        ds.Append();
        ds.FieldByName("JOB").SetValue(r.job);
        ds.FieldByName("MONTH").SetValue(r.month);
        ds.FieldByName("INCOME").SetValue(r.income);
        ds.FieldByName("COST").SetValue(r.cost);
        ds.Post();
    }
}

// Puts jobs down the side and months across, with the two calculated fields reading INCOME and
// COST by field name. Their first arguments, "profit" and "profitperc", are the names by which
// summary finds them later. The refresh comes last because it computes the cells from the fields
// just set.
void arrangeJobs(PivotGrid& grid)
{
    grid.table().setFields({
        {.fieldName = "JOB", .area = PivotArea::Row},
        {.fieldName = "MONTH", .area = PivotArea::Column},
        {.fieldName = "INCOME", .area = PivotArea::Data},
        {.fieldName = "COST", .area = PivotArea::Data},
        pivotDifference("profit", "Profit", "INCOME", "COST"),
        pivotMarginPercent("profitperc", "%", "INCOME", "COST"),
    });
    grid.refresh();
}

// The standard arrangement for the ledger tests. VDATE appears twice, so each use gets its own
// name, and moves, menus and layouts address them as "Month" and "Year" instead of by the shared
// field name. Year and QTY wait in the filter area, where they add no level to the rows or
// columns.
void arrangeLedger(PivotGrid& grid)
{
    grid.table().setFields({
        {.fieldName = "REGION", .caption = "Region", .area = PivotArea::Row},
        {.fieldName = "ACCOUNT", .caption = "Account", .area = PivotArea::Row},
        {.fieldName = "VDATE", .name = "Month", .area = PivotArea::Column, .interval = PivotInterval::Month},
        {.fieldName = "VDATE", .name = "Year", .area = PivotArea::Filter, .interval = PivotInterval::Year},
        {.fieldName = "AMOUNT", .caption = "Amount", .area = PivotArea::Data, .displayFormat = "#,0.00;(#,0.00)"},
        {.fieldName = "QTY", .caption = "Qty", .area = PivotArea::Filter},
    });
    grid.refresh();
}

// The (row, column) of the first cell showing text at or after the given row.
std::pair<int, int> find(const PivotCells& cells, const QString& text)
{
    // Scans from the top row down and from left to right. Cells covered by a merge have a rowSpan
    // of 0 and are skipped, so a merged label is found at its first cell. "Sales" in the ledger is
    // therefore found in row 2 under North and not in row 5 under South.
    for (int r = 0; r < cells.rowCount(); ++r)
        for (int c = 0; c < cells.columnCount(); ++c)
            if (cells.at(r, c).rowSpan > 0 && cells.at(r, c).text == text)
                return {r, c};
    // A label that is not shown gives -1 for both numbers, which the export test uses to prove
    // that the accounts are collapsed.
    return {-1, -1};
}

QString readAll(const QString& path)
{
    // A file that cannot be opened reads as an empty text, so the failure shows up in the checks
    // on its contents.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(PivotKit, CalculatedFieldsComeFromTheCellsSums)
{
    platform::db::ClientDataSet ds;
    fillJobs(ds);
    PivotGrid grid;
    grid.setDataSet(ds);
    arrangeJobs(grid);
    const PivotTable& t = grid.table();
    // An empty list stands for the total over that axis: {"J1"} with {} is J1 over both months,
    // and {} with {} is the grand total. For J1 the percentage is 89.995 / 150.005, about 59.99.
    // Adding up its two months would give 39.99 + 100, so the total has to be calculated again
    // from the summed income and cost.
    const struct {
        QStringList row, column;
        QVariant profit, percent;
    } cases[] = {
        {{"J1"}, {"01"}, 100.005 - 60.01, (100.005 - 60.01) / 100.005 * 100},
        {{"J1"}, {}, 150.005 - 60.01, (150.005 - 60.01) / 150.005 * 100},  // the sums of the row, not of the cells
        {{"J2"}, {"02"}, -40.0, QVariant()},                                // no income: no percentage
        {{"J3"}, {"02"}, QVariant(), QVariant()},                           // no rows: empty
        {{}, {}, 150.005 - 110.01, (150.005 - 110.01) / 150.005 * 100},
    };
    for (const auto& c : cases) {
        const QVariant profit = t.summary(c.row, c.column, "profit");
        const QVariant percent = t.summary(c.row, c.column, "profitperc");
        EXPECT_EQ(profit.isNull(), c.profit.isNull()) << c.row.join('/').toStdString();
        EXPECT_EQ(percent.isNull(), c.percent.isNull()) << c.row.join('/').toStdString();
        if (!c.profit.isNull()) {
            // Amounts such as 100.005 have no exact binary form, so the results are compared with
            // a small tolerance.
            EXPECT_NEAR(profit.toDouble(), c.profit.toDouble(), 1e-9);
        }
        if (!c.percent.isNull()) {
            EXPECT_NEAR(percent.toDouble(), c.percent.toDouble(), 1e-9);
        }
    }
    // Calculated fields reading the same sums as the shown data fields change neither.
    EXPECT_DOUBLE_EQ(t.summary({"J1"}, {}, "INCOME").toDouble(), 150.005);
    EXPECT_DOUBLE_EQ(t.summary({}, {}, "COST").toDouble(), 110.01);
}

TEST(PivotKit, TheSourceRowsOfACellHeaderOrTotal)
{
    platform::db::ClientDataSet ds;
    uitest::fillLedger(ds);
    PivotGrid grid;
    grid.setDataSet(ds);
    arrangeLedger(grid);
    const PivotCells& cells = grid.cells();
    const auto [january, januaryColumn] = find(cells, "January");
    ASSERT_GE(january, 0);
    const auto [northSales, northColumn] = find(cells, "Sales");  // North's Sales, the first
    ASSERT_GE(northSales, 0);
    const auto [north, _] = find(cells, "North");
    const auto [grand, grandColumn] = find(cells, "Grand Total");
    // The expected numbers are positions in fillLedger's list, counted from 0. Rows 0 and 1 are
    // North's January sales, and row 3 is South's, so the January heading collects all three. Row
    // 4 has no amount and adds nothing to a sum, yet it still belongs to the source rows of the
    // grand total.
    const struct {
        int row, column;
        std::vector<int> rows;
    } cases[] = {
        {northSales, januaryColumn, {0, 1}},                  // a value cell
        {north, 0, {0, 1, 2}},                                // a row header
        {january, januaryColumn, {0, 1, 3}},                  // a column header
        {cells.rowCount() - 1, cells.columnCount() - 1, {0, 1, 2, 3, 4, 5}},  // the grand total
        {0, 0, {}},                                           // the corner
    };
    for (const auto& c : cases)
        EXPECT_EQ(grid.table().sourceRows(c.row, c.column), c.rows) << c.row << "," << c.column;
    (void)grand, (void)grandColumn;

    // A filter on shown values holds for the drill-down too.
    grid.table().setShownValues("QTY", {1, 3});
    // The new filter reaches the cells with this refresh. QTY runs from 1 to 6 in row order, so
    // the values 1 and 3 leave the rows 0 and 2, both of them North's.
    grid.refresh();
    const auto [northAgain, column] = find(grid.cells(), "North");
    EXPECT_EQ(grid.table().sourceRows(northAgain, column), (std::vector<int>{0, 2}));
    // currentSourceRows takes its cell from the view's current index, so choosing the same header
    // there must give the same rows as asking the table directly.
    grid.view()->setCurrentIndex(grid.model()->index(northAgain, column));
    EXPECT_EQ(grid.currentSourceRows(), (std::vector<int>{0, 2}));
}

TEST(PivotKit, ExportsWriteTheExpandedPivotInEveryFormat)
{
    platform::db::ClientDataSet ds;
    uitest::fillLedger(ds);
    PivotGrid grid;
    grid.setDataSet(ds);
    arrangeLedger(grid);
    // Collapsing before the export separates the two layouts: the accounts are gone from the
    // screen, so finding them in the files proves that an export lays out the expanded pivot by
    // itself.
    grid.collapseAll();
    ASSERT_EQ(find(grid.cells(), "Rent").first, -1) << "collapsed on screen";
    QTemporaryDir dir;

    grid.exportTo(ExportFormat::Xlsx, dir.filePath("p.xlsx"), "Ledger");
    const xlsx::Sheet sheet = xlsx::readWorkbook(dir.filePath("p.xlsx")).sheets.at(0);
    EXPECT_EQ(sheet.value(0, 0).toString(), "Region");
    EXPECT_EQ(sheet.value(1, 0).toString(), "North");
    // Asked at the lower of North's two rows, which lies inside the merge but does not start it.
    ASSERT_NE(sheet.mergeAt(2, 0), nullptr) << "North over its two accounts";
    EXPECT_EQ(sheet.mergeAt(2, 0)->lastRow, 2);
    EXPECT_EQ(sheet.value(1, 1).toString(), "Rent");
    // Sheet positions are those of the expanded pivot, counted from 0: row 2 is North's Sales and
    // column 2 is January, so the value is 100 + 50.
    EXPECT_DOUBLE_EQ(sheet.value(2, 2).toDouble(), 150.0) << "North's January sales, a number";
    EXPECT_DOUBLE_EQ(sheet.value(7, 4).toDouble(), 270.0);

    grid.exportTo(ExportFormat::Text, dir.filePath("p.txt"), "Ledger");
    const QStringList lines = readAll(dir.filePath("p.txt")).split('\n', Qt::SkipEmptyParts);
    // One heading line, two accounts and a total for each of the two regions, and the grand total:
    // 1 + 3 + 3 + 1. Empty parts are skipped so that a line break at the end of the file does not
    // count as a line.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], "Region\tAccount\tJanuary\tFebruary\tGrand Total");
    // North sold nothing in February. The two tabs in a row hold that empty cell's place and keep
    // the grand total in its own column.
    EXPECT_EQ(lines[2], "North\tSales\t150.00\t\t150.00");

    // The title contains the characters that HTML reserves, so an unescaped title would fail the
    // next check.
    grid.exportTo(ExportFormat::Html, dir.filePath("p.html"), "Ledger <&>");
    const QString html = readAll(dir.filePath("p.html"));
    EXPECT_TRUE(html.contains("<title>Ledger &lt;&amp;&gt;</title>"));
    EXPECT_TRUE(html.contains("<th rowspan=\"2\">North</th>"));
    EXPECT_TRUE(html.contains("<td align=\"right\"><b>270.00</b></td>"));

    grid.exportTo(ExportFormat::Xml, dir.filePath("p.xml"), "Ledger");
    QFile xmlFile(dir.filePath("p.xml"));
    ASSERT_TRUE(xmlFile.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&xmlFile);
    int rows = 0;
    QString grandValue;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"row")
            ++rows;
        // Each value cell overwrites the one before, so after the loop grandValue holds the last
        // in the document, the grand total. It is expected as "270" and not "270.00": the value
        // attribute carries the number without the display format.
        if (xml.isStartElement() && xml.name() == u"cell" && xml.attributes().value("kind") == u"value")
            grandValue = xml.attributes().value("value").toString();
        if (xml.isStartElement() && xml.name() == u"pivot") {
            EXPECT_EQ(xml.attributes().value("title"), u"Ledger");
        }
    }
    // atEnd also becomes true when the reader stops at an error, so without this check a file
    // broken halfway could look fully read.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(rows, 8);
    EXPECT_EQ(grandValue, "270");
    // The grid still shows its collapsed levels.
    EXPECT_EQ(find(grid.cells(), "Rent").first, -1);
    // The folder "missing" was never created, so the file cannot be opened for writing, and the
    // export has to report that by throwing.
    EXPECT_THROW(grid.exportTo(ExportFormat::Text, dir.filePath("missing/p.txt"), "x"), std::runtime_error);
}

TEST(PivotKit, TheLayoutRoundTripsThroughAnIniFile)
{
    platform::db::ClientDataSet ds;
    uitest::fillLedger(ds);
    QTemporaryDir dir;
    const QString ini = dir.filePath("S_Test.ini");
    {
        // This grid is gone before the next one is built, so whatever the restored grid knows of
        // the changes must have come through the file.
        PivotGrid grid;
        grid.setDataSet(ds);
        arrangeLedger(grid);
        // Position 0 puts Year ahead of Month. The next move gives no position, so REGION goes to
        // the end of the filter area, behind QTY. No refresh follows before saving, as the layout
        // is a matter of the fields and not of the computed cells.
        grid.table().moveField("Year", PivotArea::Column, 0);
        grid.table().moveField("REGION", PivotArea::Filter);
        grid.table().setSummary("AMOUNT", PivotSummary::Max);
        grid.table().setDescending("ACCOUNT", true);
        grid.saveLayout(ini, "cxDBPivotGrid1");
    }
    PivotGrid restored;
    restored.setDataSet(ds);
    arrangeLedger(restored);
    // A field that the saved layout does not know. Restoring must keep it, and it ends up behind
    // the stored fields of its area.
    restored.table().addField({.fieldName = "NEWFIELD", .area = PivotArea::Filter});
    restored.restoreLayout(ini, "cxDBPivotGrid1");
    PivotTable& t = restored.table();
    EXPECT_EQ(t.fieldNamesIn(PivotArea::Row), QStringList{"ACCOUNT"});
    EXPECT_EQ(t.fieldNamesIn(PivotArea::Column), QStringList({"Year", "Month"}));
    EXPECT_EQ(t.fieldNamesIn(PivotArea::Filter), QStringList({"QTY", "REGION", "NEWFIELD"}));
    EXPECT_EQ(t.field("AMOUNT")->summary, PivotSummary::Max);
    EXPECT_TRUE(t.field("ACCOUNT")->descending);
    // Year and Month now take two heading rows, so row 2 is the first account. The test calls no
    // refresh here: restoreLayout has already laid out the cells, with Sales before Rent.
    EXPECT_EQ(restored.cells().shownText(2, 0), "Sales") << "laid out again, descending";
    // Another section of the same file, never written, leaves the arrangement alone.
    PivotGrid other;
    other.setDataSet(ds);
    arrangeLedger(other);
    other.restoreLayout(ini, "cxDBPivotGrid2");
    EXPECT_EQ(other.table().fieldNamesIn(PivotArea::Row), QStringList({"REGION", "ACCOUNT"}));
}

TEST(PivotKit, TheChartDrawsTheShownOrSelectedCells)
{
    platform::db::ClientDataSet ds;
    uitest::fillLedger(ds);
    PivotGrid grid;
    grid.setDataSet(ds);
    arrangeLedger(grid);
    // With the accounts folded away, each region is one row holding its own total, and the chart
    // gets one category per region: 150 and 70 for January.
    grid.setFieldExpanded("REGION", false);
    PivotChart chart;
    chart.resize(800, 500);
    chart.showCells(grid.cells());
    EXPECT_EQ(chart.data().categories, QStringList({"North", "South"}));
    ASSERT_EQ(chart.data().series.size(), 2u) << "the months, not the grand total";
    EXPECT_EQ(chart.data().series[0].name, "January");
    EXPECT_EQ(chart.data().series[0].values, (std::vector<double>{150, 70}));
    ASSERT_EQ(chart.chart()->series().size(), 1);
    auto* bars = qobject_cast<QBarSeries*>(chart.chart()->series().front());
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->count(), 2);
    // The columns become the series and the rows the points, so set 1 is February and point 1 is
    // South.
    EXPECT_DOUBLE_EQ(bars->barSets()[1]->at(1), 20.0) << "South's February";

    // As bars, both months were sets inside a single series. As lines, each month is a series of
    // its own, so the count goes from 1 to 2.
    chart.setKind(PivotChartKind::Line);
    ASSERT_EQ(chart.chart()->series().size(), 2);
    EXPECT_NE(qobject_cast<QLineSeries*>(chart.chart()->series().front()), nullptr);

    // Selected cells: South's January alone.
    grid.setMultiSelect(true);
    const auto [south, _] = find(grid.cells(), "South");
    const auto [januaryRow, january] = find(grid.cells(), "January");
    (void)januaryRow;
    grid.view()->selectionModel()->select(grid.model()->index(south, january), QItemSelectionModel::Select);
    // The selection narrows both directions at once. One selected cell leaves South as the
    // category, January as the series and 70 as the value.
    const PivotCellSelection selected = grid.selectedCells();
    chart.showCells(grid.cells(), &selected);
    EXPECT_EQ(chart.data().categories, QStringList{"South"});
    ASSERT_EQ(chart.data().series.size(), 1u);
    EXPECT_EQ(chart.data().series[0].values, std::vector<double>{70});
    // Drawn offscreen without a display, and printed on one page under the title.
    const report::RenderedDocument printed = renderChartReport(chart.image(QSize(1200, 700)), {.title = "CHART"});
    ASSERT_EQ(printed.pages.size(), 1u);
    EXPECT_TRUE(printed.pageTexts(0).contains("CHART"));
}

TEST(PivotKit, TheFieldMenuMovesFieldsAndChangesSummaries)
{
    platform::db::ClientDataSet ds;
    uitest::fillLedger(ds);
    PivotGrid grid;
    grid.setDataSet(ds);
    arrangeLedger(grid);
    QMenu menu;
    grid.fillFieldMenu(menu);
    // Finds a field's submenu by its object name and then an action by its text, looking at the
    // direct entries before the nested menus. An unknown field and a missing action both give
    // null, so a test can ask whether an entry exists before it triggers one.
    const auto action = [&menu](const char* field, const QString& text) -> QAction* {
        auto* sub = menu.findChild<QMenu*>(QLatin1String(field));
        if (!sub)
            return nullptr;
        for (QAction* a : sub->actions())
            if (a->text() == text)
                return a;
        for (QMenu* deeper : sub->findChildren<QMenu*>())
            for (QAction* a : deeper->actions())
                if (a->text() == text)
                    return a;
        return nullptr;
    };
    ASSERT_NE(action("REGION", "Filter Area"), nullptr);
    EXPECT_TRUE(action("REGION", "Row Area")->isChecked());
    EXPECT_EQ(action("Month", "Data Area"), nullptr) << "a date grouping is not summed";
    // The action refreshes the grid itself, so the cells can be read straight away. Without REGION
    // the accounts move to column 0, and row 1 holds Rent, the first in ascending order.
    action("REGION", "Filter Area")->trigger();
    EXPECT_EQ(grid.table().fieldNamesIn(PivotArea::Row), QStringList{"ACCOUNT"});
    EXPECT_EQ(grid.cells().shownText(1, 0), "Rent");
    // The menu was filled before REGION moved, and its actions still work on the table as it now
    // stands.
    action("ACCOUNT", "Sort Descending")->trigger();
    EXPECT_EQ(grid.cells().shownText(1, 0), "Sales");
    action("AMOUNT", "Max")->trigger();
    // The Sales amounts are 100, 50 and 70, so Max gives 100 where the sum would have been 220.
    EXPECT_DOUBLE_EQ(grid.table().summary({"Sales"}, {}, "AMOUNT").toDouble(), 100.0);
}

TEST(PivotKit, FilterValuesNarrowAFieldToTheLabelsTicked)
{
    platform::db::ClientDataSet ds;
    uitest::fillLedger(ds);
    PivotGrid grid;
    grid.setDataSet(ds);
    arrangeLedger(grid);
    grid.table().moveField("REGION", PivotArea::Filter);
    grid.refresh();
    // Builds a new menu for each call and triggers the field's filter entry, which opens the
    // dialog modally. The caller must queue a modal handler beforehand, because the call returns
    // only after the dialog has been closed.
    const auto filterValues = [&grid](const char* field) {
        QMenu menu;
        grid.fillFieldMenu(menu);
        for (QAction* a : menu.findChild<QMenu*>(QLatin1String(field))->actions())
            if (a->text() == "Filter Values...")
                a->trigger();
    };
    const auto total = [&grid] { return grid.table().summary({}, {}, "AMOUNT").toDouble(); };
    // Writes the list as text, with "+" for a full tick and "-" for anything else. A half-ticked
    // "(All)" therefore reads "(All)-", as it does when the dialog opens again with South left
    // out.
    const auto labels = [](const PivotFilterDialog& d) {
        QStringList out;
        for (int r = 0; r < d.values->count(); ++r)
            out << d.values->item(r)->text() + (d.values->item(r)->checkState() == Qt::Checked ? "+" : "-");
        return out;
    };
    ui::DialogAnswers answers;
    EXPECT_DOUBLE_EQ(total(), 270.0);

    // A field in the filter area: South unticked leaves North's rows.
    answers.handleModal([&](QDialog& dialog) {
        auto& d = static_cast<PivotFilterDialog&>(dialog);
        EXPECT_EQ(labels(d), (QStringList{"(All)+", "North+", "South+"}));
        // Item 0 is "(All)", so item 2 is South. Its 70 + 20 leave the total, which falls from 270
        // to 180.
        d.values->item(2)->setCheckState(Qt::Unchecked);
        EXPECT_EQ(d.values->item(0)->checkState(), Qt::PartiallyChecked);
        d.accept();
    });
    filterValues("REGION");
    EXPECT_DOUBLE_EQ(total(), 180.0);

    // The choice shows again; nothing ticked cannot be chosen, "(All)" ticks every label.
    answers.handleModal([&](QDialog& dialog) {
        auto& d = static_cast<PivotFilterDialog&>(dialog);
        EXPECT_EQ(labels(d), (QStringList{"(All)-", "North+", "South-"}));
        d.values->item(1)->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(d.buttons->button(QDialogButtonBox::Ok)->isEnabled());
        d.values->item(0)->setCheckState(Qt::Checked);
        EXPECT_TRUE(d.buttons->button(QDialogButtonBox::Ok)->isEnabled());
        d.accept();
    });
    filterValues("REGION");
    EXPECT_DOUBLE_EQ(total(), 270.0);
    // Ticking every label is stored as an empty list, which means no filter at all and not that
    // nothing is shown.
    EXPECT_TRUE(grid.table().field("REGION")->shownValues.isEmpty());

    // A date field grouped by month lists its months, in their order; a cancel changes nothing.
    answers.handleModal([&](QDialog& dialog) {
        auto& d = static_cast<PivotFilterDialog&>(dialog);
        EXPECT_EQ(labels(d), (QStringList{"(All)+", "January+", "February+"}));
        // Without January there remain 30 for North and 20 for South. South's other February row
        // has no amount and adds nothing.
        d.values->item(1)->setCheckState(Qt::Unchecked);
        d.accept();
    });
    filterValues("Month");
    EXPECT_DOUBLE_EQ(total(), 50.0);
    answers.handleModal([](QDialog& dialog) { dialog.reject(); });
    filterValues("Month");
    EXPECT_DOUBLE_EQ(total(), 50.0);
}
