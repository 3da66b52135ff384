#pragma once
// The opening rule of every ledger, as SQL: the signed opening (debit positive) of an account as
// on a date is its first year's opening amount (ACBALANCE.OP_AMOUNT of year 1, which holds the
// opening vouchers) plus its ledger amounts (VI_LEDGER.NET_AMOUNT, the one rounded amount of each
// row) dated before the date, opening vouchers left out; a profit-and-loss account counts only
// the movements from the start of the working year. Department, job and branch restrict the
// movements when given. The portrait and landscape ledgers and the ledger summary all read it, so
// they open an account at one figure.
#include "app/shared/SqlParams.h"

#include <QDate>
#include <QString>

// The condition that the accounts of a ledger run hold for the account column given: the
// accounts in TMPCUST, or the one bound as :AC_CODE.
QString AccountsInTempCustomers(const QString& column);
QString AccountBound(const QString& column);

// A statement of rows (AC_CODE, amount) whose amounts, summed per account, are the openings of
// the accounts the condition (one of the above) lets through; an account without rows opens at
// 0. Each part reads its table once for all the accounts. Parameters: see LedgerOpeningParams.
QString LedgerOpeningsSql(QString (*accounts)(const QString& column));
// The values the statement binds; an empty department, job or branch does not restrict.
SqlParams LedgerOpeningParams(const QDate& asOnDate, const QDate& yearStart, const QString& deptCode = {},
                              const QString& jobNo = {}, const QString& branchCode = {});
