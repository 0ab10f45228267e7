/*
 * Does decimal arithmetic on a sign, an integer coefficient and a power of ten, so that typed
 * fractions such as 0.1 are held exactly. Parsing, arithmetic and digit dropping work in 128-bit
 * integers and pass their raw results to normalize, which rounds to Precision digits and brings
 * them to one standard form. Where digits have to be cut off early, a trailing 1 stands for the
 * nonzero rest, so that normalize still rounds correctly. Large values are not rejected here;
 * callers test them with exceedsDoubleRange.
 */
#include "calculator/engine/Decimal.h"

#include <algorithm>
#include <array>

namespace {

// The lowest power of ten the leading digit may have: 5e-324 is kept, while 9e-325 becomes zero.
constexpr int MinAdjustedExponent = -324;

__extension__ typedef unsigned __int128 Wide;

constexpr std::array<Wide, 39> makePowers()
{
    std::array<Wide, 39> powers{};
    Wide value = 1;
    for (Wide& p : powers) {
        p = value;
        // The last pass multiplies 10^38 once more and wraps, which is defined for unsigned values
        // and harmless because that product is not stored.
        value *= 10;
    }
    return powers;
}
constexpr std::array<Wide, 39> powers = makePowers();

// n must be 0 to 38; it is not checked, so callers have to limit their shifts first.
Wide pow10(int n)
{
    return powers[std::size_t(n)];
}

// Zero counts as one digit. The bound on n stops the search at 39 digits, the most a Wide can
// have.
int digitCount(Wide value)
{
    int n = 1;
    while (n < int(powers.size()) && value >= powers[std::size_t(n)])
        ++n;
    return n;
}

} // namespace

Decimal Decimal::normalize(bool negative, Wide coefficient, int exponent)
{
    if (coefficient == 0)
        return {};
    const int n = digitCount(coefficient);
    if (n > Precision) {
        const int drop = n - Precision;
        const Wide divisor = pow10(drop);
        Wide quotient = coefficient / divisor;
        const Wide remainder = coefficient % divisor;
        const Wide half = divisor / 2;
        // A tie goes to the even neighbour: a quotient of 24 with exactly half left stays 24,
        // while 25 becomes 26.
        if (remainder > half || (remainder == half && (quotient & 1)))
            ++quotient;
        coefficient = quotient;
        exponent += drop;
    }
    // Stripping zeros gives each value a single form, 1200 being 12 with exponent 2. It also
    // shortens a row of nines that rounding has carried to one digit too many.
    while (coefficient % 10 == 0) {
        coefficient /= 10;
        ++exponent;
    }
    if (exponent + digitCount(coefficient) - 1 < MinAdjustedExponent)
        return {};
    return {negative, std::uint64_t(coefficient), exponent};
}

Decimal Decimal::fromInteger(std::int64_t value)
{
    const bool negative = value < 0;
    // Negating as unsigned also works for the smallest int64, whose magnitude does not fit in the
    // signed type.
    const std::uint64_t magnitude = negative ? 0 - std::uint64_t(value) : std::uint64_t(value);
    return normalize(negative, magnitude, 0);
}

// Reads the longest leading number and ignores the rest: "12.5abc" gives coefficient 125 with
// exponent -1. Text without leading digits gives zero.
Decimal Decimal::parse(const QString& text, QChar separator)
{
    const qsizetype length = text.size();
    qsizetype i = 0;
    while (i < length && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < length && (text.at(i) == u'-' || text.at(i) == u'+'))
        negative = text.at(i++) == u'-';

    // Digits past what the wide coefficient holds only matter for rounding: remember whether any is nonzero.
    Wide coefficient = 0;
    int exponent = 0;
    bool point = false;
    bool sticky = false;
    for (; i < length; ++i) {
        const QChar c = text.at(i);
        if (c >= u'0' && c <= u'9') {
            const int digit = c.unicode() - u'0';
            // Below 10^36 another digit and the later sticky 1 still fit in Wide. Beyond that,
            // skipped digits before the point raise the exponent and those after it change nothing
            // but sticky.
            if (coefficient < pow10(36)) {
                coefficient = coefficient * 10 + Wide(digit);
                if (point)
                    --exponent;
            } else {
                sticky = sticky || digit != 0;
                if (!point)
                    ++exponent;
            }
        } else if ((c == u'.' || c == separator) && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (sticky) {
        coefficient = coefficient * 10 + 1;
        --exponent;
    }
    return normalize(negative, coefficient, exponent);
}

int Decimal::digits() const
{
    return digitCount(m_coefficient);
}

bool Decimal::exceedsDoubleRange() const
{
    // 1.7976931348623157e308, the largest finite double.
    constexpr std::uint64_t maxCoefficient = 179769313486231570ULL;
    constexpr int maxAdjusted = 308;
    if (isZero())
        return false;
    const int adjusted = adjustedExponent();
    if (adjusted != maxAdjusted)
        return adjusted > maxAdjusted;
    // Padding the coefficient to Precision digits lines it up with maxCoefficient, so the two
    // constants must change together. 1.8e308 has coefficient 18, is padded with zeros and lands
    // above the limit.
    const Wide scaled = Wide(m_coefficient) * pow10(Precision - digits());
    return scaled > maxCoefficient;
}

Decimal Decimal::addSigned(const Decimal& a, const Decimal& b)
{
    if (a.isZero())
        return b;
    if (b.isZero())
        return a;
    const bool aLarger = a.adjustedExponent() >= b.adjustedExponent();
    const Decimal& larger = aLarger ? a : b;
    const Decimal& smaller = aLarger ? b : a;
    // Too small to reach the larger one's last kept digit, even for rounding a tie.
    if (larger.adjustedExponent() - smaller.adjustedExponent() > Precision + 1)
        return larger;
    // Both numbers are brought to the lower exponent: 1.5 + 0.25 becomes 150 + 25 at exponent -2,
    // or 1.75. The cut-off above limits the shift, which keeps the scaled coefficients within
    // Wide.
    const int exponent = std::min(a.m_exponent, b.m_exponent);
    const Wide ca = Wide(a.m_coefficient) * pow10(a.m_exponent - exponent);
    const Wide cb = Wide(b.m_coefficient) * pow10(b.m_exponent - exponent);
    if (a.m_negative == b.m_negative)
        return normalize(a.m_negative, ca + cb, exponent);
    // Wide is unsigned, so the smaller magnitude is taken from the larger, whose sign the result
    // gets.
    if (ca >= cb)
        return normalize(a.m_negative, ca - cb, exponent);
    return normalize(b.m_negative, cb - ca, exponent);
}

Decimal operator+(const Decimal& a, const Decimal& b)
{
    return Decimal::addSigned(a, b);
}

Decimal operator-(const Decimal& a, const Decimal& b)
{
    return Decimal::addSigned(a, -b);
}

Decimal Decimal::operator-() const
{
    // Zero is returned as it is, so no negative zero arises.
    if (isZero())
        return *this;
    return {!m_negative, m_coefficient, m_exponent};
}

Decimal operator*(const Decimal& a, const Decimal& b)
{
    if (a.isZero() || b.isZero())
        return {};
    return Decimal::normalize(a.m_negative != b.m_negative, Decimal::Wide(a.m_coefficient) * b.m_coefficient,
                              a.m_exponent + b.m_exponent);
}

Decimal operator/(const Decimal& a, const Decimal& b)
{
    // A zero divisor also gives zero without any error, so callers that must report it have to
    // test for it first.
    if (a.isZero() || b.isZero())
        return {};
    // Scale the dividend so the quotient has a digit more than is kept; a nonzero remainder becomes a
    // trailing 1 below that, so halves are told from values just above them.
    const int scale = Decimal::Precision + 1 + b.digits() - a.digits();
    const Decimal::Wide dividend = Decimal::Wide(a.m_coefficient) * pow10(scale);
    Decimal::Wide quotient = dividend / b.m_coefficient;
    int exponent = a.m_exponent - b.m_exponent - scale;
    if (dividend % b.m_coefficient != 0) {
        quotient = quotient * 10 + 1;
        --exponent;
    }
    return Decimal::normalize(a.m_negative != b.m_negative, quotient, exponent);
}

// Drops the last count digits of the coefficient and rounds what is left; a count of zero or less
// means the value is already coarse enough.
Decimal Decimal::dropDigits(int count, Mode mode) const
{
    if (count <= 0 || isZero())
        return *this;
    if (count > digits()) {
        // Less than a tenth of the unit kept: nothing under half-even, one unit down for a negative floor.
        if (mode == Mode::Floor && m_negative)
            return {true, 1, m_exponent + count};
        return {};
    }
    const Wide divisor = pow10(count);
    Wide quotient = m_coefficient / divisor;
    const Wide remainder = m_coefficient % divisor;
    bool up = false;
    if (mode == Mode::HalfEven)
        up = remainder > divisor / 2 || (remainder == divisor / 2 && (quotient & 1));
    else
        up = m_negative && remainder != 0;
    if (up)
        ++quotient;
    return normalize(m_negative, quotient, m_exponent + count);
}

Decimal Decimal::roundHalfEven(int places) const
{
    // The count is how many digits lie beyond the wanted places: 1.2345 has exponent -4, so 2
    // places drop 2 digits.
    return dropDigits(-places - m_exponent, Mode::HalfEven);
}

Decimal Decimal::floor(int places) const
{
    return dropDigits(-places - m_exponent, Mode::Floor);
}

Decimal Decimal::roundSignificant(int count) const
{
    // Counts from the leading digit, wherever the point is: 123456 to 4 digits drops 2 and gives
    // 123500.
    return dropDigits(digits() - count, Mode::HalfEven);
}

QString Decimal::toString(QChar separator) const
{
    if (isZero())
        return QStringLiteral("0");
    QString text = QString::number(m_coefficient);
    if (m_exponent >= 0) {
        text += QString(m_exponent, u'0');
    } else {
        // The point's position counted from the left of the digits. 125 with exponent -2 gives 1,
        // so "1.25"; 5 with exponent -3 gives -2, so two zeros are put in to make "0.005".
        const qsizetype point = text.size() + m_exponent;
        if (point > 0)
            text.insert(point, separator);
        else
            text = QStringLiteral("0") + separator + QString(-point, u'0') + text;
    }
    if (m_negative)
        text.prepend(u'-');
    return text;
}
