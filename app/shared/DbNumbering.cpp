/*
 * Supplies the next number from a generator, from a column's highest value or from a counter row.
 * For counter rows GetNextNoFD calls GetNextNo, which calls DrawNextNo. An open transaction on the
 * connection decides whether DrawNextNo takes the number or only shows which would come next.
 */
#include "app/shared/DbNumbering.h"

#include "app/shared/SessionConnections.h"
#include "platform/db/DbError.h"
#include "platform/ui/Messages.h"

using platform::db::DbError;

namespace {

// No row and a NULL in the first column both come back as a null value, which the callers treat
// alike.
QVariant firstValue(QSqlQuery query)
{
    return query.next() ? query.value(0) : QVariant();
}

// Each call advances the generator by 1, and a rollback doesn't give the number back. The name is
// part of the SQL text, where no parameter can stand, so it must pass RequireIdentifier.
int generatorValue(const QSqlDatabase& connection, const QString& generator, const char* alias)
{
    const QString sql = QStringLiteral("SELECT CAST(GEN_ID(") + RequireIdentifier(generator) +
                        QStringLiteral(",1) AS INTEGER) AS ") + QLatin1String(alias) +
                        QStringLiteral(" FROM rdb$Database ");
    return firstValue(ExecuteWithParams(connection, sql)).toInt();
}

} // namespace

int GetGenId(const QString& generator)
{
    const int value = generatorValue(SecondConnection(), generator, "NextNo");
    return value < 1 ? 0 : value;
}

int GetNextGenId(const QSqlDatabase& connection, const QString& generator)
{
    return generatorValue(connection, generator, "GetNextNo");
}

int GetMaxPlusOne(const QString& table, const QString& column)
{
    const QString sql = QStringLiteral("SELECT MAX(") + RequireIdentifier(column) + QStringLiteral(") AS NextNo ") +
                        QStringLiteral(" FROM ") + RequireIdentifier(table);
    const QVariant highest = firstValue(ExecuteWithParams(SecondConnection(), sql));
    // An empty table gives NULL and so 1; a highest value of 41 gives 42. Nothing is reserved.
    return highest.isNull() || highest.toLongLong() < 1 ? 1 : highest.toInt() + 1;
}

int DrawNextNo(const QSqlDatabase& connection, const QString& table, const QString& column, const QString& where,
               int tranCode, const QString& /*companyCode*/, int finYrCode, const SqlParams& params)
{
    // Both names are joined into the SQL below. The where text is joined as well and must bring
    // its own WHERE keyword, with its values in params.
    RequireIdentifier(table);
    RequireIdentifier(column);
    const bool drawing = HasOpenTransaction(connection);
    // The update takes the counter row's lock for the rest of the save.
    const QString sql = drawing ? QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column +
                                      QStringLiteral(" = ") + column + QStringLiteral(" + 1 ") + where +
                                      QStringLiteral(" RETURNING ") + column
                                : QStringLiteral("SELECT MAX(") + column + QStringLiteral(") AS NextNo FROM ") + table +
                                      QStringLiteral("  ") + where;
    const QVariant last = firstValue(ExecuteWithParams(connection, sql, params));
    // Null means that no counter row matched, so one is created and numbering starts at 1. VR_NO
    // is stored as 1 when the number is taken and as 0 when it is only shown, so that a later draw
    // raises 0 to 1.
    if (last.isNull()) {
        ExecuteWithParams(connection,
                          QStringLiteral("INSERT INTO TRANNO (FIN_YR_CODE, TRAN_CODE, TRAN_NO, VR_NO) VALUES "
                                         "(:FIN_YR_CODE, :TRAN_CODE, 0, :VR_NO)"),
                          {{QStringLiteral("FIN_YR_CODE"), finYrCode},
                           {QStringLiteral("TRAN_CODE"), tranCode},
                           {QStringLiteral("VR_NO"), drawing ? 1 : 0}});
        return 1;
    }
    // With the counter at 7, the update has already returned 8, while the plain select returns 7
    // and needs the 1 added.
    return drawing ? last.toInt() : last.toInt() + 1;
}

int GetNextNo(const QSqlDatabase& connection, const QString& table, const QString& column, const QString& where,
              int tranCode, const QString& companyCode, int finYrCode, const SqlParams& params)
{
    try {
        return DrawNextNo(connection, table, column, where, tranCode, companyCode, finYrCode, params);
    } catch (const DbError& error) {
        // The caller gets 1 here, just as for a first number; DrawNextNo lets the DbError through
        // instead.
        ui::ShowError(error.message());
        return 1;
    }
}

int GetNextNoFD(const QString& table, const QString& column, const QString& where, int tranCode,
                const QString& companyCode, int finYrCode, const SqlParams& params)
{
    // A transaction must be open on the second connection for the number to be taken.
    return GetNextNo(SecondConnection(), table, column, where, tranCode, companyCode, finYrCode, params);
}
