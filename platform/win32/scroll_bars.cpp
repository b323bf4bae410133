#include "platform/win32/scroll_bars.h"

#include <algorithm>

#include "platform/win32/control_support.h"
#include "platform/win32/frame_drawing.h"
#include "platform/win32/painting.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/system_metrics.h"
#include "platform/win32/window_position.h"

namespace win32_detail {
namespace {

int span(const ScrollState& state)
{
    const int page = std::max(static_cast<int>(state.page) - 1, 0);
    return std::max(state.max - page - state.min, 0);
}

}  // namespace

ScrollLayout scroll_layout(const RECT& bar, bool vertical, const ScrollState& state)
{
    ScrollLayout layout{bar, vertical, bar, bar, {}};
    const int length = vertical ? bar.bottom - bar.top : bar.right - bar.left;
    const int breadth = vertical ? bar.right - bar.left : bar.bottom - bar.top;
    const int arrow = std::min(breadth, length / 2);
    if (vertical) {
        layout.before.bottom = bar.top + arrow;
        layout.after.top = bar.bottom - arrow;
    } else {
        layout.before.right = bar.left + arrow;
        layout.after.left = bar.right - arrow;
    }
    const int track = length - 2 * arrow;
    const int range = state.max - state.min + 1;
    if (track <= 0 || span(state) == 0 || range <= 0) return layout;
    int thumb = state.page > 0
                    ? static_cast<int>(static_cast<long long>(track) * state.page / range)
                    : breadth;
    thumb = std::clamp(thumb, std::min(8, track), track);
    const int offset = static_cast<int>(static_cast<long long>(track - thumb) *
                                        (state.pos - state.min) / span(state));
    layout.thumb = bar;
    if (vertical) {
        layout.thumb.top = bar.top + arrow + offset;
        layout.thumb.bottom = layout.thumb.top + thumb;
    } else {
        layout.thumb.left = bar.left + arrow + offset;
        layout.thumb.right = layout.thumb.left + thumb;
    }
    return layout;
}

ScrollPart scroll_part(const ScrollLayout& layout, POINT point)
{
    if (PtInRect(&layout.bar, point) == FALSE) return ScrollPart::none;
    if (PtInRect(&layout.before, point) != FALSE) return ScrollPart::line_before;
    if (PtInRect(&layout.after, point) != FALSE) return ScrollPart::line_after;
    if (IsRectEmpty(&layout.thumb) != FALSE) return ScrollPart::none;
    if (PtInRect(&layout.thumb, point) != FALSE) return ScrollPart::thumb;
    const bool before = layout.vertical ? point.y < layout.thumb.top : point.x < layout.thumb.left;
    return before ? ScrollPart::page_before : ScrollPart::page_after;
}

int thumb_position(const ScrollLayout& layout, const ScrollState& state, POINT point)
{
    const int thumb = layout.vertical ? layout.thumb.bottom - layout.thumb.top
                                      : layout.thumb.right - layout.thumb.left;
    const int start = layout.vertical ? layout.before.bottom : layout.before.right;
    const int end = layout.vertical ? layout.after.top : layout.after.left;
    const int track = end - start - thumb;
    if (track <= 0) return state.pos;
    const int at = (layout.vertical ? point.y : point.x) - start - thumb / 2;
    return state.min +
           static_cast<int>(static_cast<long long>(std::clamp(at, 0, track)) * span(state) / track);
}

void paint_scroll_bar(HDC dc, const ScrollLayout& layout, bool enabled)
{
    fill_sys(dc, layout.bar, COLOR_SCROLLBAR);
    const bool can_scroll = enabled && IsRectEmpty(&layout.thumb) == FALSE;
    const UINT inactive = can_scroll ? 0 : DFCS_INACTIVE;
    RECT before = layout.before;
    RECT after = layout.after;
    DrawFrameControl(dc, &before, DFC_SCROLL,
                     (layout.vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | inactive);
    DrawFrameControl(dc, &after, DFC_SCROLL,
                     (layout.vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | inactive);
    if (can_scroll) {
        RECT thumb = layout.thumb;
        DrawFrameControl(dc, &thumb, DFC_BUTTON, DFCS_BUTTONPUSH);
    }
}

int apply_scroll_info(ScrollState& state, const SCROLLINFO& info)
{
    if ((info.fMask & SIF_RANGE) != 0) {
        state.min = info.nMin;
        state.max = std::max(info.nMax, info.nMin);
    }
    if ((info.fMask & SIF_PAGE) != 0)
        state.page = std::min<UINT>(info.nPage, static_cast<UINT>(state.max - state.min + 1));
    if ((info.fMask & SIF_POS) != 0) state.pos = info.nPos;
    state.pos = std::clamp(state.pos, state.min, state.min + span(state));
    return state.pos;
}

void read_scroll_info(const ScrollState& state, SCROLLINFO& info)
{
    if ((info.fMask & SIF_RANGE) != 0) info.nMin = state.min, info.nMax = state.max;
    if ((info.fMask & SIF_PAGE) != 0) info.nPage = state.page;
    if ((info.fMask & SIF_POS) != 0) info.nPos = state.pos;
    if ((info.fMask & SIF_TRACKPOS) != 0) info.nTrackPos = state.track;
}

WORD scroll_code(ScrollPart part)
{
    switch (part) {
    case ScrollPart::line_before: return SB_LINEUP;
    case ScrollPart::line_after: return SB_LINEDOWN;
    case ScrollPart::page_before: return SB_PAGEUP;
    case ScrollPart::page_after: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
    }
}

RECT window_scroll_bar(const Window& window, int bar)
{
    const RECT& client = window.client;
    if (bar == SB_VERT && (window.style & WS_VSCROLL) != 0)
        return {client.right, client.top, client.right + GetSystemMetrics(SM_CXVSCROLL),
                client.bottom};
    if (bar == SB_HORZ && (window.style & WS_HSCROLL) != 0)
        return {client.left, client.bottom, client.right,
                client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
    return {};
}

void paint_window_scroll_bars(const Window& window, HDC dc)
{
    const bool enabled = (window.style & WS_DISABLED) == 0;
    for (int bar : {SB_HORZ, SB_VERT}) {
        const RECT rect = window_scroll_bar(window, bar);
        if (IsRectEmpty(&rect) == FALSE)
            paint_scroll_bar(dc, scroll_layout(rect, bar == SB_VERT, window.scroll[bar]), enabled);
    }
    const RECT vertical = window_scroll_bar(window, SB_VERT);
    const RECT horizontal = window_scroll_bar(window, SB_HORZ);
    if (IsRectEmpty(&vertical) == FALSE && IsRectEmpty(&horizontal) == FALSE)
        fill_sys(dc, {vertical.left, horizontal.top, vertical.right, horizontal.bottom},
                 COLOR_3DFACE);
}

LRESULT hit_window_scroll_bar(const WindowPtr& window, POINT screen)
{
    const RECT outer = window_rect_on_screen(window);
    const POINT point{screen.x - outer.left, screen.y - outer.top};
    for (int bar : {SB_HORZ, SB_VERT}) {
        const RECT rect = window_scroll_bar(*window, bar);
        if (PtInRect(&rect, point) != FALSE) return bar == SB_VERT ? HTVSCROLL : HTHSCROLL;
    }
    return HTNOWHERE;
}

void press_window_scroll_bar(const WindowPtr& window, LRESULT hit, POINT screen)
{
    const int bar = hit == HTVSCROLL ? SB_VERT : SB_HORZ;
    const RECT outer = window_rect_on_screen(window);
    const POINT point{screen.x - outer.left, screen.y - outer.top};
    const ScrollLayout layout =
        scroll_layout(window_scroll_bar(*window, bar), bar == SB_VERT, window->scroll[bar]);
    const ScrollPart part = scroll_part(layout, point);
    if (part == ScrollPart::none || part == ScrollPart::thumb) return;
    const UINT message = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    SendMessageW(window->handle, message, scroll_code(part), 0);
    SendMessageW(window->handle, message, SB_ENDSCROLL, 0);
}

}  // namespace win32_detail

using namespace win32_detail;

namespace {

void redraw_frame(HWND handle)
{
    RedrawWindow(handle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

}  // namespace

int SetScrollInfo(HWND handle, int bar, const SCROLLINFO* info, BOOL redraw)
{
    if (info == nullptr) return 0;
    if (bar == SB_CTL)
        return static_cast<int>(
            SendMessageW(handle, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
    const WindowPtr window = window_of(handle);
    if (window == nullptr || (bar != SB_HORZ && bar != SB_VERT)) return 0;
    const int position = apply_scroll_info(window->scroll[bar], *info);
    if (redraw != FALSE) redraw_frame(handle);
    return position;
}

BOOL GetScrollInfo(HWND handle, int bar, SCROLLINFO* info)
{
    if (info == nullptr) return FALSE;
    if (bar == SB_CTL)
        return static_cast<BOOL>(
            SendMessageW(handle, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
    const WindowPtr window = window_of(handle);
    if (window == nullptr || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
    read_scroll_info(window->scroll[bar], *info);
    return TRUE;
}

int SetScrollPos(HWND window, int bar, int position, BOOL redraw)
{
    const int previous = GetScrollPos(window, bar);
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, position, 0};
    SetScrollInfo(window, bar, &info, redraw);
    return previous;
}

int GetScrollPos(HWND window, int bar)
{
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(window, bar, &info) != FALSE ? info.nPos : 0;
}

BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw)
{
    SCROLLINFO info{sizeof info, SIF_RANGE, minimum, maximum, 0, 0, 0};
    SetScrollInfo(window, bar, &info, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND window, int bar, int* minimum, int* maximum)
{
    SCROLLINFO info{sizeof info, SIF_RANGE, 0, 0, 0, 0, 0};
    if (GetScrollInfo(window, bar, &info) == FALSE) return FALSE;
    if (minimum != nullptr) *minimum = info.nMin;
    if (maximum != nullptr) *maximum = info.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND handle, int bar, BOOL show)
{
    if (bar == SB_CTL) {
        ShowWindow(handle, show != FALSE ? SW_SHOW : SW_HIDE);
        return IsWindow(handle);
    }
    const WindowPtr window = window_of(handle);
    if (window == nullptr) return FALSE;
    DWORD bits = 0;
    if (bar == SB_HORZ || bar == SB_BOTH) bits |= WS_HSCROLL;
    if (bar == SB_VERT || bar == SB_BOTH) bits |= WS_VSCROLL;
    const DWORD style = show != FALSE ? window->style | bits : window->style & ~bits;
    if (style == window->style) return TRUE;
    SetWindowLongW(handle, GWL_STYLE, static_cast<LONG>(style));
    SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}
