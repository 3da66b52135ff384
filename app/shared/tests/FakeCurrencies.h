#pragma once
// A currency list as the accounting data module serves it: three currencies, base decimals 3,
// closed until someone asks for it to be opened.
#include "app/shared/CurrencyLookup.h"

#include <QMap>

class FakeCurrencies : public CurrencyLookup
{
public:
    FakeCurrencies() { SetCurrencyLookup(this); }
    ~FakeCurrencies() override { SetCurrencyLookup(nullptr); }

    int BaseCurrencyDecimals() const override { return baseDecimals; }

    int GetDecimal(const QString& code) override
    {
        open = true;
        return rows.contains(code) ? rows[code].decimals : baseDecimals;
    }

    std::optional<CurrencyRow> FindCurrency(const QString& code, bool openWhenClosed) override
    {
        open = open || openWhenClosed;
        if (!open || !rows.contains(code))
            return std::nullopt;
        return rows[code];
    }

    int baseDecimals = 3;
    bool open = false;
    QMap<QString, CurrencyRow> rows = {
        {"BHD", {3, "Dinar", "Fils", 1.0}},
        {"USD", {2, "Dollar", "Cents", 0.377}},
        {"JPY", {0, "Yen", "", 0.0035}},
        {"XAU", {13, "Gold", "Grain", 700.0}},
    };
};
