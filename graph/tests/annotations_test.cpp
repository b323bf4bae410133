/*
 * Checks annotations by drawing them on a surface and reading back single pixels and counts of
 * black ones. Marked ties an annotation to a target that finds one fixed point, with transforms
 * that put data point (10, 30) at pixel (40, 50). It sets the target before the position, because
 * a position set without a target is not kept as a found one. Each call of Drawn starts with a new
 * surface, so the images of two calls can be compared.
 */
#include "graph/annotations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graph/tests/graph_test_support.h"

namespace {

using graph_tests::Count;
using graph_tests::Surface;
using MGraph1::BasicAnnotation;
using MGraph1::GraphHint;
using MGraph1::Transform;

// Lies inside Whole with a margin on every side, so that counting over Whole also catches marks
// made outside the plot.
constexpr RECT AnnotationPlot{20, 10, 120, 110};
constexpr RECT Whole{0, 0, 140, 130};

// Finds one given point, wherever it is asked.
class FixedTarget : public MGraph1::PlotDataBase {
public:
    FixedTarget(double x, double y) : m_x(x), m_y(y) {}
    bool HitTest(LONG, GraphHint* hint) override
    {
        hint->FoundX = m_x;
        hint->FoundY = m_y;
        hint->Text = L"found";
        hint->Valid = true;
        return true;
    }

private:
    double m_x;
    double m_y;
};

// x: 2 pixels per unit from the left; y: 2 pixels per unit, 50 at the top.
struct Marked {
    Marked(double x, double y) : target(x, y)
    {
        annotation.SetXTransform(&xTransform, false);
        annotation.SetYTransform(&yTransform, false);
        annotation.SetTarget(&target, 0, false);
        // The position asked for does not matter, since the target answers with its own point.
        annotation.SetPosition(0.0, 0.0);
    }
    standin::Image Drawn(int times = 1)
    {
        Surface surface(Whole.right, Whole.bottom);
        // Repeated draws share one surface, which is what lets the invert test see whether a
        // second draw undoes the first.
        for (int i = 0; i < times; ++i) annotation.Draw(surface, surface, AnnotationPlot, AnnotationPlot);
        return surface.Image();
    }

    // The annotation works through pointers to the transforms and the target, so these are
    // declared before it and destroyed after it.
    Transform xTransform{2.0, 0.0};
    Transform yTransform{-2.0, -50.0};
    FixedTarget target;
    BasicAnnotation annotation;
};

TEST(BasicAnnotation, ACrossAtThePixelOfTheFoundPoint)
{
    // (10, 30): x = 20 + 10 × 2 = 40, y = 10 + (30 - 50) × -2 = 50.
    Marked marked(10.0, 30.0);
    std::wstring hint;
    ASSERT_TRUE(marked.annotation.GetHint(hint));
    EXPECT_EQ(hint, L"found");
    const standin::Image image = marked.Drawn();
    // The ends of the four arms, 3 pixels from the centre at the default half size. The pixels one
    // further out must be white, and the total is 4 × 3 + 1 = 13.
    for (const POINT p : {POINT{40, 47}, POINT{40, 53}, POINT{37, 50}, POINT{43, 50}})
        EXPECT_EQ(image.color(p.x, p.y), Black) << p.x << "," << p.y;
    EXPECT_EQ(image.color(40, 54), White);
    EXPECT_EQ(image.color(44, 50), White);
    EXPECT_EQ(Count(image, Whole, Black), 13);
}

// The cross's arms are the half size s long each way: a vertical and a horizontal stroke of
// 2s + 1 pixels (each line stops short of its end point) sharing one, 4s + 1 in all. Any shape
// but the cross draws nothing.
TEST(BasicAnnotation, TheHalfSizeSetsTheArmsAndOnlyTheCrossIsDrawn)
{
    for (const int s : {3, 5, 10}) {
        SCOPED_TRACE(s);
        Marked marked(10.0, 30.0);
        marked.annotation.SetHalfSize(s);
        const standin::Image image = marked.Drawn();
        EXPECT_EQ(image.color(40, 50 - s), Black);
        EXPECT_EQ(image.color(40, 50 + s + 1), White);
        EXPECT_EQ(image.color(40, 50 - s - 1), White);
        EXPECT_EQ(image.color(40 - s, 50), Black);
        EXPECT_EQ(image.color(40 - s - 1, 50), White);
        EXPECT_EQ(Count(image, Whole, Black), 4 * s + 1);
    }
    Marked square(10.0, 30.0);
    square.annotation.SetShape(2);
    EXPECT_EQ(Count(square.Drawn(), Whole, Black), 0);
}

TEST(BasicAnnotation, AFarPointGivesTheChevronOfItsSideAtTheEdge)
{
    // Far below: the point's pixel is beyond any integer; the chevron sits on the bottom edge,
    // its tip at (40, bottom - 2).
    Marked below(10.0, -1e12);
    standin::Image image = below.Drawn();
    EXPECT_EQ(image.color(40, AnnotationPlot.bottom - 2), Black);
    // Three pixels to the left of the tip the arm is three pixels higher, (37, 105) against (40,
    // 108), so the chevron points down.
    EXPECT_EQ(image.color(37, AnnotationPlot.bottom - 5), Black);
    EXPECT_EQ(Count(image, {0, 0, 140, 60}, Black), 0) << "nothing at the top";

    Marked above(10.0, 1e12);
    image = above.Drawn();
    EXPECT_EQ(image.color(40, AnnotationPlot.top), Black);
    // Here the arm is lower than the tip, (37, 13) against (40, 10), so the chevron points up.
    EXPECT_EQ(image.color(37, AnnotationPlot.top + 3), Black);
    EXPECT_EQ(Count(image, {0, 60, 140, 130}, Black), 0) << "nothing at the bottom";

    // Just below the plot, as drawn before: the downward chevron too.
    Marked near(10.0, -0.5);
    // The point maps to y = 10 + (-0.5 - 50) × -2 = 111, just past the bottom edge at 110.
    EXPECT_EQ(near.Drawn().color(40, AnnotationPlot.bottom - 2), Black);
}

TEST(BasicAnnotation, NothingForAPointBesideThePlotOrNotFinite)
{
    struct Case {
        double x;
        double y;
    };
    // x = -0.5 is pixel 19, x = 50 pixel 120 (the right edge).
    const Case cases[] = {{-0.5, 30.0},
                          {50.0, 30.0},
                          {1e300, 30.0},
                          {10.0, std::numeric_limits<double>::infinity()},
                          {-std::numeric_limits<double>::infinity(), 30.0}};
    // A point off to the left or right gets no chevron, unlike one above or below, so no black
    // pixel may appear anywhere.
    for (const Case& c : cases) {
        Marked marked(c.x, c.y);
        EXPECT_EQ(Count(marked.Drawn(), Whole, Black), 0) << c.x << "," << c.y;
    }
    Marked edge(49.5, 30.0);
    EXPECT_GT(Count(edge.Drawn(), Whole, Black), 0) << "pixel 119 is inside";
}

TEST(BasicAnnotation, NoPositionWithoutATargetOrForAFoundNaN)
{
    BasicAnnotation alone;
    // SetPosition answers true even without a target, so HasPosition is the call that tells
    // whether a point was found.
    EXPECT_TRUE(alone.SetPosition(1.0, 2.0));
    EXPECT_FALSE(alone.HasPosition());
    std::wstring hint;
    EXPECT_FALSE(alone.GetHint(hint));

    Marked nan(10.0, std::nan(""));
    EXPECT_FALSE(nan.annotation.HasPosition());
    EXPECT_EQ(Count(nan.Drawn(), Whole, Black), 0);
}

TEST(BasicAnnotation, InInvertModeTwoDrawsLeaveOneCross)
{
    Marked once(10.0, 30.0);
    once.annotation.SetRasterMode(BasicAnnotation::Invert);
    EXPECT_TRUE(once.annotation.IsInvertMode());
    const standin::Image one = once.Drawn();
    EXPECT_EQ(one.color(40, 47), Black);
    // Both strokes pass through this pixel, so it turns black and then white again.
    EXPECT_EQ(one.color(40, 50), White) << "the crossing is inverted twice";

    Marked twice(10.0, 30.0);
    twice.annotation.SetRasterMode(BasicAnnotation::Invert);
    // The second draw must leave the cross standing; inverting the same pixels again would wipe it
    // out.
    EXPECT_EQ(twice.Drawn(2).pixels, one.pixels);
    // Drawn is about to use a new surface that holds no cross yet, so the draw state is reset
    // first.
    twice.annotation.ResetDrawState();
    EXPECT_EQ(Count(twice.Drawn(2), Whole, Black), Count(one, Whole, Black));
}

TEST(BasicAnnotation, TheValueUnderTheMouseInvertsTheTransformAndIsZeroForAZeroScale)
{
    BasicAnnotation annotation;
    Transform x{2.0, 0.0}, y{-2.0, -50.0};
    annotation.SetXTransform(&x, false);
    annotation.SetYTransform(&y, false);
    // Without a target nothing is shown, but the value under the mouse is kept.
    EXPECT_FALSE(annotation.OnMouseMove(40, 50, AnnotationPlot, Whole));
    // The plot's corner comes off first: x = (40 - 20) / 2 = 10 and y = (50 - 10) / -2 + 50 = 30.
    EXPECT_DOUBLE_EQ(annotation.PositionX(), 10.0);
    EXPECT_DOUBLE_EQ(annotation.PositionY(), 30.0);
    // Changed in place without setting the transform again, because the annotation reads it
    // through the pointer.
    x.scale = 0.0;
    annotation.OnMouseMove(40, 50, AnnotationPlot, Whole);
    EXPECT_EQ(annotation.PositionX(), 0.0);

    BasicAnnotation untransformed;
    // With neither transforms nor a target the call must still answer, and answer false.
    EXPECT_FALSE(untransformed.OnMouseMove(40, 50, AnnotationPlot, Whole));
}

TEST(ClickAnnotation, PassesAClickOnWithItsKeyAndShowsNothing)
{
    struct Keyed : MGraph1::ClickAnnotation {
        using ClickAnnotation::ClickAnnotation;
        // Records the key that OnClick passes on, which should be the 42 given to the constructor.
        bool HandleClick(LONG key, const RECT&, UINT, POINT, POINT) override
        {
            clickedKey = key;
            return true;
        }
        LONG clickedKey = 0;
    };
    Keyed annotation(42);
    EXPECT_TRUE(annotation.OnClick(AnnotationPlot, 0, {1, 1}, {1, 1}));
    EXPECT_EQ(annotation.clickedKey, 42);
    std::wstring hint;
    EXPECT_FALSE(annotation.GetHint(hint));
    EXPECT_FALSE(annotation.OnMouseMove(1, 1, AnnotationPlot, Whole));
    Surface surface(10, 10);
    annotation.Draw(surface, surface, AnnotationPlot, AnnotationPlot);
    EXPECT_EQ(Count(surface.Image(), {0, 0, 10, 10}, Black), 0);
}

}  // namespace
