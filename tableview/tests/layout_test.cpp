// The grid's layout worked out by hand from its rules: the title band is the title font's
// height + 3, the body is what the row numbers and the title band leave, and the bars, the
// strip and the panes take their places from the client's edges.

#include <gtest/gtest.h>

#include "foundation/gui_font.h"
#include "platform/win32/messages.h"
#include "platform/win32/painting.h"
#include "platform/win32/standin_image.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/system_metrics.h"
#include "tableview/grid_pane.h"
#include "tableview/grid_scroll_bars.h"
#include "tableview/grid_title_bar.h"
#include "tableview/row_numbers_pane.h"
#include "tableview/snap_gadget_window.h"
#include "tableview/tests/grid_harness.h"

namespace {

using grid_tests::GridHarness;
using grid_tests::GridSetup;

struct Box {
    int x, y, w, h;
    bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "{" << b.x << "," << b.y << "," << b.w << "," << b.h << "}";
}

// Where a child lies in the grid (the grid is at the screen's origin).
Box Placed(const OWL::TWindow& window)
{
    const RECT r = window.GetWindowRect();
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

const int TitleBand = VSK::GuiFont(nullptr, 10, false).Metrics().tmHeight + 3;
const int Vs = GetSystemMetrics(SM_CXVSCROLL);
const int Hs = GetSystemMetrics(SM_CYHSCROLL);

TEST(GridLayout, TheVerticalBarAloneTakesTheRightEdge)
{
    GridHarness h({.rows = 20, .widths = {60, 60, 60}, .width = 300, .height = 200});
    auto& grid = h.grid();
    const int bodyHeight = 200 - TitleBand - 1;
    ASSERT_TRUE(grid.VerticalBarShown());  // 20 × 16 rows overflow the body
    ASSERT_FALSE(grid.HorizontalBarShown());  // 3 × 61 pixels fit 259 − Vs
    EXPECT_EQ(Placed(grid.VerticalBar()), (Box{300 - Vs, TitleBand + 1, Vs, bodyHeight + 2}));
    EXPECT_EQ(Placed(grid.Pane()), (Box{41, TitleBand + 1, 259 - Vs, bodyHeight}));
    EXPECT_EQ(Placed(grid.RowNumbersWindow()), (Box{1, TitleBand + 1, 40, bodyHeight}));
    EXPECT_EQ(Placed(grid.TitleBar()), (Box{41, 1, 259 - Vs, TitleBand}));
}

TEST(GridLayout, BothBarsAndTheStrip)
{
    GridHarness h({.rows = 20, .widths = {200, 200}, .width = 300, .height = 200, .strip = true});
    auto& grid = h.grid();
    const int bodyHeight = 200 - TitleBand - 1;
    ASSERT_TRUE(grid.VerticalBarShown());
    ASSERT_TRUE(grid.HorizontalBarShown());  // 402 pixels of columns
    ASSERT_NE(grid.ButtonStrip(), nullptr);
    SIZE strip{};
    grid.ButtonStrip()->GetDesiredSize(strip);
    ASSERT_GT(strip.cy, 0);
    EXPECT_EQ(Placed(grid.VerticalBar()),
              (Box{300 - Vs, TitleBand + 1, Vs, bodyHeight - Hs - strip.cy + 2}));
    EXPECT_EQ(Placed(*grid.ButtonStrip()),
              (Box{300 - Vs - 1, (bodyHeight - Hs) + (TitleBand - strip.cy) + 2, Vs, strip.cy}));
    EXPECT_EQ(Placed(grid.HorizontalBar()), (Box{41, 200 - Hs, 259 - Vs, Hs}));
    EXPECT_EQ(Placed(grid.Pane()), (Box{41, TitleBand + 1, 259 - Vs, bodyHeight - Hs}));
    EXPECT_EQ(Placed(grid.RowNumbersWindow()), (Box{1, TitleBand + 1, 40, bodyHeight - Hs}));
}

TEST(GridLayout, WithoutBarsThePanesReachTheRightEdge)
{
    GridHarness h({.rows = 3, .widths = {60}, .width = 300, .height = 200});
    auto& grid = h.grid();
    EXPECT_FALSE(grid.VerticalBarShown());
    EXPECT_FALSE(grid.HorizontalBarShown());
    EXPECT_FALSE(grid.VerticalBar().IsWindowVisible());
    EXPECT_EQ(Placed(grid.Pane()), (Box{41, TitleBand + 1, 259, 200 - TitleBand - 1}));
    EXPECT_EQ(Placed(grid.TitleBar()), (Box{41, 1, 259, TitleBand}));
}

TEST(GridLayout, AGridNarrowerThanItsRowNumbersGivesThemNoNegativeWidth)
{
    GridHarness h({.rows = 20, .widths = {60}, .width = 10, .height = 200});
    ASSERT_TRUE(h.grid().VerticalBarShown());
    EXPECT_EQ(Placed(h.grid().RowNumbersWindow()).w, 0);
}

TEST(GridLayout, ASuppressedVerticalBarShowsOnlyAwayFromTheFirstRow)
{
    GridHarness h({.rows = 100, .width = 300, .height = 200, .suppressVerticalBar = true});
    auto& grid = h.grid();
    EXPECT_FALSE(grid.VerticalBarShown());
    grid.ScrollToRow(11, 1);
    EXPECT_TRUE(grid.VerticalBarShown());
    EXPECT_TRUE(grid.VerticalBar().IsWindowVisible());
    grid.ScrollToRow(1, 1);
    EXPECT_FALSE(grid.VerticalBarShown());
    EXPECT_FALSE(grid.VerticalBar().IsWindowVisible());
}

TEST(GridLayout, TheCornerBoxesAreRaisedButtonFaces)
{
    GridHarness h({.rows = 20, .widths = {200, 200}, .width = 300, .height = 200});
    RedrawWindow(h.grid().GetHandle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    standin::pump_messages();
    const standin::Image image = standin::window_image(h.grid().GetHandle());
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // Top left: 1, 1 to 41, TitleBand + 1, framed on that rectangle less a pixel.
    EXPECT_EQ(image.color(20, TitleBand / 2), face);
    EXPECT_EQ(image.color(20, 1), light);
    EXPECT_EQ(image.color(1, TitleBand / 2), light);
    EXPECT_EQ(image.color(20, TitleBand), shadow);
    EXPECT_EQ(image.color(40, TitleBand / 2), shadow);
    // Beside the title band and under the vertical bar, and left of the horizontal bar.
    EXPECT_EQ(image.color(300 - Vs / 2, TitleBand / 2), face);
    EXPECT_EQ(image.color(300 - Vs / 2, 200 - Hs / 2), face);
    EXPECT_EQ(image.color(20, 200 - Hs / 2), face);
    // The border lines along the top and the left edge.
    EXPECT_EQ(image.color(150, 0), shadow);
    EXPECT_EQ(image.color(0, 100), shadow);
}

}  // namespace
