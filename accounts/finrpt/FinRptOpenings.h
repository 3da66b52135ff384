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

// A statement of two columns, AC_CODE and the signed opening, one row per account of the source:
// a table or a derived table with an AC_CODE column (TMPCUST, or one account bound as a
// parameter). The ledger is read in one pass for all the accounts. Parameters: see
// LedgerOpeningParams.
QString LedgerOpeningsSql(const QString& accountSource);
// The values the statement binds; an empty department, job or branch does not restrict.
SqlParams LedgerOpeningParams(const QDate& asOnDate, const QDate& yearStart, const QString& deptCode = {},
                              const QString& jobNo = {}, const QString& branchCode = {});
