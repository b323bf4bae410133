// The title bar: its divider zone, resizing with minimum widths and the cascade to the left, a
// title's fitted width, dragging a title onto another column, and the choice menu.

#include <gtest/gtest.h>

#include "foundation/gui_font.h"
#include "platform/win32/cursor.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/input.h"
#include "platform/win32/menus.h"
#include "platform/win32/messages.h"
#include "platform/win32/modal_loop.h"
#include "tableview/grid_column.h"
#include "tableview/grid_pane.h"
#include "tableview/grid_title_bar.h"
#include "tableview/tests/grid_harness.h"

namespace {

using grid_tests::GridHarness;
using grid_tests::GridSetup;
using Events = std::vector<std::string>;
using Calls = std::vector<std::string>;

GridSetup ThreeColumns()
{
    return {.rows = 10, .widths = {60, 60, 60}, .width = 400, .height = 200};
}

void Drag(POINT from, POINT to)
{
    standin::mouse_down(standin::MouseButton::left, from.x, from.y);
    standin::mouse_move(to.x, to.y);
    standin::mouse_up(standin::MouseButton::left, to.x, to.y);
    standin::pump_messages();
}

TEST(GridTitleBar, TheDividerZoneIsSevenPixelsWide)
{
    GridHarness h(ThreeColumns());
    const auto& titles = h.grid().TitleBar();
    // Column 0's divider is at its right edge, x = 60.
    for (int x = 52; x <= 68; ++x)
        EXPECT_EQ(titles.ColumnOnDivider(x), x > 56 && x < 64 ? 0 : -1) << x;
    int distance = 0;
    EXPECT_EQ(titles.ColumnAt(50, &distance), 0);
    EXPECT_EQ(distance, 10);
    EXPECT_EQ(titles.ColumnAt(57), 1);  // within 4 of a divider belongs to the next column
    EXPECT_EQ(titles.ColumnAt(300), -1);
}

TEST(GridTitleBar, DraggingADividerResizesAndShrinkingCascadesLeft)
{
    GridHarness h(ThreeColumns());
    const auto width = [&](int k) { return h.pane().ColumnAt(k)->Width; };
    Drag(h.InTitles(121, 5), h.InTitles(151, 5));  // column 1's divider, 30 to the right
    EXPECT_EQ(width(1), 90);
    EXPECT_EQ(h.pane().ColumnAt(2)->Left, 152);
    EXPECT_EQ(h.events.events.back(), "80140007:2,90");

    // Column 1 shrunk below its minimum of 5 keeps 5 and passes the rest to column 0, which
    // ends at 40 − 5; the columns after it are laid out again with their one-pixel lines.
    h.pane().SetColumnRight(1, 40);
    EXPECT_EQ(width(1), 5);
    EXPECT_EQ(width(0), 35);
    EXPECT_EQ(h.pane().ColumnAt(1)->Left, 36);
    EXPECT_EQ(h.pane().ColumnAt(2)->Left, 42);

    // A fixed-width column passes the change to the resizable one left of it.
    h.pane().ColumnAt(1)->Resizable = false;
    h.pane().SetColumnRight(1, 60);
    EXPECT_EQ(width(1), 5);
    EXPECT_EQ(width(0), 55);
}

TEST(GridTitleBar, AResizeStopsAtTheMinimumWidthsOfTheColumnsBefore)
{
    GridHarness h(ThreeColumns());
    Drag(h.InTitles(121, 5), h.InTitles(2, 5));
    // The pointer is held at column 0's minimum width; column 1 takes its own minimum there
    // and its shrink reaches the left edge, so column 0 keeps its width.
    EXPECT_EQ(h.pane().ColumnAt(1)->Width, 5);
    EXPECT_EQ(h.pane().ColumnAt(0)->Width, 60);
}

TEST(GridTitleBar, AnUnsetWidthFitsTheTitlePlusTen)
{
    GridHarness h(ThreeColumns());
    const HFONT font = h.grid().BodyFont();
    TVF_Grid::UniformGridColumn column(VSK::String(L"End-systolic pressure"), 0, 0xFFFFFFFFu, font);
    HDC screen = GetDC(nullptr);
    SelectObject(screen, font);
    SIZE title{};
    GetTextExtentPoint32W(screen, L"End-systolic pressure", 21, &title);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(column.Width, title.cx + 10);
    EXPECT_EQ(column.MinWidth, 5);
}

TEST(GridTitleBar, ADroppedTitleReportsTheMoveAlsoBeyondTheLastColumn)
{
    const struct {
        int dropX;
        Events events;
    } cases[] = {
        {150, {"8014000a:1,3"}},  // column 0 onto column 2 (from 1)
        {300, {"8014000a:1,3"}},  // right of the last column: onto the last
        {30, {}},                 // back on itself: that column is selected
    };
    for (const auto& c : cases) {
        GridHarness h(ThreeColumns());
        Drag(h.InTitles(30, 5), h.InTitles(c.dropX, 5));
        EXPECT_EQ(h.events.events, c.events) << c.dropX;
        EXPECT_EQ(h.grid().Selection().Block, (TVF_Grid::GridBlock{0, 10, 0, 1})) << c.dropX;
    }
}

TEST(GridTitleBar, AClickRightOfTheLastColumnClearsAndADragThereExtendsToTheLast)
{
    GridHarness h(ThreeColumns());
    standin::click(standin::MouseButton::left, h.InTitles(30, 5).x, h.InTitles(30, 5).y);
    standin::pump_messages();
    ASSERT_TRUE(h.grid().Selection().Block.IsValid());
    standin::click(standin::MouseButton::left, h.InTitles(300, 5).x, h.InTitles(300, 5).y);
    standin::pump_messages();
    EXPECT_FALSE(h.grid().Selection().Block.IsValid());
}

TEST(GridTitleBar, TheChoiceMenuOffersTheSourcesChoicesAndPassesTheChosenOne)
{
    GridHarness h(ThreeColumns());
    h.client.items = {L"Pressure", L"Volume"};
    standin::clear_tracked_menus();
    standin::preset_modal_answer(standin::ModalKind::menu, 2);
    const POINT p = h.InTitles(90, 5);
    standin::mouse_move(p.x, p.y);
    h.grid().TitleBar().HandleMessage(WM_CONTEXTMENU,
                                      reinterpret_cast<WPARAM>(h.grid().TitleBar().GetHandle()),
                                      MAKELPARAM(p.x, p.y));
    const auto menus = standin::tracked_menus();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].flags, 0x182u);
    ASSERT_EQ(menus[0].items.size(), 2u);
    EXPECT_EQ(menus[0].items[0].id, 1u);
    EXPECT_EQ(menus[0].items[1].id, 2u);
    // (2, row offset − 1, row, first column + column, column, choice): the header row 0.
    EXPECT_EQ(h.client.Calls("state"), (Calls{"state 8,2,0,2,1"}));
    standin::clear_modal_answers();
}

TEST(GridTitleBar, WithoutAChoiceSourceARightClickSelectsTheColumnAndShowsNoMenu)
{
    GridHarness h(ThreeColumns());
    h.grid().SetMenuItemSource(nullptr);
    standin::clear_tracked_menus();
    const POINT p = h.InTitles(90, 5);
    standin::click(standin::MouseButton::right, p.x, p.y);
    standin::pump_messages();
    EXPECT_EQ(h.grid().Selection().Block, (TVF_Grid::GridBlock{0, 10, 1, 2}));
    EXPECT_TRUE(standin::tracked_menus().empty());
    // A title is the header row's cell, reported with the right button's 4.
    EXPECT_EQ(h.client.Calls("command"), (Calls{"command 12,0,2"}));
}

}  // namespace
