/*
 * Draws the graticule for two fake axes on a small white surface and judges the result by counting
 * pixels in the grid colour. A test prepares an Axes pair, with its ticks, rectangles or
 * regular-grid numbers, before calling DrawnGraticule, which builds a new grid and surface for
 * that one picture. Column and Row then count along a single pixel line, and Count over the whole
 * image tells whether anything was drawn at all.
 */
#include "graph/graph_graticule.h"

#include <gtest/gtest.h>

#include "graph/tests/fake_axis.h"
#include "graph/tests/graph_test_support.h"

namespace {

using graph_tests::Count;
using graph_tests::FakeAxis;
using graph_tests::Surface;
using MGraph1::GraphDisplayInfo;
using MGraph1::GraphGraticule;

// A COLORREF holds blue in its high byte, so this is a light blue: red 175, green 175, blue 255.
constexpr COLORREF Grid = 0xFFAFAF;
constexpr RECT GraticulePlot{20, 10, 120, 110};

// Two axes beside the plot with ticks at 0, 50 and 100 pixels from its edges.
struct Axes {
    explicit Axes(FakeAxis::Interfaces interfaces = {}) : x(interfaces), y(interfaces)
    {
        x.hasRect = y.hasRect = true;
        x.rect = {GraticulePlot.left, GraticulePlot.bottom, GraticulePlot.right, GraticulePlot.bottom + 20};
        y.rect = {0, GraticulePlot.top, GraticulePlot.left, GraticulePlot.bottom};
        x.ticks = y.ticks = {0, 50, 100};
    }
    FakeAxis x;
    FakeAxis y;
};

// The surface is 140 by 130, larger than the plot's right edge 120 and bottom edge 110, so a line
// on or past those edges shows in the counts instead of falling off the bitmap.
standin::Image DrawnGraticule(Axes& axes, const GraphDisplayInfo& info = {}, const RECT* clip = nullptr)
{
    Surface surface(140, 130);
    GraphGraticule grid(info, &axes.x, &axes.y);
    grid.SetRect(GraticulePlot);
    grid.Draw(surface, surface, clip);
    return surface.Image();
}

int Column(const standin::Image& image, int x)
{
    return Count(image, {x, 0, x + 1, image.height}, Grid);
}

int Row(const standin::Image& image, int y)
{
    return Count(image, {0, y, image.width, y + 1}, Grid);
}

TEST(Graticule, DrawsDottedLinesAtTheTicksButNotOnTheRightOrBottomEdge)
{
    EXPECT_EQ(GraphDisplayInfo().Colour, Grid);
    EXPECT_EQ(GraphDisplayInfo().GridStyle, 0);
    Axes axes;
    const standin::Image image = DrawnGraticule(axes);
    // A dotted line: its first pixel on, then three on and three off down the plot.
    for (const int x : {20, 70}) {
        EXPECT_EQ(image.color(x, 10), Grid) << x;
        EXPECT_EQ(image.color(x, 13), RGB(255, 255, 255)) << x;
        // Three on and three off over 100 rows gives about 50 pixels; the limit of 40 separates a
        // drawn line from the few pixels that crossing rows leave.
        EXPECT_GT(Column(image, x), 40) << x;
    }
    EXPECT_EQ(Column(image, 120), 0) << "the tick on R.right";
    EXPECT_GT(Row(image, 60), 40);
    EXPECT_EQ(Row(image, 110), 0) << "the tick on R.bottom";
    EXPECT_LE(Column(image, 45), 2) << "only where the two rows cross it";
}

TEST(Graticule, FallsBackToTheRegularGridWhichDrawsOnTheRightEdge)
{
    // From the line farthest from the edge, 100 pixels, back to it in steps of 50.
    const auto regular = [](Axes& axes) {
        axes.x.regular[1] = axes.y.regular[1] = 100.0;
        axes.x.regular[2] = axes.y.regular[2] = -50.0;
    };
    Axes withoutGeometry({true, false, true, false});
    regular(withoutGeometry);
    Axes withoutTicks;
    // Only y loses its ticks, yet column 120 is expected below as well: one axis without ticks
    // sends both to the regular grid.
    withoutTicks.y.ticks.clear();
    regular(withoutTicks);
    for (Axes* axes : {&withoutGeometry, &withoutTicks}) {
        const standin::Image image = DrawnGraticule(*axes);
        // Offsets 100, 50 and 0 from the left edge 20 give 120, 70 and 20. Column 120 tells the
        // two ways apart, since ticks leave it blank.
        for (const int x : {20, 70, 120}) EXPECT_GT(Column(image, x), 40) << x;
        EXPECT_GT(Row(image, 110), 40);
    }
}

TEST(Graticule, TheRegularGridNeedsAStepBackAndAtMostTenThousandLines)
{
    struct Case {
        double offset;
        double step;
        bool drawn;
    };
    // An offset of 10000 in steps of 1 still passes and 10001 does not; a zero or positive step is
    // refused whatever the offset.
    const Case cases[] = {
        {100.0, -50.0, true}, {100.0, 0.0, false}, {100.0, 50.0, false},
        {10000.0, -1.0, true}, {10001.0, -1.0, false},
    };
    for (const Case& c : cases) {
        Axes axes({true, false, true, false});
        axes.x.regular[1] = c.offset;
        axes.x.regular[2] = c.step;
        // The y axis stays valid in each case, so a count of zero means that a refused x step
        // suppresses the rows too.
        axes.y.regular[1] = 100.0;
        axes.y.regular[2] = -50.0;
        const standin::Image image = DrawnGraticule(axes);
        EXPECT_EQ(Count(image, {0, 0, image.width, image.height}, Grid) > 0, c.drawn)
            << c.offset << " by " << c.step;
    }
}

TEST(Graticule, DotsAtTheCrossingsInAnyOtherStyle)
{
    Axes axes;
    GraphDisplayInfo dots;
    dots.GridStyle = 1;
    const standin::Image image = DrawnGraticule(axes, dots);
    // Columns 20 and 70 cross rows 10 and 60, one pixel each; the ticks on the right and bottom
    // edges add none.
    EXPECT_EQ(Count(image, {0, 0, image.width, image.height}, Grid), 4);
    EXPECT_EQ(image.color(70, 60), Grid);
}

TEST(Graticule, DrawsNothingForAClipBesideItOrAStripTooNarrow)
{
    Axes axes;
    // A RECT leaves out its right edge, so this clip ends at column 19 and shares no pixel with
    // the plot. One pixel wider, it takes in column 20, where the first vertical line lies.
    const RECT touching{0, 0, GraticulePlot.left, 130};
    standin::Image image = DrawnGraticule(axes, {}, &touching);
    EXPECT_EQ(Count(image, {0, 0, image.width, image.height}, Grid), 0);
    const RECT overlapping{0, 0, GraticulePlot.left + 1, 130};
    image = DrawnGraticule(axes, {}, &overlapping);
    EXPECT_GT(Count(image, {0, 0, image.width, image.height}, Grid), 0);

    // A strip one pixel wide on x alone stops the whole grid, rows included.
    axes.x.rect.right = axes.x.rect.left + 1;
    image = DrawnGraticule(axes);
    EXPECT_EQ(Count(image, {0, 0, image.width, image.height}, Grid), 0);
    GraphDisplayInfo hidden;
    hidden.Colour = RGB(1, 2, 3);
    EXPECT_EQ(GraphGraticule(hidden, nullptr, nullptr).GetDisplayInfo().Colour, RGB(1, 2, 3));
}

}  // namespace
