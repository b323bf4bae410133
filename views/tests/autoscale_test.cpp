// Autoscaling of the graph views' axes from the data bounds.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "graph/graph2d_window.h"
#include "views/tests/view_host.h"

namespace views_tests {
namespace {

std::pair<double, double> XLimits(const Tavrin::TavrinGraphViewBase& view)
{
    std::pair<double, double> limits;
    view.GetGraph().GetXAxisLimits(limits.first, limits.second);
    return limits;
}

std::pair<double, double> Domain(const Tavrin::TavrinGraphViewBase& view)
{
    std::pair<double, double> shown;
    view.GetGraph().GetDomain(shown.first, shown.second);
    return shown;
}

// Equal bounds take ± 10 % of the value; bounds 0 and 0 a span of one shown unit, not [0, 0].
TEST_F(GraphView, EqualBoundsTakeTenPerCentAndZeroBoundsOneUnit)
{
    ProbeView& probe = MakeProbe();
    const struct {
        double value, min, max;
    } cases[] = {{50.0, 45.0, 55.0}, {-8.0, -8.8, -7.2}, {0.0, -1.0, 1.0}};
    for (const auto& c : cases) {
        probe.bounds = std::array{c.value, c.value, 1.0, 2.0};
        probe.Autoscale(probe.GetGraph());
        const auto [min, max] = XLimits(probe);
        EXPECT_NEAR(min, c.min, 1e-12 * std::fabs(c.min) + 1e-300) << c.value;
        EXPECT_NEAR(max, c.max, 1e-12 * std::fabs(c.max) + 1e-300) << c.value;
        EXPECT_EQ(Domain(probe), XLimits(probe)) << "the axis followed";
    }
}

// No loop gave a value (the bounds are still ±FLT_MAX, inverted) or a bound is not a number:
// the limits stay.
TEST_F(GraphView, BoundsWithoutValuesLeaveTheLimits)
{
    ProbeView& probe = MakeProbe();
    probe.bounds = std::array{10.0, 30.0, 1.0, 2.0};
    probe.Autoscale(probe.GetGraph());
    const auto before = XLimits(probe);
    ASSERT_EQ(before, std::make_pair(0.0, 40.0)) << "centre 20 ± span 20";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto& bounds : {std::array{double{FLT_MAX}, double{-FLT_MAX}, 1.0, 2.0}, std::array{nan, 30.0, 1.0, 2.0},
                               std::array{10.0, inf, 1.0, 2.0}, std::array{40.0, 20.0, 1.0, 2.0}}) {
        probe.bounds = bounds;
        probe.Autoscale(probe.GetGraph());
        EXPECT_EQ(XLimits(probe), before) << bounds[0] << " " << bounds[1];
        EXPECT_EQ(Domain(probe), before);
    }
}

// The y strip holds the labels of the range the axis comes to show: five-digit labels (a
// mouse's dP/dt) widen it beside the axis title, and it narrows again with the range.
TEST_F(GraphView, TheYStripFollowsTheWidthOfItsLabels)
{
    ProbeView& probe = MakeProbe();
    probe.GetGraph().SetYAxisTitle(L"Maximum dP/dt");
    probe.GetGraph().SetYAxisUnits(L"mmHg/s");
    const auto stripFor = [&](double yMax) {
        probe.bounds = std::array{1.0, 2.0, 0.0, yMax};
        probe.Autoscale(probe.GetGraph());
        return probe.GetGraph().GetYStripWidth();
    };
    const LONG threeDigits = stripFor(100.0);
    EXPECT_GT(stripFor(18000.0), threeDigits);
    EXPECT_EQ(stripFor(100.0), threeDigits);
}

}  // namespace
}  // namespace views_tests
