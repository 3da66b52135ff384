#pragma once
// The amounts of a job charge line: the buy or sell side of quantity × price with its tax, in
// four-decimal fixed point (every product rounded to the nearest, ties to even).
#include "platform/money/Money.h"

#include <optional>

struct ChargePart
{
    Money tax;     // the tax of the side
    Money amount;  // quantity × price with the tax
};

// taxPercent is empty when the side is not taxed (tax off for the company, no code, or a code the
// tax list does not hold).
ChargePart BuyPart(Money quantity, Money price, std::optional<Money> taxPercent);
// A customs-value line ("CV") bills the tax alone: its amount is the tax.
ChargePart SellPart(Money quantity, Money price, std::optional<Money> taxPercent, bool customsValue);
// What the line earns in the job's currency: the sell amount without tax at the job's rate less
// the buy amount without tax at the buy rate.
Money ChargeProfit(const ChargePart& sell, Money jobRate, const ChargePart& buy, Money buyRate);
