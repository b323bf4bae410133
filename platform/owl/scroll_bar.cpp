#include "platform/owl/scroll_bar.h"

#include "platform/win32/system_metrics.h"

namespace OWL {

// clang-format off
DEFINE_RESPONSE_TABLE1(TScrollBar, TControl)
EV_WM_HSCROLL,
EV_WM_VSCROLL,
END_RESPONSE_TABLE;
// clang-format on

TScrollBar::TScrollBar(TWindow* parent, int id, int x, int y, int w, int h, bool isHScrollBar,
                       TModule* module)
    : TControl(parent, id, nullptr, x, y, w, h, module)
{
    Attr.Style = (Attr.Style & ~WS_TABSTOP) | (isHScrollBar ? SBS_HORZ : SBS_VERT);
    if (isHScrollBar && h == 0) Attr.H = GetSystemMetrics(SM_CYHSCROLL);
    if (!isHScrollBar && w == 0) Attr.W = GetSystemMetrics(SM_CXVSCROLL);
}

TScrollBar::TScrollBar(TWindow* parent, int resourceId, TModule* module)
    : TControl(parent, resourceId, module)
{
}

void TScrollBar::GetRange(int& minimum, int& maximum) const
{
    GetScrollRange(GetHandle(), SB_CTL, &minimum, &maximum);
}

void TScrollBar::SetRange(int minimum, int maximum, bool redraw) const
{
    SetScrollRange(GetHandle(), SB_CTL, minimum, maximum, redraw ? TRUE : FALSE);
}

void TScrollBar::SetPosition(int position, bool redraw) const
{
    SetScrollPos(GetHandle(), SB_CTL, position, redraw ? TRUE : FALSE);
}

int TScrollBar::GetPageSize() const
{
    SCROLLINFO info{sizeof info, SIF_PAGE, 0, 0, 0, 0, 0};
    GetScrollInfo(GetHandle(), SB_CTL, &info);
    return static_cast<int>(info.nPage);
}

void TScrollBar::SetPageSize(int page) const
{
    SCROLLINFO info{sizeof info, SIF_PAGE, 0, 0, static_cast<UINT>(page), 0, 0};
    SetScrollInfo(GetHandle(), SB_CTL, &info, TRUE);
}

void TScrollBar::SBLineUp() { SetPosition(GetPosition() - LineMagnitude); }

void TScrollBar::SBLineDown() { SetPosition(GetPosition() + LineMagnitude); }

void TScrollBar::SBPageUp() { SetPosition(GetPosition() - PageMagnitude); }

void TScrollBar::SBPageDown() { SetPosition(GetPosition() + PageMagnitude); }

void TScrollBar::SBThumbPosition(int position) { SetPosition(position); }

void TScrollBar::SBThumbTrack(int position) { SetPosition(position); }

void TScrollBar::SBTop()
{
    int minimum = 0, maximum = 0;
    GetRange(minimum, maximum);
    SetPosition(minimum);
}

void TScrollBar::SBBottom()
{
    int minimum = 0, maximum = 0;
    GetRange(minimum, maximum);
    SetPosition(maximum);
}

void TScrollBar::EvHScroll(UINT code, int position, HWND) { Scroll(code, position); }

void TScrollBar::EvVScroll(UINT code, int position, HWND) { Scroll(code, position); }

void TScrollBar::Scroll(UINT code, int position)
{
    switch (code) {
        case SB_LINEUP: SBLineUp(); break;
        case SB_LINEDOWN: SBLineDown(); break;
        case SB_PAGEUP: SBPageUp(); break;
        case SB_PAGEDOWN: SBPageDown(); break;
        case SB_THUMBPOSITION: SBThumbPosition(position); break;
        case SB_THUMBTRACK: SBThumbTrack(position); break;
        case SB_TOP: SBTop(); break;
        case SB_BOTTOM: SBBottom(); break;
        default: break;
    }
}

}  // namespace OWL
