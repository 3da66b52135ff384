/*
 * Does the arithmetic of Money on its count of ten-thousandths. Integer operations are widened to
 * 128 bits, where even the product of two counts fits, and checked() narrows the result or throws.
 * Whatever involves a double goes through fromScaledTicks instead. The count is assigned only
 * after the check, so an operator that throws leaves the amount as it was.
 */
#include "platform/money/Money.h"

#include <QString>
#include <cmath>
#include <stdexcept>

namespace {

using Wide = __int128;

constexpr Wide maxTicks = INT64_MAX;
constexpr Wide minTicks = INT64_MIN;

std::int64_t checked(Wide ticks)
{
    if (ticks > maxTicks || ticks < minTicks)
        throw std::range_error("Amount out of range");
    return std::int64_t(ticks);
}

// Quotient rounded to the nearest integer, a tie going to the even neighbour.
Wide divideRoundingToEven(Wide numerator, Wide denominator)
{
    if (denominator == 0)
        throw std::domain_error("Division by zero");
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    Wide quotient = numerator / denominator;
    Wide remainder = numerator % denominator;
    Wide twice = (remainder < 0 ? -remainder : remainder) * 2;
    // Division truncates, so the remainder carries the sign and gives the direction: -35000 /
    // 10000 is -3 with remainder -5000, a tie on an odd quotient, and becomes -4.
    if (twice > denominator || (twice == denominator && quotient % 2 != 0))
        quotient += remainder < 0 ? -1 : 1;
    return quotient;
}

// Long double keeps the 64-bit mantissa of the tick count when a rate is applied.
Money fromScaledTicks(long double ticks)
{
    // NaN needs its own test because every ordered comparison with it is false.
    if (std::isnan(ticks) || ticks >= 9223372036854775807.0L || ticks < -9223372036854775808.0L)
        throw std::range_error("Amount out of range");
    return Money::fromRaw(std::int64_t(std::nearbyintl(ticks)));
}

} // namespace

Money Money::fromDouble(double value)
{
    return fromScaledTicks(static_cast<long double>(value) * Scale);
}

QString Money::toString() const
{
    // Widened before negating, since the lowest 64-bit count has no positive counterpart.
    Wide magnitude = raw_ < 0 ? -Wide(raw_) : Wide(raw_);
    auto whole = static_cast<unsigned long long>(magnitude / Scale);
    auto fraction = static_cast<int>(magnitude % Scale);
    QString text = QString::number(whole);
    if (fraction != 0) {
        QString digits = QString::number(fraction).rightJustified(Decimals, u'0');
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += u'.' + digits;
    }
    return raw_ < 0 ? u'-' + text : text;
}

Money Money::abs() const
{
    return raw_ < 0 ? -*this : *this;
}

Money Money::operator-() const
{
    return fromRaw(checked(-Wide(raw_)));
}

Money& Money::operator+=(Money other)
{
    raw_ = checked(Wide(raw_) + other.raw_);
    return *this;
}

Money& Money::operator-=(Money other)
{
    raw_ = checked(Wide(raw_) - other.raw_);
    return *this;
}

Money& Money::operator*=(Money other)
{
    // The product carries the scale twice, so one is divided out: 25 * 1000 / 10000 is 2.5 and
    // gives 2.
    raw_ = checked(divideRoundingToEven(Wide(raw_) * other.raw_, Scale));
    return *this;
}

Money& Money::operator/=(Money other)
{
    // The scale would cancel out in the quotient, so it is multiplied in first.
    raw_ = checked(divideRoundingToEven(Wide(raw_) * Scale, other.raw_));
    return *this;
}

Money operator*(Money a, double factor)
{
    return fromScaledTicks(static_cast<long double>(a.raw()) * factor);
}

Money operator/(Money a, double divisor)
{
    if (divisor == 0)
        throw std::domain_error("Division by zero");
    return fromScaledTicks(static_cast<long double>(a.raw()) / divisor);
}
