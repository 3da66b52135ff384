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
// caption titles the question; the proposed name is a new file's name.
using WorkbookChooser = std::function<QString(const QString& caption, const QString& proposedName, bool saving)>;
// The chooser in effect (a file dialog); tests replace it.
WorkbookChooser& workbookChooser();

// Shows the table's rows in the exchange window (XLImportExport.h) captioned so, from which the
// user saves them as a workbook; true when a workbook was saved. The table is closed once its
// rows are shown.
bool ExportToExcel(platform::db::ClientDataSet& table, const QString& caption);
// The exchange window captioned "Import from Excel": the rows of the workbook the user opened
// there and imported, as a new open table; null when the window was closed otherwise.
std::unique_ptr<platform::db::ClientDataSet> ImportFromExcel();

// The table as a workbook: field names in row 1, one row per record, each value with its field's
// type (numbers as numbers, dates as dates), empty values left empty. A text beginning with an
// apostrophe is written as text without it and with one blank before and after.
void writeExchangeWorkbook(platform::db::ClientDataSet& table, const QString& path);
// The first sheet as a new open table: row 1 names the fields, the values of row 2 type them
// (whole numbers integer, other numbers float, anything else text of 200), one record for each
// further row. Throws std::runtime_error naming the file when it is not a readable workbook, or
// naming the column when a name of row 1 repeats an earlier one.
std::unique_ptr<platform::db::ClientDataSet> readExchangeWorkbook(const QString& path);
