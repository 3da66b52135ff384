#pragma once
// Importing the rows of a worksheet into a table of the console's database: the tables and fields
// offered, the reading of the import file, and the import itself.
#include "platform/xlsx/Workbook.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <vector>

namespace company {

inline constexpr const char* AutoIncColumn = "(AutoInc)";

// The user tables of the database (no views, no system tables), trimmed, by name.
QStringList importTables(const QSqlDatabase& db);
// The stored (not computed) fields of a table, by name.
QStringList importFields(const QSqlDatabase& db, const QString& table);

// The first sheet of an ".xls" or ".xlsx" workbook, or the records of a ".csv" file (comma
// separated, double quotes around a value that holds commas, quotes or line ends; UTF-8 when the
// file is valid UTF-8, else the ANSI code page). Throws std::runtime_error naming the file (and
// for a ".csv" the line) when it cannot be read.
xlsx::Sheet readImportSheet(const QString& path);

// "A" is column 0, "Z" 25; -1 for anything else.
int columnOfLetter(const QString& letter);

enum class ImportMode { Insert, Update };

struct ImportField
{
    QString field;
    QString column;  // "(AutoInc)", a letter A to Z, or empty for none
};

struct ImportRequest
{
    QString table;
    std::vector<ImportField> fields;
    int firstRow = 2;  // rows of the sheet, the first being 1; both included
    int lastRow = 1;
    ImportMode mode = ImportMode::Insert;
    QString keyColumn;  // Update: the letter of the column that holds the key field
};

struct RefusedRow
{
    int row = 0;  // row of the sheet, the first being 1
    QString message;
};

// Inserts or updates the rows in one transaction. A row the database refuses, a row with a cell
// that is no value of its field's type (a text in a number field), and in an update a row whose
// key matches no row, is listed; when any is listed nothing is written. Throws
// std::runtime_error without writing for a request that cannot run: an unknown table or field, an
// update whose key field is not mapped, no field mapped to a column.
std::vector<RefusedRow> importRows(const QSqlDatabase& db, const xlsx::Sheet& sheet, const ImportRequest& request);

// "Row 3: <reason>" per refused row, under a line saying that nothing was imported.
QString refusedRowsMessage(const std::vector<RefusedRow>& refused);

} // namespace company
