// Selecting rows with check boxes (rows, group rows, header) and exporting the selected rows in
// each format, read back.
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridDelegate.h"
#include "platform/xlsx/Workbook.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMouseEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace ui;
using platform::db::ClientDataSet;

namespace {

// Reads a whole file as UTF-8. The open is checked with EXPECT_TRUE because ASSERT_TRUE returns
// without a value and so fits only void functions; after a failed open the text comes back empty.
QString readText(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// Accounts in two groups: "Bank" A (30) and C (20), "Cash" B (10) and D (40).
class SelectionGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds.AddField("CODE", platform::db::FieldType::String, 10);
        ds.AddField("NAME", platform::db::FieldType::String, 30);
        ds.AddField("AMOUNT", platform::db::FieldType::Float).SetDisplayFormat("#,0.00");
        ds.AddField("GRP", platform::db::FieldType::String, 10);
        ds.CreateDataSet();
        const std::vector<std::tuple<QString, QString, double, QString>> rows = {
            {"A", "Alpha", 30, "Bank"}, {"B", "Bravo", 10, "Cash"}, {"C", "Charlie", 20, "Bank"}, {"D", "Delta", 40, "Cash"}};
        for (const auto& [code, name, amount, group] : rows) {
            ds.Append();
            ds.FieldByName("CODE").SetValue(code);
            ds.FieldByName("NAME").SetValue(name);
            ds.FieldByName("AMOUNT").SetValue(amount);
            ds.FieldByName("GRP").SetValue(group);
            ds.Post();
        }
        ds.First();
        grid.setDataSet(&ds);
        grid.setColumns({{.field = "CODE", .caption = "A/c Code"},
                         {.field = "NAME", .caption = "A/c Name"},
                         {.field = "AMOUNT", .caption = "Debit", .summary = SummaryKind::Sum},
                         {.field = "GRP"}});
        grid.setCheckBoxSelection(true);
        grid.resize(600, 300);
    }
    // Keeps the order selectedDataRows gives, so the tests check order as well as choice. The
    // numbers are rows of the data set, not of the view.
    QStringList selectedCodes() const
    {
        QStringList codes;
        for (int row : grid.selectedDataRows())
            codes << ds.ValueAt(row, ds.FieldByName("CODE")).toString();
        return codes;
    }
    // The view row of an account, or of the group of "Bank" or "Cash".
    int rowOf(const QString& codeOrGroup) const
    {
        // Codes have one letter and group names more, so the length tells which kind of row is
        // wanted.
        const bool group = codeOrGroup.size() > 1;
        for (int r = 0; r < grid.shownModel()->rowCount(); ++r) {
            const QString text = grid.shownModel()->index(r, grid.columnOf("CODE")).data().toString();
            // A group row's text holds more than the value, as in "GRP: Bank", so it is searched,
            // while a code must match exactly.
            if (group ? grid.isGroupRow(r) && text.contains(codeOrGroup) : grid.isDataRow(r) && text == codeOrGroup)
                return r;
        }
        // Reached when no shown row matches. Grouping, collapsing and expanding move rows, so
        // callers look the row up again after each of these.
        return -1;
    }
    // Declared before the grid, which is given its address, so the grid is destroyed first and
    // does not outlive its data.
    ClientDataSet ds;
    DataGrid grid;
};

} // namespace

TEST_F(SelectionGrid, RowGroupAndHeaderBoxesSelectRows)
{
    grid.setRowChecked(rowOf("B"), true);
    grid.setRowChecked(rowOf("D"), true);
    EXPECT_EQ(selectedCodes(), QStringList({"B", "D"}));
    EXPECT_EQ(grid.headerCheckBox()->checkState(), Qt::PartiallyChecked);
    grid.view()->setCurrentIndex(grid.shownModel()->index(0, 0));  // moving the focus keeps them
    EXPECT_EQ(selectedCodes(), QStringList({"B", "D"}));

    grid.groupBy({"GRP"});  // Bank: A C, Cash: B D; rows keep their selection
    // Ticking does not move rows, so this number holds until collapseAll; after that the group is
    // looked up again.
    const int bank = rowOf("Bank");
    ASSERT_TRUE(grid.isGroupRow(bank));
    EXPECT_EQ(grid.rowCheckState(bank), Qt::Unchecked);
    EXPECT_EQ(grid.rowCheckState(rowOf("Cash")), Qt::Checked);
    grid.toggleRowCheck(rowOf("A"));
    EXPECT_EQ(grid.rowCheckState(bank), Qt::PartiallyChecked);
    grid.collapseAll();
    grid.toggleRowCheck(rowOf("Bank"));  // C too, though its group is closed
    // Bank was partly ticked through A, and a toggle from that state ticks the whole group. The
    // order follows the groups, A and C before B and D, not the order of the data set.
    EXPECT_EQ(selectedCodes(), QStringList({"A", "C", "B", "D"}));
    EXPECT_EQ(grid.headerCheckBox()->checkState(), Qt::Checked);

    grid.headerCheckBox()->click();  // all ticked: the header clears them
    EXPECT_TRUE(selectedCodes().isEmpty());
    grid.headerCheckBox()->click();
    EXPECT_EQ(selectedCodes().size(), 4);
    grid.expandAll();
    // Cash is fully ticked here, so the toggle clears B and D and leaves Bank's rows as they are.
    grid.toggleRowCheck(rowOf("Cash"));
    EXPECT_EQ(selectedCodes(), QStringList({"A", "C"}));
    grid.headerCheckBox()->click();  // partly ticked: the header ticks every row
    EXPECT_EQ(selectedCodes().size(), 4);

    // Filtering the rows away and reopening the set clear what was ticked.
    ds.Close();
    ds.CreateDataSet();
    EXPECT_TRUE(grid.selectedDataRows().empty());
}

TEST_F(SelectionGrid, ClickOnARowsBoxTicksIt)
{
    grid.show();
    // Ungrouped and unsorted, the rows follow the data set, so view row 2 is C.
    const QModelIndex cell = grid.shownModel()->index(2, grid.columnOf("CODE"));
    const QRect box = GridDelegate::checkRect(grid.view()->visualRect(cell), 0);
    // visualRect answers in viewport coordinates, so the events go to the viewport with the box's
    // centre as local position. The release passes NoButton for the buttons still held.
    QMouseEvent press(QEvent::MouseButtonPress, box.center(), grid.view()->viewport()->mapToGlobal(box.center()),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, box.center(), grid.view()->viewport()->mapToGlobal(box.center()),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent handles the event before it returns, so the result can be checked at once and the
    // events can live on the stack.
    QApplication::sendEvent(grid.view()->viewport(), &press);
    QApplication::sendEvent(grid.view()->viewport(), &release);
    EXPECT_EQ(selectedCodes(), QStringList({"C"}));
}

TEST_F(SelectionGrid, SelectedRowsExportInEveryFormat)
{
    grid.groupBy({"GRP"});
    grid.expandAll();
    grid.setRowChecked(rowOf("A"), true);
    grid.setRowChecked(rowOf("B"), true);
    grid.setRowChecked(rowOf("D"), true);
    QTemporaryDir dir;
    const GridRowsOptions selected{.selectedOnly = true};

    // The format decides the extension: the .htm asked for becomes .xlsx. The file has to be read
    // from the path exportTo returns, not the one passed in.
    const QString xlsx = grid.exportTo(ExportFormat::Xlsx, dir.filePath("Ledger List.htm"), "Ledger", selected);
    EXPECT_TRUE(xlsx.endsWith("Ledger List.xlsx"));
    const xlsx::Sheet sheet = xlsx::readWorkbook(xlsx).sheets.at(0);
    QStringList codes;
    QList<double> amounts;
    // Only codes have one letter in the first column, which skips captions and group rows. Numbers
    // in the third column are the amounts and, last, the footer: 30 + 10 + 40 = 80, without C's
    // 20.
    for (int r = 0; r < sheet.rowCount(); ++r) {
        const QVariant code = sheet.value(r, 0);
        if (code.toString().size() == 1)
            codes << code.toString();
        if (sheet.value(r, 2).metaType().id() == QMetaType::Double)
            amounts << sheet.value(r, 2).toDouble();
    }
    EXPECT_EQ(codes, QStringList({"A", "B", "D"}));
    EXPECT_EQ(amounts, QList<double>({30, 10, 40, 80}));  // the footer sums the rows written

    const QString txt = grid.exportTo(ExportFormat::Text, dir.filePath("Ledger List"), "Ledger", selected);
    EXPECT_TRUE(txt.endsWith(".txt"));
    const QStringList lines = readText(txt).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 7);  // captions, Bank, A, Cash, B, D, footer
    EXPECT_EQ(lines[0], "A/c Code\tA/c Name\tDebit\tGRP");
    EXPECT_TRUE(lines[1].startsWith("GRP: Bank"));
    EXPECT_EQ(lines[2], "A\tAlpha\t30.00\tBank");
    EXPECT_EQ(lines[5], "D\tDelta\t40.00\tCash");
    EXPECT_EQ(lines[6], "\t\t80.00\t");

    const QString html = readText(grid.exportTo(ExportFormat::Html, dir.filePath("list.xlsx"), "Ledger", selected));
    EXPECT_TRUE(html.contains("<td>Alpha</td>"));
    EXPECT_TRUE(html.contains("<td>Delta</td>"));
    EXPECT_FALSE(html.contains("Charlie"));

    QXmlStreamReader xml(readText(grid.exportTo(ExportFormat::Xml, dir.filePath("list"), "Ledger", selected)));
    QStringList groups, rowCodes;
    // atEnd is also true after a parse error, so hasError is checked after the loop to tell the
    // two apart.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The second word of the group text is the value: "GRP: Bank" gives "Bank", whatever
        // follows it.
        if (xml.name() == u"group")
            groups << xml.attributes().value(QLatin1String("text")).toString().section(' ', 1, 1);
        else if (xml.name() == u"cell" && xml.attributes().value(QLatin1String("field")) == u"CODE")
            rowCodes << xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(groups, QStringList({"Bank", "Cash"}));
    EXPECT_EQ(rowCodes, QStringList({"A", "B", "D"}));
}
