/*
 * Animates an outline by drawing straight onto an ancestor's window DC, blocking the calling
 * thread until the last step is undone. Each step interpolates in client coordinates, converts the
 * result to the ancestor's window coordinates, draws, waits and erases. A rectangle is erased by
 * inverting the same lines again, an ellipse by copying back pixels saved before the first step.
 */
#include "analysis/comment_zoom.h"

#include <algorithm>

#include "platform/win32/painting.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_position.h"

namespace VazorClient {
namespace {

constexpr int Steps = 10;
constexpr DWORD SettleTime = 50;
constexpr int PenWidth = 2;

bool Shown(HWND window) { return IsWindowVisible(window) != FALSE && IsIconic(window) == FALSE; }

HWND SizingAncestor(HWND window)
{
    // The walk begins with the window itself, so a window with a sizing border is its own result.
    // GA_PARENT follows parents, not owners.
    for (HWND current = window; current != nullptr && current != GetDesktopWindow();
         current = GetAncestor(current, GA_PARENT)) {
        if ((GetWindowLongW(current, GWL_STYLE) & WS_THICKFRAME) != 0) return current;
    }
    return nullptr;
}

// A rectangle of `window`'s client area in the window coordinates of `ancestor`.
RECT ToAncestor(HWND window, HWND ancestor, const VazorRect& rect)
{
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ClientToScreen(window, &corners[0]);
    ClientToScreen(window, &corners[1]);
    // GetWindowRect includes the frame, which matches the origin of the DC that GetWindowDC
    // returns.
    RECT outer{};
    GetWindowRect(ancestor, &outer);
    return {corners[0].x - outer.left, corners[0].y - outer.top, corners[1].x - outer.left,
            corners[1].y - outer.top};
}

LONG Between(LONG from, LONG to, double t) { return from + static_cast<LONG>((to - from) * t); }

void Outline(HDC dc, ZoomShape shape, const RECT& rect)
{
    if (shape == ZoomShape::Ellipse) {
        Ellipse(dc, rect.left + 1, rect.top, rect.right, rect.bottom);
        return;
    }
    const POINT corners[5] = {{rect.left, rect.top},
                              {rect.right, rect.top},
                              {rect.right, rect.bottom},
                              {rect.left, rect.bottom},
                              {rect.left, rect.top}};
    Polyline(dc, corners, 5);
}

}  // namespace

bool ZoomOutline(HWND window, ZoomShape shape, const VazorRect& from, const VazorRect& to,
                 LONG duration)
{
    if (!Shown(window)) return false;
    // A negative duration would wait for weeks.
    const DWORD step = static_cast<DWORD>(std::max<LONG>(duration, 0) / Steps);
    // The pause comes before the pixels are saved, so painting that completes during it is part of
    // the copy.
    GdiFlush();
    Sleep(SettleTime);
    const HWND ancestor = SizingAncestor(window);
    if (ancestor == nullptr || !Shown(ancestor)) return false;

    const HDC dc = GetWindowDC(ancestor);
    const HPEN pen = CreatePen(PS_SOLID, PenWidth, RGB(0, 0, 0));
    const HGDIOBJ previousPen = SelectObject(dc, pen);
    // The hollow brush leaves an ellipse's interior alone. R2_NOT inverts the pixels under the pen
    // whatever its colour, so a second identical pass restores them.
    const HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    const int previousRop = SetROP2(dc, R2_NOT);

    // An ellipse is undone from the pixels under both ends of the zoom, with the pen's reach.
    RECT saved{};
    const RECT first = ToAncestor(window, ancestor, from);
    const RECT last = ToAncestor(window, ancestor, to);
    // Each edge moves between its two end positions, so for non-empty ends the union covers the
    // steps between them too.
    UnionRect(&saved, &first, &last);
    InflateRect(&saved, PenWidth, PenWidth);
    const int width = saved.right - saved.left;
    const int height = saved.bottom - saved.top;
    HDC memory = nullptr;
    HBITMAP pixels = nullptr;
    HGDIOBJ previousBitmap = nullptr;
    if (shape == ZoomShape::Ellipse) {
        memory = CreateCompatibleDC(dc);
        pixels = CreateCompatibleBitmap(dc, std::max(width, 1), std::max(height, 1));
        previousBitmap = SelectObject(memory, pixels);
        BitBlt(memory, 0, 0, width, height, dc, saved.left, saved.top, SRCCOPY);
    }

    for (int i = 0; i < Steps; ++i) {
        // t runs from 0 to 0.9, so the target itself is not drawn: an edge going from 100 to 200
        // stops at 190.
        const double t = i / static_cast<double>(Steps);
        const VazorRect at{Between(from.left, to.left, t), Between(from.top, to.top, t),
                           Between(from.right, to.right, t), Between(from.bottom, to.bottom, t)};
        const RECT rect = ToAncestor(window, ancestor, at);
        Outline(dc, shape, rect);
        GdiFlush();
        Sleep(step);
        if (shape == ZoomShape::Ellipse)
            BitBlt(dc, saved.left, saved.top, width, height, memory, 0, 0, SRCCOPY);
        else
            Outline(dc, shape, rect);
        GdiFlush();
    }

    // GDI cannot delete a bitmap still selected into a DC, so the old one goes back first; the pen
    // below follows the same order.
    if (memory != nullptr) {
        SelectObject(memory, previousBitmap);
        DeleteObject(pixels);
        DeleteDC(memory);
    }
    SetROP2(dc, previousRop);
    SelectObject(dc, previousBrush);
    SelectObject(dc, previousPen);
    DeleteObject(pen);
    ReleaseDC(ancestor, dc);
    return true;
}

}  // namespace VazorClient
