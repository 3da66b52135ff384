#pragma once
// Numbers drawn from the company database: generator values, the user-visible voucher numbers
// of the counter table TRANNO, and highest-plus-one numbers.
//
// Failure contracts callers rely on: the voucher-number procedures show the database's message
// and return 1; the generator and highest-plus-one procedures let the DbError through.
#include "app/shared/SqlParams.h"

#include <QSqlDatabase>
#include <QString>

// Advances the generator by one on the second connection and returns its value; a value below 1
// is returned as 0 ("no number").
int GetGenId(const QString& generator);
// The same on the given connection, the value as the generator gives it.
int GetNextGenId(const QSqlDatabase& connection, const QString& generator);
// The highest value of the column plus one (second connection); 1 for an empty table or a
// highest value below 1.
int GetMaxPlusOne(const QString& table, const QString& column);

// The next voucher number of a type in a financial year. Callers pass table "TRANNO", column
// "VR_NO" and the condition " WHERE TRAN_CODE =" + code + " AND FIN_YR_CODE=" + year (outside
// values as named parameters in params).
//
// Inside a transaction open on the connection (a save) the number is drawn: the counter row is
// advanced with an update that holds its lock until the save commits or rolls back, so a second
// workstation cannot draw the same number; it waits, and then fails with the database's update
// conflict. Outside a transaction the number is only previewed (highest number + 1), nothing is
// reserved. A year and type without a counter row get one (0 issued; 1 issued when drawing) and
// the number 1. A counter row whose number is NULL is answered like the missing row; its insert
// is refused by the key. Throws DbError; the company code is not used.
int DrawNextNo(const QSqlDatabase& connection, const QString& table, const QString& column, const QString& where,
               int tranCode, const QString& companyCode, int finYrCode, const SqlParams& params = {});

// DrawNextNo that shows a database failure in an error box and returns 1 instead of raising; the
// caller's write-back of the number into TRANNO then decides whether the save goes on.
int GetNextNo(const QSqlDatabase& connection, const QString& table, const QString& column, const QString& where,
              int tranCode, const QString& companyCode, int finYrCode, const SqlParams& params = {});
// GetNextNo on the second connection.
int GetNextNoFD(const QString& table, const QString& column, const QString& where, int tranCode,
                const QString& companyCode, int finYrCode, const SqlParams& params = {});
