#pragma once
// Today's exchange rates from an outside service. The currency screen asks through this; the
// integrations fill it with the service's client when the program starts. Without one the
// screen reports that the service cannot be reached.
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

// Null when none was set.
CurrencyRateSource* currencyRateSource();
void SetCurrencyRateSource(CurrencyRateSource* source);
