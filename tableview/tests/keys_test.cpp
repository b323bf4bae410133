// The grid's keys, offered as the owner's message loop offers them: the rules in their order,
// with no rows, no columns, Shift, whole-row mode, the clear questions and the page targets.

#include <gtest/gtest.h>

#include "platform/win32/input.h"
#include "platform/win32/messages.h"
#include "tableview/grid_pane.h"
#include "tableview/tests/grid_harness.h"

namespace {

using grid_tests::GridHarness;
using grid_tests::GridSetup;
using TVF_Grid::GridBlock;
using Calls = std::vector<std::string>;

// Offers the key straight to PreProcessMsg, past the queue, and returns whether the grid took it.
// No key state changes here, so Shift has to be held separately, as ShiftKey does.
bool PressKey(GridHarness& h, UINT key)
{
    MSG message{h.grid().GetHandle(), WM_KEYDOWN, key, 1, 0, {}};
    return h.grid().PreProcessMsg(message);
}

bool ShiftKey(GridHarness& h, UINT key)
{
    standin::key_down(VK_SHIFT);
    // Win32 updates the key state as key messages are read, so the queue is pumped before the key
    // is offered, and again after the release so that later keys come without Shift.
    standin::pump_messages();
    const bool taken = PressKey(h, key);
    standin::key_up(VK_SHIFT);
    standin::pump_messages();
    return taken;
}

// A hundred rows overflow the pane while four columns of 60 fit its width; tests that need
// scrolling sideways widen the columns to 150.
GridSetup Grid() { return {.rows = 100, .widths = {60, 60, 60, 60}, .width = 400, .height = 200}; }

// Row and column count from zero, and the cell has to be in view, as the click goes to its place
// on the screen.
void SelectCellAt(GridHarness& h, int row, int column)
{
    const POINT p = h.CellCentre(row, column);
    standin::click(standin::MouseButton::left, p.x, p.y);
    standin::pump_messages();
}

TEST(GridKeys, WithoutRowsOrColumnsTheMovingKeysAreTakenAndDoNothing)
{
    GridHarness noRows({.rows = 0, .widths = {60, 60}});
    for (UINT key : {VK_RETURN, VK_ESCAPE, VK_HOME, VK_UP, VK_PRIOR, VK_DOWN, VK_END, VK_NEXT,
                     VK_TAB})
        EXPECT_TRUE(PressKey(noRows, key)) << key;
    EXPECT_TRUE(noRows.client.calls.empty());

    GridHarness noColumns({.rows = 5, .widths = {}});
    for (UINT key : {VK_LEFT, VK_RIGHT}) EXPECT_TRUE(PressKey(noColumns, key)) << key;
    EXPECT_TRUE(noColumns.client.calls.empty());
}

TEST(GridKeys, MovesAndExtensionsFromASingleCell)
{
    const struct {
        UINT key;
        bool shift;
        int row, column;  // the cell selected first
        // First row, end row, first column, end column, with both ends exclusive: Down from row 5,
        // column 1 gives {6, 7, 1, 2}, the one cell below, and with Shift {5, 7, 1, 2}, both
        // cells.
        GridBlock block;
    } cases[] = {
        {VK_DOWN, false, 5, 1, {6, 7, 1, 2}},
        {VK_RETURN, false, 5, 1, {6, 7, 1, 2}},
        {VK_UP, false, 5, 1, {4, 5, 1, 2}},
        {VK_RIGHT, false, 5, 1, {5, 6, 2, 3}},
        {VK_TAB, false, 5, 1, {5, 6, 2, 3}},
        {VK_LEFT, false, 5, 1, {5, 6, 0, 1}},
        {VK_DOWN, true, 5, 1, {5, 7, 1, 2}},
        {VK_TAB, true, 5, 1, {5, 7, 1, 2}},  // Tab with Shift acts as Down, which extends
        {VK_UP, true, 5, 1, {4, 6, 1, 2}},
        {VK_RIGHT, true, 5, 1, {5, 6, 1, 3}},
        {VK_LEFT, true, 5, 1, {5, 6, 0, 2}},
        {VK_UP, false, 0, 1, {0, 1, 1, 2}},     // not before the first row
        {VK_LEFT, false, 3, 0, {3, 4, 0, 1}},   // nor the first column
        {VK_RIGHT, false, 3, 3, {3, 4, 3, 4}},  // nor past the last
        {VK_LEFT, true, 3, 0, {3, 4, 0, 1}},
        {VK_ESCAPE, false, 5, 1, {}},
    };
    for (const auto& c : cases) {
        // A new grid for each case, so no selection carries over from the one before.
        GridHarness h(Grid());
        SelectCellAt(h, c.row, c.column);
        EXPECT_TRUE(c.shift ? ShiftKey(h, c.key) : PressKey(h, c.key)) << c.key;
        EXPECT_EQ(h.grid().Selection().Block, c.block) << c.key << " shift " << c.shift;
    }
}

TEST(GridKeys, InWholeRowModeUpAndDownMoveRowsAndLeftAndRightScroll)
{
    GridSetup setup = Grid();
    setup.widths = {150, 150, 150, 150};
    setup.wholeRows = true;
    GridHarness h(setup);
    SelectCellAt(h, 3, 1);
    ASSERT_EQ(h.grid().Selection().Block, (GridBlock{3, 4, 0, 4}));
    PressKey(h, VK_DOWN);
    EXPECT_EQ(h.grid().Selection().Block, (GridBlock{4, 5, 0, 4}));
    PressKey(h, VK_RIGHT);
    EXPECT_EQ(h.grid().Selection().Block, (GridBlock{4, 5, 0, 4}));
    EXPECT_EQ(h.pane().FirstVisibleColumn(), 1);
}

TEST(GridKeys, DeleteAsksBeforeEachClearWithItsPosition)
{
    GridHarness h(Grid());
    SelectCellAt(h, 2, 1);
    standin::key_down(VK_LSHIFT);
    SelectCellAt(h, 3, 2);
    standin::key_up(VK_LSHIFT);
    // Drops the selection calls of the clicks, so the log can be compared whole.
    h.client.Clear();
    // The block from the Shift click is rows 3 and 4, columns 2 and 3 in the calls. A state line
    // starts with 10 for the first cell, 8 for those between and 12 for the last; the empty value
    // is the clearing itself.
    EXPECT_TRUE(PressKey(h, VK_DELETE));
    // Row by row; rows and columns from 1; the answer 1 lets each cell be cleared.
    EXPECT_EQ(h.client.calls,
              (Calls{"state 10,1,3,2,0", "value 8,3,2 \"\"", "state 8,1,3,3,0",
                     "value 8,3,3 \"\"", "state 8,1,4,2,0", "value 8,4,2 \"\"",
                     "state 12,1,4,3,0", "value 8,4,3 \"\""}));

    SelectCellAt(h, 7, 0);
    h.client.clearAnswer = 0;
    h.client.Clear();
    // A lone cell gives 1 as the first number, and after the answer 0 no value call follows.
    EXPECT_TRUE(PressKey(h, VK_BACK));
    EXPECT_EQ(h.client.calls, (Calls{"state 1,1,8,1,0"}));

    h.grid().ClearSelection();
    h.client.Clear();
    EXPECT_TRUE(PressKey(h, VK_DELETE));
    EXPECT_TRUE(h.client.Calls("state").empty());
}

TEST(GridKeys, PageUpAndPageDownTargets)
{
    GridHarness h(Grid());
    const int visible = h.pane().VisibleRows();
    ASSERT_GT(visible, 2);
    // Row 21 counted from 1 is row 20 from zero. With 10 visible rows, PageDown then goes from 20
    // to 30, and PageUp to 2 × 30 − 40 = 20.
    h.grid().ScrollToRow(21, 1);
    ASSERT_EQ(h.pane().TopRow(), 20);
    // The end of the visible rows, e = 20 + visible: PageDown shows it on top.
    PressKey(h, VK_NEXT);
    EXPECT_EQ(h.pane().TopRow(), 20 + visible);
    // PageUp goes to 2 × top − e, one screen up.
    PressKey(h, VK_PRIOR);
    EXPECT_EQ(h.pane().TopRow(), 20);
    PressKey(h, VK_HOME);
    // From the top the target would be negative; the view stays at row 0.
    PressKey(h, VK_PRIOR);
    EXPECT_EQ(h.pane().TopRow(), 0);
    PressKey(h, VK_END);
    EXPECT_EQ(h.pane().TopRow(), 100 - visible);
}

TEST(GridKeys, ShiftWithPageDownHomeAndEndGrowsTheBlock)
{
    GridHarness h(Grid());
    const int visible = h.pane().VisibleRows();
    SelectCellAt(h, 2, 1);
    // PageDown reaches the first row below the view, and the exclusive end is one more: with 10
    // visible rows, {2, 11, 1, 2}. Home then moves the start to 0 and keeps the end.
    ShiftKey(h, VK_NEXT);
    EXPECT_EQ(h.grid().Selection().Block, (GridBlock{2, visible + 1, 1, 2}));
    ShiftKey(h, VK_HOME);
    EXPECT_EQ(h.grid().Selection().Block, (GridBlock{0, visible + 1, 1, 2}));
    ShiftKey(h, VK_END);
    EXPECT_EQ(h.grid().Selection().Block, (GridBlock{0, 100, 1, 2}));
}

TEST(GridKeys, WithoutASelectionTheArrowsScroll)
{
    GridSetup setup = Grid();
    setup.widths = {150, 150, 150, 150};
    GridHarness h(setup);
    PressKey(h, VK_DOWN);
    EXPECT_EQ(h.pane().TopRow(), 1);
    PressKey(h, VK_UP);
    PressKey(h, VK_UP);  // before the first row: ignored
    EXPECT_EQ(h.pane().TopRow(), 0);
    PressKey(h, VK_RIGHT);
    EXPECT_EQ(h.pane().FirstVisibleColumn(), 1);
}

}  // namespace
