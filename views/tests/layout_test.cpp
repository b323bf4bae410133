// Where the graph views put their graph window, help button and header strip at each DPI, and
// what size they tell the host they need.

#include <gtest/gtest.h>

#include "controls/bmp_txt_button.h"
#include "foundation/static_text.h"
#include "graph/graph2d_window.h"
#include "host/event_table.h"
#include "platform/owl/font.h"
#include "views/tests/view_host.h"

namespace views_tests {
namespace {

// Sizes are written for 96 dpi and scaled by dpi / 96, truncated: at 144 dpi the help button
// is 45 × 34 pixels (30 × 1.5, 23 × 1.5 = 34.5), 3 pixels in from the graph's left and bottom.
TEST_F(GraphView, TheLayoutScalesWithTheDpi)
{
    const struct {
        unsigned dpi;
        LONG buttonWidth, buttonHeight, buttonInset, headerOffset, headerHeight;
    } cases[] = {{96, 30, 23, 2, 7, 19}, {144, 45, 34, 3, 10, 28}, {192, 60, 46, 4, 14, 38}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        MakeView(600, 400, c.dpi);
        const RECT graph = ChildRect(GraphWindow(), ViewWindow());
        const RECT button = ChildRect(view->GetHelpButton().GetHandle(), ViewWindow());
        EXPECT_EQ(button.right - button.left, c.buttonWidth);
        EXPECT_EQ(button.bottom - button.top, c.buttonHeight);
        EXPECT_EQ(button.left, graph.left + c.buttonInset);
        EXPECT_EQ(button.bottom, graph.bottom - c.buttonInset);
        ASSERT_NE(view->GetHeaderStrip(), nullptr);
        const RECT header = ChildRect(view->GetHeaderStrip()->GetHandle(), ViewWindow());
        EXPECT_EQ(header.left, c.headerOffset);
        EXPECT_EQ(header.top, c.headerOffset);
        EXPECT_EQ(header.bottom - header.top, c.headerHeight);
        EXPECT_EQ(graph.top, c.headerHeight + c.headerOffset) << "the graph starts below the strip";
        EXPECT_EQ(graph.left, 0);
        EXPECT_EQ(graph.right, 600);
        EXPECT_EQ(graph.bottom, 400);
        EXPECT_EQ(view->GetGraph().GetYStripWidth(), 60 * static_cast<LONG>(c.dpi) / 96) << "the axes' strips";
        EXPECT_EQ(view->GetGraph().GetXStripHeight(), 60 * static_cast<LONG>(c.dpi) / 96);
        docView->Close();
        docView = nullptr;
    }
}

TEST_F(GraphView, TheHostIsToldTheSmallestSize)
{
    MakeView();
    EXPECT_EQ(GetWindowLongW(ViewWindow(), GWL_STYLE) & (WS_CLIPCHILDREN | WS_CLIPSIBLINGS),
              static_cast<LONG>(WS_CLIPCHILDREN | WS_CLIPSIBLINGS));
    SIZE size{0, 0};
    view->DispatchObserverEvent(0x80080002, &size);
    EXPECT_EQ(size.cx, 300);
    EXPECT_EQ(size.cy, 200);
}

// The help button is made after the graph window and lies above it.
TEST_F(GraphView, TheHelpButtonLiesAboveTheGraph)
{
    MakeView();
    const RECT button = ChildRect(view->GetHelpButton().GetHandle(), ViewWindow());
    POINT inside{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    ClientToScreen(ViewWindow(), &inside);
    EXPECT_EQ(WindowFromPoint(inside), view->GetHelpButton().GetHandle());
}

}  // namespace
}  // namespace views_tests

namespace views_tests {
namespace {

// A child control's text, and its extent in the view font.
TEST_F(GraphView, AChildsTextAndItsExtent)
{
    MakeView();
    EXPECT_EQ(std::wstring(view->GetDlgItemString(9).CStr()), view->GetHelpButton().GetWindowText());
    EXPECT_EQ(std::wstring(view->GetDlgItemString(1234).CStr()), L"") << "no such control";
    SetWindowTextW(view->GetHelpButton().GetHandle(), L"Help me");
    const SIZE extent = view->GetDlgItemTextExtent(9);
    EXPECT_GT(extent.cx, 0);
    EXPECT_EQ(extent.cy, view->ViewFont()->GetObject().lfHeight) << "a cell of the font's height";
    EXPECT_EQ(view->GetDlgItemTextExtent(1234).cx, 0);
}

}  // namespace
}  // namespace views_tests
