// The dP/dt max vs EDV plot over loops on a known line: its texts, units, limits, regression
// and where its marks land.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/number_format.h"
#include "graph/graph2d_window.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/standin_image.h"
#include "views/tests/view_host.h"

namespace views_tests {
namespace {

// dP/dt max = 31.25 · EDV − 750 (kPa/s on µL) at EDVs 30 to 50: every value and sum is exact
// in binary, so the fit gives the line itself.
constexpr double Slope = 31.25;
constexpr double Intercept = -750.0;
const double Volumes[] = {30, 34, 38, 42, 46, 50};

double OnLine(double volume) { return Slope * volume + Intercept; }

std::vector<Tavrin::TavrinEvent> LoopsOnTheLine()
{
    std::vector<Tavrin::TavrinEvent> loops;
    std::int32_t tick = 100;
    for (const double volume : Volumes) loops.push_back(Loop(tick += 100, volume, OnLine(volume)));
    return loops;
}

TEST_F(GraphView, LoopsOnALineGiveItsSlopeAndInterceptWithRSquaredOne)
{
    Analyse(0, LoopsOnTheLine());
    MakeView();
    double intercept = 0, slope = 0, rSquared = 0;
    ASSERT_TRUE(view->GetRegression(&intercept, &slope, &rSquared));
    EXPECT_EQ(slope, Slope);
    EXPECT_EQ(intercept, Intercept);
    EXPECT_EQ(rSquared, 1.0);
    VSK::String text;
    ASSERT_TRUE(view->GetRegressionText(text));
    EXPECT_EQ(std::wstring(text.CStr()), L"dP/dt max = " + std::wstring(Tavrin::FormatDouble(31.25).CStr()) +
                                             L" * Ved - " + Tavrin::FormatDouble(750.0).CStr() + L", r\u00B2 = " +
                                             Tavrin::FormatDouble(1.0).CStr());
}

TEST_F(GraphView, WithoutLoopsTheUnitsAreEmptyAndNothingIsPlotted)
{
    MakeView();
    EXPECT_EQ(std::wstring(view->GetYUnitText().CStr()), L"");
    EXPECT_EQ(std::wstring(view->GetXUnitText().CStr()), L"");
    EXPECT_EQ(view->GetYScale(), 1.0);
    EXPECT_EQ(view->GetSeries().GetSize(), 0);
    double intercept = 0, slope = 0, rSquared = 0;
    EXPECT_FALSE(view->GetRegression(&intercept, &slope, &rSquared));
    EXPECT_FALSE(view->CanCopyRegression());
}

// The first loop lies in record 2: its channel objects give the units.
TEST_F(GraphView, TheUnitIsTheFirstAnalysedBlocks)
{
    host.records = 3;
    Analyse(2, LoopsOnTheLine());
    MakeView();
    host.recordsAsked.clear();
    EXPECT_EQ(std::wstring(view->GetYUnitText().CStr()), L"kPa/s");
    ASSERT_FALSE(host.recordsAsked.empty());
    EXPECT_EQ(host.recordsAsked.back(), 2);
}

TEST_F(GraphView, TheAxesReadTheChannelsUnitsAtTheFirstAnalysedBlock)
{
    Analyse(0, LoopsOnTheLine());
    MakeView();
    const MGraph1::Graph2DDrawer& graph = view->GetGraph();
    EXPECT_EQ(graph.GetXAxisUnits(), L"\u00B5L");
    EXPECT_EQ(graph.GetYAxisUnits(), L"kPa/s");
    EXPECT_EQ(graph.GetXAxisTitle(), L"End-diastolic Volume");
    EXPECT_EQ(graph.GetYAxisTitle(), L"Maximum dP/dt");
    EXPECT_EQ(view->GetXScale(), 1.0);
    EXPECT_EQ(view->GetYScale(), 1.0);
    EXPECT_EQ(graph.GetXAxisScaleFactor(), 1.0);
    EXPECT_EQ(graph.GetYAxisScaleFactor(), 1.0);
}

// A channel recorded as "uL" whose host keeps the micro prefix apart (raw "uL", shown as L with
// the prefix µ) is titled with the prefix's own letter, as the table heads it.
TEST_F(GraphView, TheAxesNameTheUnitByItsPrefixAndBaseUnit)
{
    host.units[1] = L"uL";
    host.unitsAnswers[1] = {L"uL", 1, L"L", 6};
    Analyse(0, LoopsOnTheLine());
    MakeView();
    EXPECT_EQ(view->GetGraph().GetXAxisUnits(), L"\u00B5L");
}

// The limits are the bounds' centre ± their span: EDV 30-50 gives [20, 60], dP/dt max
// 187.5-812.5 gives [-125, 1125]; the axes followed them from their start.
TEST_F(GraphView, TheLimitsAreTheCentreOfTheBoundsPlusOrMinusTheirSpan)
{
    Analyse(0, LoopsOnTheLine());
    MakeView();
    const MGraph1::Graph2DDrawer& graph = view->GetGraph();
    double min = 0, max = 0;
    graph.GetXAxisLimits(min, max);
    EXPECT_EQ(min, 20.0);
    EXPECT_EQ(max, 60.0);
    graph.GetDomain(min, max);
    EXPECT_EQ(min, 20.0);
    EXPECT_EQ(max, 60.0);
    graph.GetYAxisLimits(min, max);
    EXPECT_EQ(min, -125.0);
    EXPECT_EQ(max, 1125.0);
    graph.GetRange(min, max);
    EXPECT_EQ(min, -125.0);
    EXPECT_EQ(max, 1125.0);
}

TEST_F(GraphView, EachLoopIsMarkedAtItsPixelAndTheLineIsGrey)
{
    Analyse(0, LoopsOnTheLine());
    MakeView();
    Paint();
    const standin::Image image = standin::window_image(GraphWindow());
    Keep(image, "dpdt_view.png");
    for (const double volume : Volumes)
        EXPECT_TRUE(InkNear(image, PixelOf(volume, OnLine(volume)), 1)) << volume;
    // Halfway between two loops the line is alone.
    for (const double volume : {32.0, 44.0})
        EXPECT_TRUE(InkNear(image, PixelOf(volume, OnLine(volume)), 1, 0x808080)) << volume;
}

}  // namespace
}  // namespace views_tests
