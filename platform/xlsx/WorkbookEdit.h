#pragma once
// Changes to the sheets of an existing ".xlsx" workbook, the rest of the file kept as it was:
// cells written with their values (a written cell keeps its style), and rows inserted as a
// spreadsheet program inserts them: the rows below move down one, references to them in the
// sheet's formulas, merged ranges and its used range move with them, and the new row takes the
// cell styles of the row above. Parts of sheets never changed, and every other part, go back out
// byte for byte; once a cell has been written the workbook is marked to be calculated again on
// opening. Rows and columns count from 0.
#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>

namespace xlsx {

class WorkbookEdit
{
public:
    // Throws std::runtime_error when the bytes are not an ".xlsx" workbook.
    explicit WorkbookEdit(const QByteArray& xlsx);
    ~WorkbookEdit();
    WorkbookEdit(const WorkbookEdit&) = delete;
    WorkbookEdit& operator=(const WorkbookEdit&) = delete;

    int sheetCount() const;
    // The index of the sheet's last row that holds a cell; -1 for an empty sheet.
    int lastUsedRow(int sheet) const;
    // Text as a string, numbers and dates as numbers (dates as the workbook's date serials), a
    // null value empties the cell. Throws for a sheet that does not exist or a cell outside the
    // format's bounds.
    void setCell(int sheet, int row, int column, const QVariant& value);
    void insertRow(int sheet, int row);

    QByteArray bytes() const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace xlsx
