#pragma once
// Rows handed between a screen and an Excel workbook through an in-memory exchange table: a
// screen that exports fills the table and calls ExportToExcel, one that imports calls
// ImportFromExcel and reads the table back. The first sheet row holds the field names.
#include <QString>

#include <functional>
#include <memory>

namespace platform::db {
class ClientDataSet;
}

// Asks the user for the workbook to write (saving) or to read; empty when cancelled. The
// caption titles the question; the proposed name is the stem of a new file's name.
using WorkbookChooser = std::function<QString(const QString& caption, const QString& proposedName, bool saving)>;
// The chooser in effect (a file dialog); tests replace it.
WorkbookChooser& workbookChooser();

// Writes the table's rows as a workbook the user names; false when the user cancelled. Throws
// std::runtime_error when the file cannot be written. The table is closed afterwards.
bool ExportToExcel(platform::db::ClientDataSet& table, const QString& caption);
// The rows of a workbook the user chooses, as a new open table; null when the user cancelled.
// Throws std::runtime_error naming the file when it is not a readable workbook.
std::unique_ptr<platform::db::ClientDataSet> ImportFromExcel();

// The table as a workbook: field names in row 1, one row per record, each value with its field's
// type (numbers as numbers, dates as dates), empty values left empty. A text beginning with an
// apostrophe is written as text without it and with one blank before and after.
void writeExchangeWorkbook(platform::db::ClientDataSet& table, const QString& path);
// The first sheet as a new open table: row 1 names the fields, the values of row 2 type them
// (whole numbers integer, other numbers float, anything else text of 200), one record for each
// further row.
std::unique_ptr<platform::db::ClientDataSet> readExchangeWorkbook(const QString& path);
