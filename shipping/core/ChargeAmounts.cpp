/*
 * Works out the tax and gross amount of either side of a charge line by one shared calculation,
 * and the line's profit from the two results; only the sell side has a customs-value exception.
 */
#include "shipping/core/ChargeAmounts.h"

namespace {

ChargePart part(Money quantity, Money price, std::optional<Money> taxPercent)
{
    const Money net = quantity * price;
    if (!taxPercent)
        return {Money(), net};
    const Money tax = net * *taxPercent / Money(100);
    return {tax, tax + net};
}

} // namespace

ChargePart BuyPart(Money quantity, Money price, std::optional<Money> taxPercent)
{
    return part(quantity, price, taxPercent);
}

ChargePart SellPart(Money quantity, Money price, std::optional<Money> taxPercent, bool customsValue)
{
    ChargePart sell = part(quantity, price, taxPercent);
    // At 10 × 5 with 10 percent, tax 5 and amount 55 become 5 and 5, so ChargeProfit sees no sell
    // income. An untaxed line keeps its net.
    if (taxPercent && customsValue)
        sell.amount = sell.tax;
    return sell;
}

Money ChargeProfit(const ChargePart& sell, Money jobRate, const ChargePart& buy, Money buyRate)
{
    return (sell.amount - sell.tax) * jobRate - (buy.amount - buy.tax) * buyRate;
}
