#include "analysis/tangent_fitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace Tavrin {
namespace {

std::array<MpFitParam, 2> NoConstraints()
{
    std::array<MpFitParam, 2> c;
    std::memset(c.data(), 0, sizeof(MpFitParam) * c.size());
    return c;
}

// Caps y = c - (x - x0)^2, sampled every 0.01: a line of slope a touches one where
// x = x0 - a / 2, at y = c - a^2 / 4.
TangentCurve Cap(double x0, double c)
{
    TangentCurve curve;
    for (int i = -300; i <= 300; ++i) {
        const double x = x0 + 0.01 * i;
        curve.x.push_back(static_cast<float>(x));
        curve.y.push_back(static_cast<float>(c - (x - x0) * (x - x0)));
    }
    return curve;
}

TEST(TangentFitterTest, TheLineTouchingEveryCurve)
{
    // Caps whose slope-3 points lie on y = 3 x + 10: c = 3 x0 + 7.75.
    std::vector<TangentCurve> curves;
    for (double x0 : {10.0, 12.0, 14.0, 16.0})
        curves.push_back(Cap(x0, 3.0 * x0 + 7.75));
    std::array<double, 2> p = {2.0, 5.0};
    TangentTouches touches;
    ASSERT_TRUE(FitTangentLine(p, curves, NoConstraints(), &touches));
    EXPECT_NEAR(p[0], 3.0, 0.01);
    EXPECT_NEAR(p[1], 10.0, 0.1);
    ASSERT_EQ(touches.index.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(touches.x[k], 10.0 + 2.0 * static_cast<double>(k) - 1.5, 0.02);
        EXPECT_NEAR(touches.y[k], p[0] * touches.x[k] + p[1], 0.01);
    }
}

TEST(TangentFitterTest, AStartThatIsNotFiniteFailsAtOnce)
{
    const std::vector<TangentCurve> curves = {Cap(10, 37.75), Cap(12, 43.75)};
    for (std::array<double, 2> p : {std::array<double, 2>{NAN, 0}, std::array<double, 2>{1, INFINITY}}) {
        const auto before = p;
        EXPECT_FALSE(FitTangentLine(p, curves, NoConstraints()));
        EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
    }
}

// One curve for two parameters: the fitter refuses it (status -24), which is no fit.
TEST(TangentFitterTest, FewerCurvesThanParametersIsAFailureAndKeepsTheStart)
{
    std::array<double, 2> p = {2.0, 1.0};
    EXPECT_FALSE(FitTangentLine(p, {Cap(10, 37.75)}, NoConstraints()));
    EXPECT_EQ(p[0], 2.0);
    EXPECT_EQ(p[1], 1.0);
}

// Both ends of the nearest segment lie on the line: the touch is the segment's end, not a
// division by zero.
TEST(TangentFitterTest, ASegmentLyingOnTheLineTouchesAtItsEnd)
{
    // After a steeper first segment, both curves run along y = 2 x + 1.
    const TangentCurve first{{0.0f, 3.0f, 5.0f, 7.0f}, {0.0f, 1.0f, 2.0f, 3.0f}};
    const TangentCurve second{{1.0f, 5.0f, 7.0f, 9.0f}, {1.0f, 2.0f, 3.0f, 4.0f}};
    std::array<double, 2> p = {2.0, 1.0};
    TangentTouches touches;
    EXPECT_TRUE(FitTangentLine(p, {first, second}, NoConstraints(), &touches));
    EXPECT_DOUBLE_EQ(p[0], 2.0);
    EXPECT_DOUBLE_EQ(p[1], 1.0);
    EXPECT_EQ(touches.x, (std::vector<double>{2.0, 3.0}));
    EXPECT_EQ(touches.y, (std::vector<double>{5.0, 7.0}));
    EXPECT_EQ(touches.index, (std::vector<std::int32_t>{1, 1}));
}

}  // namespace
}  // namespace Tavrin
