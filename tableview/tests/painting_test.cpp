// What the pane paints and asks its renderer, the cell colours, a grid without columns, the
// column notifications and the button strip.

#include <gtest/gtest.h>

#include "controls/ux_button_gadget.h"
#include "platform/owl/command_enabler.h"
#include "platform/win32/input.h"
#include "platform/win32/messages.h"
#include "platform/win32/painting.h"
#include "platform/win32/standin_image.h"
#include "platform/win32/system_colors.h"
#include "tableview/grid_pane.h"
#include "tableview/snap_gadget_window.h"
#include "tableview/tests/grid_harness.h"

namespace {

using grid_tests::GridHarness;
using grid_tests::GridSetup;
using Events = std::vector<std::string>;
using Calls = std::vector<std::string>;

// Repaints the grid and its children at once and returns the pane's image alone, so pixel
// positions in the tests count from the pane's corner, not the grid's.
standin::Image Paint(GridHarness& h)
{
    RedrawWindow(h.grid().GetHandle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    standin::pump_messages();
    return standin::window_image(h.pane().GetHandle());
}

TEST(GridPainting, ZeroRowsPaintWhiteWithTheColumnLines)
{
    GridHarness h({.rows = 0, .widths = {60, 60}, .width = 300, .height = 200});
    const standin::Image image = Paint(h);
    const COLORREF line = GetSysColor(COLOR_3DLIGHT);
    // Each column is 60 pixels wide with a line of one pixel after it, so the lines lie at x = 60
    // and 60 + 1 + 60 = 121. x = 200 is past the last column.
    EXPECT_EQ(image.color(60, 50), line);
    EXPECT_EQ(image.color(121, 50), line);
    EXPECT_EQ(image.color(30, 50), RGB(255, 255, 255));
    EXPECT_EQ(image.color(200, 50), RGB(255, 255, 255));
}

TEST(GridPainting, WithoutColumnsNothingIsHitAnsweredOrVisited)
{
    GridHarness h({.rows = 5, .widths = {}, .width = 300, .height = 200});
    grid_tests::RecordingRenderer renderer(h.grid());
    h.pane().SetRenderer(&renderer);
    const standin::Image image = Paint(h);
    EXPECT_TRUE(renderer.columnsBegun.empty());
    EXPECT_EQ(image.color(10, 10), RGB(255, 255, 255));
    EXPECT_EQ(h.pane().ColumnAt(0), nullptr);
    // With a second argument ColumnAt answers with an index, where -1 means none; without it, with
    // a pointer, where null does.
    EXPECT_EQ(h.pane().ColumnAt(5, true), -1);
    h.grid().SetSelection({1, 2, 0, 1}, false);  // nothing to select: no columns
    const POINT p = h.InPane(10, 10);
    standin::click(standin::MouseButton::left, p.x, p.y);
    standin::pump_messages();
    EXPECT_FALSE(h.grid().Selection().Block.IsValid());
    EXPECT_TRUE(h.client.Calls("select").empty());
}

TEST(GridPainting, TheRendererDrawsEachCellOnlyWhenItsColumnPassAsks)
{
    GridHarness h({.rows = 3, .widths = {60, 60}, .width = 300, .height = 200});
    grid_tests::RecordingRenderer renderer(h.grid());
    h.pane().SetRenderer(&renderer);
    Paint(h);
    EXPECT_TRUE(renderer.cells.empty());
    EXPECT_EQ(renderer.columnsBegun, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}}));

    renderer.eachCell = true;
    // The zero-based block {1, 2, 1, 2} is the cell the renderer counts as row 2, column 2, so
    // "2,2*" carries the mark. Cells come column by column, and the first paint added none, so the
    // list needs no clearing.
    h.grid().SetSelection({1, 2, 1, 2}, false);
    Paint(h);
    EXPECT_EQ(renderer.cells, (Calls{"1,1", "2,1", "3,1", "1,2", "2,2*", "3,2"}));
}

TEST(GridPainting, CellColours)
{
    GridHarness h({.rows = 3, .widths = {60, 60}, .width = 300, .height = 200});
    h.grid().SetSelection({1, 2, 1, 2}, false);
    // A memory DC is enough, as nothing is drawn and only its two colours are read.
    const HDC dc = CreateCompatibleDC(nullptr);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    const COLORREF accent = RGB(10, 120, 30);
    // On screen an accent becomes the background of a selected cell and the text of an unselected
    // one; CLR_INVALID stands for no accent. In the kind 2 cases the text is the same grey with or
    // without an accent, while the background follows the selection.
    const struct {
        int row, kind;
        COLORREF accent;
        bool printing;
        COLORREF background, text;
    } cases[] = {
        // row 2 (1-based) is selected, row 1 is not; column 2 in both
        {2, 0, CLR_INVALID, false, highlight, highlightText},
        {1, 0, CLR_INVALID, false, RGB(255, 255, 255), RGB(0, 0, 0)},
        {2, 0, accent, false, accent, highlightText},
        {1, 0, accent, false, RGB(255, 255, 255), accent},
        {1, 2, accent, false, RGB(255, 255, 255), RGB(64, 64, 64)},
        {2, 2, CLR_INVALID, false, highlight, RGB(64, 64, 64)},
        // printing sets no background and gives no highlight text
        {2, 0, CLR_INVALID, true, RGB(1, 2, 3), RGB(0, 0, 0)},
        {2, 0, accent, true, RGB(1, 2, 3), accent},
    };
    for (const auto& c : cases) {
        h.grid().SetPrinting(c.printing);
        // A colour that no screen case expects: if it is still there afterwards, no background was
        // set, which is what the printing cases check.
        SetBkColor(dc, RGB(1, 2, 3));
        h.grid().SetCellColours(dc, c.row, 1, 2, 1, c.kind, c.accent);
        EXPECT_EQ(GetBkColor(dc), c.background) << c.row << " " << c.kind << " " << c.printing;
        EXPECT_EQ(GetTextColor(dc), c.text) << c.row << " " << c.kind << " " << c.printing;
    }
    DeleteDC(dc);
}

TEST(GridEvents, ColumnEventsAndTheHandlersCallsNeedTheSpan)
{
    GridHarness h({.rows = 3, .widths = {60, 60}, .width = 300, .height = 200});
    h.grid().SetColumnWidth(2, 1, 80);
    h.grid().ColumnMoved(1, 1, 2, 1);
    h.grid().PlainEvent();  // not subscribed: not heard
    EXPECT_EQ(h.events.events, (Events{"80140007:2,80", "8014000a:1,2"}));

    // This span silences the move, the cell text and the menu command, while the width event still
    // comes. The client's log is not cleared on the way, so its emptiness at the end covers the
    // whole test.
    h.grid().SetNotificationSpan(3, 3);
    h.events.events.clear();
    h.grid().ColumnMoved(1, 1, 2, 1);
    h.grid().SetColumnWidth(2, 1, 70);  // always told
    h.grid().SetCellText(2, 1, 2, 1, VSK::String(L"x"));
    h.grid().MenuCommand(2, 2, 1, 2, 1, 0);
    EXPECT_EQ(h.events.events, (Events{"80140007:2,70"}));
    EXPECT_TRUE(h.client.calls.empty());
}

TEST(GridStrip, Command1006FlipsTheFlagAndReportsIt)
{
    GridHarness h({.rows = 3, .widths = {60}, .width = 300, .height = 200, .strip = true});
    // SendMessage returns once the command is handled, so no pumping is needed. Pressed is told as
    // -1 and released as 0; 8 is the number the harness sets as cookie.
    h.grid().SendMessage(WM_COMMAND, 1006, 0);
    h.grid().SendMessage(WM_COMMAND, 1006, 0);
    EXPECT_EQ(h.client.Calls("follow"), (Calls{"follow 8,-1", "follow 8,0"}));
    EXPECT_FALSE(h.grid().FollowLatest());
    // Only fixed columns: nothing to follow, nothing reported.
    h.pane().ColumnAt(0)->Fixed = true;
    h.client.Clear();
    // The flag still flips to on; just the report is left out.
    h.grid().SendMessage(WM_COMMAND, 1006, 0);
    EXPECT_TRUE(h.grid().FollowLatest());
    EXPECT_TRUE(h.client.calls.empty());
}

class TextEnabler final : public OWL::TCommandEnabler {
public:
    using OWL::TCommandEnabler::TCommandEnabler;
    void SetText(const wchar_t* value) override { text = value; }
    void SetCheck(int) override {}
    std::wstring text;
};

TEST(GridStrip, TheButtonsCommandIsEnabledWithItsText)
{
    GridHarness h({.rows = 3, .widths = {60}, .width = 300, .height = 200, .strip = true});
    TextEnabler enabler(1006);
    // Starts as disabled, so a true at the end can come only from the handling of the message.
    enabler.Enable(false);
    // Sent, not posted: the enabler is a local, and its answers are read right after.
    h.grid().ButtonStrip()->SendMessage(OWL::WM_COMMAND_ENABLE, 0,
                                        reinterpret_cast<LPARAM>(&enabler));
    EXPECT_TRUE(enabler.GetEnabled());
    EXPECT_EQ(enabler.text, L"Toggle 'always show latest row when sampling'");
    ASSERT_NE(h.grid().ButtonStrip()->Image(), nullptr);
    EXPECT_EQ(h.grid().ButtonStrip()->Image()->GetWidth(), 16u);
}

// Clicks the middle of the button's bounds, which are in the strip's own coordinates and have to
// be turned into screen ones.
void PressTheButton(TVF_Grid::SnapGadgetWindowBase& strip)
{
    const RECT bounds = strip.Button()->GetBounds();
    const POINT p = strip.ClientToScreen({(bounds.left + bounds.right) / 2,
                                          (bounds.top + bounds.bottom) / 2});
    standin::click(standin::MouseButton::left, p.x, p.y);
    standin::pump_messages();
}

TEST(GridStrip, PressingTheButtonTogglesAndSettingItFromOutsideDoesNotNotify)
{
    GridHarness h({.rows = 30, .widths = {60}, .width = 300, .height = 200, .strip = true});
    auto* strip = h.grid().ButtonStrip();
    PressTheButton(*strip);
    EXPECT_EQ(h.client.Calls("follow"), (Calls{"follow 8,-1"}));
    EXPECT_EQ(strip->Button()->GetButtonState(), OWL::TButtonGadget::Down);
    h.client.Clear();
    strip->SetToggle(false);
    EXPECT_EQ(strip->Button()->GetButtonState(), OWL::TButtonGadget::Up);
    EXPECT_TRUE(h.client.calls.empty());
}

TEST(GridStrip, AMissingImageLeavesAWorkingButton)
{
    GridHarness h({.rows = 30, .widths = {60}, .width = 300, .height = 200, .strip = true});
    auto* strip = h.grid().ButtonStrip();
    Gdiplus::Bitmap* previous = nullptr;
    // Passing null takes the image away and hands the old one back through the same argument. It
    // is then the test's to delete, which happens after the comparison with the strip's pointer.
    strip->Button()->SetImage(previous, 0, nullptr);
    ASSERT_EQ(previous, strip->Image());
    delete previous;
    SIZE size{};
    strip->Button()->GetDesiredSize(size);
    EXPECT_GE(size.cx, 0);
    EXPECT_GE(size.cy, 0);
    // Runs the drawing without an image before the click shows that the button still toggles.
    Paint(h);
    PressTheButton(*strip);
    EXPECT_EQ(h.client.Calls("follow"), (Calls{"follow 8,-1"}));
}

}  // namespace
