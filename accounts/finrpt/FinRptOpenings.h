#pragma once
// The ledger rows of a run's accounts and the opening rule of every ledger, as SQL.
//
// Ledger rows are those of the ledger view (VI_LEDGER), opening vouchers left out, read straight
// from the voucher tables: the view's header rows have no index by account and its joins serve
// other reports, so a ledger over many accounts reads the headers once and the lines by account.
//
// The signed opening (debit positive) of an account as on a date is its first year's opening
// amount (ACBALANCE.OP_AMOUNT of year 1, which holds the opening vouchers) plus the ledger amounts
// of its rows dated before the date (each row's one rounded amount); a profit-and-loss account
// counts only the movements from the start of the working year. Department, job and branch
// restrict the movements when given. The portrait and landscape ledgers and the ledger summary
// all read it, so they open an account at one figure.
#include "app/shared/SqlParams.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <vector>

// Whose rows: the accounts in TMPCUST, or the one bound as :AC_CODE.
enum class LedgerAccounts { TempCustomers, Bound };

// A derived table of the accounts' ledger rows dated fromParam to toParam inclusive (the names
// of two date parameters), to be given an alias: AC_CODE, VOUCHER_DATE, TRAN_CODE, TRAN_NO,
// SERIAL_NO, VOUCHER_NO, REF_DOC_NO, REF_DOC_DATE, DOC_CR_REF, CURRENCY_CODE, CONV_RATE,
// FC_AMOUNT, DR_CR, DISC_FC_AMOUNT, NARRATION (the line's, else the header's), DEPTCODE, JOB_NO,
// BRANCH_CODE, NET_AMOUNT (the ledger amount, debit positive) and AMOUNT (FC_AMOUNT at the rate),
// both rounded to the base decimals bound as :DECIMALS.
// The headers of opening vouchers (TRAN_CODE 0) are left out unless asked for; their lines, as in
// the view, never count.
enum class LedgerRows { WithoutOpeningVouchers, WithOpeningVouchers };
QString LedgerRowsSql(LedgerAccounts accounts, const QString& fromParam, const QString& toParam,
                      LedgerRows rows = LedgerRows::WithoutOpeningVouchers);

// A statement of rows (AC_CODE, amount) whose amounts, summed per account, are the openings of
// the accounts; an account without rows opens at 0. Parameters: see LedgerOpeningParams.
QString LedgerOpeningsSql(LedgerAccounts accounts);
// The values the statement binds; an empty department, job or branch does not restrict.
SqlParams LedgerOpeningParams(const QDate& asOnDate, const QDate& yearStart, int decimals, const QString& deptCode = {},
                              const QString& jobNo = {}, const QString& branchCode = {});

// TMPCUST, the connection's own list of accounts, holds these codes alone afterwards.
void FillTempCustomers(const QSqlDatabase& db, const std::vector<QString>& codes);
