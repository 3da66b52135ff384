#pragma once
// Random passwords for new users, drawn from the system's cryptographic random source.
#include <QString>
#include <set>

enum class PasswordKind { LowerCase = 0, UpperCase = 1, Digit = 2, Sign = 3 };

// A password of the length holding at least one character of each kind asked for ("_" and "."
// are the signs), each at a random place; the other places take lower-case letters and digits.
// A length shorter than the number of kinds keeps the kinds in the order above that fit.
// Empty for a length of 0 or no kinds.
QString GenerateRandomPassword(int length, const std::set<PasswordKind>& kinds);
