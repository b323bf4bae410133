/*
 * Keeps a fraction exact through multiplication and division, and rounds it only when the reduced
 * terms outgrow 64 bits. The constructor and both operators hand their raw terms to Assign, which
 * alone restores the invariants: lowest terms, a positive denominator and 0 as 0/1. Terms that
 * don't fit go through a continued fraction that stops at the last convergent within the limits.
 */
#include "settings/vazordraw/rational.h"

#include <limits>

#include "foundation/numeric_utilities.h"

namespace VSK {
namespace {

using Wide = __int128;
using UWide = unsigned __int128;

constexpr UWide Largest = static_cast<UWide>(std::numeric_limits<std::int64_t>::max());

UWide Magnitude(Wide value)
{
    // Negated as an unsigned value, so that even the most negative input has a magnitude.
    return value < 0 ? static_cast<UWide>(0) - static_cast<UWide>(value) : static_cast<UWide>(value);
}

// Euclid on magnitudes; the divisor of x and 0 is |x|.
UWide GcdOfMagnitudes(UWide a, UWide b)
{
    while (b != 0) {
        const UWide rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

Wide Gcd(Wide a, Wide b) { return static_cast<Wide>(GcdOfMagnitudes(Magnitude(a), Magnitude(b))); }

struct Terms {
    UWide numerator;
    UWide denominator;
};

// The last convergent of n / d (both positive, in lowest terms) whose terms stay within the
// limits; the integer part alone saturates at its limit.
Terms LastFittingConvergent(UWide n, UWide d, UWide numeratorLimit, UWide denominatorLimit)
{
    UWide whole = n / d;
    if (whole > numeratorLimit) return {numeratorLimit, 1};
    // h/k is the current convergent; 1/0 is the usual start for the one before it.
    UWide h = whole, k = 1, previousH = 1, previousK = 0;
    UWide rest = n % d;
    UWide divisor = d;
    // For 355/113 with both limits at 50, 3/1 is followed by 22/7; the next term, 16, would give
    // 355/113 and is refused, so 22/7 is returned.
    while (rest != 0) {
        const UWide term = divisor / rest;
        const UWide next = divisor % rest;
        divisor = rest;
        rest = next;
        // term * h + previousH and term * k + previousK, checked before they are formed.
        if (h != 0 && term > (numeratorLimit - previousH) / h) break;
        // Dividing the room left avoids an overflow in the product. k is at least 1, but h is 0
        // for values below 1, hence the extra test above.
        if (term > (denominatorLimit - previousK) / k) break;
        const UWide nextH = term * h + previousH;
        const UWide nextK = term * k + previousK;
        previousH = h;
        previousK = k;
        h = nextH;
        k = nextK;
    }
    return {h, k};
}

}  // namespace

Rational::Rational(std::int64_t numerator, std::int64_t denominator)
{
    Assign(numerator, denominator);
}

Rational Rational::FromDouble(double x)
{
    int numerator = 0;
    int denominator = 1;
    RationalApproximation(&numerator, &denominator, x);
    return Rational(numerator, denominator);
}

double Rational::ToDouble() const
{
    return static_cast<double>(m_numerator) / static_cast<double>(m_denominator);
}

Rational& Rational::operator*=(const Rational& other)
{
    // Common factors go crosswise before multiplying: 4/9 * 3/8 has g1 = 4 and g2 = 3 and gives
    // 1/6. Products of 64-bit terms fit 128 bits.
    const Wide g1 = Gcd(m_numerator, other.m_denominator);
    const Wide g2 = Gcd(other.m_numerator, m_denominator);
    Assign((m_numerator / g1) * (other.m_numerator / g2),
           (m_denominator / g2) * (other.m_denominator / g1));
    return *this;
}

Rational& Rational::operator/=(const Rational& other)
{
    if (other.m_numerator == 0) throw VSKRationalImp::bad_rational();
    if (m_numerator == 0) return *this;
    const Wide g1 = Gcd(m_numerator, other.m_numerator);
    const Wide g2 = Gcd(other.m_denominator, m_denominator);
    // The denominator can be negative here, and Assign moves the sign: 1/2 divided by -3/4 arrives
    // as 2/-3 and is stored as -2/3.
    Assign((m_numerator / g1) * (other.m_denominator / g2),
           (m_denominator / g2) * (other.m_numerator / g1));
    return *this;
}

void Rational::Assign(Wide numerator, Wide denominator)
{
    // Thrown before a member is written, so the old value survives.
    if (denominator == 0) throw VSKRationalImp::bad_rational();
    const bool negative = (numerator < 0) != (denominator < 0) && numerator != 0;
    UWide n = Magnitude(numerator);
    UWide d = Magnitude(denominator);
    const UWide divisor = GcdOfMagnitudes(n, d);
    n /= divisor;
    d /= divisor;
    // -2^63 is a numerator that fits.
    const UWide numeratorLimit = negative ? Largest + 1 : Largest;
    if (n > numeratorLimit || d > Largest) {
        const Terms fitting = LastFittingConvergent(n, d, numeratorLimit, Largest);
        n = fitting.numerator;
        d = fitting.denominator;
    }
    // Negated in 128 bits, because n can be 2^63, which a 64-bit integer holds only as a negative
    // number.
    m_numerator = negative ? static_cast<std::int64_t>(static_cast<Wide>(0) - static_cast<Wide>(n))
                           : static_cast<std::int64_t>(n);
    m_denominator = static_cast<std::int64_t>(d);
    // Equality compares the terms, so zero may have only one form.
    if (m_numerator == 0) m_denominator = 1;
}

}  // namespace VSK
