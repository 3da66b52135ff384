#pragma once
// The figures of the trial balance: for every account of the chart, its opening balance at a
// start date, its debits and credits from that date to an end date and its closing balance, in
// base currency, positive in the column they stand in. All of it sums the one rounded ledger
// amount of each voucher row and the balances the posting keeps, read with one statement.
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

struct TrialBalanceRange {
    QDate from;
    QDate to;
    int finYrCode = 0;     // the open year: its vouchers before "From" are the opening movements
    int decimals = 2;      // the base currency's
    bool suppressZero = true;
};

// The column sums over every row, the residual line included.
struct TrialBalanceTotals {
    double opDebit = 0, opCredit = 0;
    double curDebit = 0, curCredit = 0;
    double clDebit = 0, clCredit = 0;
    // What was put on the rounding-difference account's residual line (debit positive).
    double opResidual = 0, curResidual = 0;
};

// A difference of total debits and credits below this is a rounding residual.
inline constexpr double TrialBalanceResidualLimit = 2.0;
// The AC_NAME of the residual line printed under the rounding-difference account.
inline const QString TrialBalanceResidualName = QStringLiteral("Rounding Difference");

// The ledger amount of a posting row P in SQL, the base decimals bound as :DECIMALS: the
// expression of the database's LEDGER_AMOUNT written in place, since a function call per row
// takes longer than the rest of the read over a year of vouchers.
inline const QString LedgerAmountExpression = QStringLiteral(
    "IIF(P.DR_CR = 'D', 1, IIF(P.DR_CR = 'C', -1, 0)) * COALESCE(ROUND((COALESCE(P.FC_AMOUNT, 0) "
    "- COALESCE(P.DISC_FC_AMOUNT, 0)) * P.CONV_RATE, CAST(:DECIMALS AS SMALLINT)), 0)");

class TrialBalance
{
public:
    // The fields of cdsTB, indexed by L1_CODE;L2_CODE;L3_CODE;AC_CODE;RESIDUAL. RESIDUAL is 1 on
    // the line of the rounding residual, which stands below its account's own row so that the
    // account's row still shows the account's balance. CL_DEBIT and CL_CREDIT are worked out from
    // the other four when the rows are filled.
    static void DefineRows(platform::db::ClientDataSet& cdsTB);

    // Rebuilds the rows for the range. The residual goes to the rounding-difference account of
    // DEFA_AC when a difference lies strictly within the limit and the account is set; larger
    // differences stay in the totals. Errors of the database reach the caller.
    static TrialBalanceTotals Fill(const QSqlDatabase& db, const TrialBalanceRange& range,
                                   platform::db::ClientDataSet& cdsTB);
};
