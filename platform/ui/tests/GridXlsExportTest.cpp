/*
 * Writes grids to .xls files and reads them back with FreeXL, so the checks rest on what another
 * library finds in the file. One test takes a snapshot of a real grid; the other builds its 70000
 * rows by hand, with no data set or view. FreeXL reads from the active sheet, so a sheet must be
 * selected before its cells or row count are read.
 */
#include "GridFixtures.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridXlsExport.h"

#include <QFile>
#include <QTemporaryDir>
#include <freexl.h>
#include <gtest/gtest.h>

using namespace ui;

namespace {

struct Xls {
    explicit Xls(const QString& path)
    {
        status = freexl_open(path.toLocal8Bit().constData(), &handle);
        // A missing handle counts as a failure whatever freexl_open returned, so the tests need to
        // check only status.
        if (!handle)
            status = FREEXL_NULL_HANDLE;
    }
    ~Xls() { freexl_close(handle); }
    FreeXL_CellValue cell(unsigned row, unsigned short column) const
    {
        FreeXL_CellValue value{};
        freexl_get_cell_value(handle, row, column, &value);
        return value;
    }
    QString text(unsigned row, unsigned short column) const
    {
        // The text and the numbers share a union, so the type decides what may be read; a cell of
        // another type gives a null string.
        const FreeXL_CellValue v = cell(row, column);
        return v.type == FREEXL_CELL_SST_TEXT || v.type == FREEXL_CELL_DATE ? QString::fromUtf8(v.value.text_value) : QString();
    }
    double number(unsigned row, unsigned short column) const
    {
        const FreeXL_CellValue v = cell(row, column);
        return v.type == FREEXL_CELL_INT ? v.value.int_value : v.value.double_value;
    }
    unsigned rows() const
    {
        unsigned rows = 0;
        unsigned short columns = 0;
        freexl_worksheet_dimensions(handle, &rows, &columns);
        return rows;
    }
    const void* handle = nullptr;
    int status = 0;
};

} // namespace

TEST(GridXlsExport, WritesWhatTheGridShowsWithNumbersDatesAndTotals)
{
    platform::db::ClientDataSet ds;
    uitest::fillSample(ds);
    DataGrid grid;
    grid.setDataSet(&ds);
    grid.setColumns({{.field = "CODE", .caption = "Code"},
                     {.field = "AMOUNT", .caption = "Amount", .displayFormat = "#,0.00", .summary = SummaryKind::Sum},
                     {.field = "DUE", .caption = "Due"}});
    grid.sortByField("AMOUNT");
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.xls");
    writeGridXls(grid.snapshot(), path);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(8).toHex(), "d0cf11e0a1b11ae1");
    Xls xls(path);
    ASSERT_EQ(xls.status, FREEXL_OK);
    ASSERT_EQ(freexl_select_active_worksheet(xls.handle, 0), FREEXL_OK);
    EXPECT_EQ(xls.text(0, 0), "Code");
    EXPECT_EQ(xls.text(0, 1), "Amount");
    EXPECT_EQ(xls.text(1, 0), "B");  // in the order shown
    EXPECT_DOUBLE_EQ(xls.number(1, 1), 10);
    EXPECT_EQ(xls.cell(1, 2).type, FREEXL_CELL_DATE);
    // Row 0 holds the captions, rows 1 to 4 the data and row 5 the footer, which makes six.
    EXPECT_DOUBLE_EQ(xls.number(5, 1), 100);  // the footer's sum
    EXPECT_EQ(xls.rows(), 6u);
}

TEST(GridXlsExport, RowsBeyondOneSheetContinueOnTheNext)
{
    GridRows grid;
    grid.columns.push_back({.field = "N", .caption = "Number", .type = platform::db::FieldType::Integer});
    for (int r = 0; r < 70000; ++r)
        grid.rows.push_back({.kind = GridRowKind::DataRow, .cells = {{.value = r, .text = QString::number(r), .number = true}}});
    QTemporaryDir dir;
    const QString path = dir.filePath("long.xls");
    writeGridXls(grid, path, "Ledger");
    Xls xls(path);
    ASSERT_EQ(xls.status, FREEXL_OK);
    unsigned sheets = 0;
    freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    ASSERT_EQ(sheets, 2u);
    ASSERT_EQ(freexl_select_active_worksheet(xls.handle, 0), FREEXL_OK);
    // An .xls sheet holds 65536 rows. The captions take the first, leaving 65535 for data, so the
    // values 0 to 65534 fill this sheet and 65535 opens the next.
    EXPECT_EQ(xls.rows(), 65536u);
    EXPECT_DOUBLE_EQ(xls.number(65535, 0), 65534);
    ASSERT_EQ(freexl_select_active_worksheet(xls.handle, 1), FREEXL_OK);
    const char* name = nullptr;
    freexl_get_worksheet_name(xls.handle, 1, &name);
    EXPECT_STREQ(name, "Ledger (2)");
    EXPECT_EQ(xls.text(0, 0), "Number");
    EXPECT_DOUBLE_EQ(xls.number(1, 0), 65535);
    // The captions are repeated, then come the 4465 rows left over: 4466 in all.
    EXPECT_EQ(xls.rows(), 1u + 70000 - 65535);
}
