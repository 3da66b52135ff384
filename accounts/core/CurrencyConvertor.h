#pragma once
// The currency-rate service's client: the SOAP 1.1 operation ConversionRate (document/literal,
// UTF-8) over HTTP. The service's address, namespace, timeout and the currency codes it knows
// are installation settings, section "CurrencyRates" of the settings file:
//
//   key         when absent or empty
//   Address     no rate service: the currency screen offers none
//   Namespace   the service's published namespace
//   TimeoutMs   30000
//   Currencies  the service's published codes (comma-separated when given)
//
// Transport failures, SOAP faults, HTTP refusals and a result that is not a number raise
// std::runtime_error.
#include "accounts/core/CurrencyRateSource.h"

#include <QUrl>

#include <memory>

namespace sys {
class IniFile;
}

struct CurrencyConvertorSettings
{
    QUrl address;
    QString nameSpace;
    int timeoutMs = 30000;
    QStringList currencies;

    static CurrencyConvertorSettings read(const sys::IniFile& ini);
};

class CurrencyConvertorSoap : public CurrencyRateSource
{
public:
    explicit CurrencyConvertorSoap(CurrencyConvertorSettings settings);

    QStringList Currencies() override;
    // Units of toCurrency for one fromCurrency.
    double ConversionRate(const QString& fromCurrency, const QString& toCurrency) override;

private:
    CurrencyConvertorSettings settings_;
};

// The client of the installation's settings file; an address given here replaces the one of the
// settings. Null when there is no address.
std::unique_ptr<CurrencyRateSource> GetCurrencyConvertorSoap(const QString& address = {});
