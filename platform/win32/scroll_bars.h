#pragma once

// Scroll bars: the layout and drawing shared by a window's own bars and the "ScrollBar"
// control, and the window's own bars in its non-client area.

#include "platform/win32/controls.h"
#include "platform/win32/window_tree.h"

namespace win32_detail {

enum class ScrollPart { none, line_before, page_before, thumb, page_after, line_after };

struct ScrollLayout {
    RECT bar;
    bool vertical;
    RECT before;  // the up or left arrow
    RECT after;   // the down or right arrow
    RECT thumb;   // empty when the bar cannot scroll
};

ScrollLayout scroll_layout(const RECT& bar, bool vertical, const ScrollState& state);
ScrollPart scroll_part(const ScrollLayout& layout, POINT point);
// The position a thumb dragged to `point` stands for.
int thumb_position(const ScrollLayout& layout, const ScrollState& state, POINT point);
void paint_scroll_bar(HDC dc, const ScrollLayout& layout, bool enabled);
// Applies the parts of `info` its mask names and keeps the position in range; the position.
int apply_scroll_info(ScrollState& state, const SCROLLINFO& info);
void read_scroll_info(const ScrollState& state, SCROLLINFO& info);
// The scroll code a part sends (SB_LINEUP .. SB_PAGEDOWN).
WORD scroll_code(ScrollPart part);

// A window's own bar (SB_HORZ or SB_VERT) in window coordinates; empty when it has none.
RECT window_scroll_bar(const Window& window, int bar);
void paint_window_scroll_bars(const Window& window, HDC dc);
// HTHSCROLL or HTVSCROLL for a screen point on one of the window's bars, else HTNOWHERE.
LRESULT hit_window_scroll_bar(const WindowPtr& window, POINT screen);
// A press on the window's bar: WM_HSCROLL / WM_VSCROLL with the part's code, then SB_ENDSCROLL.
void press_window_scroll_bar(const WindowPtr& window, LRESULT hit, POINT screen);

}  // namespace win32_detail
