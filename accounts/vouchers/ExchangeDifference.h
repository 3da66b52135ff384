#pragma once
// The exchange difference of an allocating voucher line and its system journal (type 19,
// MODULECODE "J", linked to the line by OP_TRAN_CODE, OP_TRAN_NO and OP_SERIAL_NO): two lines, the
// party's account and the company's exchange-difference account, sides by the sign of the
// difference (0 or more: the party "D"). One journal per line; later saves rewrite its lines and
// date and keep its number.
//
// Everything runs on the accounts connection inside the transaction the caller's save holds open
// there, so the difference, its journal (numbered from TRANNO under the counter's lock, logged like
// every voucher) and the caller's voucher and allocations commit or roll back together.
#include "platform/money/Money.h"

#include <QDate>
#include <QString>

class TdmAccounts;

namespace exchange_difference {

inline const QString AccountNotSet = QStringLiteral("Exchange Difference A/c Not set!");
constexpr int JournalType = 19;

// The exchange difference the line's stored allocations leave in the base currency: what they
// applied less the base value, at each settled item's own entry rate, of what they settled of it;
// on the party's debit side (0 or more) for a credit line, the other way round for a debit line.
Money LineExchangeDifference(int TranCode, int TranNo, int SerialNo, const QString& DrCr);

// Stores the line's difference in EXCH_DIFF (a row only while it is not 0) and posts its journal.
// VoucherNo is the allocating voucher's text (type abbreviation, a blank, its number), VoucherDate
// its date, AcCode the party account.
void UpdateExchangeDifference(TdmAccounts& module, int TranCode, int TranNo, int SerialNo, const QString& VoucherNo,
                              const QDate& VoucherDate, const QString& AcCode, Money ExchDiff);
// Creates the line's journal for a difference that is not 0, or rewrites the journal it has
// (also with a difference of 0: two lines of 0 remain).
void PostExchangeDifferenceJV(TdmAccounts& module, int TranCode, int TranNo, int SerialNo, const QString& VoucherNo,
                              const QDate& VoucherDate, const QString& AcCode, Money ExchDiff);
// Writes the two lines of the journal (TranCode, TranNo). Refuses (AccountNotSet) when DEFA_AC
// names no exchange-difference account.
void InsertExchangeDifferenceLines(int TranCode, int TranNo, const QString& VoucherNo, const QString& AcCode,
                                   Money ExchDiff);

} // namespace exchange_difference
