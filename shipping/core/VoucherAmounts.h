#pragma once
// The base amount of a voucher row as the ledger and the posting triggers work it out: the
// foreign amount times the voucher's rate, rounded to the base currency's decimals.
#include "platform/money/Rounding.h"

inline double LedgerBaseAmount(double fcAmount, double rate, int baseDecimals)
{
    return RoundN(baseDecimals, fcAmount * rate);
}
