// The row numbers: labels and their alignment, the selected rows' colours, a label that widens
// the column for good, and the drag's auto-scroll on the test clock.

#include <gtest/gtest.h>

#include "platform/win32/input.h"
#include "platform/win32/messages.h"
#include "platform/win32/painting.h"
#include "platform/win32/standin_image.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/timers.h"
#include "tableview/grid_pane.h"
#include "tableview/row_numbers_pane.h"
#include "tableview/tests/grid_harness.h"

namespace {

using grid_tests::GridHarness;
using grid_tests::GridSetup;

// At 16 pixels a row a height of 200 shows at most 12 of the 50 rows, which leaves the drag test
// room to scroll. With two columns, a selection of whole rows ends at column 2.
GridSetup Rows() { return {.rows = 50, .widths = {60, 60}, .width = 300, .height = 200, .rowNumberWidth = 60}; }

standin::Image RowNumbersImage(GridHarness& h)
{
    RedrawWindow(h.grid().GetHandle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Handles whatever the painting posted before the picture is taken.
    standin::pump_messages();
    return standin::window_image(h.grid().RowNumbersWindow().GetHandle());
}

// The leftmost x in a row's band with a pixel of `color`, −1 when none.
int LeftmostOf(const standin::Image& image, int row, COLORREF color)
{
    // The outer loop runs over x, so the first hit is the leftmost. The band leaves out two pixels
    // at the top and bottom of the 16-pixel row, away from its edges.
    for (int x = 0; x < image.width; ++x)
        for (int y = row * 16 + 2; y < row * 16 + 14; ++y)
            if (image.color(x, y) == color) return x;
    return -1;
}

TEST(GridRowNumbers, LabelsAreCentredUnlessTheirFlagAlignsThemLeft)
{
    GridHarness h(Rows());
    h.client.flags[{2, 0}] = TableCellFlags::LeftAligned;  // the client's row 2, label column
    const standin::Image image = RowNumbersImage(h);
    // Row 1 ("1") is centred in 60 pixels; row 2 ("2") starts at the band's inner edge.
    EXPECT_GT(LeftmostOf(image, 0, RGB(0, 0, 0)), 20);
    const int left = LeftmostOf(image, 1, RGB(0, 0, 0));
    // The lower bound also rules out −1, the answer when no label was drawn at all.
    EXPECT_GE(left, 1);
    EXPECT_LT(left, 6);
}

TEST(GridRowNumbers, SelectedRowsAreShadowWithWhiteText)
{
    GridHarness h(Rows());
    h.grid().SetSelection({3, 5, 0, 2}, false);
    const standin::Image image = RowNumbersImage(h);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // The block covers rows 3 and 4. One probe sits near the top of the first, y = 50, and the
    // next near the bottom of the last, y = 78.
    EXPECT_EQ(image.color(2, 3 * 16 + 2), shadow);
    EXPECT_EQ(image.color(2, 4 * 16 + 14), shadow);
    EXPECT_GE(LeftmostOf(image, 3, RGB(255, 255, 255)), 0);
    // The row just above the block keeps the button face; x = 8 is well to the left of its centred
    // digit.
    EXPECT_EQ(image.color(8, 2 * 16 + 8), GetSysColor(COLOR_BTNFACE));
}

TEST(GridRowNumbers, AWiderLabelWidensTheColumnForGoodAndTheNulEndsIt)
{
    GridHarness h(Rows());
    grid_tests::RecordingRenderer renderer(h.grid());
    h.pane().SetRenderer(&renderer);
    h.grid().SetRowLabelsFromRenderer(true);
    // Joined from pieces, because a wide literal converted to a string would end at its first NUL.
    // The tail after the NUL must not count towards the width.
    renderer.rowLabel = std::wstring(L"7") + L'\0' + L"a tail much wider than sixty pixels";
    RowNumbersImage(h);
    EXPECT_EQ(h.grid().RowNumbersWindow().Width(), 60);

    renderer.rowLabel = std::wstring(L"a label much wider than sixty pixels") + L'\0';
    // The labels are measured while painting, so the width is read only after a redraw.
    RowNumbersImage(h);
    const int widened = h.grid().RowNumbersWindow().Width();
    EXPECT_GT(widened, 60);
    // The grid keeps the new width as well, not just the window, and the short label below does
    // not bring it back down.
    EXPECT_EQ(h.grid().RowNumberWidth(), widened);

    renderer.rowLabel = std::wstring(L"8") + L'\0';
    RowNumbersImage(h);
    EXPECT_EQ(h.grid().RowNumbersWindow().Width(), widened);
}

TEST(GridRowNumbers, RowLabelsAreRunningNumbersEndedByANul)
{
    GridHarness h(Rows());
    std::wostringstream label;
    h.grid().WriteRowLabel(13, 1, label);
    EXPECT_EQ(label.str(), std::wstring(L"13") + L'\0');
    std::wostringstream beyond;
    h.grid().WriteRowLabel(51, 1, beyond);
    // Past the last of the 50 rows nothing is written, not even the NUL.
    EXPECT_EQ(beyond.str(), L"");
    // Two characters, as many as the last row number, 50, has digits.
    EXPECT_EQ(h.grid().RowLabelWidth(), 2);
}

TEST(GridRowNumbers, ADragBelowScrollsOneRowPerTick)
{
    GridHarness h(Rows());
    const int visible = h.pane().VisibleRows();
    // y = 40 is in row 2, which stays the start of the selection however far the view scrolls.
    const POINT press = h.InRowNumbers(10, 2 * 16 + 8);
    standin::mouse_down(standin::MouseButton::left, press.x, press.y);
    standin::pump_messages();
    const POINT below = h.InRowNumbers(10, (visible - 1) * 16 + 4);
    standin::mouse_move(below.x, below.y);
    standin::pump_messages();
    // The move alone scrolls nothing; the step comes with the timer, once 25 ms have passed on the
    // test clock.
    EXPECT_EQ(h.pane().TopRow(), 0);
    standin::advance_clock(25);
    standin::pump_messages();
    EXPECT_EQ(h.pane().TopRow(), 1);
    // Without a further move the timer is gone.
    standin::advance_clock(100);
    standin::pump_messages();
    EXPECT_EQ(h.pane().TopRow(), 1);
    // One pixel further counts as a new move and starts the timer again for one more step.
    standin::mouse_move(below.x, below.y + 1);
    standin::pump_messages();
    standin::advance_clock(25);
    standin::pump_messages();
    EXPECT_EQ(h.pane().TopRow(), 2);
    EXPECT_EQ(h.grid().Selection().Block.RowStart, 2);
    EXPECT_EQ(h.grid().Selection().Block.ColumnEnd, 2);
    standin::mouse_up(standin::MouseButton::left, below.x, below.y + 1);
    standin::pump_messages();
}

TEST(GridRowNumbers, OnlyTheLeftModifiersCount)
{
    GridHarness h(Rows());
    standin::click(standin::MouseButton::left, h.InRowNumbers(10, 8).x, h.InRowNumbers(10, 8).y);
    // A second between the clicks keeps them from being taken for a double-click.
    standin::advance_clock(1000);
    standin::key_down(VK_RCONTROL);
    standin::click(standin::MouseButton::left, h.InRowNumbers(10, 56).x, h.InRowNumbers(10, 56).y);
    // The messages are handled while the key is still down, so the click is judged with it held.
    standin::pump_messages();
    standin::key_up(VK_RCONTROL);
    // y = 56 is in row 3. The right Ctrl adds nothing, so this row replaces row 0.
    EXPECT_EQ(h.grid().Selection().Block, (TVF_Grid::GridBlock{3, 4, 0, 2}));
    standin::advance_clock(1000);
    standin::key_down(VK_LCONTROL);
    standin::click(standin::MouseButton::left, h.InRowNumbers(10, 8).x, h.InRowNumbers(10, 8).y);
    standin::pump_messages();
    standin::key_up(VK_LCONTROL);
    // The left Ctrl joins row 0 to row 3 as a single block, which takes in rows 1 and 2 between
    // them.
    EXPECT_EQ(h.grid().Selection().Block, (TVF_Grid::GridBlock{0, 4, 0, 2}));
}

}  // namespace
