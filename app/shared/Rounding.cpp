#include "app/shared/Rounding.h"

#include <cmath>

double RoundUpToHalf(double weight)
{
    double whole = std::trunc(weight);
    double fraction = weight - whole;
    // Lift the fraction just past the next quarter so that rounding to halves goes upwards.
    if (fraction > 0.01) {
        if (fraction < 0.26)
            fraction = 0.26;
        else if (fraction > 0.5 && fraction < 0.76)
            fraction = 0.76;
    }
    return std::nearbyint((whole + fraction) / 0.5) * 0.5;
}
