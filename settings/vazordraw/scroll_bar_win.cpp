/*
 * Adapts an OWL scroll bar to the vazor's ScrollBar interface and passes its horizontal scroll
 * codes to the data pane; position, scroll info and enabling are touched only while the window
 * exists.
 */
#include "settings/vazordraw/scroll_bar_win.h"

#include "settings/vazordraw/data_pane.h"

namespace VazorDraw {

// clang-format off
DEFINE_RESPONSE_TABLE1(ScrollBarWin, OWL::TScrollBar)
EV_WM_HSCROLL,
END_RESPONSE_TABLE;
// clang-format on

ScrollBarWin::ScrollBarWin(OWL::TWindow* parent, DataPane& owner)
    : OWL::TScrollBar(parent, ControlId, 0, 0, 0, 0, true), m_owner(owner)
{
    // Without these styles the Tab key passes the bar by and it starts no control group.
    Attr.Style &= ~(WS_GROUP | WS_TABSTOP);
}

void ScrollBarWin::MoveWindow(const RECT& rect)
{
    OWL::TWindow::MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, false);
}

bool ScrollBarWin::IsEnabled() const { return IsWindow() && IsWindowEnabled(); }

void ScrollBarWin::Enable(bool enable)
{
    if (IsWindow()) EnableWindow(enable);
}

int ScrollBarWin::GetPosition() const { return IsWindow() ? OWL::TScrollBar::GetPosition() : 0; }

void ScrollBarWin::SetPosition(int position, bool redraw)
{
    if (IsWindow()) OWL::TScrollBar::SetPosition(position, redraw);
}

void ScrollBarWin::GetScrollInfo(SCROLLINFO* info) const
{
    // With no window `info` is left untouched, so the caller should fill it beforehand; Windows
    // also needs its cbSize and fMask set.
    if (info != nullptr && IsWindow()) ::GetScrollInfo(GetHandle(), SB_CTL, info);
}

void ScrollBarWin::SetScrollInfo(const SCROLLINFO* info, bool redraw)
{
    if (info != nullptr && IsWindow()) ::SetScrollInfo(GetHandle(), SB_CTL, info, redraw ? TRUE : FALSE);
}

void ScrollBarWin::SetPageMagnitude(int magnitude)
{
    if (IsWindow()) PageMagnitude = magnitude;
}

void ScrollBarWin::Invalidate() { OWL::TWindow::Invalidate(false); }

// Only the code goes on; the thumb position that came with it is dropped.
void ScrollBarWin::EvHScroll(UINT code, int, HWND) { m_owner.Scroll(static_cast<WORD>(code)); }

}  // namespace VazorDraw
