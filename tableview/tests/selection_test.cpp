// Mouse gestures on the cells, the row numbers and the titles: the block they leave, the
// anchor, and what the user-action handler hears (slot 3 with the cookie or-ed with 1 for the
// mouse; slot 4 with 1, 2 or 4).

#include <gtest/gtest.h>

#include "platform/win32/input.h"
#include "platform/win32/menus.h"
#include "platform/win32/messages.h"
#include "platform/win32/modal_loop.h"
#include "platform/win32/timers.h"
#include "tableview/grid_pane.h"
#include "tableview/tests/grid_harness.h"

namespace {

using grid_tests::GridHarness;
using grid_tests::GridSetup;
using TVF_Grid::GridBlock;
using Calls = std::vector<std::string>;

// 20 rows of 16 pixels, columns of 60: the pane shows rows 0..9 and all four columns.
GridSetup FourColumns() { return {.rows = 20, .widths = {60, 60, 60, 60}, .width = 400, .height = 200}; }

// Takes screen coordinates. Pumping after the press and release lets the grid handle both messages
// before the caller reads the selection or the recorded calls.
void Click(POINT p)
{
    standin::click(standin::MouseButton::left, p.x, p.y);
    standin::pump_messages();
}

// The key stays down until Click has pumped its messages, so a handler that asks for the key state
// while it runs still finds the modifier held.
void WithKey(int key, POINT p)
{
    standin::key_down(key);
    Click(p);
    standin::key_up(key);
}

// Each case starts from a fresh grid, so the first click sets the same anchor every time. Blocks
// are half-open, in the order row start, row end, column start, column end: {2, 6, 1, 4} covers
// rows 2 to 5 and columns 1 to 3.
TEST(GridSelection, GesturesOnCells)
{
    const struct {
        const char* name;
        int key;  // held during the second click, 0 for none
        bool wholeRows;
        GridBlock block;
        // Tells shift from control, which leave the same block here: shift keeps the anchor at (2,
        // 1), control moves it to (5, 3).
        TVF_Grid::GridCell anchor;
    } cases[] = {
        // First click at (2, 1), second at (5, 3).
        {"plain", 0, false, {5, 6, 3, 4}, {5, 3}},
        {"left shift spans from the anchor", VK_LSHIFT, false, {2, 6, 1, 4}, {2, 1}},
        {"left control bounds both", VK_LCONTROL, false, {2, 6, 1, 4}, {5, 3}},
        {"right shift is no modifier", VK_RSHIFT, false, {5, 6, 3, 4}, {5, 3}},
        {"whole rows", 0, true, {5, 6, 0, 4}, {5, 3}},
        {"whole rows with shift", VK_LSHIFT, true, {2, 6, 0, 4}, {2, 1}},
    };
    for (const auto& c : cases) {
        GridSetup setup = FourColumns();
        setup.wholeRows = c.wholeRows;
        GridHarness h(setup);
        Click(h.CellCentre(2, 1));
        if (c.key != 0)
            WithKey(c.key, h.CellCentre(5, 3));
        else
            Click(h.CellCentre(5, 3));
        EXPECT_EQ(h.grid().Selection().Block, c.block) << c.name;
        EXPECT_EQ(h.grid().Selection().Anchor.row, c.anchor.row) << c.name;
        EXPECT_EQ(h.grid().Selection().Anchor.column, c.anchor.column) << c.name;
    }
}

// A run is written as column, first row, end row, with the end exclusive, so the single cell (2,
// 1) gives [2,3,4]. A command is written as cookie, row, column.
TEST(GridSelection, APressReportsTheBlockFromTheMouseAndTheReleaseReportsTheCell)
{
    GridHarness h(FourColumns());
    Click(h.CellCentre(2, 1));
    // Rows and columns from 1: zero-based (2, 1) is (3, 2); the cookie 8 or-ed with 1.
    EXPECT_EQ(h.client.calls, (Calls{"select 9 [2,3,4]", "command 9,3,2"}));
}

// The second press reports 8 | 2 = 10, and its release still reports 8 | 1 = 9 like that of a
// plain click. The calls of the first click are cleared so that only this pair remains.
TEST(GridSelection, ADoubleClickReportsWithTwo)
{
    GridHarness h(FourColumns());
    const POINT p = h.CellCentre(4, 0);
    Click(p);
    h.client.Clear();
    Click(p);  // within the double-click time: a double click
    EXPECT_EQ(h.client.Calls("command"), (Calls{"command 10,5,1", "command 9,5,1"}));
}

// The right button selects the cell under it, as the left one does, and the release reports 8 | 4
// = 12.
TEST(GridSelection, ARightReleaseReportsWithFour)
{
    GridHarness h(FourColumns());
    const POINT p = h.CellCentre(1, 2);
    standin::click(standin::MouseButton::right, p.x, p.y);
    standin::pump_messages();
    EXPECT_EQ(h.grid().Selection().Block, (GridBlock{1, 2, 2, 3}));
    EXPECT_EQ(h.client.Calls("command"), (Calls{"command 12,2,3"}));
}

TEST(GridSelection, ACellsPopupMenuSendsTheChosenItemWithKindTwo)
{
    GridHarness h(FourColumns());
    h.client.items = {L"Copy", L"Format...", L"Exclude"};
    // Recorded menus are shared by the tests, so older ones are dropped before counting. The
    // answer must be set before the click, because the menu runs its modal loop while the messages
    // are pumped.
    standin::clear_tracked_menus();
    standin::preset_modal_answer(standin::ModalKind::menu, 3);
    const POINT p = h.CellCentre(1, 2);
    standin::click(standin::MouseButton::right, p.x, p.y);
    standin::pump_messages();
    const auto menus = standin::tracked_menus();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].flags, 0x182u);
    EXPECT_EQ(menus[0].items.size(), 3u);
    // The third item, zero-based 2, for the client's row 2 and column 3.
    EXPECT_EQ(h.client.Calls("state"), (Calls{"state 8,2,2,3,2"}));
    standin::clear_modal_answers();
}

// With three rows of 16 the cells end at y = 48, so 53 lies below them; two columns of 60 end near
// x = 122, so 200 lies to their right. The client hears of the cleared selection as an empty list
// of runs.
TEST(GridSelection, ClicksBeyondTheCellsClearIt)
{
    for (const bool belowRows : {true, false}) {
        GridHarness h({.rows = 3, .widths = {60, 60}, .width = 400, .height = 200});
        Click(h.CellCentre(1, 1));
        h.client.Clear();
        Click(belowRows ? h.InPane(30, 3 * 16 + 5) : h.InPane(200, 20));
        EXPECT_FALSE(h.grid().Selection().Block.IsValid()) << belowRows;
        EXPECT_EQ(h.client.Calls("select"), (Calls{"select 9 []"})) << belowRows;
    }
}

// The pointer stops 2 pixels below the last full row. That scrolls one row, and the block grows to
// the row that came into view: with 10 visible rows it would be {2, 11, 0, 1} and the top row 1.
TEST(GridSelection, ADragAcrossTheBottomScrollsARowAtATime)
{
    GridHarness h(FourColumns());
    const POINT start = h.CellCentre(2, 0);
    standin::mouse_down(standin::MouseButton::left, start.x, start.y);
    const int visible = h.pane().VisibleRows();
    // Subtracting the pane's origin turns the screen x back into a pane x, so the drag stays in
    // column 0.
    const POINT below = h.InPane(start.x - h.InPane(0, 0).x, visible * 16 + 2);
    standin::mouse_move(below.x, below.y);
    standin::pump_messages();
    EXPECT_EQ(h.grid().Selection().Block, (GridBlock{2, visible + 1, 0, 1}));
    EXPECT_EQ(h.pane().TopRow(), 1);
    standin::mouse_up(standin::MouseButton::left, below.x, below.y);
    standin::pump_messages();
}

// Here y = 56 falls in row 3 and x = 90 in column 1. Title positions advance by 61, a column's 60
// plus one, so x = 213 falls in column 3, and shift extends the block from column 1 up to it.
TEST(GridSelection, RowNumbersSelectWholeRowsAndTitlesWholeColumns)
{
    GridHarness h(FourColumns());
    Click(h.InRowNumbers(10, 3 * 16 + 8));
    EXPECT_EQ(h.grid().Selection().Block, (GridBlock{3, 4, 0, 4}));
    Click(h.InTitles(60 + 30, 5));
    EXPECT_EQ(h.grid().Selection().Block, (GridBlock{0, 20, 1, 2}));
    WithKey(VK_LSHIFT, h.InTitles(3 * 61 + 30, 5));
    EXPECT_EQ(h.grid().Selection().Block, (GridBlock{0, 20, 1, 4}));
}

TEST(GridSelection, AChangeClosesTheEditorWithoutCommittingButAClickElsewhereCommits)
{
    GridSetup setup = FourColumns();
    setup.editable = true;
    GridHarness h(setup);
    // The client counts from 1, so its cell (2, 2) is the zero-based (1, 1) clicked below.
    h.client.flags[{2, 2}] = TableCellFlags::EditOnClick;
    Click(h.CellCentre(1, 1));
    ASSERT_TRUE(h.pane().HasEditor());
    h.client.Clear();
    h.grid().SetSelection({4, 5, 2, 3}, false);
    EXPECT_FALSE(h.pane().HasEditor());
    EXPECT_TRUE(h.client.Calls("value").empty());

    // The click takes the focus from the editor first, which commits it.
    standin::advance_clock(GetDoubleClickTime() + 1);
    // Without the clock's advance this click, at the same place as the first, could count as the
    // second half of a double click.
    Click(h.CellCentre(1, 1));
    ASSERT_TRUE(h.pane().HasEditor());
    h.client.Clear();
    Click(h.CellCentre(4, 2));
    EXPECT_FALSE(h.pane().HasEditor());
    EXPECT_EQ(h.client.Calls("value"), (Calls{"value 8,2,2 \"r2c2\""}));
}

}  // namespace
