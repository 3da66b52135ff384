/*
 * Reads an import's mapping from MAP_TABLES and MAP_FIELDS, decides whether it may be used, and
 * turns its names and column letters into quoted identifiers and column indexes. The loaders bring
 * names to trimmed upper case, so that the check can compare them directly with what the
 * database's system tables return. MappingRefusal takes what the loaders give and stops at the
 * first wrong name. Quoted only quotes and does not check, so a mapping has to pass MappingRefusal
 * before its names go into a statement.
 */
#include "integrations/import/ImportMapping.h"

#include "platform/db/Query.h"

#include <QSet>
#include <QSqlQuery>

namespace import_data {

namespace {

// Firebird stores unquoted identifiers in upper case, so " partymas " has to become "PARTYMAS"
// before it can match a system table.
QString canonical(const QString& name)
{
    return name.trimmed().toUpper();
}

// The database's own names, as the engine pads them.
QSet<QString> columnsOf(const QSqlDatabase& db, const QString& table)
{
    // An unknown table gives an empty set and no error, so any name looked up in it counts as
    // missing.
    QSet<QString> names;
    QSqlQuery q = platform::db::execute(
        db, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ?"),
        {canonical(table)});
    while (q.next())
        names.insert(q.value(0).toString());
    return names;
}

bool isUserTable(const QSqlDatabase& db, const QString& table)
{
    // Null means that no row matched. A view has its definition in RDB$VIEW_BLR and is left out,
    // and a null system flag counts as 0, a user's table.
    return !platform::db::selectValue(db,
                                      QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ? "
                                                     "AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL"),
                                      {canonical(table)})
                .isNull();
}

bool isGenerator(const QSqlDatabase& db, const QString& name)
{
    return !platform::db::selectValue(db,
                                      QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ? "
                                                     "AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0"),
                                      {canonical(name)})
                .isNull();
}

// Columns a workbook may never fill: a party's sign-in password is kept only as a one-way hash.
bool isProtected(const QString& table, const QString& column)
{
    // Both comparisons are exact, so the names must come in upper case, as the loaders make them.
    return table == QLatin1String("PARTYMAS") && column == QLatin1String("UPASSWORD");
}

QString noColumn(const QString& column, const QString& table)
{
    return QStringLiteral("The mapping names the column \"%1\", which the table %2 does not have or cannot take. "
                          "Nothing was imported.")
        .arg(column.trimmed(), table);
}

} // namespace

const QStringList& ImportableTables()
{
    static const QStringList tables{QStringLiteral("PARTYMAS"), QStringLiteral("ASSET"), QStringLiteral("ACMASTER"),
                                    QStringLiteral("E_EMPMAS")};
    return tables;
}

bool IsPseudoField(const QString& table, const QString& field)
{
    // Brought to upper case here as well, so that callers may pass names as they have them.
    const QString t = canonical(table);
    const QString f = canonical(field);
    if (t == QLatin1String("PARTYMAS"))
        return f == QLatin1String("OPBAL");
    if (t == QLatin1String("ASSET"))
        return f == QLatin1String("ASSET_ACNAME") || f == QLatin1String("DEPR_ACNAME");
    return false;
}

MapTable LoadMapTable(const QSqlDatabase& db, int tableId)
{
    QSqlQuery q = platform::db::execute(db,
                                        QStringLiteral("SELECT TABLE_ID, TABLE_NAME, TABLE_NAME_DESC, ID_FIELD, PARENT_CODE, "
                                                       "GENERATOR_NAME FROM MAP_TABLES WHERE TABLE_ID = ?"),
                                        {tableId});
    // An id without a row leaves the defaults: id 0 and an empty table name, which MappingRefusal
    // turns away as not importable. The description and the parent code are data, not identifiers,
    // and keep their case.
    MapTable table;
    if (q.next())
        table = {q.value(0).toInt(),
                 canonical(q.value(1).toString()),
                 q.value(2).toString().trimmed(),
                 canonical(q.value(3).toString()),
                 q.value(4).toString().trimmed(),
                 canonical(q.value(5).toString())};
    return table;
}

std::vector<MapField> LoadMapFields(const QSqlDatabase& db, int tableId)
{
    QSqlQuery q = platform::db::execute(
        db,
        QStringLiteral("SELECT FIELD_ID, FIELD_NAME, FIELD_NAME_DESC, FIELD_TYPE, FIELD_SIZE, FIELD_VALUE, EXCEL_COLUMN, "
                       "IS_UNIQUE, LINK_TABLE_NAME, LINK_TABLE_FIELD_NAME, LINK_TABLE_ID_FIELD_NAME FROM MAP_FIELDS "
                       "WHERE TABLE_ID = ? ORDER BY FIELD_ID"),
        {tableId});
    std::vector<MapField> fields;
    while (q.next()) {
        MapField f;
        f.fieldId = q.value(0).toInt();
        f.name = canonical(q.value(1).toString());
        f.caption = q.value(2).toString();
        f.type = canonical(q.value(3).toString());
        f.size = q.value(4).toInt();
        // Kept exactly as stored: the check takes a hidden field's value for a reference only if
        // "=" is its very first character.
        f.value = q.value(5).toString();
        f.excelColumn = q.value(6).toString().trimmed();
        f.unique = q.value(7).toString().trimmed() == QLatin1String("Y");
        f.linkTable = canonical(q.value(8).toString());
        // Keeps its case because switchedOff compares it with "Not Mapped"; in upper case no
        // column could be switched off. MappingRefusal brings it to upper case when it needs the
        // name.
        f.linkField = q.value(9).toString().trimmed();
        f.linkIdField = canonical(q.value(10).toString());
        fields.push_back(f);
    }
    return fields;
}

QString MappingRefusal(const QSqlDatabase& db, const MapTable& table, const std::vector<MapField>& fields)
{
    // The fixed list is tested first, so the database is asked only about the tables on it.
    if (!ImportableTables().contains(table.tableName) || !isUserTable(db, table.tableName))
        return QStringLiteral("The table \"%1\" cannot be imported. Nothing was imported.").arg(table.tableName);
    const QSet<QString> columns = columnsOf(db, table.tableName);
    // The id field and the generator are optional: an empty name passes, a name that is given has
    // to exist.
    if (!table.idField.isEmpty() && !columns.contains(table.idField))
        return noColumn(table.idField, table.tableName);
    if (!table.generatorName.isEmpty() && !isGenerator(db, table.generatorName))
        return QStringLiteral("The generator \"%1\" does not exist. Nothing was imported.").arg(table.generatorName);
    // All names are gathered before the check, so that a reference may point to a field that comes
    // later in FIELD_ID order.
    QSet<QString> mapped;
    for (const MapField& f : fields)
        mapped.insert(f.name);
    for (const MapField& f : fields) {
        // A switched-off field is passed over whole, so wrong names in it do not stop the import.
        if (f.switchedOff())
            continue;
        const bool known = columns.contains(f.name) || IsPseudoField(table.tableName, f.name);
        if (f.name.isEmpty() || !known || isProtected(table.tableName, f.name))
            return noColumn(f.name, table.tableName);
        // A hidden value "=AC_NAME" refers to the mapping's field AC_NAME. The name after the sign
        // has to be a field of this mapping; being a column of the table is not enough.
        if (f.hidden() && f.value.startsWith(u'=') && !mapped.contains(canonical(f.value.mid(1))))
            return noColumn(f.value.mid(1), table.tableName);
        if (!f.hasLookup())
            continue;
        if (!isUserTable(db, f.linkTable))
            return QStringLiteral("The lookup table \"%1\" does not exist. Nothing was imported.").arg(f.linkTable);
        const QSet<QString> linkColumns = columnsOf(db, f.linkTable);
        for (const QString& c : {canonical(f.linkField), f.linkIdField})
            if (!linkColumns.contains(c))
                return noColumn(c, f.linkTable);
        // For a VARCHAR field the lookup table must also have a column with the target column's
        // own name, besides its text and id columns.
        if (f.type == QLatin1String("VARCHAR") && !linkColumns.contains(f.name))
            return noColumn(f.name, f.linkTable);
    }
    return {};
}

QString Quoted(const QString& name)
{
    QString inner = canonical(name);
    // A quote inside the name is doubled, so it cannot end the identifier early: A"B becomes
    // "A""B".
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

int ColumnIndex(const QString& letters)
{
    const QString l = letters.trimmed().toUpper();
    const auto letter = [](QChar c) { return c >= u'A' && c <= u'Z'; };
    if (l.size() == 1 && letter(l[0]))
        return l[0].unicode() - u'A';
    // "AC" gives 26 + 2 = 28. Two letters that begin with anything but A, such as "BA", fall
    // through to -1.
    if (l.size() == 2 && l[0] == u'A' && letter(l[1]))
        return 26 + (l[1].unicode() - u'A');
    return -1;
}

QStringList ColumnChoices()
{
    // The first two choices give -1 in ColumnIndex, and the 52 letters after them cover exactly
    // the range it accepts. Extend both together.
    QStringList choices{QStringLiteral("AutoInc"), QStringLiteral("None")};
    for (char c = 'A'; c <= 'Z'; ++c)
        choices << QString(QLatin1Char(c));
    for (char c = 'A'; c <= 'Z'; ++c)
        choices << QStringLiteral("A") + QLatin1Char(c);
    return choices;
}

} // namespace import_data
