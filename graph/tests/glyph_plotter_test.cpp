#include "graph/glyph_plotter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "graph/dc_clip_guard.h"
#include "graph/function_plotter.h"
#include "graph/tests/graph_test_support.h"
#include "platform/win32/gdi_text.h"

namespace {

using graph_tests::Count;
using graph_tests::Reach;
using graph_tests::Surface;
using namespace MGraph1;


// A plot of 101 × 60 pixels at (10, 10) on a surface of 130 × 90. x maps to 10 + 10 x and y
// to (y - 6) × -10 + 10 = 70 - 10 y: the point (2, 3) lands on (30, 40).
constexpr RECT GlyphPlot{10, 10, 111, 70};
constexpr RECT All{0, 0, 130, 90};

// Hands over the marks and curves it holds, and nothing when it holds none.
class Marks : public FunctionGlyphPlotData {
public:
    bool GetRegressionLine(double, double, LONG, std::vector<GlyphRecord>& marks) override
    {
        marks = Glyphs;
        return !Glyphs.empty();
    }
    bool GetRegressionCurve(double, double, LONG, std::vector<FunctionCurve>& curves) override
    {
        curves = Curves;
        return !Curves.empty();
    }
    std::vector<GlyphRecord> Glyphs;
    std::vector<FunctionCurve> Curves;
};

GlyphRecord Mark(LONG kind, double x, double y, double x2 = 0.0, double y2 = 0.0,
                 std::wstring label = {}, bool sample = false)
{
    GlyphRecord mark;
    mark.Kind = kind;
    mark.X = x;
    mark.Y = y;
    mark.X2 = x2;
    mark.Y2 = y2;
    mark.Colour = Red;
    mark.Label = std::move(label);
    mark.ShowSample = sample;
    return mark;
}

// Where text lies: the pixels neither white nor red (text is smoothed into greys).
RECT Ink(const standin::Image& image)
{
    RECT r{image.width, image.height, -1, -1};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.color(x, y) != White && image.color(x, y) != Red) {
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                r.right = std::max<LONG>(r.right, x);
                r.bottom = std::max<LONG>(r.bottom, y);
            }
    return r;
}

template <class P>
class Drawn : public ::testing::Test {
protected:
    Drawn()
    {
        plotter.SetXTransform(&x, false);
        plotter.SetYTransform(&y, false);
        plotter.SetXLimits(0.0, 10.0);
        plotter.SetData(&data, 3, false);
    }
    standin::Image Draw()
    {
        Surface surface(All.right, All.bottom);
        plotter.Draw(surface, nullptr, GlyphPlot, GlyphPlot);
        return surface.Image();
    }

    Transform x{10.0, 0.0};
    Transform y{-10.0, -6.0};
    Marks data;
    P plotter;
};

using GlyphPlotterTest = Drawn<GlyphPlotter>;

TEST_F(GlyphPlotterTest, AnArrowPointsTenPixelsDownFromTheTopEdgeButNotOnTheSideEdges)
{
    // At x = 5, column 60: the outline in the mark's colour from the top edge to its tip at
    // (60, 20), filled black.
    data.Glyphs = {Mark(GlyphRecord::Arrow, 5.0, 0.0)};
    const standin::Image image = Draw();
    EXPECT_EQ(image.color(60, 20), Red) << "the tip";
    EXPECT_EQ(Count(image, {0, 21, All.right, All.bottom}, Red), 0);
    EXPECT_EQ(Reach(image, Red).top, 10);
    EXPECT_EQ(Reach(image, Red).left, 55);
    EXPECT_EQ(Reach(image, Red).right, 65);
    EXPECT_EQ(image.color(60, 12), Black) << "the shaft, filled";

    for (const double edge : {0.0, 10.1}) {  // columns 10 (the left edge) and 111 (the right)
        data.Glyphs = {Mark(GlyphRecord::Arrow, edge, 0.0)};
        EXPECT_EQ(Count(Draw(), All, Red), 0) << edge;
    }
}

TEST_F(GlyphPlotterTest, ReferenceLinesCrossThePlotWithTheirLabels)
{
    // Kind 1 at y = 3 (row 40) labelled from (12, 40) upwards; kind 2 at x = 5 (column 60)
    // labelled reading upwards from (60, 65), the text left of the line.
    data.Glyphs = {Mark(GlyphRecord::HorizontalLine, 0.0, 3.0, 0.0, 0.0, L"EDV")};
    standin::Image image = Draw();
    EXPECT_EQ(Count(image, {10, 40, 110, 41}, Red), 100) << "from left up to right";
    EXPECT_EQ(Count(image, {0, 0, All.right, 40}, Red) + Count(image, {0, 41, 130, 90}, Red), 0);
    const RECT text = Ink(image);
    EXPECT_GE(text.left, 12);
    EXPECT_LE(text.left, 14);
    EXPECT_LT(text.bottom, 40);
    EXPECT_GT(text.bottom, 35);

    data.Glyphs = {Mark(GlyphRecord::VerticalLine, 5.0, 0.0, 0.0, 0.0, L"ESV")};
    image = Draw();
    EXPECT_EQ(Count(image, {60, 10, 61, 70}, Red), 60);
    const RECT turned = Ink(image);
    EXPECT_LT(turned.right, 60);
    EXPECT_GT(turned.right, 54);
    EXPECT_LE(turned.bottom, 65);
    EXPECT_GT(turned.bottom, 60);
    EXPECT_GT(turned.bottom - turned.top, turned.right - turned.left) << "reading upwards";

    // Outside the plot's rows or columns neither is drawn.
    data.Glyphs = {Mark(GlyphRecord::HorizontalLine, 0.0, 6.0, 0.0, 0.0, L"top"),
                   Mark(GlyphRecord::VerticalLine, 11.0, 0.0, 0.0, 0.0, L"right")};
    image = Draw();
    EXPECT_EQ(Count(image, All, Red) + Count(image, All, Black), 0);
}

TEST_F(GlyphPlotterTest, AHorizontalSegmentIsCutAtTheEdgesItCrosses)
{
    struct Case {
        double x, x2;
        int first, last;  // the columns drawn, inclusive; last < first: none
    };
    const Case cases[] = {
        {-5.0, 15.0, 10, 110},  // spans the plot: cut at both edges, the end left out
        {15.0, -5.0, 10, 110},  // given right to left
        {2.0, 20.0, 30, 110},
        {-5.0, 2.0, 10, 29},
        {2.0, 5.0, 30, 59},
        {-5.0, -1.0, 0, -1},  // both ends left of the plot
        {12.0, 20.0, 0, -1},  // both right of it
    };
    for (const Case& c : cases) {
        data.Glyphs = {Mark(GlyphRecord::HorizontalSegment, c.x, 3.0, c.x2)};
        const RECT reach = Reach(Draw(), Red);
        if (c.last < c.first) {
            EXPECT_EQ(reach.right, -1) << c.x << " " << c.x2;
            continue;
        }
        EXPECT_EQ(reach.left, c.first) << c.x << " " << c.x2;
        EXPECT_EQ(reach.right, c.last) << c.x << " " << c.x2;
        EXPECT_EQ(reach.top, 40);
        EXPECT_EQ(reach.bottom, 40);
    }
    // Its label starts 2 pixels right of where the segment is cut.
    data.Glyphs = {Mark(GlyphRecord::HorizontalSegment, -5.0, 3.0, 15.0, 0.0, L"V0")};
    const RECT text = Ink(Draw());
    EXPECT_GE(text.left, 12);
    EXPECT_LE(text.left, 14);
    EXPECT_LT(text.bottom, 40);
}

TEST_F(GlyphPlotterTest, ASegmentIsClippedAndOtherKindsDrawNothing)
{
    // (2, 3) to (20, 3): (30, 40) on to the last column, 109.
    data.Glyphs = {Mark(GlyphRecord::Segment, 2.0, 3.0, 20.0, 3.0), Mark(3, 5.0, 3.0, 8.0, 5.0),
                   Mark(6, 5.0, 3.0, 8.0, 5.0), Mark(-1, 5.0, 3.0, 8.0, 5.0)};
    const standin::Image image = Draw();
    const RECT reach = Reach(image, Red);
    EXPECT_EQ(reach.left, 30);
    EXPECT_EQ(reach.right, 109);
    EXPECT_EQ(reach.top, 40);
    EXPECT_EQ(reach.bottom, 40);
    EXPECT_EQ(Ink(image).right, -1) << "no label";
}

// The line label of a segment at 96 DPI, worked by hand: ppx = ppy = 96 / 72 = 4/3.
// Drop 3 points: R = (int)(3 × 4/3) = 4. Sample row (int)(10 + 1 + 4 + 4/3 × 5) = 21;
// indent 4: the sample runs from 10 + 5 + 4 = 19 to 10 + 5 + E, E = (int)(4/3 × 16 + 4) = 25,
// the end left out; the text starts at 10 + 5 + (int)(4/3 × 2 + 25) = 42, row 10 + 1 + 4 = 15,
// top-left aligned. Without the sample the text starts at 10 + 5 + 4 = 19.
TEST_F(GlyphPlotterTest, ASegmentsLabelLiesWhereTheDropIndentAndSampleSay)
{
    plotter.SetLabelDrop(3);
    plotter.SetLabelIndent(4);
    data.Glyphs = {Mark(GlyphRecord::Segment, 2.0, 1.0, 8.0, 1.0, L"Ees", true)};
    standin::Image image = Draw();
    EXPECT_EQ(Reach(image, Red, RECT{0, 0, 130, 30}).left, 19);
    EXPECT_EQ(Reach(image, Red, RECT{0, 0, 130, 30}).right, 39);
    EXPECT_EQ(Reach(image, Red, RECT{0, 0, 130, 30}).top, 21);
    EXPECT_EQ(Reach(image, Red, RECT{0, 0, 130, 30}).bottom, 21);
    RECT text = Ink(image);
    EXPECT_GE(text.left, 42);
    EXPECT_LE(text.left, 44);
    EXPECT_GE(text.top, 15);
    EXPECT_LE(text.top, 19);

    data.Glyphs = {Mark(GlyphRecord::Segment, 2.0, 1.0, 8.0, 1.0, L"Ees", false)};
    image = Draw();
    EXPECT_EQ(Count(image, {0, 0, 130, 30}, Red), 0);
    text = Ink(image);
    EXPECT_GE(text.left, 19);
    EXPECT_LE(text.left, 21);

    // The plotter's own alignment when it has one: bottom-aligned, the text ends above row 15.
    plotter.SetLabelAlignment(TA_BOTTOM);
    EXPECT_LT(Ink(Draw()).bottom, 15);
}

// A label wider than the plot (101 pixels from x = 10) ends at its last whole word that fits,
// with "…": its number is never cut inside; one that fits is drawn whole.
TEST_F(GlyphPlotterTest, ALabelTooWideForThePlotEndsAtAWholeWord)
{
    std::vector<std::wstring> drawn;
    standin::set_text_watcher([&](const standin::DrawnText& text) { drawn.push_back(text.text); });
    data.Glyphs = {Mark(GlyphRecord::Segment, 2.0, 1.0, 8.0, 1.0, L"Ped = 0.27 * Ved - 3.6, r\u00B2 = 0.9855", false)};
    Draw();
    data.Glyphs = {Mark(GlyphRecord::Segment, 2.0, 1.0, 8.0, 1.0, L"Ped = 0.27", false)};
    Draw();
    standin::set_text_watcher({});
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_TRUE(drawn[0].ends_with(L" \u2026")) << drawn[0].size();
    const std::wstring kept = drawn[0].substr(0, drawn[0].size() - 2);
    EXPECT_TRUE(std::wstring(L"Ped = 0.27 * Ved - 3.6, r\u00B2 = 0.9855").starts_with(kept + L" "));
    EXPECT_GT(kept.size(), 3u);
    EXPECT_EQ(drawn[1], L"Ped = 0.27");
}

TEST_F(GlyphPlotterTest, OnlyALabelMakesAFont)
{
    data.Glyphs = {Mark(GlyphRecord::HorizontalLine, 0.0, 3.0),
                   Mark(GlyphRecord::VerticalLine, 5.0, 0.0),
                   Mark(GlyphRecord::HorizontalSegment, 2.0, 2.0, 5.0),
                   Mark(GlyphRecord::Segment, 2.0, 1.0, 8.0, 1.0, L"", true)};
    long made = standin::gdi_objects_made(OBJ_FONT);
    Draw();
    EXPECT_EQ(standin::gdi_objects_made(OBJ_FONT), made);

    data.Glyphs[0].Label = L"a";
    data.Glyphs[3].Label = L"b";
    made = standin::gdi_objects_made(OBJ_FONT);
    const long deleted = standin::gdi_objects_deleted(OBJ_FONT);
    Draw();
    EXPECT_EQ(standin::gdi_objects_made(OBJ_FONT) - made, 2);
    EXPECT_EQ(standin::gdi_objects_deleted(OBJ_FONT) - deleted, 2);
}

TEST_F(GlyphPlotterTest, NewLimitsReachTheDataRangesAndMarkThemModified)
{
    data.SetModified(false);
    plotter.SetXLimits(1.0, 4.0);
    plotter.SetYLimits(2.0, 2.0);  // not proper
    EXPECT_TRUE(data.IsModified());
    EXPECT_EQ(data.XRange.Min, 1.0);
    EXPECT_EQ(data.XRange.Max, 4.0);
    EXPECT_EQ(data.YRange.Min, -1.7976931348623157e308);
    data.SetModified(false);
    plotter.SetXLimits(1.0, 4.0);
    EXPECT_FALSE(data.IsModified()) << "the same limits again";
}

// Whatever a glyph or curve plotter finds, the DC's pen, brush, raster operation and fill
// mode are as before and every pen it made is gone.
template <class P>
void LeavesTheDcAsItWas(P& plotter, Marks& data)
{
    Surface surface(All.right, All.bottom);
    const HPEN pen = CreatePen(PS_DOT, 1, Blue);
    const HBRUSH brush = CreateSolidBrush(Blue);
    SelectObject(surface, pen);
    SelectObject(surface, brush);
    SetROP2(surface, R2_XORPEN);
    SetPolyFillMode(surface, ALTERNATE);
    const auto check = [&](const char* what) {
        const long made = standin::gdi_objects_made(OBJ_PEN);
        const long deleted = standin::gdi_objects_deleted(OBJ_PEN);
        plotter.Draw(surface, nullptr, GlyphPlot, GlyphPlot);
        EXPECT_EQ(GetCurrentObject(surface, OBJ_PEN), pen) << what;
        EXPECT_EQ(GetCurrentObject(surface, OBJ_BRUSH), brush) << what;
        EXPECT_EQ(GetROP2(surface), R2_XORPEN) << what;
        EXPECT_EQ(SetPolyFillMode(surface, ALTERNATE), ALTERNATE) << what;
        EXPECT_EQ(standin::gdi_objects_made(OBJ_PEN) - made,
                  standin::gdi_objects_deleted(OBJ_PEN) - deleted)
            << what;
        RECT clip{};
        GetClipBox(surface, &clip);
        EXPECT_TRUE(clip == All) << what;
    };
    check("nothing to draw");
    plotter.SetData(nullptr, 0, false);
    check("no data");
    plotter.SetData(&data, 3, false);
    data.Glyphs = {Mark(GlyphRecord::HorizontalLine, 0.0, 3.0, 0.0, 0.0, L"label")};
    data.Glyphs.push_back(data.Glyphs[0]);
    data.Glyphs.back().Colour = Blue;
    FunctionCurve curve;
    curve.Coefficients = {1.0, 0.5};
    curve.Colour = Red;
    data.Curves = {curve};
    check("marks or curves drawn");
    SelectObject(surface, GetStockObject(BLACK_PEN));
    SelectObject(surface, GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST_F(GlyphPlotterTest, TheDcIsLeftAsItWasOnEveryPath) { LeavesTheDcAsItWas(plotter, data); }

using PolynomialTest = Drawn<FunctionGlyphPlotter<PolynomialFunctionPolicy>>;
using ExponentialTest = Drawn<FunctionGlyphPlotter<ExponentialFunctionPolicy>>;

TEST_F(PolynomialTest, TheDcIsLeftAsItWasOnEveryPath) { LeavesTheDcAsItWas(plotter, data); }

FunctionCurve Polynomial(std::vector<double> coefficients, double k = 1.0)
{
    FunctionCurve curve;
    curve.Colour = Red;
    curve.Coefficients = std::move(coefficients);
    curve.XFactor = k;
    return curve;
}

// The plot is 101 columns wide over x from 0 to 10: one chunk, samples 0.1 apart, sample i on
// column 10 + i. py = floor((f - 6) × -10 + 0.5) + 10.
TEST_F(PolynomialTest, SamplesLieOnTheClosedFormWithTheAxisFactorApplied)
{
    // f = 1 + 0.5 x + 0.04 x (0.5 x) = 1 + 0.5 x + 0.02 x².
    // f(0) = 1 → row 60; f(2) = 2.08 → floor(39.7) + 10 = 49; f(5) = 4 → floor(20.5) + 10 = 30.
    data.Curves = {Polynomial({1.0, 0.5, 0.04}, 0.5)};
    standin::Image image = Draw();
    EXPECT_EQ(image.color(10, 60), Red);
    EXPECT_EQ(image.color(30, 49), Red);
    EXPECT_EQ(image.color(60, 30), Red);
    EXPECT_EQ(Count(image, {10, 0, 11, 90}, Red), 1) << "one row on the first column";

    // A y axis showing values divided by 2: f(5) = 4 is shown at 2, row floor(40.5) + 10 = 50.
    Transform half{2.0, 0.0};
    plotter.SetYAxisScale(&half, false);
    image = Draw();
    EXPECT_EQ(image.color(60, 50), Red);
    EXPECT_EQ(image.color(10, 65), Red) << "f(0) = 1 shown at 0.5: floor(55.5) + 10";
    // An x axis factor of 2 as well: x = 5 maps to column floor(5 × 10 / 2 + 0.5) + 10 = 35,
    // f(5) = 4 is shown at 2, row floor(40.5) + 10 = 50.
    plotter.SetXAxisScale(&half, false);
    EXPECT_EQ(Draw().color(35, 50), Red);
}

TEST_F(ExponentialTest, SamplesLieOnTheClosedForm)
{
    // f = 0.5 exp(x ln2 / 2): f(0) = 0.5 → floor(55.5) + 10 = 65; f(4) = 2 → 50; f(6) = 4 → 30;
    // f(8) = 8 is above the plot.
    FunctionCurve curve;
    curve.Colour = Red;
    curve.A = 0.5;
    curve.B = std::log(2.0) / 2.0;
    data.Curves = {curve};
    const standin::Image image = Draw();
    EXPECT_EQ(image.color(10, 65), Red);
    EXPECT_EQ(image.color(50, 50), Red);
    EXPECT_EQ(image.color(70, 30), Red);
    EXPECT_EQ(Count(image, {90, 0, 130, 90}, Red), 0);
}

TEST_F(PolynomialTest, AWidePlotIsDrawnInChunksOf512Columns)
{
    // x from 0 to 100 reaches column 1010.
    plotter.SetXLimits(0.0, 100.0);
    Surface surface(1100, 90);
    data.Curves = {Polynomial({3.0})};
    const long calls = standin::poly_polyline_calls();
    plotter.Draw(surface, nullptr, {10, 10, 1010, 70}, {10, 10, 1010, 70});
    EXPECT_EQ(standin::poly_polyline_calls() - calls, 2);
    // f = 3 on row 40, every column of the plot, across the chunks' seam at column 522.
    EXPECT_EQ(Count(surface.Image(), {10, 40, 1010, 41}, Red), 1000);
    EXPECT_EQ(Count(surface.Image(), {0, 0, 1100, 90}, Red), 1000);
}

TEST_F(PolynomialTest, ALowerLimitStartsTheCurveAtItsColumn)
{
    // From x = 3 (column 40), f = 1 + 0.5 x: f(3) = 2.5, row floor(35.5) + 10 = 45.
    FunctionCurve curve = Polynomial({1.0, 0.5});
    curve.Flags = FunctionCurve::LowerLimit;
    curve.LowerX = 3.0;
    data.Curves = {curve};
    standin::Image image = Draw();
    EXPECT_EQ(Reach(image, Red).left, 40);
    EXPECT_EQ(image.color(40, 45), Red);

    // An upper limit alone ends it: to x = 6, column 70 (the last sample's end left out).
    curve.Flags = FunctionCurve::UpperLimit;
    curve.UpperX = 6.0;
    data.Curves = {curve};
    image = Draw();
    EXPECT_EQ(Reach(image, Red).left, 10);
    EXPECT_EQ(Reach(image, Red).right, 69);
}

TEST_F(PolynomialTest, SamplesAboveTheTopAreSkippedWithAChordAcross)
{
    // f = 8 - 0.5 (x - 5)² = -4.5 + 5 x - 0.5 x² rises above the top (f > 5.95) between about
    // 2.98 and 7.02. f(2.9) = f(7.1) = 5.795, row floor(2.05) + 10 = 12: the chord runs along
    // row 12 from column 39 to 81.
    data.Curves = {Polynomial({-4.5, 5.0, -0.5})};
    const standin::Image image = Draw();
    EXPECT_EQ(Count(image, {39, 12, 82, 13}, Red), 43);
    EXPECT_EQ(Count(image, {0, 0, 130, 12}, Red), 0);
    EXPECT_EQ(image.color(38, 14), Red) << "f(2.8) = 5.58, row floor(4.7) + 10";
    // Far below the bottom the samples are kept and the clip hides them.
    EXPECT_EQ(Count(image, {0, 70, 130, 90}, Red), 0);
    EXPECT_GT(Count(image, {15, 60, 25, 70}, Red), 0) << "f(1.1) = 0.395, row 66 on column 21";
}

TEST_F(ExponentialTest, ValuesBeyondAnyPixelAreSkippedAboveAndKeptBelow)
{
    // y maps to (y - 4) × -10 + 10. A exp(1000 x) leaves every integer after the first sample:
    // far above, nothing but the first sample (1, row 40) is kept and no chord is drawn; far
    // below, the line runs from (-1, row 60) off the bottom, clipped at row 69.
    y.offset = -4.0;
    FunctionCurve curve;
    curve.Colour = Red;
    curve.A = 1.0;
    curve.B = 1000.0;
    data.Curves = {curve};
    EXPECT_EQ(Count(Draw(), All, Red), 0);

    curve.A = -1.0;
    data.Curves = {curve};
    standin::Image image = Draw();
    const RECT reach = Reach(image, Red);
    EXPECT_EQ(reach.bottom, 69);
    EXPECT_LE(reach.right, 11);
    EXPECT_EQ(Count(image, {0, 70, 130, 90}, Red), 0);

    curve.A = std::numeric_limits<double>::quiet_NaN();
    data.Curves = {curve};
    EXPECT_EQ(Count(Draw(), All, Red), 0);
}

TEST_F(PolynomialTest, NoCoefficientsDrawNoCurveButTheLabel)
{
    // The label as a segment's: sample row (int)(10 + 1 + 4/3 × 5) = 17 from 15 up to
    // 15 + (int)(4/3 × 16) = 36, the text at 15 + (int)(4/3 × 2 + 21) = 38.
    const FunctionLabel label{L"ESPVR", true};
    FunctionCurve curve = Polynomial({});
    curve.Label = &label;
    data.Curves = {curve};
    const long calls = standin::poly_polyline_calls();
    const standin::Image image = Draw();
    EXPECT_EQ(standin::poly_polyline_calls(), calls);
    const RECT sample = Reach(image, Red);
    EXPECT_EQ(sample.left, 15);
    EXPECT_EQ(sample.right, 35);
    EXPECT_EQ(sample.top, 17);
    EXPECT_EQ(sample.bottom, 17);
    EXPECT_GE(Ink(image).left, 38);
    EXPECT_LE(Ink(image).left, 40);
}

TEST(DCClipGuard, RestoringBringsBackTheSavedClipOrRemovesIt)
{
    Surface surface(100, 100);
    IntersectClipRect(surface, 0, 0, 50, 50);
    RECT box{};
    {
        DCClipGuard saved(surface, true);
        saved.Intersect({20, 20, 80, 80});
        GetClipBox(surface, &box);
        EXPECT_TRUE(box == (RECT{20, 20, 50, 50}));
    }
    GetClipBox(surface, &box);
    EXPECT_TRUE(box == (RECT{0, 0, 50, 50})) << "the state saved before";
    {
        DCClipGuard plain(surface, false);
        plain.Restore();  // never clipped: nothing to do
        GetClipBox(surface, &box);
        EXPECT_TRUE(box == (RECT{0, 0, 50, 50}));
        plain.Intersect({20, 20, 80, 80});
    }
    GetClipBox(surface, &box);
    EXPECT_TRUE(box == (RECT{0, 0, 100, 100})) << "no clip region at all";
}

}  // namespace
