#pragma once
// A workbook as read from a file: its sheets in order, each a sparse set of cells and its merged
// ranges. Values are what the cell holds, typed: text (QString), number (double), true/false
// (bool), and a number shown with a date format as a date (QDate) or, with a time of day, a
// date and time (QDateTime). An empty cell is a null value. Rows and columns count from 0.
#include <QString>
#include <QVariant>
#include <map>
#include <utility>
#include <vector>

namespace xlsx {

// What a workbook read from outside may hold: the rows and columns of the file format (1 to
// 1,048,576 and A to XFD), a number of cells that fits in memory, parts of a bounded size, and
// date serials from 0 (30/12/1899) to 2,958,465 (31/12/9999). Beyond them the read is refused.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr qsizetype kMaxCells = 2000000;
constexpr qint64 kMaxPartBytes = 64ll * 1024 * 1024;
constexpr double kMaxDateSerial = 2958465;

struct CellRange {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
    bool contains(int row, int column) const
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
};

struct Sheet {
    QString name{};
    std::map<std::pair<int, int>, QVariant> cells{};  // (row, column) -> value; no empty cells
    std::vector<CellRange> merges{};

    QVariant value(int row, int column) const;
    // The cell as shown: inside a merged range, the value of the range's top-left cell.
    QVariant shownValue(int row, int column) const;
    const CellRange* mergeAt(int row, int column) const;
    int rowCount() const;     // last used row + 1
    int columnCount() const;  // last used column + 1
    void set(int row, int column, const QVariant& value);
};

struct Workbook {
    std::vector<Sheet> sheets{};
    // By name, ignoring case; null when there is no such sheet.
    const Sheet* sheet(const QString& name) const;
};

// Reads an ".xlsx" or an old-format ".xls" workbook, told apart by their contents, not the name.
// Throws std::runtime_error naming the file when it cannot be opened or is not a workbook.
Workbook readWorkbook(const QString& path);

// A serial day number of a workbook (days since 30/12/1899, or since 1/1/1904 for workbooks of
// the 1904 date system) as a date, or a date and time when it has a fraction of a day; null for
// a serial outside 0 to kMaxDateSerial or not a number.
QVariant dateFromSerial(double serial, bool date1904 = false);
// The serial day number of a date or date and time, in the 1900 date system.
double serialFromDate(const QDateTime& value);

// "B12" -> (11, 1); false when the text is not a cell reference inside the sheet's bounds.
bool parseCellRef(const QString& ref, int& row, int& column);
QString cellRef(int row, int column);

} // namespace xlsx
