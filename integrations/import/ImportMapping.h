#pragma once
// The mapping of a workbook import as the company database keeps it: MAP_TABLES names the
// importable tables, MAP_FIELDS which spreadsheet column fills which column. Both are data that
// users edit, while the names in them become part of the import's statements: before any row is
// read, every table and column they name is checked against the importable tables and the
// database's own tables and columns, and only names that pass are written into a statement, as
// quoted identifiers. Values are always bound.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace xlsx {
struct Sheet;
}

namespace import_data {

struct MapTable
{
    int id = 0;
    QString tableName;
    QString description;
    QString idField;
    QString parentCode;
    QString generatorName;
};

struct MapField
{
    int fieldId = 0;
    QString name;
    QString caption;
    QString type;  // "VARCHAR", "CURRENCY", "SMALLINT", "DOUBLE", "DATE", "INTEGER"
    int size = 0;
    QString value;
    QString excelColumn;
    bool unique = false;
    QString linkTable;
    QString linkField;
    QString linkIdField;

    bool hidden() const { return caption.trimmed() == QLatin1String("Hidden"); }
    // "Not Mapped" in the lookup column switches the target column off.
    bool switchedOff() const { return linkField.trimmed() == QLatin1String("Not Mapped"); }
    bool hasLookup() const { return !linkTable.trimmed().isEmpty() && !switchedOff(); }
};

// The tables whose rows the import knows how to complete.
const QStringList& ImportableTables();
// Values a mapping may name that are no column of their table: the party's opening balance and
// the asset's account names.
bool IsPseudoField(const QString& table, const QString& field);

MapTable LoadMapTable(const QSqlDatabase& db, int tableId);
// The rows of the table in FIELD_ID order.
std::vector<MapField> LoadMapFields(const QSqlDatabase& db, int tableId);

// Why the mapping cannot be used, naming what it names wrongly; empty when it can.
QString MappingRefusal(const QSqlDatabase& db, const MapTable& table, const std::vector<MapField>& fields);

// A name that passed the checks, as a quoted identifier.
QString Quoted(const QString& name);

// "A" to "Z" are columns 0 to 25, "AA" to "AZ" 26 to 51; -1 for anything else ("None",
// "AutoInc", empty).
int ColumnIndex(const QString& letters);
// The fixed choices of the mapping's "Excel Column".
QStringList ColumnChoices();

} // namespace import_data
