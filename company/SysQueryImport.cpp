/*
 * Writes a range of worksheet rows into one database table, either as inserts or as updates found
 * by a key field. importRows checks the names against the catalogue, builds one parameterised
 * statement, then converts and executes row by row in a single transaction. Refused rows are
 * collected instead of ending the run, and a single one keeps the whole import from being
 * committed. The statement holds pointers into the request's field list, so the request must stay
 * unchanged while the import runs.
 */
#include "company/SysQueryImport.h"

#include "company/SysQueryRules.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/xlsx/CsvReader.h"

#include <QSqlQuery>

#include <map>
#include <stdexcept>

namespace company {

using platform::db::DbError;
using platform::db::execute;

namespace {

// Table and field names come from the catalogue; quoted they are taken as they are stored.
QString identifier(QString name)
{
    // A quote inside the name is doubled, so A"B becomes "A""B" and cannot end the identifier
    // early. Quoted names are case-sensitive, so the name must match the catalogue exactly.
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The catalogue's type code of each field of the table.
std::map<QString, int> fieldTypes(const QSqlDatabase& db, const QString& table)
{
    std::map<QString, int> types;
    // The type is stored with the field's domain, hence the join through RDB$FIELD_SOURCE. System
    // names can be padded with blanks, so TRIM makes them usable as map keys.
    QSqlQuery query = execute(db,
                              QStringLiteral("SELECT TRIM(F.RDB$FIELD_NAME), D.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS F "
                                             "JOIN RDB$FIELDS D ON D.RDB$FIELD_NAME = F.RDB$FIELD_SOURCE "
                                             "WHERE F.RDB$RELATION_NAME = ?"),
                              {table});
    while (query.next())
        types[query.value(0).toString()] = query.value(1).toInt();
    return types;
}

// The cell as a value of the field's type. The driver would turn a text that is no number into 0
// and one that is no date into nothing, so such a cell refuses the row here.
QVariant fieldValue(const QVariant& cell, int type, const QString& field)
{
    // An empty cell passes as null for every type; whether the field accepts null is left to the
    // database.
    if (cell.isNull())
        return cell;
    const QString text = cell.toString().trimmed();
    bool ok = true;
    switch (type) {
    case 7: case 8: case 16: case 10: case 27:  // the integer, fixed-point and floating types
        if (cell.typeId() == QMetaType::Double || cell.typeId() == QMetaType::Bool)
            return cell.toDouble();
        {
            const double number = text.toDouble(&ok);
            if (ok)
                return number;
        }
        break;
    case 12: case 13: case 35:  // date, time, timestamp
        if (cell.typeId() == QMetaType::QDate || cell.typeId() == QMetaType::QDateTime)
            return cell;
        // Only ISO texts are read: "2024-03-05T14:30:00" is accepted, "05.03.2024" is refused.
        if (const QDateTime stamp = QDateTime::fromString(text, Qt::ISODateWithMs); stamp.isValid())
            return stamp;
        if (const QDate date = QDate::fromString(text, Qt::ISODate); date.isValid())
            return date;
        ok = false;
        break;
    default:
        // A numeric cell going into a text field is turned into text, so 1001 arrives as "1001".
        // Other cells pass unchanged, blanks included.
        return cell.typeId() == QMetaType::Double ? QVariant(cell.toString()) : cell;
    }
    // importRows catches exactly this exception type and turns it into a refused row; another type
    // would end the import.
    throw std::invalid_argument(QStringLiteral("\"%1\" is not a value of the field %2.").arg(text, field).toStdString());
}

struct Statement
{
    QString sql;
    std::vector<const ImportField*> fields;  // the parameters in order
    // Stays null for an insert. For an update its value is bound last, after those of fields.
    const ImportField* key = nullptr;
};

// Names and parameter fields are collected in the same pass, so the nth mark belongs to the nth
// field. With CODE and NAME mapped in table T, the text is INSERT INTO "T" ("CODE", "NAME") VALUES
// (?, ?).
Statement insertStatement(const ImportRequest& request)
{
    Statement statement;
    QStringList names;
    for (const ImportField& field : request.fields) {
        // A field without a column is left to its default (null when it has none).
        if (field.column.isEmpty())
            continue;
        statement.fields.push_back(&field);
        names << identifier(field.field);
    }
    if (names.isEmpty())
        throw std::runtime_error("No field of the table is mapped to a column.");
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    // The three texts go into one arg call, which replaces all places at once; a percent sign in a
    // name is therefore not taken for a place holder.
    statement.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(identifier(request.table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    return statement;
}

// Fields without a column letter are skipped, which includes "(AutoInc)" ones. The first field
// mapped to the key column becomes the WHERE condition, and a further field on that column is set
// like the others.
Statement updateStatement(const ImportRequest& request)
{
    Statement statement;
    QStringList sets;
    for (const ImportField& field : request.fields) {
        if (columnOfLetter(field.column) < 0)
            continue;
        if (field.column == request.keyColumn && !statement.key) {
            statement.key = &field;
            continue;
        }
        statement.fields.push_back(&field);
        sets << identifier(field.field) + QStringLiteral(" = ?");
    }
    if (!statement.key)
        throw std::runtime_error("The key field is not mapped: map a field of the table to the key column.");
    if (sets.isEmpty())
        throw std::runtime_error("No field besides the key field is mapped to a column.");
    statement.sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                        .arg(identifier(request.table), sets.join(QStringLiteral(", ")), identifier(statement.key->field));
    return statement;
}

// Names become part of the SQL text, so each must be found in the catalogue first. Computed fields
// fail here too, because importFields leaves them out.
void checkNames(const QSqlDatabase& db, const ImportRequest& request)
{
    if (!importTables(db).contains(request.table))
        throw std::runtime_error(QStringLiteral("There is no table %1.").arg(request.table).toStdString());
    const QStringList fields = importFields(db, request.table);
    for (const ImportField& field : request.fields)
        if (!fields.contains(field.field))
            throw std::runtime_error(
                QStringLiteral("The table %1 has no field %2.").arg(request.table, field.field).toStdString());
}

} // namespace

QStringList importTables(const QSqlDatabase& db)
{
    QStringList tables;
    QSqlQuery query = execute(db, userTablesQuery());
    while (query.next())
        tables << query.value(0).toString();
    return tables;
}

// Lists the table's fields by name without the computed ones, which the database does not let
// anyone write.
QStringList importFields(const QSqlDatabase& db, const QString& table)
{
    QStringList fields;
    QSqlQuery query = execute(db,
                              QStringLiteral("SELECT TRIM(F.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS F "
                                             "JOIN RDB$FIELDS D ON D.RDB$FIELD_NAME = F.RDB$FIELD_SOURCE "
                                             "WHERE F.RDB$RELATION_NAME = ? AND D.RDB$COMPUTED_BLR IS NULL ORDER BY 1"),
                              {table});
    while (query.next())
        fields << query.value(0).toString();
    return fields;
}

// A name ending in .csv, in whatever case, is read as text; other files are read as a workbook, of
// which only the first sheet counts.
xlsx::Sheet readImportSheet(const QString& path)
{
    if (path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return xlsx::readCsv(path);
    xlsx::Workbook workbook = xlsx::readWorkbook(path);
    if (workbook.sheets.empty())
        throw std::runtime_error(QStringLiteral("%1 holds no sheet").arg(path).toStdString());
    return workbook.sheets.front();
}

// Turns A into 0 and Z into 25. Empty, lower-case and longer texts such as "AA" give -1, so only
// the first 26 columns can be mapped.
int columnOfLetter(const QString& letter)
{
    if (letter.size() != 1 || letter.at(0) < QLatin1Char('A') || letter.at(0) > QLatin1Char('Z'))
        return -1;
    return letter.at(0).unicode() - 'A';
}

// Returns the refused rows; an empty list means the import was committed. Problems with the
// request itself, such as an unknown name or a missing key, are thrown before the transaction
// starts.
std::vector<RefusedRow> importRows(const QSqlDatabase& db, const xlsx::Sheet& sheet, const ImportRequest& request)
{
    checkNames(db, request);
    const bool insert = request.mode == ImportMode::Insert;
    const Statement statement = insert ? insertStatement(request) : updateStatement(request);

    platform::db::Transaction transaction(db);
    // Numbers of "(AutoInc)" fields continue from the highest the table holds.
    std::map<const ImportField*, qint64> nextNumbers;
    for (const ImportField* field : statement.fields)
        if (insert && field->column == QLatin1String(AutoIncColumn))
            nextNumbers[field] = platform::db::selectValue(db, QStringLiteral("SELECT MAX(%1) FROM %2")
                                                                   .arg(identifier(field->field), identifier(request.table)))
                                     .toLongLong()
                               + 1;

    const std::map<QString, int> types = fieldTypes(db, request.table);
    auto cell = [&](int row, const ImportField& field) {
        // Request rows count from 1 and sheet rows from 0, so row 2 with column C reads value(1,
        // 2). The type lookup finds its entry because checkNames has confirmed the field.
        return fieldValue(sheet.value(row - 1, columnOfLetter(field.column)), types.at(field.field), field.field);
    };
    std::vector<RefusedRow> refused;
    for (int row = request.firstRow; row <= request.lastRow; ++row) {
        QVariantList values;
        try {
            for (const ImportField* field : statement.fields) {
                auto number = nextNumbers.find(field);
                // A number is used up even if the row is refused later, but the gap never reaches
                // the table, since nothing is then committed.
                values << (number != nextNumbers.end() ? QVariant(number->second++) : cell(row, *field));
            }
            if (statement.key)
                values << cell(row, *statement.key);
        } catch (const std::invalid_argument& error) {
            refused.push_back({row, QString::fromStdString(error.what())});
            continue;
        }
        // Each row has its own savepoint, so a row the database refuses is undone alone and the
        // following rows are still tried. One run thus reports all refusals.
        platform::db::Savepoint savepoint(db);
        try {
            QSqlQuery query = execute(db, statement.sql, values);
            // An update that matches nothing is no database error, so it is recorded here. An
            // empty key cell ends here as well, because a comparison with null matches no row.
            if (!insert && query.numRowsAffected() == 0) {
                refused.push_back({row, QStringLiteral("No row of %1 has this key.").arg(request.table)});
                continue;
            }
            savepoint.release();
        } catch (const DbError& error) {
            savepoint.rollback();
            refused.push_back({row, error.message()});
        }
    }
    // If only row 3 of rows 2 to 4 is refused, rows 2 and 4 were executed but are not kept either.
    if (refused.empty())
        transaction.commit();
    return refused;
}

// The heading is written even for an empty list, so call this only when rows were refused.
QString refusedRowsMessage(const std::vector<RefusedRow>& refused)
{
    QStringList lines{QStringLiteral("The database refused these rows; nothing was imported:")};
    for (const RefusedRow& row : refused)
        lines << QStringLiteral("Row %1: %2").arg(row.row).arg(row.message);
    return lines.join(QLatin1Char('\n'));
}

} // namespace company
