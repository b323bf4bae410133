#include "analysis/edp_corner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <limits>
#include <vector>

namespace Tavrin {
namespace {

// Flat at 0 up to tick 10, then 10 per tick up to 90 at tick 19; the peak (100) at tick 20.
// By hand: the upstroke anchor is tick 19 (90 > 50), its steepest secant s1 = 10 meets the
// baseline s2 = 0 at tick 10; the dividing line runs through that crossing, so the walk down
// from the peak stops at tick 10 or 9, and the foot refinement (s4 = 2: y(9) + 2 < y(11))
// settles on tick 9, the last sample before the rise starts.
TEST(EdpCornerTest, FindsTheFootOfAStraightUpstrokeFromAFlatBaseline)
{
    std::vector<double> y(20, 0.0);
    for (int k = 11; k < 20; ++k)
        y[k] = 10.0 * (k - 10);
    for (LONG offset : {0, 1000}) {
        const EdpCorner corner = FindEdpCorner(y, offset, 100.0);
        EXPECT_EQ(corner.tick, offset + 9);
        EXPECT_EQ(corner.value, 0.0);
    }
}

TEST(EdpCornerTest, APeakOneSampleAfterTheTroughGivesTheTrough)
{
    const std::vector<double> y{3.0};
    const EdpCorner corner = FindEdpCorner(y, 40, 50.0);
    EXPECT_EQ(corner.tick, 40);
    EXPECT_EQ(corner.value, 3.0);
}

// No sample before the peak exceeds the midpoint: the anchor is the trough itself (j = tmin -
// 1, yA = y[0]), the upstroke line is flat and every baseline attempt fails, so the corner
// walk reaches the trough.
TEST(EdpCornerTest, ABeatThatNeverPassesItsMidpointEndsAtTheTrough)
{
    const std::vector<double> y{0.0, 1.0, 2.0, 3.0, 4.0};
    const EdpCorner corner = FindEdpCorner(y, 7, 100.0);
    EXPECT_EQ(corner.tick, 7);
    EXPECT_EQ(corner.value, 0.0);
}

// A straight line from the trough to the peak: every secant has the upstroke's slope, so the
// first two baseline attempts lie within 30 degrees and the horizontal third is used. The
// upstroke (slope 20 from (2, 0)) meets it at the trough, and the dividing line through that
// point falls below every later sample: the corner is the trough.
TEST(EdpCornerTest, AStraightRiseFallsBackOnAHorizontalBaseline)
{
    const std::vector<double> y{0.0, 20.0, 40.0, 60.0, 80.0};
    const EdpCorner corner = FindEdpCorner(y, 2, 100.0);
    EXPECT_EQ(corner.tick, 2);
    EXPECT_EQ(corner.value, 0.0);
}

TEST(EdpCornerTest, SecantSlopes)
{
    const std::vector<double> y{1.0, 3.0, 4.0, 10.0};
    // From (3, 10): (1-10)/(0-3) = 3, (3-10)/(1-3) = 3.5, (4-10)/(2-3) = 6.
    EXPECT_EQ(LargestSecantSlope(y, 0, 0, 3, 3, 10.0), 6.0);
    EXPECT_EQ(LargestSecantSlope(y, 0, 0, 0, 3, 10.0), 0.0);
    // From the trough (0, 1): 2, 1.5, 3; the trough itself never counts.
    EXPECT_EQ(SmallestSecantSlope(y, 0, 0, 4), 1.5);
    EXPECT_EQ(SmallestSecantSlope(y, 0, 3, 3), DBL_MAX);
}

// The slopes are taken in interleaved lanes: the extremes are those of one pass in tick order,
// bit for bit, over every range of a beat with NaN samples, repeated values and zeros of both
// signs, the first of equal zeros deciding the sign (a -0 sample after a +0 trough).
TEST(EdpCornerTest, SecantSlopesAreThoseOfOnePassInTickOrder)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> y{0.0, 3.0, -1.0, 2.0, -0.0, 0.0, nan, 3.0, 5.0, -0.0, 1.0, nan, 2.0, 0.0, 4.0};
    const LONG tmin = 100;
    const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
    const LONG end = tmin + static_cast<LONG>(y.size());
    for (LONG from = tmin; from <= end; ++from) {
        for (LONG to = from; to <= end; ++to) {
            double smallest = DBL_MAX;
            for (LONG i = from; i < to; ++i)
                if (const double slope = (y[std::size_t(i - tmin)] - y[0]) / (i - tmin); slope < smallest)
                    smallest = slope;
            EXPECT_EQ(bits(SmallestSecantSlope(y, tmin, from, to)), bits(smallest)) << from << ".." << to;
            for (LONG j : {to, end + 3}) {
                const double yA = j < end ? y[std::size_t(j - tmin)] : 6.0;
                double largest = 0.0;
                for (LONG i = from; i < to; ++i)
                    largest = std::max(largest, (y[std::size_t(i - tmin)] - yA) / (i - j));
                EXPECT_EQ(bits(LargestSecantSlope(y, tmin, from, to, j, yA)), bits(largest))
                    << from << ".." << to << " from " << j;
            }
        }
    }
}

}  // namespace
}  // namespace Tavrin
