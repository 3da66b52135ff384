#pragma once
// The one way an accounting voucher reaches the database: TdmAccounts::SaveVoucher and
// TdmAccounts::CancelVoucher write the voucher held in the module's voucher edit sets
// (cdsTranHdrTrans with its lines cdsTranDetTrans, sub-lines cdsTranDetDTrans and narration
// cdsAddlNarrTrans). Voucher screens, posting runs and generated journals fill those sets through
// their rules and then call one of the two; none writes its own sequence.
//
// A save, in this order:
//  1. Refused at once, writing nothing, while the accounts connection already holds a
//     transaction (another save in progress).
//  2. Pending edits of the sets are posted; a voucher other than a journal without its header
//     account is refused ("You should enter A/c code."); for a voucher that is not cancelled the
//     generated lines are rebuilt (PostTaxEntry: tax lines, tax-inclusive reversals, the header
//     discount line, a rounding difference), then the header is posted with
//     its rules (totals, base amounts).
//  3. One transaction on the accounts connection: a new voucher draws its VOUCHER_NO from TRANNO
//     under the counter row's lock; the log line ("Insert", "Edit" or "Cancel") is written; the
//     header, lines, sub-lines and narration are applied in that order, then the allocations the
//     caller gives are written; a cancel also cancels the exchange-difference journals of the
//     voucher's lines; commit.
//  4. A concurrent save met on the counter or a row (update conflict, deadlock) rolls back and
//     the transaction is tried again a few times; when it still fails the answer says in plain
//     words that another user was saving and nothing was saved.
//  5. Any other failure rolls everything back (number, log line, rows): the sets keep the entry
//     as it was, with every change pending, and the answer carries the reason.
//  6. After the commit the sets are opened again on the saved voucher.
#include <QString>

struct VoucherSaveResult
{
    bool saved = false;
    int tranNo = 0;     // the voucher's TRAN_NO
    int voucherNo = 0;  // its VOUCHER_NO as saved (a new voucher's drawn number)
    // Why nothing was written; empty when saved, and also when a rule refused with its own
    // message box already shown (a silent abort).
    QString error;
};

namespace voucher_save {

// How often a save that meets another user's save is tried in all.
constexpr int Attempts = 4;

// The engine's text says that another workstation's save held the counter or a row, or made a
// counter or balance row at the same moment: a failure that trying the save again may cure.
bool IsConcurrentSave(const QString& engineText);

// The answers of a save that could not start or could not get through.
inline const QString BusyConnection = QStringLiteral(
    "The voucher cannot be saved now: another save is still in progress. Nothing was saved.");
inline const QString OtherUserSaving = QStringLiteral(
    "Another user was saving at the same time, so this voucher could not be saved. Nothing was saved; "
    "please save again.");
inline const QString NoVoucher = QStringLiteral("There is no voucher to save.");
inline const QString NoAccount = QStringLiteral("You should enter A/c code.");
inline const QString LogFailed = QStringLiteral("Transaction log updation failed.");

} // namespace voucher_save
