#include "platform/win32/window_position.h"

#include <algorithm>
#include <mutex>

#include "platform/win32/gdi.h"
#include "platform/win32/input.h"
#include "platform/win32/last_error.h"
#include "platform/win32/monitors.h"
#include "platform/win32/painting.h"
#include "platform/win32/gdi_internal.h"
#include "platform/win32/system_metrics.h"
#include "platform/win32/window_tree.h"

namespace win32_detail {

void send_min_max_info(const WindowPtr& window)
{
    MINMAXINFO info{};
    info.ptMaxSize = {standin::screen_width, standin::screen_height};
    info.ptMaxPosition = {0, 0};
    info.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = {standin::screen_width, standin::screen_height};
    send(window->handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
}

void calculate_client(const WindowPtr& window)
{
    RECT client = window->rect;
    send(window->handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
    client.right = std::max(client.right, client.left);
    client.bottom = std::max(client.bottom, client.top);
    window->client = {client.left - window->rect.left, client.top - window->rect.top,
                      client.right - window->rect.left, client.bottom - window->rect.top};
}

namespace {

// Whether a screen point lies inside the window's rectangle and region.
bool contains(const WindowPtr& window, POINT point)
{
    const RECT rect = window_rect_on_screen(window);
    if (PtInRect(&rect, point) == FALSE) return false;
    if (window->shape == nullptr) return true;
    return PtInRegion(window->shape, point.x - rect.left, point.y - rect.top) != FALSE;
}

// The deepest visible window under a screen point and its hit-test code.
HWND deepest_child(const WindowPtr& parent, POINT point, LRESULT& hit)
{
    const std::vector<HWND> children = parent->children;
    for (HWND child : children) {
        const WindowPtr window = window_of(child);
        if (window == nullptr || (window->style & WS_VISIBLE) == 0 || !contains(window, point))
            continue;
        const LRESULT code = window->thread == std::this_thread::get_id()
                                 ? send(child, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y))
                                 : HTCLIENT;
        if (code == HTTRANSPARENT) continue;
        hit = code;
        if ((window->style & WS_DISABLED) != 0 || code != HTCLIENT) return child;
        const HWND deeper = deepest_child(window, point, hit);
        if (deeper != nullptr) return deeper;
        hit = code;
        return child;
    }
    return nullptr;
}

void reorder(const WindowPtr& window, HWND after)
{
    const WindowPtr parent = window_of(window->parent);
    if (parent == nullptr) return;
    if (after == HWND_TOPMOST) window->ex_style |= WS_EX_TOPMOST;
    if (after == HWND_NOTOPMOST) window->ex_style &= ~WS_EX_TOPMOST;
    remove_from_parent(window);
    auto& siblings = parent->children;
    if (after == HWND_BOTTOM) {
        siblings.push_back(window->handle);
    } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        add_to_parent(window);
    } else {
        const auto position = std::find(siblings.begin(), siblings.end(), after);
        if (position == siblings.end())
            add_to_parent(window);
        else
            siblings.insert(position + 1, window->handle);
    }
}

}  // namespace
}  // namespace win32_detail

using namespace win32_detail;

BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    const WindowPtr window = window_of(handle);
    if (window == nullptr || window == desktop()) return FALSE;
    WINDOWPOS position{handle, insertAfter, x, y, width, height, flags};
    if ((flags & SWP_NOMOVE) != 0) position.x = window->rect.left, position.y = window->rect.top;
    if ((flags & SWP_NOSIZE) != 0) {
        position.cx = window->rect.right - window->rect.left;
        position.cy = window->rect.bottom - window->rect.top;
    }
    if ((flags & SWP_NOSENDCHANGING) == 0) {
        send(handle, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
        if (window->destroyed) return FALSE;
    }
    flags = position.flags;
    const RECT old_rect = window->rect;
    const RECT old_client = window->client;
    const bool was_visible = (window->style & WS_VISIBLE) != 0;
    const bool child = (window->style & WS_CHILD) != 0;
    RECT new_rect = old_rect;
    if ((flags & SWP_NOMOVE) == 0)
        OffsetRect(&new_rect, position.x - old_rect.left, position.y - old_rect.top);
    if ((flags & SWP_NOSIZE) == 0) {
        new_rect.right = new_rect.left + std::max(position.cx, 0);
        new_rect.bottom = new_rect.top + std::max(position.cy, 0);
    }
    const bool moved = new_rect.left != old_rect.left || new_rect.top != old_rect.top;
    const bool sized = new_rect.right - new_rect.left != old_rect.right - old_rect.left ||
                       new_rect.bottom - new_rect.top != old_rect.bottom - old_rect.top;
    // What the child covered shows its parent again.
    if (child && was_visible && (flags & SWP_NOREDRAW) == 0 &&
        (moved || sized || (flags & SWP_HIDEWINDOW) != 0))
        InvalidateRect(window->parent, &old_rect, TRUE);
    window->rect = new_rect;
    if (sized || (flags & SWP_FRAMECHANGED) != 0) calculate_client(window);
    if ((flags & SWP_NOZORDER) == 0) reorder(window, position.hwndInsertAfter);
    if ((flags & SWP_SHOWWINDOW) != 0) window->style |= WS_VISIBLE;
    if ((flags & SWP_HIDEWINDOW) != 0) window->style &= ~WS_VISIBLE;
    resize_surface(*window);
    const bool visible = (window->style & WS_VISIBLE) != 0;
    if (visible && (flags & SWP_NOREDRAW) == 0 &&
        (!was_visible || sized || (child && moved) || (flags & SWP_FRAMECHANGED) != 0))
        RedrawWindow(handle, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    if (old_client.right - old_client.left == window->client.right - window->client.left &&
        old_client.bottom - old_client.top == window->client.bottom - window->client.top)
        position.flags |= SWP_NOCLIENTSIZE;
    if (!moved && old_client.left == window->client.left && old_client.top == window->client.top)
        position.flags |= SWP_NOCLIENTMOVE;
    position.x = window->rect.left;
    position.y = window->rect.top;
    position.cx = window->rect.right - window->rect.left;
    position.cy = window->rect.bottom - window->rect.top;
    send(handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
    if (!child && visible && (flags & SWP_NOACTIVATE) == 0 && !window->destroyed)
        SetActiveWindow(handle);
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint != FALSE ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND window)
{
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowRect(HWND handle, RECT* rect)
{
    const WindowPtr window = window_of(handle);
    if (window == nullptr || rect == nullptr) return FALSE;
    *rect = window_rect_on_screen(window);
    return TRUE;
}

BOOL GetClientRect(HWND handle, RECT* rect)
{
    const WindowPtr window = window_of(handle);
    if (window == nullptr || rect == nullptr) return FALSE;
    *rect = {0, 0, window->client.right - window->client.left,
             window->client.bottom - window->client.top};
    return TRUE;
}

BOOL ClientToScreen(HWND handle, POINT* point)
{
    const WindowPtr window = window_of(handle);
    if (window == nullptr || point == nullptr) return FALSE;
    const POINT origin = client_origin_on_screen(window);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND handle, POINT* point)
{
    const WindowPtr window = window_of(handle);
    if (window == nullptr || point == nullptr) return FALSE;
    const POINT origin = client_origin_on_screen(window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    POINT from_origin{0, 0};
    POINT to_origin{0, 0};
    if (from != nullptr && from != GetDesktopWindow()) {
        const WindowPtr window = window_of(from);
        if (window == nullptr) return 0;
        from_origin = client_origin_on_screen(window);
    }
    if (to != nullptr && to != GetDesktopWindow()) {
        const WindowPtr window = window_of(to);
        if (window == nullptr) return 0;
        to_origin = client_origin_on_screen(window);
    }
    const LONG dx = from_origin.x - to_origin.x;
    const LONG dy = from_origin.y - to_origin.y;
    for (UINT i = 0; points != nullptr && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    SetLastError(ERROR_SUCCESS);
    return MAKELONG(dx, dy);
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD exStyle)
{
    if (rect == nullptr) return FALSE;
    if ((style & (WS_CHILD | WS_POPUP)) == 0) style |= WS_CAPTION;
    const RECT edges = nonclient_edges(style & ~(WS_VSCROLL | WS_HSCROLL), exStyle);
    rect->left -= edges.left;
    rect->top -= edges.top;
    rect->right += edges.right;
    rect->bottom += edges.bottom;
    return TRUE;
}

namespace win32_detail {

HWND window_at(POINT point, LRESULT& hit)
{
    hit = HTNOWHERE;
    return deepest_child(desktop(), point, hit);
}

}  // namespace win32_detail

HWND WindowFromPoint(POINT point)
{
    LRESULT hit = HTNOWHERE;
    return window_at(point, hit);
}

HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags)
{
    const WindowPtr window = window_of(parent);
    if (window == nullptr) return nullptr;
    const RECT client{0, 0, window->client.right - window->client.left,
                      window->client.bottom - window->client.top};
    if (PtInRect(&client, point) == FALSE) return nullptr;
    POINT screen = point;
    ClientToScreen(parent, &screen);
    for (HWND handle : window->children) {
        const WindowPtr child = window_of(handle);
        if (child == nullptr) continue;
        if ((flags & CWP_SKIPINVISIBLE) != 0 && (child->style & WS_VISIBLE) == 0) continue;
        if ((flags & CWP_SKIPDISABLED) != 0 && (child->style & WS_DISABLED) != 0) continue;
        if ((flags & CWP_SKIPTRANSPARENT) != 0 && (child->ex_style & WS_EX_TRANSPARENT) != 0)
            continue;
        if (contains(child, screen)) return handle;
    }
    return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point)
{
    return ChildWindowFromPointEx(parent, point, CWP_ALL);
}

int SetWindowRgn(HWND handle, HRGN region, BOOL redraw)
{
    const WindowPtr window = window_of(handle);
    if (window == nullptr) return 0;
    if (region != nullptr && region_of(region) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (window->shape != nullptr && window->shape != region) DeleteObject(window->shape);
    window->shape = region;
    if (redraw != FALSE && (window->style & WS_VISIBLE) != 0) {
        if ((window->style & WS_CHILD) != 0) InvalidateRect(window->parent, &window->rect, TRUE);
        RedrawWindow(handle, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    return 1;
}

int GetWindowRgn(HWND handle, HRGN region)
{
    const WindowPtr window = window_of(handle);
    if (window == nullptr || window->shape == nullptr) return ERROR;
    if (CombineRgn(region, window->shape, nullptr, RGN_COPY) == ERROR) return ERROR;
    RECT box;
    return GetRgnBox(region, &box);
}

BOOL GetWindowPlacement(HWND handle, WINDOWPLACEMENT* placement)
{
    const WindowPtr window = window_of(handle);
    if (window == nullptr || placement == nullptr) return FALSE;
    if (placement->length != sizeof(WINDOWPLACEMENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    placement->flags = 0;
    placement->showCmd = (window->style & WS_VISIBLE) == 0    ? SW_HIDE
                         : (window->style & WS_MINIMIZE) != 0 ? SW_SHOWMINIMIZED
                         : (window->style & WS_MAXIMIZE) != 0 ? SW_SHOWMAXIMIZED
                                                              : SW_SHOWNORMAL;
    placement->ptMinPosition = {-1, -1};
    placement->ptMaxPosition = {-1, -1};
    placement->rcNormalPosition = window->rect;
    return TRUE;
}
