/*
 * Checks a fraction with 64-bit terms through its arithmetic, then the zoom steps that take and
 * return such fractions. The arithmetic cases go from construction and failure, through products
 * that fit, to terms too large to hold, where first precision and finally magnitude give way.
 * Compound assignments change the value in place, so a case's later expectations depend on its
 * earlier operations. The zoom cases feed each result into the next step and then probe both ends
 * of the range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <string>

#include "settings/vazordraw/rational.h"
#include "settings/vazordraw/zoom_steps.h"

namespace {

using VSK::Rational;
constexpr std::int64_t Largest = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t Smallest = std::numeric_limits<std::int64_t>::min();

// Compares the stored terms themselves instead of using the type's equality, so an unreduced 6/4
// fails where 3/2 is wanted.
void ExpectTerms(const Rational& value, std::int64_t numerator, std::int64_t denominator)
{
    EXPECT_EQ(value.Numerator(), numerator);
    EXPECT_EQ(value.Denominator(), denominator);
}

// The sign ends up on the numerator and the common factor goes: 6/-4 has factor 2 and becomes
// -3/2. Smallest has no positive counterpart in 64 bits, so it must pass through without being
// negated in that width.
TEST(Rational, NormalisesToLowestTermsWithAPositiveDenominator)
{
    const struct {
        std::int64_t n, d, wantN, wantD;
    } cases[] = {
        {0, 5, 0, 1},     {6, -4, -3, 2},        {-6, -4, 3, 2},           {0, -3, 0, 1},
        {10, 1, 10, 1},   {Smallest, 1, Smallest, 1}, {Largest, Largest, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + "/" + std::to_string(c.d));
        ExpectTerms(Rational(c.n, c.d), c.wantN, c.wantD);
    }
    EXPECT_EQ(Rational(), Rational(0, 7));
}

TEST(Rational, AZeroDenominatorOrDivisorThrowsAndLeavesTheValue)
{
    // Caught by hand because the message is compared as well as the type.
    try {
        Rational(3, 0);
        FAIL() << "no exception";
    } catch (const VSKRationalImp::bad_rational& error) {
        EXPECT_STREQ(error.what(), "bad rational: zero denominator");
    }
    Rational value(3, 4);
    EXPECT_THROW(value /= Rational(0, 1), std::domain_error);
    ExpectTerms(value, 3, 4);

    // A zero dividend is valid, and the result returns to denominator 1.
    Rational zero;
    zero /= Rational(3, 4);
    ExpectTerms(zero, 0, 1);
}

TEST(Rational, ProductsAndQuotientsThatFitAreExact)
{
    Rational value(2, 3);
    value *= Rational(9, 4);
    ExpectTerms(value, 3, 2);
    // 3/2 divided by -3/8 is 24/-6, which reduces to -4/1 with the sign moved up.
    value /= Rational(-3, 8);
    ExpectTerms(value, -4, 1);
    // An offset near 2^40 through a compression and back: every result fits, so it is exact.
    Rational offset(std::int64_t{1} << 40);
    offset *= Rational(1000003, 7);
    // The numerator is about 1.1e18, below the 2^63 limit of about 9.2e18, and shares no factor
    // with 7, so nothing cancels.
    ExpectTerms(offset, (std::int64_t{1} << 40) * 1000003, 7);
    offset /= Rational(1000003, 7);
    ExpectTerms(offset, std::int64_t{1} << 40, 1);
}

// An offset rescaled by (old compression) / new compression, both approximated from ratios as
// the data pane's zoom makes them: its terms pass 2^63 on the way.
TEST(Rational, RescalingAnOffsetByApproximatedCompressionsKeepsItsValue)
{
    const double ratios[][2] = {{3.14159265358979, 0.271828182845904},
                                {123456.789, 0.0987654321},
                                {0.1, 499999.9},
                                {7.0 / 3.0, 22.0 / 7.0},
                                {1.0 / 9973.0, 9967.0 / 3.0},
                                {2.718281828459045, 2.718281828459046}};
    const std::int64_t offsets[] = {(std::int64_t{1} << 32) - 1, (std::int64_t{1} << 32) + 12345,
                                    -(std::int64_t{1} << 32) - 7};
    for (const auto& ratio : ratios)
        for (const std::int64_t offset : offsets) {
            SCOPED_TRACE(std::to_string(ratio[0]) + " / " + std::to_string(ratio[1]) + " at " +
                         std::to_string(offset));
            // The expected value below is built from these fractions, not from the doubles, so the
            // error of FromDouble does not count against the multiplication and division.
            const Rational before = Rational::FromDouble(ratio[0]);
            const Rational after = Rational::FromDouble(ratio[1]);
            Rational value(offset);
            value *= before;
            value /= after;
            // The exact quotient from the integer terms, in 64 bits of mantissa.
            const long double exact = static_cast<long double>(offset) * before.Numerator() *
                                      after.Denominator() /
                                      (static_cast<long double>(before.Denominator()) *
                                       after.Numerator());
            const long double got = static_cast<long double>(value.Numerator()) /
                                    static_cast<long double>(value.Denominator());
            // The bound is relative, and takes the magnitude of the exact value because one offset
            // is negative.
            EXPECT_LT(std::fabs(got - exact), 1e-12L * std::fabs(exact));
            EXPECT_GT(value.Denominator(), 0);
            EXPECT_EQ(std::gcd(value.Numerator(), value.Denominator()), 1);
        }
}

// Overflow clamps to the nearest end of the range over 1 instead of wrapping: Largest times 2
// stays Largest, and Smallest times 3 stays Smallest.
TEST(Rational, AMagnitudeBeyondTheTermsSaturates)
{
    Rational value(Largest);
    value *= Rational(2);
    ExpectTerms(value, Largest, 1);
    Rational negative(Smallest);
    negative *= Rational(3);
    ExpectTerms(negative, Smallest, 1);
}

TEST(ZoomSteps, WalkTheOneTwoFiveSeriesWithinTheLimits)
{
    Rational in = Rational::FromDouble(10);
    for (const double expected : {5.0, 2.0, 1.0, 0.5}) {
        const auto next = VazorDraw::ZoomInStep(in);
        // Fatal on purpose, since the next line dereferences the optional.
        ASSERT_TRUE(next.has_value());
        EXPECT_EQ(*next, Rational::FromDouble(expected));
        in = *next;
    }
    Rational out = Rational::FromDouble(10);
    for (const double expected : {20.0, 50.0, 100.0}) {
        const auto next = VazorDraw::ZoomOutStep(out);
        ASSERT_TRUE(next.has_value());
        EXPECT_EQ(*next, Rational::FromDouble(expected));
        out = *next;
    }
    // Each limit blocks only the step leading outward: 1/10 cannot zoom in but can zoom out, and
    // 500000 the reverse.
    EXPECT_FALSE(VazorDraw::ZoomInStep(Rational(1, 10)).has_value());
    EXPECT_FALSE(VazorDraw::ZoomOutStep(Rational(500000)).has_value());
    EXPECT_TRUE(VazorDraw::ZoomInStep(Rational(500000)).has_value());
    EXPECT_TRUE(VazorDraw::ZoomOutStep(Rational(1, 10)).has_value());
    // Off the series the step rounds the mantissa: 0.13 goes down to 0.05, below the limit.
    EXPECT_EQ(VazorDraw::ZoomInStep(Rational(13, 100)), Rational(1, 20));
}

}  // namespace
