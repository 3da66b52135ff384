#pragma once
// Reading a bank statement file (".xlsx" or ".csv") into statement lines by the user's column
// letters, without a window. The whole file is checked before any line is taken, so that a cell
// that is not a number stops the import with its row and column and nothing imported.
#include <QDate>
#include <QString>

#include <array>
#include <vector>

namespace xlsx {
struct Sheet;
}

namespace bankst {

// The column letters of "Date", "Particulars", "Cheque No.", "Debit", "Credit", "Amount" and
// "D/C" ("A" to "Z"; anything else is not read).
using ColumnMap = std::array<QString, 7>;
const ColumnMap& DefaultColumns();

struct ImportedLine {
    QDate date;
    QString particulars;
    QString chequeNo;
    double debit = 0;   // paid out
    double credit = 0;  // paid in
};

// The first sheet of the workbook, or the comma-separated file as a sheet. Throws
// std::runtime_error naming the file when it cannot be read.
xlsx::Sheet ReadStatementFile(const QString& path);

// The lines of the sheet from startRow (counted from 1) on: rows without a date or particulars,
// or dated after lastDate, are skipped. Throws std::runtime_error naming the row and column of
// the first amount that is not a number.
std::vector<ImportedLine> ReadStatementLines(const xlsx::Sheet& sheet, const ColumnMap& columns, int startRow,
                                            const QDate& lastDate);

} // namespace bankst
