#pragma once
// Today's exchange rates from an outside service. The currency screen asks through this: the
// source set here, else the installation's rate service (CurrencyConvertor.h) when its settings
// name one. Without either the screen offers no rates from the service.
#include <QString>
#include <QStringList>

class CurrencyRateSource
{
public:
    virtual ~CurrencyRateSource() = default;
    // The currency codes the service knows.
    virtual QStringList Currencies() = 0;
    // Units of the second currency for one of the first; throws when the service fails.
    virtual double ConversionRate(const QString& from, const QString& to) = 0;
};

// Null when none was set and the installation has no rate service.
CurrencyRateSource* currencyRateSource();
void SetCurrencyRateSource(CurrencyRateSource* source);
