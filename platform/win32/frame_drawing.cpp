#include "platform/win32/frame_drawing.h"

#include <algorithm>

#include "platform/win32/system_colors.h"

namespace {

void fill(HDC dc, const RECT& rect, int color)
{
    if (rect.right > rect.left && rect.bottom > rect.top)
        FillRect(dc, &rect, GetSysColorBrush(color));
}

// One border ring of the sides in `flags`, shrinking the rectangle.
void border(HDC dc, RECT& rect, UINT flags, int top_left, int bottom_right)
{
    if ((flags & BF_TOP) != 0) fill(dc, {rect.left, rect.top, rect.right, rect.top + 1}, top_left);
    if ((flags & BF_LEFT) != 0)
        fill(dc, {rect.left, rect.top, rect.left + 1, rect.bottom}, top_left);
    if ((flags & BF_BOTTOM) != 0)
        fill(dc, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottom_right);
    if ((flags & BF_RIGHT) != 0)
        fill(dc, {rect.right - 1, rect.top, rect.right, rect.bottom}, bottom_right);
    if ((flags & BF_TOP) != 0) ++rect.top;
    if ((flags & BF_LEFT) != 0) ++rect.left;
    if ((flags & BF_BOTTOM) != 0) --rect.bottom;
    if ((flags & BF_RIGHT) != 0) --rect.right;
}

// A filled triangle pointing `direction` (0 up, 1 down, 2 left, 3 right), centred in `rect`,
// drawn as rows of pixels so that it is exact.
void arrow(HDC dc, const RECT& rect, UINT direction, int color)
{
    const int size = std::max<int>(2, std::min(rect.right - rect.left, rect.bottom - rect.top) / 4);
    const int cx = (rect.left + rect.right) / 2;
    const int cy = (rect.top + rect.bottom) / 2;
    for (int i = 0; i < size; ++i) {
        const int half = i;
        switch (direction) {
        case DFCS_SCROLLUP:
            fill(dc, {cx - half, cy - size / 2 + i, cx + half + 1, cy - size / 2 + i + 1}, color);
            break;
        case DFCS_SCROLLLEFT:
            fill(dc, {cx - size / 2 + i, cy - half, cx - size / 2 + i + 1, cy + half + 1}, color);
            break;
        case DFCS_SCROLLRIGHT:
            fill(dc, {cx + size / 2 - i, cy - half, cx + size / 2 - i + 1, cy + half + 1}, color);
            break;
        default:
            fill(dc, {cx - half, cy + size / 2 - i, cx + half + 1, cy + size / 2 - i + 1}, color);
            break;
        }
    }
}

void check_mark(HDC dc, const RECT& box, int color)
{
    // A third of the box thick (three pixels at 96 dpi): down from the left third, then up to
    // the right.
    const int width = box.right - box.left;
    const int thick = std::max(3, width / 3);
    const int x0 = box.left + width / 5;
    const int y0 = box.top + (box.bottom - box.top) / 2 - 1 - (thick - 3) / 2;
    const int low = width / 4;
    for (int i = 0; i <= low; ++i) fill(dc, {x0 + i, y0 + i, x0 + i + 1, y0 + i + thick}, color);
    const int x1 = x0 + low;
    const int y1 = y0 + low;
    for (int i = 1; x1 + i < box.right - width / 6 && y1 - i >= box.top; ++i)
        fill(dc, {x1 + i, y1 - i, x1 + i + 1, std::min<int>(y1 - i + thick, box.bottom)}, color);
}

void push_frame(HDC dc, RECT& rect, UINT state)
{
    if ((state & DFCS_FLAT) != 0) {
        border(dc, rect, BF_RECT, COLOR_3DSHADOW, COLOR_3DSHADOW);
    } else if ((state & (DFCS_PUSHED | DFCS_CHECKED)) != 0) {
        border(dc, rect, BF_RECT, COLOR_3DSHADOW, COLOR_3DSHADOW);
    } else {
        border(dc, rect, BF_RECT, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
        border(dc, rect, BF_RECT, COLOR_3DHILIGHT, COLOR_3DSHADOW);
    }
    fill(dc, rect, COLOR_3DFACE);
}

BOOL button(HDC dc, RECT& rect, UINT state)
{
    if ((state & DFCS_BUTTONPUSH) != 0) {
        push_frame(dc, rect, state);
        return TRUE;
    }
    const int face = (state & (DFCS_INACTIVE | DFCS_PUSHED)) != 0 ? COLOR_3DFACE : COLOR_WINDOW;
    const int mark = (state & DFCS_INACTIVE) != 0 ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT;
    if ((state & DFCS_BUTTONRADIO) != 0) {
        const HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
        const HGDIOBJ old_brush = SelectObject(dc, GetSysColorBrush(COLOR_3DSHADOW));
        Ellipse(dc, rect.left, rect.top, rect.right, rect.bottom);
        SelectObject(dc, GetSysColorBrush(COLOR_3DHILIGHT));
        Ellipse(dc, rect.left + 1, rect.top + 1, rect.right, rect.bottom);
        SelectObject(dc, GetSysColorBrush(face));
        Ellipse(dc, rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
        if ((state & DFCS_CHECKED) != 0) {
            const int w = rect.right - rect.left;
            SelectObject(dc, GetSysColorBrush(mark));
            Ellipse(dc, rect.left + w / 3, rect.top + w / 3, rect.right - w / 3,
                    rect.bottom - w / 3);
        }
        SelectObject(dc, old_brush);
        SelectObject(dc, old_pen);
        return TRUE;
    }
    RECT box = rect;
    if ((state & DFCS_FLAT) != 0) {
        border(dc, box, BF_RECT, COLOR_3DSHADOW, COLOR_3DSHADOW);
    } else {
        border(dc, box, BF_RECT, COLOR_3DSHADOW, COLOR_3DHILIGHT);
        border(dc, box, BF_RECT, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    }
    fill(dc, box, face);
    if ((state & DFCS_CHECKED) != 0)
        check_mark(dc, box, (state & DFCS_BUTTON3STATE) != 0 ? COLOR_GRAYTEXT : mark);
    return TRUE;
}

// Three pairs of diagonal lines, light above shadow, towards the bottom-right corner, on the
// face.
void size_grip(HDC dc, const RECT& rect)
{
    fill(dc, rect, COLOR_3DFACE);
    const int size = std::min(rect.right - rect.left, rect.bottom - rect.top);
    for (int line = 0; line < 3; ++line) {
        const int start = size - 4 * (line + 1);
        for (int i = start; i < size; ++i) {
            const int x = rect.right - size + i;
            const int y = rect.bottom - 1 - (i - start);
            fill(dc, {x, y, x + 1, y + 1}, COLOR_3DHILIGHT);
            if (x + 1 < rect.right) fill(dc, {x + 1, y, x + 2, y + 1}, COLOR_3DSHADOW);
            if (x + 2 < rect.right) fill(dc, {x + 2, y, x + 3, y + 1}, COLOR_3DSHADOW);
        }
    }
}

}  // namespace

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags)
{
    if (dc == nullptr || rect == nullptr) return FALSE;
    RECT inner = *rect;
    const UINT sides = flags & BF_RECT;
    if ((flags & (BF_FLAT | BF_MONO)) != 0) {
        const int color = (flags & BF_MONO) != 0 ? COLOR_WINDOWFRAME : COLOR_3DSHADOW;
        if ((edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) != 0)
            border(dc, inner, sides, color, color);
        if ((edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) != 0)
            border(dc, inner, sides, COLOR_3DFACE, COLOR_3DFACE);
    } else {
        if ((edge & BDR_RAISEDOUTER) != 0)
            border(dc, inner, sides, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
        else if ((edge & BDR_SUNKENOUTER) != 0)
            border(dc, inner, sides, COLOR_3DSHADOW, COLOR_3DHILIGHT);
        if ((edge & BDR_RAISEDINNER) != 0)
            border(dc, inner, sides, COLOR_3DHILIGHT, COLOR_3DSHADOW);
        else if ((edge & BDR_SUNKENINNER) != 0)
            border(dc, inner, sides, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    }
    if ((flags & BF_MIDDLE) != 0) fill(dc, inner, COLOR_3DFACE);
    if ((flags & BF_ADJUST) != 0) *rect = inner;
    return TRUE;
}

BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state)
{
    if (dc == nullptr || rect == nullptr) return FALSE;
    RECT inner = *rect;
    switch (type) {
    case DFC_BUTTON: return button(dc, inner, state);
    case DFC_SCROLL: {
        if ((state & 0xF) == DFCS_SCROLLSIZEGRIP) {
            size_grip(dc, inner);
            return TRUE;
        }
        push_frame(dc, inner, state);
        const UINT direction = (state & 0xF) == DFCS_SCROLLCOMBOBOX ? DFCS_SCROLLDOWN : state & 0xF;
        if ((state & DFCS_PUSHED) != 0) OffsetRect(&inner, 1, 1);
        arrow(dc, inner, direction, (state & DFCS_INACTIVE) != 0 ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
        return TRUE;
    }
    case DFC_CAPTION: {
        push_frame(dc, inner, state);
        const int size = std::min(inner.right - inner.left, inner.bottom - inner.top) / 2;
        const int x = (inner.left + inner.right - size) / 2;
        const int y = (inner.top + inner.bottom - size) / 2;
        for (int i = 0; i < size; ++i) {
            fill(dc, {x + i, y + i, x + i + 2, y + i + 1}, COLOR_BTNTEXT);
            fill(dc, {x + size - i - 2, y + i, x + size - i, y + i + 1}, COLOR_BTNTEXT);
        }
        return TRUE;
    }
    default: return FALSE;
    }
}
