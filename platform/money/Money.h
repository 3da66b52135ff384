#pragma once
// Amounts while they are computed: a 64-bit integer count of ten-thousandths. Sums stay exact;
// products and quotients round half to even at the fourth decimal, and a double converts to its
// nearest ten-thousandth (a tie to the even one).
#include <compare>
#include <cstdint>

class QString;

class Money
{
public:
    static constexpr int Decimals = 4;
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;
    constexpr Money(int whole) : raw_(std::int64_t(whole) * Scale) {}
    // A double would silently lose its fraction here; fromDouble says how it rounds.
    Money(double) = delete;

    static constexpr Money fromRaw(std::int64_t ticks)
    {
        Money m;
        m.raw_ = ticks;
        return m;
    }
    // Throws std::range_error for a value that is not a number or does not fit.
    static Money fromDouble(double value);

    constexpr std::int64_t raw() const { return raw_; }
    double toDouble() const { return double(raw_) / double(Scale); }
    // Plain decimal text with no trailing zeros: "1234.5", "-0.25", "115".
    QString toString() const;

    constexpr bool isZero() const { return raw_ == 0; }
    Money abs() const;

    Money operator-() const;
    Money& operator+=(Money other);
    Money& operator-=(Money other);
    Money& operator*=(Money other);
    Money& operator/=(Money other);

    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }
    friend Money operator*(Money a, Money b) { return a *= b; }
    // Throws std::domain_error when dividing by zero.
    friend Money operator/(Money a, Money b) { return a /= b; }
    // Scaling by a rate or factor that is not itself an amount.
    friend Money operator*(Money a, double factor);
    friend Money operator/(Money a, double divisor);

    friend constexpr bool operator==(Money, Money) = default;
    friend constexpr std::strong_ordering operator<=>(Money, Money) = default;

private:
    std::int64_t raw_ = 0;
};
