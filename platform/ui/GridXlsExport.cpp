/*
 * Lays a GridRows out on the sheets of an .xls workbook. writeGridXls starts a sheet with its
 * captions, sends each line through writeRow and writeCell, starts another sheet when the current
 * one is full, and saves at the end. All sheets share the same columns and captions, so the column
 * limit is checked once, before anything is built.
 */
#include "platform/ui/GridXlsExport.h"

#include "platform/xlsx/XlsWorkbook.h"

#include <stdexcept>

namespace ui {
namespace {

using platform::db::FieldType;

bool isMomentType(FieldType type)
{
    return type == FieldType::Date || type == FieldType::DateTime || type == FieldType::Time;
}

QString dateFormatOf(FieldType type)
{
    switch (type) {
    case FieldType::DateTime: return QStringLiteral("dd/mm/yyyy hh:mm");
    case FieldType::Time: return QStringLiteral("hh:mm:ss");
    default: return QStringLiteral("dd/mm/yyyy");
    }
}

// Band captions and column captions; returns the rows they take.
int writeCaptions(xlsx::XlsSheet& sheet, const GridRows& grid)
{
    for (const GridRowsBand& band : grid.bands) {
        sheet.writeString(band.level, band.firstColumn, band.caption, true);
        // mergeCells takes the last row and column inclusively: a band at level 0 with row span 2
        // over 2 columns from column 3 covers rows 0 to 1 and columns 3 to 4.
        if (band.rowSpan > 1 || band.columnCount > 1)
            sheet.mergeCells(band.level, band.firstColumn, band.level + band.rowSpan - 1,
                             band.firstColumn + band.columnCount - 1);
    }
    for (size_t c = 0; c < grid.columns.size(); ++c) {
        const GridRowsColumn& column = grid.columns[c];
        // Pixels become character widths with a lower limit of 6: 140 px gives 20, and 35 px would
        // give 5 but is raised to 6.
        sheet.setColumnWidth(int(c), qMax(6.0, column.widthPx / 7.0));
        sheet.writeString(grid.bandLevels, int(c), column.caption, true);
    }
    // With two band levels the bands take rows 0 and 1, the column captions row 2, and the first
    // line goes to row 3.
    return grid.bandLevels + 1;
}

// Bold marks a summary, whose value need not be of the column's type; a count under a date column
// must not be written as a date. An empty cell writes nothing.
void writeCell(xlsx::XlsSheet& sheet, int row, const GridRowsColumn& column, int c, const GridCell& cell, bool bold)
{
    if (cell.number) {
        // Counts keep the general format; sums and the like take the column's.
        const bool amount = cell.value.typeId() == QMetaType::Double || !bold;
        sheet.writeNumber(row, c, cell.value.toDouble(), amount ? column.numberFormat : QString(), bold);
    } else if (!bold && isMomentType(column.type) && !cell.value.isNull()) {
        // A time alone has no day, but writeDate takes a QDateTime, so a fixed day is added.
        const QDateTime when = cell.value.typeId() == QMetaType::QTime ? QDateTime(QDate(1899, 12, 30), cell.value.toTime())
                                                                      : cell.value.toDateTime();
        sheet.writeDate(row, c, when, dateFormatOf(column.type));
    } else if (!cell.text.isEmpty()) {
        sheet.writeString(row, c, cell.text, bold);
    }
}

void writeRow(xlsx::XlsSheet& sheet, int row, const GridRows& grid, const GridRow& line)
{
    size_t from = 0;
    if (line.kind == GridRowKind::GroupRow) {
        sheet.writeString(row, 0, line.text, true);
        // The group's text takes the first column, so the cells follow from the second.
        from = 1;
    }
    const bool bold = line.kind != GridRowKind::DataRow;
    for (size_t c = from; c < line.cells.size() && c < grid.columns.size(); ++c)
        writeCell(sheet, row, grid.columns[c], int(c), line.cells[c], bold);
}

} // namespace

void writeGridXls(const GridRows& grid, const QString& path, const QString& sheetName)
{
    if (int(grid.columns.size()) > xlsx::XlsSheet::kMaxColumns)
        throw std::runtime_error("The old Excel format (.xls) holds at most 256 columns; choose a .xlsx file.");
    xlsx::XlsWorkbook book;
    xlsx::XlsSheet* sheet = nullptr;
    int sheets = 0;
    int row = 0;
    // Also resets row to the first one below the captions. Further sheets are named after the
    // first: "Sheet1 (2)", "Sheet1 (3)".
    auto startSheet = [&] {
        ++sheets;
        sheet = &book.addSheet(sheets == 1 ? sheetName : QStringLiteral("%1 (%2)").arg(sheetName).arg(sheets));
        row = writeCaptions(*sheet, grid);
    };
    // Started before the loop, so that a grid without rows still yields a sheet with its captions.
    startSheet();
    for (const GridRow& line : grid.rows) {
        // Rows count from 0, so row == kMaxRows is the first that no longer fits.
        if (row >= xlsx::XlsSheet::kMaxRows)
            startSheet();
        writeRow(*sheet, row++, grid, line);
    }
    book.save(path);
}

} // namespace ui
