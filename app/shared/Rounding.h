#pragma once
// Rounding procedures: RoundN for stored amounts and the parcel-weight rule of the carrier.
#include "platform/money/Rounding.h"

// The weight rounded up to a multiple of 0.5; a fractional part of 0.01 or less is dropped.
// 2.005 gives 2.0, 2.02 gives 2.5, 2.5 stays, 2.51 gives 3.0.
double RoundUpToHalf(double weight);
