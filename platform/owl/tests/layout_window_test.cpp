/*
 * Checks that a layout window places its children by constraints tied to the parent's edges or to
 * a sibling's. Each child gets a set of metrics, Layout resolves them together, and a change of
 * the window's size resolves them again. The results are read from the real windows in the
 * parent's client coordinates.
 */
#include "platform/owl/layout_window.h"

#include <gtest/gtest.h>

#include "platform/win32/gdi_text.h"

namespace {

RECT Placed(const OWL::TWindow& child, const OWL::TWindow& parent)
{
    RECT rect = child.GetWindowRect();
    // A RECT lies in memory as two points, the top left and the bottom right corner, hence the
    // count of 2.
    MapWindowPoints(nullptr, parent.GetHandle(), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

TEST(OwlLayoutWindow, ChildrenFollowTheirConstraintsAtEverySize)
{
    OWL::TLayoutWindow strip(nullptr, L"strip");
    // A popup without a border has a client area of the full window size, so the parent's right
    // edge is at exactly 300.
    strip.Attr.Style = WS_POPUP | WS_VISIBLE;
    strip.Attr.W = 300;
    strip.Attr.H = 40;
    // The children are constructed before the strip is created and get their windows along with
    // it; none is created by hand.
    OWL::TWindow first(&strip, L"first");
    OWL::TWindow second(&strip, L"second");
    OWL::TWindow third(&strip, L"third");
    ASSERT_TRUE(strip.Create());

    // Built leftwards from the right edge: first against it, second 22 pixels left of first,
    // third against second and centred on the strip's middle.
    OWL::TLayoutMetrics right;
    right.SetMeasurementUnits(OWL::lmPixels);
    // X fixes the right edge here, so the left one follows from the width: 300 - 34 = 266.
    right.X.SameAs(OWL::lmParent, OWL::lmRight);
    right.Y.Absolute(OWL::lmTop, 1);
    right.Width.Absolute(OWL::lmWidth, 34);
    right.Height.Absolute(OWL::lmHeight, 24);
    OWL::TLayoutMetrics left_of;
    left_of.SetMeasurementUnits(OWL::lmPixels);
    // The gap of 22 lies between second's right edge and first's left: 266 - 22 = 244, and with a
    // width of 60 the left edge is at 184.
    left_of.X.LeftOf(&first, 22);
    left_of.Y.SameAs(&first, OWL::lmTop);
    left_of.Width.Absolute(OWL::lmWidth, 60);
    left_of.Height.SameAs(&first, OWL::lmHeight);
    OWL::TLayoutMetrics centred;
    centred.SetMeasurementUnits(OWL::lmPixels);
    centred.X.LeftOf(&second);
    // The strip is 40 high, so its middle is 20, and a height of 10 gives 15 to 25.
    centred.Y.SameAs(OWL::lmParent, OWL::lmCenter);
    centred.Width.PercentOf(OWL::lmParent, OWL::lmWidth, 10);
    centred.Height.Absolute(OWL::lmHeight, 10);
    // Set in an order that makes the window resolve them over several passes.
    strip.SetChildLayoutMetrics(third, centred);
    strip.SetChildLayoutMetrics(second, left_of);
    strip.SetChildLayoutMetrics(first, right);
    strip.Layout();

    EXPECT_EQ(Placed(first, strip).right, 300);
    EXPECT_EQ(Placed(first, strip).left, 266);
    EXPECT_EQ(Placed(first, strip).top, 1);
    EXPECT_EQ(Placed(second, strip).right, 266 - 22);
    EXPECT_EQ(Placed(second, strip).left, 266 - 22 - 60);
    EXPECT_EQ(Placed(second, strip).bottom, 25);
    EXPECT_EQ(Placed(third, strip).right, Placed(second, strip).left);
    EXPECT_EQ(Placed(third, strip).left, Placed(second, strip).left - 30) << "10% of 300";
    EXPECT_EQ(Placed(third, strip).top, 20 - 5) << "centred on the strip's middle";

    // No call of Layout follows: the new size alone has to bring it about. A tenth of 400 makes
    // third 40 wide.
    strip.MoveWindow(0, 0, 400, 40);
    EXPECT_EQ(Placed(first, strip).right, 400) << "laid out again at the new size";
    EXPECT_EQ(Placed(third, strip).right - Placed(third, strip).left, 40);

    TEXTMETRICW metrics{};
    const HDC dc = GetDC(strip.GetHandle());
    // The expected height is counted in this font, so it has to be selected before the metrics are
    // read.
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    GetTextMetricsW(dc, &metrics);
    ReleaseDC(strip.GetHandle(), dc);
    // Only the height differs from first's earlier metrics. 16 units of an eighth each are twice
    // the font's height, for instance 26 pixels for a font 13 high.
    OWL::TLayoutMetrics units = right;
    units.Height.Units = OWL::lmLayoutUnits;
    units.Height.Value = 16;
    strip.SetChildLayoutMetrics(first, units);
    strip.Layout();
    EXPECT_EQ(Placed(first, strip).bottom - Placed(first, strip).top, 2 * metrics.tmHeight)
        << "a layout unit is an eighth of the font's height";
}

}  // namespace
