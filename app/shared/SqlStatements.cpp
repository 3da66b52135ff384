/*
 * Composes single SQL statements from fragments and runs them through ExecuteWithParams. The
 * update functions share rowsChanged, which turns a DbError into -1; InsertRow and DeleteRows
 * check the table name and then go through ExecAcctSQL, which turns it into an error box. The
 * remaining functions call ExecuteWithParams directly. Nothing here begins, commits or rolls back
 * a transaction, so that stays with the caller.
 */
#include "app/shared/SqlStatements.h"

#include "app/shared/Globals.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/DbError.h"
#include "platform/ui/Messages.h"

#include <QSqlRecord>

using platform::db::DbError;

namespace {

// The rows an update changed; -1 when the database refused it.
int rowsChanged(const QSqlDatabase& connection, const QString& table, const QString& rest, const SqlParams& params)
{
    // The name check sits inside the try as well, so a bad table name gives -1 just like a refused
    // statement.
    try {
        const QString sql = QStringLiteral("Update ") + RequireIdentifier(table) + QStringLiteral("  SET ") + rest;
        return ExecuteWithParams(connection, sql, params).numRowsAffected();
    } catch (const DbError&) {
        return -1;
    }
}

// A table name that is no identifier is shown like a database refusal.
bool checkedTable(const QString& table)
{
    try {
        RequireIdentifier(table);
        return true;
    } catch (const DbError& error) {
        ui::ShowError(error.message());
        return false;
    }
}

} // namespace

bool UpdateField(const QSqlDatabase& connection, const QString& table, const QString& assignments,
                 const QString& where, const SqlParams& params)
{
    // The two fragments are joined as they are: "A = 1" and " WHERE B = 2" need that leading
    // blank. A refusal (-1) and no matching row (0) both give false, so the caller can't tell them
    // apart.
    return rowsChanged(connection, table, assignments + where, params) > 0;
}

bool UpdateFieldEx(const QSqlDatabase& connection, const QString& table, const QString& assignmentsAndWhere,
                   const SqlParams& params)
{
    // The text must carry its own WHERE; without one the update covers the whole table.
    return rowsChanged(connection, table, assignmentsAndWhere, params) > 0;
}

bool UpdateFieldFD(const QString& table, const QString& assignments, const QString& where, const SqlParams& params)
{
    // Here 0 changed rows count as success, unlike in UpdateField.
    return rowsChanged(SecondConnection(), table, assignments + where, params) >= 0;
}

bool ExecAcctSQL(const QString& statement, const SqlParams& params)
{
    // After a false the caller still has to decide what becomes of its open transaction.
    try {
        ExecuteWithParams(AccountsConnection(), statement, params);
        return true;
    } catch (const DbError& error) {
        ui::ShowError(error.message());
        return false;
    }
}

bool InsertRow(const QString& table, const QString& columns, const QString& values, const SqlParams& params)
{
    // Checked before the name is pasted in, because ExecAcctSQL receives finished text. The
    // columns and values fragments aren't checked: "A, B" goes with ":A, :B", and the values
    // travel in params.
    if (!checkedTable(table))
        return false;
    return ExecAcctSQL(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns +
                           QStringLiteral(") VALUES (") + values + QLatin1Char(')'),
                       params);
}

bool DeleteRows(const QString& table, const QString& where, const SqlParams& params)
{
    if (!checkedTable(table))
        return false;
    // Only blankness is tested. The condition must bring its own WHERE keyword, since just a blank
    // is put before it.
    if (where.trimmed().isEmpty()) {
        ui::ShowError(QStringLiteral("Rows of %1 are deleted only by a condition; nothing was deleted.").arg(table));
        return false;
    }
    return ExecAcctSQL(QStringLiteral("Delete from ") + table + QLatin1Char(' ') + where, params);
}

// A form without a MODULES row is no error; the update then changes nothing.
void HideModuleForm(const QString& pkgCode, int formNo)
{
    ExecuteWithParams(AccountsConnection(),
                      QStringLiteral("UPDATE MODULES SET SHOWITEM = 0 WHERE PKGCODE = :PKGCODE AND FORMNO = :FORMNO"),
                      {{QStringLiteral("PKGCODE"), pkgCode}, {QStringLiteral("FORMNO"), formNo}});
}

// In SQL null + 1 stays null, hence the COALESCE: null becomes 1 and 4 becomes 5. The year is the
// one in gvFinYrCode at the time of the call.
void IncPrintCount(const QString& table, const QString& keyColumn, int keyValue)
{
    // One statement, so that a count that was never set and its first increment cannot part.
    ExecuteWithParams(AccountsConnection(),
                      QStringLiteral("UPDATE ") + RequireIdentifier(table) +
                          QStringLiteral(" SET PRINTCOUNT = COALESCE(PRINTCOUNT, 0) + 1 WHERE ") +
                          RequireIdentifier(keyColumn) + QStringLiteral(" = :KEYVALUE AND FIN_YR_CODE = :FIN_YR_CODE"),
                      {{QStringLiteral("KEYVALUE"), keyValue}, {QStringLiteral("FIN_YR_CODE"), gvFinYrCode}});
}

// Without an ORDER BY the database picks the row, so this suits tables with one row or where any
// row will do. A null in that row looks the same as an empty table.
void GetFirstValue(const QString& table, const QString& column, QVariant& value)
{
    QSqlQuery query = ExecuteWithParams(AccountsConnection(), QStringLiteral("select first 1 ") +
                                                                  RequireIdentifier(column) + QStringLiteral(" from ") +
                                                                  RequireIdentifier(table));
    value = query.next() ? query.value(0) : QVariant();
}

void GetSingleValue(const QString& statement, const QString& columnName, QVariant& value, const SqlParams& params)
{
    QSqlQuery query = ExecuteWithParams(SecondConnection(), statement, params);
    if (!query.next()) {
        value = QVariant();
        return;
    }
    // The name is looked up only once a row has arrived: a wrong column name throws when there is
    // a row, but an empty result gives null.
    const int column = query.record().indexOf(columnName);
    if (column < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(columnName), statement);
    value = query.value(column);
}

// Rows whose MODIFIEDON is null aren't counted, because a comparison with null is never true.
int CountModifiedSince(const QString& table, const QDateTime& since)
{
    QSqlQuery query = ExecuteWithParams(AccountsConnection(),
                                        QStringLiteral("select count(*) ctr from ") + RequireIdentifier(table) +
                                            QStringLiteral(" where modifiedon >= :SINCE"),
                                        {{QStringLiteral("SINCE"), since}});
    return query.next() ? query.value(0).toInt() : 0;
}
