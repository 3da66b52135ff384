/*
 * Sorts console text into commands and queries, supplies the catalogue and checking queries as
 * text, writes a dataset out as INSERT statements and tells which databases belong to the company
 * list. Nothing here runs a statement, and no state is kept between calls. insertScript moves the
 * cursor of the dataset it is given and turns each value into a literal by its field type. The
 * list from companyListDatabases is meant to be handed to isCompanyListDatabase, which brings both
 * sides to one form before comparing them.
 */
#include "company/SysQueryRules.h"

#include "app/shared/CompanyList.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DatabaseName.h"

#include <QDir>
#include <QLocale>

namespace company {

using platform::db::ClientDataSet;
using platform::db::Field;
using platform::db::FieldKind;
using platform::db::FieldType;

namespace {

// A plain search for a piece of text, with no regard to word limits, comments or quoted strings.
// Case counts, so "Update" matches neither "UPDATE" nor "update".
bool holdsAny(const QString& statement, std::initializer_list<const char*> words)
{
    for (const char* word : words)
        if (statement.contains(QLatin1String(word), Qt::CaseSensitive))
            return true;
    return false;
}

// Doubles the single quotes inside the text, so that O'Brien becomes 'O''Brien' and the literal
// does not end early.
QString quoted(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The field's declared type chooses the form of the literal, not the type the variant happens to
// hold.
QString literalOf(const Field& field)
{
    const QVariant value = field.Value();
    // Must come before the switch: a null turned into text would be written as an empty string
    // instead of null.
    if (value.isNull())
        return QStringLiteral("null");
    // The C locale gives English month names on any system, so 5 March 2024 is written as
    // '2024-Mar-05'.
    const QLocale c = QLocale::c();
    switch (field.DataType()) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Currency:
        // Written without quotes. QVariant uses a decimal point and no group separators, whatever
        // the system locale.
        return value.toString();
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case FieldType::Date:
        return quoted(c.toString(value.toDate(), QStringLiteral("yyyy-MMM-dd")));
    case FieldType::DateTime:
        // Hours run from 00 to 23, for example '2024-Mar-05 14:07:09.250'.
        return quoted(c.toString(value.toDateTime(), QStringLiteral("yyyy-MMM-dd hh:mm:ss.zzz")));
    case FieldType::Time:
        return quoted(c.toString(value.toTime(), QStringLiteral("hh:mm:ss.zzz")));
    case FieldType::Blob: {
        // Two hexadecimal digits for each byte: the bytes 1 and 255 give x'01ff'.
        const QByteArray bytes = value.toByteArray();
        // An empty blob has no hexadecimal literal; an empty string gives the same empty blob.
        return bytes.isEmpty() ? QStringLiteral("''") : QStringLiteral("x'%1'").arg(QString::fromLatin1(bytes.toHex()));
    }
    default:
        return quoted(value.toString());
    }
}

// Brings differently written paths to one form: cleanPath resolves ".." and doubled separators, so
// C:/data/../data/X and C:/data/X compare equal. It works on the text alone and does not look at
// the disk.
QString sameDatabase(const QString& text)
{
    platform::db::DatabaseName name = platform::db::DatabaseName::parse(text.trimmed());
    name.path = QDir::cleanPath(name.path);
    return name.toString();
}

} // namespace

StatementKind classifyStatement(const QString& statement)
{
    // The change words are tested first, so a statement that holds both kinds is a command:
    // "select LAST_UPDATE from T" matches "UPDATE". "Select 1" matches neither list and gives
    // None.
    if (holdsAny(statement, {"UPDATE", "update", "INSERT", "insert", "CREATE", "create", "ALTER", "alter", "DROP",
                             "drop", "DELETE", "delete"}))
        return StatementKind::Command;
    if (holdsAny(statement, {"SELECT", "select"}))
        return StatementKind::Query;
    return StatementKind::None;
}

QString userTablesQuery()
{
    // Firebird pads catalogue names with blanks, hence the TRIM. A relation without RDB$VIEW_BLR
    // is a table, and a system flag of null or 0 marks a user's own.
    return QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) AS TABLE_NAME FROM RDB$RELATIONS\n"
                          "WHERE RDB$VIEW_BLR IS NULL AND (RDB$SYSTEM_FLAG IS NULL OR RDB$SYSTEM_FLAG = 0)\n"
                          "ORDER BY 1");
}

QString userViewsQuery()
{
    return QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) AS VIEW_NAME FROM RDB$RELATIONS\n"
                          "WHERE RDB$VIEW_BLR IS NOT NULL AND (RDB$SYSTEM_FLAG IS NULL OR RDB$SYSTEM_FLAG = 0)\n"
                          "ORDER BY 1");
}

QString userFieldsQuery()
{
    // The join is needed because RDB$RELATIONS holds the marks that tell tables from views and
    // user tables from system ones.
    return QStringLiteral("SELECT TRIM(F.RDB$RELATION_NAME) AS TABLE_NAME, TRIM(F.RDB$FIELD_NAME) AS FIELD_NAME\n"
                          "FROM RDB$RELATION_FIELDS F\n"
                          "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = F.RDB$RELATION_NAME\n"
                          "WHERE R.RDB$VIEW_BLR IS NULL AND (R.RDB$SYSTEM_FLAG IS NULL OR R.RDB$SYSTEM_FLAG = 0)\n"
                          "ORDER BY 1, 2");
}

QString generatorsQuery()
{
    // GEN_ID takes the generator's name as an identifier, not as a parameter, so the block builds
    // one statement for each name. Quotes in a name are doubled: A"B becomes "A""B". The step of 0
    // reads the value without advancing the generator, and SUSPEND returns one row for each.
    return QStringLiteral("EXECUTE BLOCK RETURNS (GEN_NAME VARCHAR(31), GEN_VALUE BIGINT) AS\n"
                          "BEGIN\n"
                          "  FOR SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS\n"
                          "      WHERE RDB$SYSTEM_FLAG IS DISTINCT FROM 1 INTO :GEN_NAME DO\n"
                          "  BEGIN\n"
                          "    EXECUTE STATEMENT 'SELECT GEN_ID(\"' || REPLACE(TRIM(:GEN_NAME), '\"', '\"\"') || '\", 0) "
                          "FROM RDB$DATABASE' INTO :GEN_VALUE;\n"
                          "    SUSPEND;\n"
                          "  END\n"
                          "END");
}

QString mismatchedTransactionsQuery()
{
    // COALESCE keeps a row without a discount in the sums, since AMOUNT less null would be null.
    // Both sums are cut to two decimals before they are compared: 1000.00 against 998.50 differs
    // by 1.50 and is listed, 1000.00 against 999.00 differs by exactly 1 and is not.
    return QStringLiteral(
        "SELECT TRAN_CODE, VOUCHER_NO, VOUCHER_DATE,\n"
        "  SUM(CASE WHEN DR_CR = 'D' THEN AMOUNT - COALESCE(DISC_AMOUNT, 0) ELSE 0 END) AS DEBIT,\n"
        "  SUM(CASE WHEN DR_CR = 'C' THEN AMOUNT - COALESCE(DISC_AMOUNT, 0) ELSE 0 END) AS CREDIT\n"
        "FROM VI_LEDGER\n"
        "GROUP BY TRAN_CODE, VOUCHER_NO, VOUCHER_DATE\n"
        "HAVING TRUNC(SUM(CASE WHEN DR_CR = 'D' THEN AMOUNT - COALESCE(DISC_AMOUNT, 0) ELSE 0 END), 2)\n"
        "     - TRUNC(SUM(CASE WHEN DR_CR = 'C' THEN AMOUNT - COALESCE(DISC_AMOUNT, 0) ELSE 0 END), 2) > 1\n"
        "ORDER BY TRAN_CODE, VOUCHER_NO, VOUCHER_DATE");
}

QString insertScript(ClientDataSet& rows, const QString& table)
{
    std::vector<const Field*> fields;
    QStringList names;
    for (int i = 0; i < rows.FieldCount(); ++i) {
        const Field& field = rows.Fields(i);
        // Only data fields go into the script; fields of other kinds are not columns the INSERT
        // could fill.
        if (field.Kind() != FieldKind::Data)
            continue;
        // The pointers are kept for the whole walk; after each Next, Value() reads from the new
        // current row.
        fields.push_back(&field);
        names << field.FieldName();
    }
    const QString head = QStringLiteral("INSERT INTO ") + table.toUpper() + QStringLiteral(" (")
                       + names.join(QStringLiteral(" , ")) + QStringLiteral(" ) \n     VALUES (");
    QString script;
    // Starts from the first row wherever the caller's cursor stood, and leaves it at the end. An
    // empty dataset gives an empty script.
    rows.First();
    while (!rows.Eof()) {
        QStringList values;
        for (const Field* field : fields)
            values << literalOf(*field);
        script += head + values.join(QStringLiteral(" , ")) + QStringLiteral(" ); \n");
        rows.Next();
    }
    return script;
}

QStringList companyListDatabases(const QString& companyListFile, const QString& installationDbPath)
{
    ClientDataSet list;
    QStringList databases;
    // When the list cannot be loaded the result is empty, and isCompanyListDatabase then accepts
    // no text.
    if (!LoadCompanyList(list, companyListFile))
        return databases;
    for (list.First(); !list.Eof(); list.Next()) {
        const QString code = list.FieldByName(QStringLiteral("COMPANY_CODE")).AsString().trimmed();
        // The code becomes part of the database name below, so a row with an invalid one is passed
        // over.
        if (!platform::db::isValidCompanyCode(code))
            continue;
        // The folder column may be absent from the list. An absent or blank folder falls back to
        // the installation's.
        const Field* folderField = list.FindField(QStringLiteral("IBDBFILE_PATH"));
        const QString ownFolder = folderField ? folderField->AsString().trimmed() : QString();
        const QString folder = ownFolder.isEmpty() ? installationDbPath : ownFolder;
        databases << platform::db::companyDatabase(folder, platform::db::CompanyFile::Accounts, code).toString();
    }
    return databases;
}

bool isCompanyListDatabase(const QString& text, const QStringList& databases)
{
    if (text.trimmed().isEmpty())
        return false;
    // The result is compared exactly, so any difference sameDatabase leaves, letter case included,
    // makes two names different.
    const QString wanted = sameDatabase(text);
    for (const QString& database : databases)
        if (sameDatabase(database) == wanted)
            return true;
    return false;
}

} // namespace company
