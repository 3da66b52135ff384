#pragma once
// Rounding of amounts before they are stored: half away from zero to a number of decimals.

// Rounds value to decimals places (-12 to 12; negative decimals round to tens, hundreds, ...).
// The value is scaled first and the scaled double is what gets rounded, so 1.005 to two decimals
// gives 1.00 exactly as stored amounts always have.
// Throws std::range_error "RoundN: Invalid value" when |value| > 1e11 or value is not a number,
// and "RoundN: Value must be in -12..12" for decimals outside that range.
double RoundN(int decimals, double value);
