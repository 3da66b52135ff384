#pragma once
// The import of workbook rows into one master table through its mapping (ImportMapping.h),
// without a window. Each sheet row is its own transaction: the table's row, the account of a new
// party or employee, a party's opening voucher with its log line, and lookup rows it adds are
// written together or not at all. A refused row is listed with its sheet row number and why, and
// the import goes on with the next.
//
// Parties: a name that already names an account of the group is refused; the account code is
// drawn inside the row's transaction while the group's row is locked, so two workstations
// importing into one group at once never draw the same code (the later one waits, then tries
// again with the code after). A balance other than 0, rounded to the base decimals, becomes an
// opening voucher (code 0) of the active year dated the day before it begins, saved through the
// voucher save service.
#include "integrations/import/ImportMapping.h"

#include <functional>
#include <memory>
#include <vector>

namespace xlsx {
struct Sheet;
}

struct RefusedImportRow
{
    int row = 0;  // as the sheet shows it, from 1
    QString reason;
};

struct ImportOutcome
{
    int imported = 0;
    std::vector<RefusedImportRow> refused;
};

class TDataImport
{
public:
    // Loads the mapping of the MAP_TABLES row; Refusal() says why it cannot be used.
    explicit TDataImport(int tableId);
    ~TDataImport();
    TDataImport(const TDataImport&) = delete;
    TDataImport& operator=(const TDataImport&) = delete;

    const import_data::MapTable& Table() const { return table_; }
    const std::vector<import_data::MapField>& Fields() const { return fields_; }
    // Why nothing may be imported: a mapping naming a table or column it may not, or a user
    // without the add right of the table's screen (or of the opening balances, for parties with
    // balances). Empty when the import may run.
    QString Refusal() const;

    // Imports the sheet rows startRow to endRow (as the sheet numbers them, from 1); progress
    // hears each row's number before it is read. Throws EZnException with Refusal() when that is
    // not empty, before any row.
    ImportOutcome Run(const xlsx::Sheet& sheet, int startRow, int endRow, const std::function<void(int)>& progress = {});

private:
    struct Row;
    struct Writer;

    Row readRow(const xlsx::Sheet& sheet, int row, int& keyBase) const;
    QVariant cellValue(const xlsx::Sheet& sheet, int row, const import_data::MapField& field, int& autoCount,
                       int keyBase) const;
    const import_data::MapField* fieldNamed(const QString& name) const;

    import_data::MapTable table_;
    std::vector<import_data::MapField> fields_;
    QString mappingRefusal_;
    std::unique_ptr<Writer> writer_;
};
