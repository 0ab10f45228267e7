#pragma once

#include <QChar>
#include <QString>

#include <cstdint>

// A decimal floating-point number with 18 significant digits: what the calculator computes with,
// so that the value rounded to chosen places is the decimal the user reads (0.1 + 0.2 is 0.3, and
// 1.015 is 1.015, not the nearest binary fraction). Every operation rounds its exact result to 18
// digits, ties to even. Values below 1e-324 become 0, like double precision's range; the largest
// magnitude is the caller's to check (see exceedsDoubleRange).
class Decimal
{
public:
    static constexpr int Precision = 18;

    Decimal() = default;
    static Decimal fromInteger(std::int64_t value);
    // Reads the longest leading part of `text` that forms a decimal number: leading blanks, an optional
    // sign, digits and at most one decimal point ('.' or `separator`). Anything else reads as 0.
    static Decimal parse(const QString& text, QChar separator = u'.');

    bool isZero() const { return m_coefficient == 0; }
    bool isNegative() const { return m_negative; }
    // Larger in magnitude than the largest double (about 1.8e308).
    bool exceedsDoubleRange() const;

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    // The divisor must not be zero.
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    Decimal operator-() const;
    friend bool operator==(const Decimal& a, const Decimal& b) = default;

    // To `places` decimal places, exact halves to the even neighbour.
    Decimal roundHalfEven(int places) const;
    // To `places` decimal places toward negative infinity; a value with no more places is unchanged.
    Decimal floor(int places) const;
    // To `digits` significant digits, exact halves to the even neighbour.
    Decimal roundSignificant(int digits) const;

    // Positional notation (never an exponent), no trailing zeros, `separator` as decimal point.
    QString toString(QChar separator = u'.') const;

private:
    __extension__ typedef unsigned __int128 Wide;

    Decimal(bool negative, std::uint64_t coefficient, int exponent)
        : m_negative(negative), m_coefficient(coefficient), m_exponent(exponent)
    {
    }
    // Rounds an exact value to Precision digits, ties to even.
    static Decimal normalize(bool negative, Wide coefficient, int exponent);
    int digits() const;
    // Exponent of the leading digit: 1.5e3 has 3.
    int adjustedExponent() const { return m_exponent + digits() - 1; }
    enum class Mode { HalfEven, Floor };
    Decimal dropDigits(int count, Mode mode) const;
    static Decimal addSigned(const Decimal& a, const Decimal& b);

    bool m_negative = false;
    std::uint64_t m_coefficient = 0; // below 10^18, no trailing zeros
    int m_exponent = 0;              // value = ±coefficient × 10^exponent
};
