/*
 * Answers currency questions through the registered lookup, which isn't owned, and supplies
 * fallbacks when there is none. Decimals fall back to the base currency's and the factor to 1, but
 * names have no fallback and raise an exception.
 */
#include "app/shared/CurrencyLookup.h"

#include <stdexcept>

namespace {

CurrencyLookup* registered = nullptr;

std::optional<CurrencyRow> findCurrency(const QString& currencyCode, bool openWhenClosed)
{
    return registered ? registered->FindCurrency(currencyCode, openWhenClosed) : std::nullopt;
}

} // namespace

void SetCurrencyLookup(CurrencyLookup* lookup)
{
    registered = lookup;
}

int GetBaseCurrencyDecimals()
{
    return registered ? registered->BaseCurrencyDecimals() : 0;
}

int GetDecimal(const QString& currencyCode)
{
    // This path may open the currency list; GetCurrencyDecimals never asks for that.
    return registered ? registered->GetDecimal(currencyCode) : GetBaseCurrencyDecimals();
}

int GetCurrencyDecimals(const QString& currencyCode)
{
    const auto row = findCurrency(currencyCode, false);
    return row ? row->decimals : GetBaseCurrencyDecimals();
}

int GetCurrencyNames(const QString& currencyCode, QString& prefix, QString& suffix)
{
    // Cleared before the search, so the caller holds no names of an earlier currency when this
    // throws.
    prefix.clear();
    suffix.clear();
    // Names and decimals written out in words must be the currency's own: a guess would print a
    // wrong amount.
    const auto row = findCurrency(currencyCode, true);
    if (!row)
        throw std::runtime_error(QStringLiteral("The currency \"%1\" is not in the currency list.")
                                     .arg(currencyCode)
                                     .toStdString());
    prefix = row->prefix;
    suffix = row->suffix;
    return row->decimals;
}

double GetCurrencyConvFactor(const QString& currencyCode)
{
    // With no lookup registered the row is empty too, and the factor is 1.
    const auto row = findCurrency(currencyCode, true);
    return row ? row->convFactor : 1.0;
}
