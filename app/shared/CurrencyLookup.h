#pragma once
// Currency decimals, names and factors for the shared procedures. The accounting data module
// owns the currency list and answers through this interface once it is registered; until then
// (no company open) the list counts as closed and the base currency has no decimals.
#include <QString>
#include <optional>

struct CurrencyRow {
    int decimals = 0;
    QString prefix;  // name of the main unit ("Dinar")
    QString suffix;  // name of the fraction unit ("Fils")
    double convFactor = 1;
};

class CurrencyLookup
{
public:
    virtual ~CurrencyLookup() = default;
    virtual int BaseCurrencyDecimals() const = 0;
    // The module's decimals service: the list is opened when closed; unknown codes give the base decimals.
    virtual int GetDecimal(const QString& currencyCode) = 0;
    // The currency's row; empty when the code is not in the list or the list is closed and
    // openWhenClosed is false.
    virtual std::optional<CurrencyRow> FindCurrency(const QString& currencyCode, bool openWhenClosed) = 0;
};

// The accounting data module registers itself when created (nullptr when it goes).
void SetCurrencyLookup(CurrencyLookup* lookup);

int GetBaseCurrencyDecimals();
int GetDecimal(const QString& currencyCode);
// Decimals of the currency; the base decimals when the list is closed or the code unknown.
int GetCurrencyDecimals(const QString& currencyCode);
// The currency's decimals, prefix and suffix (emptied first); the list is opened when closed. A
// code not in the list, or no list at all, throws std::runtime_error.
int GetCurrencyNames(const QString& currencyCode, QString& prefix, QString& suffix);
// Conversion factor of the currency (the list is opened when closed); 1 when the code is unknown.
double GetCurrencyConvFactor(const QString& currencyCode);
