// The drawing walk over the records under the columns to be drawn, and the layout of the
// lanes and the time scale.

#include <gtest/gtest.h>

#include "platform/win32/system_metrics.h"
#include "platform/win32/tests/gdi_test_support.h"
#include "settings/vazordraw/tests/data_pane_test_support.h"

namespace {

using namespace VazorDraw;
using test_support::Canvas;
using vazordraw_test::CountingDrawer;
using vazordraw_test::PaneOverRecording;
using vazordraw_test::Recording;

// Paints data panes onto a test canvas, then asks single pixels and a drawer's count of drawn
// records what the redraw touched; the layout tests check the rectangles given to lanes and time
// scale. The fixture puts a pane over a recording, and a pane 402 wide has its data area from
// pixel 1 up to 401, so pixel p shows position p - 401 + right edge. The drawing tests therefore
// settle the right edge before they call Paint. The layout tests need no canvas: they change lane
// count, client size or lane rectangles and read DrawRect.
TEST(DataPaneDrawing, ARedrawWalksOnlyTheRecordsUnderItsColumns)
{
    // 1000 records of 50 ticks at one tick a column: record r takes columns [50 r, 50 r + 50).
    PaneOverRecording fixture(Recording(std::vector<std::int64_t>(1000, 50)), 1, 402, 120);
    DataPane& pane = *fixture.pane;
    // The fixture starts at 10 ticks a column, where a record of 50 ticks would take only 5
    // columns.
    pane.SetCompressionOnly({1, 1});
    pane.ShowPoint(29999, 0, 3);
    ASSERT_EQ(pane.GetRightEdge(), 30000);
    const ComPtr<CountingDrawer> drawer(new CountingDrawer);
    pane.AttachDrawer(0, drawer.Get(), 0);
    Canvas canvas(402, 120);

    // Pixels [101, 201) show positions 101 - 401 + 30000 = 29700 to 29799: records 594, 595.
    pane.Paint(canvas.dc(), {101, 0, 201, 120}, false);

    // Record 594 takes positions 29700 to 29749 and record 595 takes 29750 to 29799, so the redraw
    // meets a record boundary on both sides. A walk one column too wide would add 593 or 596 to
    // the map.
    const std::map<LONG, int> expected{{594, 1}, {595, 1}};
    EXPECT_EQ(drawer->recordsDrawn, expected);
    const RECT lane = pane.Lane(0)->DrawRect();
    EXPECT_EQ(canvas.at(150, lane.top + 5), drawer->colour);
    EXPECT_EQ(canvas.at(100, lane.top + 5), RGB(255, 255, 255)) << "outside the redraw";
}

// An empty recording gives the drawer nothing to draw, yet the pane still has to fill lane and
// time scale, or old pixels would stay on the screen.
TEST(DataPaneDrawing, WithoutDataOnlyTheBackgroundsAreFilled)
{
    PaneOverRecording fixture(Recording({}), 1, 402, 120);
    DataPane& pane = *fixture.pane;
    const COLORREF background = RGB(10, 20, 30);
    pane.SetBackgroundColour(background);
    const ComPtr<CountingDrawer> drawer(new CountingDrawer);
    pane.AttachDrawer(0, drawer.Get(), 0);
    // With no data the clamp puts the right edge at the data width, 400, so Paint starts from a
    // defined view.
    pane.ClampRightEdge();
    Canvas canvas(402, 120);

    pane.Paint(canvas.dc(), {0, 0, 402, 120}, false);

    EXPECT_TRUE(drawer->recordsDrawn.empty());
    const RECT lane = pane.Lane(0)->DrawRect();
    const RECT scale = pane.Scale().DrawRect();
    EXPECT_EQ(canvas.at(200, (lane.top + lane.bottom) / 2), background);
    EXPECT_EQ(canvas.at(200, (scale.top + scale.bottom) / 2), background);
}

TEST(DataPaneDrawing, ColumnsBeforeTheDataShowNone)
{
    // 300 columns of data right-aligned in a data width of 400.
    PaneOverRecording fixture(Recording({3000}), 1, 402, 120);
    DataPane& pane = *fixture.pane;
    // The right edge goes to the end of the data even when that is less than the data width, which
    // leaves positions below 0 in view.
    pane.ShowLatestNow();
    ASSERT_EQ(pane.GetRightEdge(), 300);
    const ComPtr<CountingDrawer> drawer(new CountingDrawer);
    pane.AttachDrawer(0, drawer.Get(), 0);
    pane.SetBackgroundColour(RGB(250, 250, 200));
    Canvas canvas(402, 120);

    pane.Paint(canvas.dc(), {0, 0, 402, 120}, false);

    const RECT lane = pane.Lane(0)->DrawRect();
    // Position 0 lies at pixel 0 - 300 + 401 = 101.
    EXPECT_EQ(canvas.at(100, lane.top + 5), RGB(250, 250, 200));
    // Pixel 100 is position -1 and keeps the background, pixel 101 is the first column of record
    // 0; the pair catches a shift by one column in either direction.
    EXPECT_EQ(canvas.at(101, lane.top + 5), drawer->colour);
}

TEST(DataPaneLayout, LanesShareTheHeightAboveTheTimeScaleAndNeverGoNegative)
{
    // The layout is checked from the bottom up: the height of a horizontal scroll bar is kept
    // free, the time scale stands on it, and the lanes end at or above the scale's top. With a
    // strip of 17 pixels, a height of 300 puts the scale's bottom at 283, while a height of 5
    // would give -12 and is held at 0.
    const int strip = GetSystemMetrics(SM_CYHSCROLL);
    for (const int lanes : {0, 1, 3}) {
        for (const LONG height : {300, 40, 5}) {
            SCOPED_TRACE(::testing::Message() << lanes << " lanes in " << height << " pixels");
            PaneOverRecording fixture(Recording({3000}), lanes, 402, height);
            DataPane& pane = *fixture.pane;
            const RECT scale = pane.Scale().DrawRect();
            const int scaleHeight = pane.Scale().PreferredHeight();
            EXPECT_EQ(scale.bottom, std::max<LONG>(height - strip, 0));
            EXPECT_EQ(scale.bottom - scale.top, std::min(scaleHeight, scale.bottom));
            EXPECT_EQ(pane.ChannelPaneCount(), lanes == 0 ? 1 : lanes) << "a lane at attach";
            for (int lane = 0; lane < pane.ChannelPaneCount(); ++lane) {
                const RECT rect = pane.Lane(lane)->DrawRect();
                EXPECT_GE(rect.bottom, rect.top) << "lane " << lane;
                EXPECT_LE(rect.bottom, scale.top) << "lane " << lane;
                EXPECT_EQ(rect.left, 1);
                EXPECT_EQ(rect.right, 401);
            }
        }
    }
}

TEST(DataPaneLayout, WithoutLanesOnlyTheTimeScaleIsPlaced)
{
    PaneOverRecording fixture(Recording({3000}), 1, 402, 300);
    DataPane& pane = *fixture.pane;
    // A fixture asked for no lanes gets one at attach, so a pane without lanes has to be made by
    // setting the count to 0 afterwards; the new client size then must not bring a lane back.
    pane.SetChannelPaneCount(0);
    pane.SetClientSize(300, 200);
    EXPECT_EQ(pane.ChannelPaneCount(), 0);
    const RECT scale = pane.Scale().DrawRect();
    EXPECT_EQ(scale.right, 299);
    EXPECT_EQ(scale.bottom, 200 - GetSystemMetrics(SM_CYHSCROLL));
}

TEST(DataPaneLayout, LaneRectanglesForFewerLanesLeaveTheOthersAlone)
{
    PaneOverRecording fixture(Recording({3000}), 3, 402, 300);
    DataPane& pane = *fixture.pane;
    const RECT second = pane.Lane(1)->DrawRect();
    const RECT third = pane.Lane(2)->DrawRect();
    // The lists hold tops and heights, not bottoms: 5 + 40 gives the bottom 45. Lanes past the end
    // of the lists keep their rectangles.
    pane.SetLaneRects({5}, {40});
    EXPECT_EQ(pane.Lane(0)->DrawRect().top, 5);
    EXPECT_EQ(pane.Lane(0)->DrawRect().bottom, 45);
    EXPECT_EQ(pane.Lane(1)->DrawRect().top, second.top);
    EXPECT_EQ(pane.Lane(1)->DrawRect().bottom, second.bottom);
    EXPECT_EQ(pane.Lane(2)->DrawRect().bottom, third.bottom);
}

}  // namespace
