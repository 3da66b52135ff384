#pragma once
// The statement lines of the statement screen's outstanding and full statements, without a window.
//
// - Outstanding ("OS"): every ledger line of the accounts dated up to the To date that is still
//   open at that date: its ledger amount less the bill-wise allocations made between vouchers
//   dated up to that date. Opening vouchers are listed, their reference ("INV 123") giving the
//   type and number of the document they carry forward.
// - Full ("FS"): the lines from the From date to the To date after an "Opening Balance B/F" line
//   holding the balance before the From date, by the rule every ledger opens an account with
//   (the retained earnings for the profit-and-loss account); opening vouchers are in that balance.
// - Customers and suppliers also show their unposted post-dated cheques and their receipts and
//   payments still post-dated, unless "Hide PDC Details".
// - Every amount is the line's one rounded ledger amount; running balances are rounded to the
//   base currency's decimals; a line whose open amount is 0, or below the suppressed decimals,
//   is left out after its balance was counted.
// - Merged statements run one balance across all accounts' lines in date order, after one
//   opening line (without account) for all of them.
// - The "Multi-Currency" layout adds columns converted into a chosen currency at its rate.
//
// cdsLedger and fdqPartymas are memory tables refilled by every build; the layouts print them.
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

namespace statement_ledger {

enum Mode { Outstanding = 0, Full = 1 };
enum Layout { Default = 0, PrePrinted = 1, MultiCurrency = 2, Landscape = 3 };

inline const QString OpeningNarration = QStringLiteral("Opening Balance B/F");
inline const QString ZeroRate = QStringLiteral("The rate of the chosen currency is 0: enter its rate.");

struct Options {
    QString acType;                       // SUBGROUP_TYPE letter, or "G" for receivables and payables
    bool hidePdc = false;                 // "Hide PDC Details"
    bool merge = false;                   // "Merge Statements"
    int layout = Default;
    QString currency;                     // the chosen currency of the "Multi-Currency" layout
    double currencyRate = 1;              // its rate (1 for the base currency)
    bool filterByCurrency = false;        // "Filter Transactions by Currency"
    std::array<int, 4> ageBounds{30, 60, 90, 120};  // days of the first four ageing buckets
    double suppress = 0;                  // open amounts below this count as settled
};

} // namespace statement_ledger

class TStatementLedger
{
public:
    TStatementLedger();

    // Lines: AC_CODE, TRANTYPE (0 ledger, 1 post-dated cheques), VOUCHER_DATE, TRAN_CODE,
    // VOUCHER_NO, SERIAL_NO, TRAN_NO, UNALLOCSLNO, TRAN_ABBREV, AC_NAME, PARENT_CODE, REF_DOC_NO,
    // DOC_CR_REF, REF_DOC_DATE, CURRENCY_CODE, CONV_RATE, AMOUNT, FC_AMOUNT, DR_CR, DISC_AMOUNT,
    // DISC_FC_AMOUNT, NARRATION, DEPTCODE, JOB_NO, CHEQUE_NO, CHEQUE_DATE, BANK, RECONCILED,
    // FIN_YR_CODE, ALLOC_TAG, BAL_AMOUNT, BAL_FC_AMOUNT, TERMSTYPE, DUE_DATE, SALESMAN_NAME,
    // PRINTCOUNT, VERIFIED, LINE_1, TRAN_TYPE, ALLOC_TRAN_DATE; the working alloc_amount,
    // baldebit, balcredit, balance, baldr_cr, mbillamount, mappliedamount, mbalanceamount,
    // mbaldebit, mbalcredit, mbalance; and netamount, netfcamount, cash, credit.
    platform::db::ClientDataSet cdsLedger;
    // One row per account: AC_CODE, PREFIX, AC_NAME, CONTACT_PERSON, ADDRESS1..3, TELEPHONE1,
    // TELEPHONE2, FACSIMILE, EMAIL, SALESMAN_NAME, amount (closing balance, debit positive),
    // ag1..ag5.
    platform::db::ClientDataSet fdqPartymas;

    // Builds both sets for the codes (in that order); a currency rate of 0 or below refuses the
    // run before anything is read.
    void BuildStatementLedger(int mode, const QStringList& codes, const QDate& from, const QDate& to,
                              const statement_ledger::Options& options);
    const statement_ledger::Options& LastOptions() const { return options_; }
    int LastMode() const { return mode_; }

private:
    statement_ledger::Options options_;
    int mode_ = statement_ledger::Outstanding;
};
