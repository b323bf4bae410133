#pragma once

// The vazor's horizontal compression (data points per pixel column) as an exact fraction of two
// 64-bit integers, always in lowest terms with a positive denominator (0 is 0/1).

#include <cstdint>
#include <stdexcept>

namespace VSKRationalImp {

// A zero denominator, on construction or as a divisor.
class bad_rational : public std::domain_error {
public:
    bad_rational() : std::domain_error("bad rational: zero denominator") {}
};

}  // namespace VSKRationalImp

namespace VSK {

class Rational {
public:
    Rational() = default;
    // Throws VSKRationalImp::bad_rational for a zero denominator.
    Rational(std::int64_t numerator, std::int64_t denominator = 1);

    // The continued-fraction approximation of x with 32-bit terms (VSK::RationalApproximation).
    static Rational FromDouble(double x);

    std::int64_t Numerator() const { return m_numerator; }
    std::int64_t Denominator() const { return m_denominator; }
    double ToDouble() const;

    // Products are formed in 128 bits and reduced there. A result whose reduced terms do not
    // fit 64 bits becomes the last convergent of its continued fraction whose terms fit (a
    // magnitude beyond 2^63 saturates at +-(2^63 - 1) / 1); exact results stay exact. A zero
    // divisor throws VSKRationalImp::bad_rational and leaves the value as it was.
    Rational& operator*=(const Rational& other);
    Rational& operator/=(const Rational& other);

    friend bool operator==(const Rational&, const Rational&) = default;

private:
    void Assign(__int128 numerator, __int128 denominator);

    std::int64_t m_numerator = 0;
    std::int64_t m_denominator = 1;
};

}  // namespace VSK
