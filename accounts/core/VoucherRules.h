#pragma once
// Small helpers that the voucher header, line and tax rules of the accounting data module share.
#include "platform/db/ClientDataSet.h"
#include "platform/money/Money.h"
#include "platform/money/Rounding.h"

namespace voucher_rules {

inline platform::db::Field& field(const platform::db::ClientDataSet& set, const char* name)
{
    return set.FieldByName(QLatin1String(name));
}

// An amount of a field as a four-decimal value; a null counts as 0.
inline Money money(const platform::db::Field& f)
{
    return Money::fromDouble(f.AsFloat());
}

inline Money money(const platform::db::ClientDataSet& set, const char* name)
{
    return money(field(set, name));
}

// The amount as it is stored: rounded half away from zero to the decimals.
inline double rounded(int decimals, Money amount)
{
    return RoundN(decimals, amount.toDouble());
}

// The base amount of a voucher row as the ledger takes it: the stored foreign amount times the
// rate, rounded half away from zero to the base decimals, exactly as the database's posting
// works it out, so that what a voucher stores and what the balances take never part.
inline double ledgerBase(int baseDecimals, double fcAmount, double rate)
{
    return RoundN(baseDecimals, fcAmount * rate);
}

// The display and edit format of amounts of a currency with these decimals: "0.0" to "0.0000",
// no format for any other count.
inline QString AmountFormat(int decimals)
{
    return decimals >= 1 && decimals <= 4 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) : QString();
}

// Puts the set into edit unless it is already being edited or inserted.
inline void editIfBrowsing(platform::db::ClientDataSet& set)
{
    const platform::db::DataSetState state = set.State();
    if (state != platform::db::DataSetState::Edit && state != platform::db::DataSetState::Insert)
        set.Edit();
}

// Journals: the header carries account "0" and no account of its own.
inline bool isJournal(int tranCode)
{
    return tranCode == 5 || tranCode == 7 || tranCode == 19;
}

// Invoice, payment and note types: their lines count with their net amounts.
inline bool countsNetAmount(int tranCode)
{
    return tranCode == 1 || tranCode == 2 || tranCode == 4 || (tranCode >= 10 && tranCode <= 17) || tranCode == 21 ||
           tranCode == 22;
}

// Receipts and journals: their lines count with their FC amounts.
inline bool countsFcAmount(int tranCode)
{
    return tranCode == 3 || isJournal(tranCode);
}

constexpr int GeneratedLine = 99;

inline QString opposite(const QString& side)
{
    return side == QLatin1String("C") ? QStringLiteral("D") : QStringLiteral("C");
}

} // namespace voucher_rules
