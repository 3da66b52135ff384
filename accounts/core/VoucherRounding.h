#pragma once
// The rounding difference of a voucher. The ledger takes every row at the voucher's rate rounded
// on its own: in a foreign currency, or with tax lines of four decimals, the rounded rows can miss
// each other by a unit of the base currency's last decimal. Every voucher builder (the accounting
// vouchers and the shipping postings) takes that difference up with one line on the default
// rounding-difference account, worked out here.
#include "platform/db/ClientDataSet.h"
#include "platform/money/Money.h"

namespace voucher_rules {

// What the rows of the header's current voucher and of every line of the set (its filter set
// aside, its cursor kept) leave over in the base currency: each row's foreign amount less its
// discount times the header's rate, rounded to the base decimals, debit positive, summed; a
// journal (codes 5 and 7) posts no header amount. A positive difference goes on the credit side,
// a negative one on the debit side. Zero when the rows balance, when the rate is 0, and when the
// difference is larger than the rounding of the rows can make it (half a unit each): that is no
// rounding and is not hidden on the rounding account.
Money RoundingResidual(const platform::db::ClientDataSet& header, platform::db::ClientDataSet& lines, int baseDecimals);

} // namespace voucher_rules
