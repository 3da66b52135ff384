/*
 * Finds the highest existing code of a group in ACMASTER, takes the serial off its end, adds one
 * and pads it again. Both public functions share these steps and differ in the query, the serial's
 * position and width, and who handles a database error.
 */
#include "app/shared/AccountCodes.h"

#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"
#include "platform/db/DbError.h"
#include "platform/ui/Messages.h"

using platform::db::DbError;

namespace {

// Empty when no row is found and also when MAX returns NULL for a group without matching codes.
QString highestCode(const QString& sql, const SqlParams& params)
{
    QSqlQuery query = ExecuteWithParams(AccountsConnection(), sql, params);
    return query.next() ? query.value(0).toString().trimmed() : QString();
}

QString nextSerial(const QString& groupCode, const QString& highest, qsizetype serialStart, int width)
{
    const int serial = highest.isEmpty() ? 0 : highest.mid(serialStart).toInt();
    // Padding never shortens, so a result longer than the width means the serials are used up:
    // 0041 gives "0042", but 9999 gives "10000" and throws.
    const QString next = QString::number(serial + 1).rightJustified(width, QLatin1Char('0'));
    if (next.size() > width)
        throw DbError(QStringLiteral("The account group %1 has no free account code left").arg(groupCode));
    return next;
}

} // namespace

QString GetNextNumericAccountCode(const QString& groupCode)
{
    try {
        const QString highest =
            highestCode(QStringLiteral("SELECT MAX(AC_CODE) FROM ACMASTER WHERE AC_CODE STARTING WITH :L3_CODE "
                                       "AND SUBSTRING(AC_CODE FROM 5) SIMILAR TO '[0-9]{4}'"),
                        {{QStringLiteral("L3_CODE"), groupCode}});
        return groupCode + nextSerial(groupCode, highest, 4, 4);
    } catch (const DbError& error) {
        ui::ShowMessage(QStringLiteral("The following Database Error occured ") + error.message());
        return {};
    }
}

QString GetNextAlphaAccountCode(const QString& accountName, const QString& groupCode)
{
    if (accountName.isEmpty())
        return {};
    const QString letter = accountName.left(1);
    // Serials have a fixed width, so descending text order is also numeric order.
    const QString highest = highestCode(QStringLiteral("SELECT FIRST 1 AC_CODE FROM ACMASTER WHERE PARENT_CODE = :L3_CODE "
                                                       "AND SUBSTRING(AC_CODE FROM 5 FOR 1) = :LETTER "
                                                       "ORDER BY AC_CODE DESC"),
                                        {{QStringLiteral("L3_CODE"), groupCode}, {QStringLiteral("LETTER"), letter}});
    return groupCode + letter + nextSerial(groupCode, highest, 5, 3);
}
