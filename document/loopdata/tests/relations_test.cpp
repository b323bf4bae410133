#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "analysis/tavrin_event.h"
#include "document/loopdata/line_fit.h"
#include "document/loopdata/relation_fits.h"
#include "document/loopdata/tangent_espvr.h"

namespace Tavrin {
namespace {

constexpr double FloatEpsilon = 1.0 / (1 << 24);

LineSums Sums(const std::vector<double>& x, const std::vector<double>& y)
{
    LineSums sums;
    for (std::size_t i = 0; i < x.size(); ++i)
        sums.Add(x[i], y[i]);
    return sums;
}

RelationPoints Points(const std::vector<double>& x, const std::vector<double>& y)
{
    RelationPoints points;
    for (std::size_t i = 0; i < x.size(); ++i)
        points.Add(x[i], y[i]);
    return points;
}

// End-systolic points on P = 3 (V - 5) at small integers: every sum is exact, and so are the
// slope, the intercept and r².
TEST(LineFitTest, PointsOnALineOfSmallIntegersGiveItExactly)
{
    const auto fit = Sums({10, 12, 14, 16}, {15, 21, 27, 33}).Fit();
    ASSERT_TRUE(fit);
    EXPECT_EQ(fit->slope, 3.0);
    EXPECT_EQ(fit->intercept, -15.0);
    EXPECT_EQ(-fit->intercept / fit->slope, 5.0);
    EXPECT_EQ(fit->rSquared, 1.0);
}

// The points go to single precision and each product is rounded there: every conversion and
// product is off by at most one float epsilon of its size, and the centred sums subtract
// n·mean² (two conversions more). So the slope is within 5 ε (Σx²/Sxx' + Σ|xy|/|Sxy'|) of
// its value, relatively.
TEST(LineFitTest, PointsOnALineOfOtherNumbersGiveItWithinTheFloatRounding)
{
    const double ees = 2.37, v0 = 3.1;
    const std::vector<double> v = {21.3, 25.7, 30.2, 33.9, 38.4};
    std::vector<double> p;
    double sxx = 0, sxy = 0, mean = 0, xx = 0, xy = 0, pMean = 0;
    for (double x : v) {
        p.push_back(ees * (x - v0));
        mean += x / 5;
    }
    for (std::size_t i = 0; i < v.size(); ++i)
        pMean += p[i] / 5;
    for (std::size_t i = 0; i < v.size(); ++i) {
        sxx += (v[i] - mean) * (v[i] - mean);
        sxy += (v[i] - mean) * (p[i] - pMean);
        xx += v[i] * v[i];
        xy += std::fabs(v[i] * p[i]);
    }
    const double relative = 5 * FloatEpsilon * (xx / sxx + xy / std::fabs(sxy));
    const auto fit = Sums(v, p).Fit();
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->slope, ees, ees * relative);
    EXPECT_NEAR(-fit->intercept / fit->slope, v0, std::fabs(v0) * relative + mean * relative);
}

TEST(LineFitTest, NoLineWithoutTwoPointsSpreadOnBothAxes)
{
    struct Case {
        const char* name;
        std::vector<double> x, y;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"none", {}, {}},
        {"one", {1}, {2}},
        {"equal volumes", {4, 4, 4}, {1, 2, 3}},
        {"equal pressures", {1, 2, 3}, {5, 5, 5}},
        // Points not finite in single precision are left out: one point remains.
        {"not finite", {1, nan, 1e39, 2}, {3, 4, 5, INFINITY}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Sums(c.x, c.y).Fit());
        EXPECT_FALSE(Sums(c.x, c.y).FitPerpendicular());
    }
    EXPECT_EQ(Sums({1, NAN, 1e39, 2, 3}, {3, 4, 5, INFINITY, 7}).Count(), 2);
}

// Neighbouring single-precision numbers of a value, `steps` apart upwards.
double FloatSteps(double value, int steps)
{
    auto f = static_cast<float>(value);
    for (int i = 0; i < steps; ++i)
        f = std::nextafter(f, INFINITY);
    return f;
}

// The lines of point sets a fit across loops meets, each worked out by hand or none. Values that
// differ by no more than 4 FLT_EPSILON of their magnitude (four to eight single-precision steps)
// are one value: a fit through them would fit their rounding.
//  - identical loops, and loops equal but for one or two steps of rounding: no line;
//  - two volumes: the line through the mean pressures at each, (10, 51) and (20, 92): slope 4.1,
//    intercept 10, r² = Sxy'² / (Sxx' Syy') = 410² / (100 · 1691); the perpendicular line the
//    principal axis of the centred sums, slope (s − A) / B with A = 100 − 1691, B = 820 and
//    s = √(A² + B²). Every sum is exact: only the last divisions round (1e-14 is a few ulps);
//  - volumes near 1e4 spread over 3/256 (about 1e-2, ten single-precision steps there), on
//    P = 2 (V − 1e4) + 5: every value is a float and every centred sum exact, so the lines are
//    exactly slope 2, intercept −19995, r² 1;
//  - an occlusion's end-systoles on P = 8 (V − 2), taken in single precision: each point lies off
//    the line by at most e = ε (|P| + 8 |V|) (ε = 2⁻²⁴, half a step of each conversion), which
//    moves the slope by at most e Σ|V − V̄| / Sxx', the line at the mean volume by e and so the
//    intercept by e + V̄ times the slope's bound, and leaves 1 − r² below n e² / Syy' (the
//    residuals about the true line bound the least-squares line's). The perpendicular line moves
//    as the least-squares one to first order in e; twice the bound covers the rest.
TEST(LineFitTest, LinesOfLoopsThatSpreadBeyondTheirRoundingAndNoneOfThoseThatDoNot)
{
    struct Line {
        double slope, intercept, rSquared, perpendicularSlope;
        double slopeBound, interceptBound, rSquaredBound;
    };
    struct Case {
        const char* name;
        std::vector<double> x, y;
        std::optional<Line> line;
    };
    const double a = 100.0 - 1691.0, b = 820.0, s = std::sqrt(a * a + b * b);
    std::vector<double> volumes, pressures;
    for (double v = 14.0; v > 7.9; v -= 0.73) {
        volumes.push_back(v);
        pressures.push_back(8 * (v - 2));
    }
    const auto n = static_cast<double>(volumes.size());
    double mean = 0, sxx = 0, spread = 0, e = 0;
    for (double v : volumes) mean += v / n;
    for (double v : volumes) {
        sxx += (v - mean) * (v - mean);
        spread += std::fabs(v - mean);
        e = std::max(e, FloatEpsilon * (8 * (v - 2) + 8 * v));
    }
    const double slopeBound = e * spread / sxx;
    const Case cases[] = {
        {"identical", {12.5, 12.5, 12.5, 12.5}, {80, 80, 80, 80}, std::nullopt},
        {"equal but for rounding", {12.3, FloatSteps(12.3, 1), FloatSteps(12.3, 2), 12.3},
            {81.7, FloatSteps(81.7, 2), 81.7, FloatSteps(81.7, 1)}, std::nullopt},
        {"equal volumes, spread pressures", {33.9, FloatSteps(33.9, 1), 33.9}, {5, 6, 7}, std::nullopt},
        {"two volumes", {10, 10, 20, 20}, {50, 52, 90, 94},
            Line{4.1, 10, 410.0 * 410.0 / (100.0 * 1691.0), (s - a) / b, 1e-14, 1e-13, 1e-15}},
        {"a spread of 1e-2 at 1e4", {1e4, 1e4 + 1.0 / 256, 1e4 + 2.0 / 256, 1e4 + 3.0 / 256},
            {5, 5 + 2.0 / 256, 5 + 4.0 / 256, 5 + 6.0 / 256}, Line{2, -19995, 1, 2, 0, 0, 0}},
        {"an occlusion", volumes, pressures,
            Line{8, -16, 1, 8, slopeBound, e + mean * slopeBound, n * e * e / (64 * sxx)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LineSums sums = Sums(c.x, c.y);
        const auto fit = sums.Fit();
        const auto perpendicular = sums.FitPerpendicular();
        ASSERT_EQ(fit.has_value(), c.line.has_value());
        ASSERT_EQ(perpendicular.has_value(), c.line.has_value());
        if (!c.line) continue;
        EXPECT_NEAR(fit->slope, c.line->slope, c.line->slopeBound);
        EXPECT_NEAR(fit->intercept, c.line->intercept, c.line->interceptBound);
        EXPECT_NEAR(fit->rSquared, c.line->rSquared, c.line->rSquaredBound);
        EXPECT_GE(fit->rSquared, 0.0);
        EXPECT_LE(fit->rSquared, 1.0);
        EXPECT_NEAR(perpendicular->slope, c.line->perpendicularSlope, 2 * c.line->slopeBound);
        EXPECT_LE(std::fabs(perpendicular->r), 1.0);
        // One correlation serves the Loop View's equation and relations.csv.
        EXPECT_EQ(perpendicular->r * perpendicular->r, fit->rSquared);
        EXPECT_EQ(sums.Statistics(fit->intercept, fit->slope).rSquared, fit->rSquared);
    }
}

TEST(LineFitTest, PerpendicularLines)
{
    // Anti-correlated points on P = -2 V + 10: the slope exactly, and r = -1, not its square.
    const auto falling = Sums({1, 2, 3, 4}, {8, 6, 4, 2}).FitPerpendicular();
    ASSERT_TRUE(falling);
    EXPECT_EQ(falling->slope, -2.0);
    EXPECT_EQ(falling->intercept, 10.0);
    EXPECT_EQ(falling->r, -1.0);
    const auto rising = Sums({1, 2, 3, 4}, {3, 5, 7, 9}).FitPerpendicular();
    ASSERT_TRUE(rising);
    EXPECT_EQ(rising->slope, 2.0);
    EXPECT_EQ(rising->r, 1.0);
    // Uncorrelated corners of a rectangle wider than high: the horizontal line through the
    // middle. Higher than wide, the line is vertical, and none; a square has no direction.
    const auto wide = Sums({0, 2, 0, 2}, {0, 0, 1, 1}).FitPerpendicular();
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->slope, 0.0);
    EXPECT_EQ(wide->intercept, 0.5);
    EXPECT_EQ(wide->r, 0.0);
    EXPECT_FALSE(Sums({0, 1, 0, 1}, {0, 0, 2, 2}).FitPerpendicular());
    EXPECT_FALSE(Sums({0, 1, 0, 1}, {0, 0, 1, 1}).FitPerpendicular());
}

// y on x for (1, 2), (2, 4), (3, 5), (4, 8): slope 9.5 / 5 = 1.9, intercept 0; residuals 0.1,
// 0.2, -0.7, 0.4, so s² = 0.7 / 2; se(slope) = sqrt(s² / 5), se(intercept) =
// sqrt(s² (1/4 + 2.5² / 5)); Student's t for two degrees of freedom at 0.975 is
// 0.95 / sqrt(2 · 0.975 · 0.025).
TEST(LineFitTest, StandardErrorsAndLimitsByHand)
{
    const LineSums sums = Sums({1, 2, 3, 4}, {2, 4, 5, 8});
    const auto fit = sums.Fit();
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->slope, 1.9, 1e-15);
    EXPECT_NEAR(fit->intercept, 0.0, 1e-14);
    const LineStatistics statistics = sums.Statistics(fit->intercept, fit->slope);
    const double t = 0.95 / std::sqrt(2 * 0.975 * 0.025);
    const double seSlope = std::sqrt(0.35 / 5), seIntercept = std::sqrt(0.35 * 1.5);
    EXPECT_NEAR(statistics.slope.standardError, seSlope, 1e-14);
    EXPECT_NEAR(statistics.intercept.standardError, seIntercept, 1e-14);
    EXPECT_NEAR(statistics.slope.lower, 1.9 - t * seSlope, 1e-12);
    EXPECT_NEAR(statistics.slope.upper, 1.9 + t * seSlope, 1e-12);
    EXPECT_NEAR(statistics.intercept.upper, t * seIntercept, 1e-12);
    // Two points leave no degree of freedom.
    EXPECT_TRUE(std::isnan(Sums({1, 2}, {2, 4}).Statistics(0, 2).slope.standardError));
}

// Points on the relation a fit is to find: the minimiser stops once the parameters' relative
// change falls below its 1e-8, so they come within a hundred times that.
TEST(RelationFitsTest, ModelsThroughTheirOwnPoints)
{
    std::vector<double> v, quadratic, exponential;
    for (int i = 0; i < 8; ++i) {
        v.push_back(10 + 3 * i);
        quadratic.push_back(-0.05 * v.back() * v.back() + 4.5 * v.back() - 20);
        exponential.push_back(0.8 * std::exp(0.07 * v.back()));
    }
    const auto q = FitQuadraticRelation(Points(v, quadratic), true);
    ASSERT_TRUE(q);
    EXPECT_NEAR(q->params[0], -20.0, 20 * 1e-6);
    EXPECT_NEAR(q->params[1], 4.5, 4.5 * 1e-6);
    EXPECT_NEAR(q->params[2], -0.05, 0.05 * 1e-6);
    EXPECT_NEAR(q->rSquared, 1.0, 1e-9);
    const auto e = FitExponentialRelation(Points(v, exponential));
    ASSERT_TRUE(e);
    EXPECT_NEAR(e->params[0], 0.07, 0.07 * 1e-6);
    EXPECT_NEAR(e->params[1], 0.8, 0.8 * 1e-6);
    EXPECT_NEAR(e->rSquared, 1.0, 1e-9);
}

TEST(RelationFitsTest, WhatTheModelFitsRefuse)
{
    // Three points fit a quadratic exactly but leave its statistics no degree of freedom.
    EXPECT_TRUE(FitQuadraticRelation(Points({1, 2, 3}, {1, 4, 9}), false));
    EXPECT_FALSE(FitQuadraticRelation(Points({1, 2, 3}, {1, 4, 9}), true));
    EXPECT_FALSE(FitQuadraticRelation(Points({1, 2, NAN}, {1, 4, 9}), false));
    EXPECT_FALSE(FitExponentialRelation(Points({1}, {2})));
    // Falling below zero: a negative amplitude.
    EXPECT_FALSE(FitExponentialRelation(Points({1, 2, 3, 4}, {-2.7, -7.4, -20.1, -54.6})));
    // Two points: the curve through them, without r² (no degree of freedom left).
    const auto two = FitExponentialRelation(Points({0, 10}, {1, 2}));
    ASSERT_TRUE(two);
    EXPECT_NEAR(two->params[0], std::log(2.0) / 10, 1e-9);
    EXPECT_TRUE(std::isnan(two->rSquared));
}

// The curved relations of the same kinds of point sets. The minimiser stops once the parameters'
// relative change falls below its 1e-8: with a margin of 100 they come within 1e-6 of
// themselves. Where a set was not made for a curve, a fit it gives still has r² in [0, 1].
//  - identical loops and loops equal but for rounding: no curve;
//  - volumes 1/256 apart near 1e4 take two values apart there, not the quadratic's three;
//  - two volumes: no quadratic (three terms, two values of x); the exponential through the
//    mean pressures (10, 51) and (20, 92): exponent ln(92 / 51) / 10, amplitude 51² / 92, whose
//    residuals are the spread about those means: r² = 1 − 10 / 1691;
//  - an occlusion: the quadratic through end-systoles on P = −0.05 V² + 8 V − 78.8 and the
//    exponential through end-diastoles on P = 0.5 e^(0.06 V).
TEST(RelationFitsTest, CurvesOfLoopsThatSpreadBeyondTheirRoundingAndNoneOfThoseThatDoNot)
{
    struct Expected {
        enum { None, Fits, Unchecked } kind;
        std::vector<double> params;
        double rSquared;
    };
    const Expected none{Expected::None, {}, 0}, unchecked{Expected::Unchecked, {}, 0};
    struct Case {
        const char* name;
        std::vector<double> x, y;
        Expected quadratic, exponential;
    };
    std::vector<double> v, quadratic, exponential;
    for (double volume = 14.0; volume > 7.9; volume -= 0.73) {
        v.push_back(volume);
        quadratic.push_back(-0.05 * volume * volume + 8 * volume - 78.8);
        exponential.push_back(0.5 * std::exp(0.06 * volume));
    }
    const double exponent = std::log(92.0 / 51.0) / 10;
    const Case cases[] = {
        {"identical", {12.5, 12.5, 12.5, 12.5}, {80, 80, 80, 80}, none, none},
        {"equal but for rounding", {12.3, FloatSteps(12.3, 1), FloatSteps(12.3, 2), 12.3},
            {81.7, FloatSteps(81.7, 2), 81.7, FloatSteps(81.7, 1)}, none, none},
        {"two volumes", {10, 10, 20, 20}, {50, 52, 90, 94}, none,
            {Expected::Fits, {exponent, 51.0 * 51.0 / 92.0}, 1 - 10.0 / 1691.0}},
        {"a spread of 1e-2 at 1e4", {1e4, 1e4 + 1.0 / 256, 1e4 + 2.0 / 256, 1e4 + 3.0 / 256},
            {5, 5 + 2.0 / 256, 5 + 4.0 / 256, 5 + 6.0 / 256}, none, unchecked},
        {"quadratic occlusion", v, quadratic, {Expected::Fits, {-78.8, 8, -0.05}, 1}, unchecked},
        {"exponential occlusion", v, exponential, unchecked, {Expected::Fits, {0.06, 0.5}, 1}},
    };
    const auto check = [](const std::optional<ModelFit>& fit, const Expected& expected) {
        if (expected.kind != Expected::Unchecked) {
            ASSERT_EQ(fit.has_value(), expected.kind == Expected::Fits);
        }
        if (!fit) return;
        EXPECT_GE(fit->rSquared, 0.0);
        EXPECT_LE(fit->rSquared, 1.0);
        if (expected.kind != Expected::Fits) return;
        for (std::size_t i = 0; i < expected.params.size(); ++i)
            EXPECT_NEAR(fit->params[i], expected.params[i], 1e-6 * std::fabs(expected.params[i])) << i;
        EXPECT_NEAR(fit->rSquared, expected.rSquared, 1e-9);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        check(FitQuadraticRelation(Points(c.x, c.y), true), c.quadratic);
        check(FitExponentialRelation(Points(c.x, c.y)), c.exponential);
    }
}

TEST(RelationFitsTest, TheSecantMethodFindsARoot)
{
    // 3 (V - 10) + 2 meets 2^(V / 10) at V = 10.
    const auto root = SolveBySecant([](double v) { return 3 * (v - 10) + 2 - std::exp2(v / 10); }, 0, 30);
    ASSERT_TRUE(root);
    EXPECT_NEAR(*root, 10.0, 1e-9);
    // Parallel lines never meet.
    EXPECT_FALSE(SolveBySecant([](double v) { return 1.0 + 0 * v; }, 0, 30));
}

TavrinEvent LoopOfLength(std::int32_t start, std::int32_t length, std::int32_t pmaxIndex, std::int32_t pminIndex)
{
    TavrinEvent loop{};
    loop.beatStartTick = start;
    loop.endTick = start + length;
    loop.pmaxIndex = pmaxIndex;
    loop.pminIndex = pminIndex;
    return loop;
}

TEST(TangentEspvrTest, TheRangeFromThePressureMaximumAndItsWindow)
{
    struct Case {
        const char* name;
        TavrinEvent loop;
        std::optional<TangentRange> range;
    };
    const Case cases[] = {
        {"maximum to minimum", LoopOfLength(100, 80, 20, 50), TangentRange{120, 30}},
        {"minimum first: a quarter on", LoopOfLength(100, 80, 50, 20), TangentRange{150, 20}},
        {"past the loop's end", LoopOfLength(100, 80, 70, 20), std::nullopt},
        {"one sample", LoopOfLength(100, 80, 20, 21), std::nullopt},
        {"before the loop", LoopOfLength(100, 80, -5, 20), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto range = TangentSampleRange(c.loop);
        ASSERT_EQ(range.has_value(), c.range.has_value());
        if (range) {
            EXPECT_EQ(range->first, c.range->first);
            EXPECT_EQ(range->count, c.range->count);
        }
    }
    EXPECT_EQ(TangentSmoothingWindow(8), 3);
    EXPECT_EQ(TangentSmoothingWindow(13), 3);
    EXPECT_EQ(TangentSmoothingWindow(20), 5);
}

TEST(TangentEspvrTest, TheCandidateEndsWhereThePressureFallsBelowSixTenthsOfTheCorner)
{
    TavrinEvent loop{};
    loop.pmax = 100;
    loop.pmin = 0;
    loop.vmax = 50;
    loop.vmin = 0;
    loop.ved = 50;
    loop.ped = 0;
    // Ejection at 100 mmHg to the corner at 10 uL, then relaxation down the same volume.
    const std::vector<float> volume = {30, 20, 10, 10, 10, 10};
    const std::vector<float> pressure = {100, 100, 100, 70, 50, 20};
    const auto candidate = CutTangentCandidate(loop, pressure, volume);
    ASSERT_TRUE(candidate);
    EXPECT_EQ(candidate->cornerVolume, 10.0);
    EXPECT_EQ(candidate->cornerPressure, 100.0);
    EXPECT_EQ(candidate->directionVolume, 10.0);
    EXPECT_EQ(candidate->directionPressure, 0.0);
    EXPECT_EQ(candidate->pressure, (std::vector<float>{100, 100, 100, 70, 50}));
    EXPECT_EQ(candidate->volume.size(), 5u);
    EXPECT_FALSE(CutTangentCandidate(loop, {100}, {30}));
}

// Caps whose corners lie on P = 2 V + 1, each touching it at one of its samples; the corners'
// direction back along each cap's top starts the fit. A touch may fall anywhere on the two
// segments beside a corner, which lie at most 0.5 · 0.25² below the line: over corners 8 uL
// apart the slope is within 2 · 0.03125 / 8 of 2, the line within 0.03125 of itself among
// them and, 10 uL from the first, the intercept within 0.03125 + 10 · 0.0078.
TEST(TangentEspvrTest, TheLineTouchingEveryLoopsCandidate)
{
    std::vector<TangentCandidate> candidates;
    for (double corner : {10.0, 14.0, 18.0}) {
        TangentCandidate candidate{};
        for (int i = -20; i <= 20; ++i) {
            const double v = corner + 0.25 * i;
            candidate.volume.push_back(static_cast<float>(v));
            candidate.pressure.push_back(static_cast<float>(2 * v + 1 - 0.5 * (v - corner) * (v - corner)));
        }
        candidate.cornerVolume = corner;
        candidate.cornerPressure = 2 * corner + 1;
        candidate.directionVolume = -0.25;
        candidate.directionPressure = -0.5 - 0.03125;
        candidates.push_back(candidate);
    }
    const auto fit = FitTangentEspvr(candidates);
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->slope, 2.0, 2 * 0.03125 / 8);
    EXPECT_NEAR(fit->intercept, 1.0, 0.03125 + 10 * 2 * 0.03125 / 8);
    for (const TangentPoint& point : fit->points)
        EXPECT_NEAR(point.pressure, 2 * point.volume + 1, 0.03125);
    ASSERT_EQ(fit->points.size(), 3u);
    EXPECT_NEAR(fit->rSquared, 1.0, 1e-6);
    EXPECT_FALSE(FitTangentEspvr({candidates[0]}));
    // Identical loops touch a line at one point, about which it is free to turn.
    EXPECT_FALSE(FitTangentEspvr({candidates[1], candidates[1], candidates[1]}));
}

}  // namespace
}  // namespace Tavrin
