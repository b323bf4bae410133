// Scrolling: the last full page, the scroll bars' requests, the first-column notification and
// whether a move scrolls pixels or repaints.

#include <gtest/gtest.h>

#include "platform/win32/messages.h"
#include "tableview/grid_pane.h"
#include "tableview/grid_scroll_bars.h"
#include "tableview/tests/grid_harness.h"

namespace {

using grid_tests::GridHarness;
using grid_tests::GridSetup;
using Events = std::vector<std::string>;

// Six columns of 100 in a pane about 250 wide: three pages of columns.
GridSetup Wide()
{
    return {.rows = 100, .widths = {100, 100, 100, 100, 100, 100}, .width = 300, .height = 200};
}

TEST(GridScrolling, ARowPastTheEndShowsTheLastFullPageUnlessScrollingIsFree)
{
    GridHarness h(Wide());
    const int visible = h.pane().VisibleRows();
    h.grid().ScrollToRow(1000, 1);
    EXPECT_EQ(h.pane().TopRow(), 100 - visible);
    EXPECT_EQ(h.pane().VerticalOffset(), (100 - visible) * 16);
    h.grid().ScrollToRow(98, 1);  // 3 rows left: still the last full page
    EXPECT_EQ(h.pane().TopRow(), 100 - visible);

    h.grid().SetFreeScrolling(true);
    h.grid().ScrollToRow(98, 1);
    EXPECT_EQ(h.pane().TopRow(), 97);
}

TEST(GridScrolling, TheVerticalBarsRequests)
{
    const struct {
        void (TVF_Grid::GridVScrollBar::*request)();
        int top;  // from a top row of 10
    } cases[] = {
        {&TVF_Grid::GridVScrollBar::SBLineUp, 9},   {&TVF_Grid::GridVScrollBar::SBLineDown, 11},
        {&TVF_Grid::GridVScrollBar::SBPageUp, 9},   {&TVF_Grid::GridVScrollBar::SBPageDown, 12},
        {&TVF_Grid::GridVScrollBar::SBTop, 0},
    };
    for (const auto& c : cases) {
        GridHarness h(Wide());
        h.grid().ScrollToRow(11, 1);
        ASSERT_EQ(h.pane().TopRow(), 10);
        (h.grid().VerticalBar().*c.request)();
        EXPECT_EQ(h.pane().TopRow(), c.top);
    }
    GridHarness h(Wide());
    h.grid().VerticalBar().SBBottom();
    EXPECT_EQ(h.pane().TopRow(), 100 - h.pane().VisibleRows());
}

TEST(GridScrolling, TheVerticalThumbMovesTheRows)
{
    GridHarness h(Wide());
    const HWND bar = h.grid().VerticalBar().GetHandle();
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 40, 0};
    SetScrollInfo(bar, SB_CTL, &info, TRUE);
    h.grid().VerticalBar().SBThumbPosition(0);
    EXPECT_EQ(h.pane().TopRow(), 40);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 40);
}

TEST(GridScrolling, ANegativeRowBaseStopsEveryVerticalRequest)
{
    GridHarness h(Wide());
    h.grid().ScrollToRow(11, 1);
    h.grid().SetRowBase(-1);
    auto& bar = h.grid().VerticalBar();
    for (auto request : {&TVF_Grid::GridVScrollBar::SBLineUp, &TVF_Grid::GridVScrollBar::SBLineDown,
                         &TVF_Grid::GridVScrollBar::SBPageDown, &TVF_Grid::GridVScrollBar::SBTop,
                         &TVF_Grid::GridVScrollBar::SBBottom})
        (bar.*request)();
    EXPECT_EQ(h.pane().TopRow(), 10);
}

TEST(GridScrolling, TheHorizontalBarsRequestsMoveOneColumn)
{
    GridHarness h(Wide());
    auto& bar = h.grid().HorizontalBar();
    ASSERT_TRUE(h.grid().HorizontalBarShown());
    const int last = h.pane().FirstColumnOfLastPage();
    ASSERT_GT(last, 1);
    bar.SBPageDown();
    EXPECT_EQ(h.pane().FirstVisibleColumn(), 1);
    bar.SBLineDown();
    EXPECT_EQ(h.pane().FirstVisibleColumn(), 2);
    bar.SBPageUp();
    EXPECT_EQ(h.pane().FirstVisibleColumn(), 1);
    bar.SBLineUp();
    bar.SBLineUp();  // at the first column: no change
    EXPECT_EQ(h.pane().FirstVisibleColumn(), 0);
    bar.SBBottom();
    EXPECT_EQ(h.pane().FirstVisibleColumn(), last);
    // At the end of the range a line down does nothing; a page down still tries.
    h.events.events.clear();
    bar.SBLineDown();
    EXPECT_EQ(h.pane().FirstVisibleColumn(), last);
    EXPECT_TRUE(h.events.events.empty());
    bar.SBTop();
    EXPECT_EQ(h.pane().FirstVisibleColumn(), 0);
}

TEST(GridScrolling, TheFirstColumnIsReportedOnlyOnAChangeAndWithANonEmptySpan)
{
    GridHarness h(Wide());
    h.grid().ScrollToColumn(2, 1);
    EXPECT_EQ(h.events.events, (Events{"8014000b:2"}));
    h.grid().ScrollToColumn(2, 1);
    EXPECT_EQ(h.events.events.size(), 1u);

    h.grid().SetNotificationSpan(0, 0);
    h.grid().ScrollToColumn(3, 1);
    EXPECT_EQ(h.pane().FirstVisibleColumn(), 2);
    EXPECT_EQ(h.events.events.size(), 1u);
}

TEST(GridScrolling, SmallMovesScrollThePixelsAndLargeOnesRepaint)
{
    GridHarness h(Wide());
    grid_tests::RecordingRenderer renderer(h.grid());
    h.pane().SetRenderer(&renderer);
    standin::pump_messages();
    const int visible = h.pane().VisibleRows();

    // One row down: only the band that came into view at the bottom is painted.
    renderer.columnsBegun.clear();
    h.grid().ScrollRowsBy(1);
    ASSERT_FALSE(renderer.columnsBegun.empty());
    for (const auto& [column, row] : renderer.columnsBegun) EXPECT_GE(row, 1 + visible);

    // Further than a page: everything from the new top row.
    renderer.columnsBegun.clear();
    h.grid().ScrollRowsBy(visible + 5);
    ASSERT_FALSE(renderer.columnsBegun.empty());
    for (const auto& [column, row] : renderer.columnsBegun) EXPECT_EQ(row, 1 + visible + 6);
}

}  // namespace
