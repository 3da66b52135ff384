/*
 * Multiplies or divides by a power of ten, rounds the scaled double half away from zero and scales
 * it back.
 */
#include "platform/money/Rounding.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace {

// Indexed by the absolute number of decimals, 0 to 12, so the range check must come before the
// lookup.
constexpr std::array<std::int64_t, 13> powersOfTen = {
    1LL,           10LL,           100LL,           1000LL,           10000LL,
    100000LL,      1000000LL,      10000000LL,      100000000LL,      1000000000LL,
    10000000000LL, 100000000000LL, 1000000000000LL,
};

// Int(y) + Int(Frac(y) * 2): a fraction of one half or more moves one step away from zero.
double roundHalfAwayFromZero(double y)
{
    double whole = std::trunc(y);
    return whole + std::trunc((y - whole) * 2);
}

} // namespace

double RoundN(int decimals, double value)
{
    // Written as a negation so that NaN, which fails the comparison, is refused too.
    if (!(std::fabs(value) <= 1e11))
        throw std::range_error("RoundN: Invalid value");
    if (decimals < -12 || decimals > 12)
        throw std::range_error("RoundN: Value must be in -12..12");
    if (decimals == 0)
        return roundHalfAwayFromZero(value);
    if (decimals > 0) {
        double factor = double(powersOfTen[decimals]);
        double scaled = value * factor;
        return roundHalfAwayFromZero(scaled) / factor;
    }
    // For -2 decimals, 1250 / 100 is 12.5, which rounds to 13 and gives 1300.
    double factor = double(powersOfTen[-decimals]);
    double scaled = value / factor;
    return roundHalfAwayFromZero(scaled) * factor;
}
