#include "platform/win32/painting.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/win32/gdi_internal.h"
#include "platform/win32/last_error.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/monitors.h"
#include "platform/win32/window_position.h"
#include "platform/win32/window_tree.h"

namespace win32_detail {
namespace {

cairo_rectangle_int_t to_cairo(const RECT& rect)
{
    return {rect.left, rect.top, std::max<int>(rect.right - rect.left, 0),
            std::max<int>(rect.bottom - rect.top, 0)};
}

// The window's shape (its region, or its rectangle) in surface coordinates.
cairo_region_t* shape_on_surface(const WindowPtr& window)
{
    const RECT rect = window_rect_on_surface(window);
    if (window->shape != nullptr) {
        if (const Region* region = region_of(window->shape)) {
            cairo_region_t* shape = cairo_region_copy(region->region);
            cairo_region_translate(shape, rect.left, rect.top);
            const cairo_rectangle_int_t bounds = to_cairo(rect);
            cairo_region_intersect_rectangle(shape, &bounds);
            return shape;
        }
    }
    const cairo_rectangle_int_t bounds = to_cairo(rect);
    return cairo_region_create_rectangle(&bounds);
}

void subtract_visible(cairo_region_t* region, HWND handle)
{
    const WindowPtr other = window_of(handle);
    if (other == nullptr || (other->style & WS_VISIBLE) == 0) return;
    cairo_region_t* shape = shape_on_surface(other);
    cairo_region_subtract(region, shape);
    cairo_region_destroy(shape);
}

// What of the window (client area, or all of it) shows, in surface coordinates.
cairo_region_t* visible_on_surface(const WindowPtr& window, bool whole_window)
{
    if (!really_visible(window)) return cairo_region_create();
    const RECT area =
        whole_window ? window_rect_on_surface(window) : client_rect_on_surface(window);
    const cairo_rectangle_int_t bounds = to_cairo(area);
    cairo_region_t* visible = cairo_region_create_rectangle(&bounds);
    cairo_region_t* shape = shape_on_surface(window);
    cairo_region_intersect(visible, shape);
    cairo_region_destroy(shape);
    if ((window->style & WS_CLIPCHILDREN) != 0)
        for (HWND child : window->children) subtract_visible(visible, child);
    for (WindowPtr current = window; current != nullptr && (current->style & WS_CHILD) != 0;) {
        const WindowPtr parent = window_of(current->parent);
        if (parent == nullptr) break;
        if ((current->style & WS_CLIPSIBLINGS) != 0) {
            for (HWND sibling : parent->children) {
                if (sibling == current->handle) break;
                subtract_visible(visible, sibling);
            }
        }
        const cairo_rectangle_int_t parent_client = to_cairo(client_rect_on_surface(parent));
        cairo_region_intersect_rectangle(visible, &parent_client);
        cairo_region_t* parent_shape = shape_on_surface(parent);
        cairo_region_intersect(visible, parent_shape);
        cairo_region_destroy(parent_shape);
        current = parent;
    }
    return visible;
}

HDC window_dc(const WindowPtr& window, bool whole_window, const cairo_region_t* paint_region)
{
    const WindowPtr top = top_level_of(window);
    resize_surface(*top);
    auto dc = std::make_unique<DeviceContext>();
    dc->kind = DcKind::window;
    dc->window = window->handle;
    dc->whole_window = whole_window;
    dc->surface = cairo_surface_reference(top->surface);
    const RECT area =
        whole_window ? window_rect_on_surface(window) : client_rect_on_surface(window);
    dc->origin = {area.left, area.top};
    dc->device_size = {area.right - area.left, area.bottom - area.top};
    dc->dpi = static_cast<int>(standin::monitor_dpi());
    cairo_region_t* visible = visible_on_surface(window, whole_window);
    cairo_region_translate(visible, -area.left, -area.top);
    if (paint_region != nullptr) cairo_region_intersect(visible, paint_region);
    dc->visible = visible;
    DeviceContext& made = *dc;
    const HDC handle = add_dc(std::move(dc));
    select_defaults(made);
    return handle;
}

RECT client_rect(const Window& window)
{
    return {0, 0, window.client.right - window.client.left,
            window.client.bottom - window.client.top};
}

void invalidate(const WindowPtr& window, const cairo_region_t* area, UINT flags)
{
    const cairo_rectangle_int_t client = to_cairo(client_rect(*window));
    cairo_region_t* part =
        area != nullptr ? cairo_region_copy(area) : cairo_region_create_rectangle(&client);
    cairo_region_intersect_rectangle(part, &client);
    if ((flags & RDW_INVALIDATE) != 0) {
        if (window->update == nullptr) window->update = cairo_region_create();
        cairo_region_union(window->update, part);
        if ((flags & RDW_ERASE) != 0) window->erase = true;
        if ((flags & RDW_FRAME) != 0) window->nonclient_dirty = true;
    }
    if ((flags & RDW_INTERNALPAINT) != 0 && window->update == nullptr)
        window->update = cairo_region_create();
    if ((flags & RDW_VALIDATE) != 0) {
        if (window->update != nullptr) {
            cairo_region_subtract(window->update, part);
            if (cairo_region_is_empty(window->update)) {
                cairo_region_destroy(window->update);
                window->update = nullptr;
            }
        }
        if ((flags & RDW_NOERASE) != 0 || window->update == nullptr) window->erase = false;
        if ((flags & RDW_NOFRAME) != 0) window->nonclient_dirty = false;
    }
    const bool children = (flags & RDW_ALLCHILDREN) != 0 ||
                          ((flags & RDW_NOCHILDREN) == 0 && (window->style & WS_CLIPCHILDREN) == 0);
    if (children) {
        for (HWND handle : window->children) {
            const WindowPtr child = window_of(handle);
            if (child == nullptr || (child->style & WS_VISIBLE) == 0) continue;
            cairo_region_t* child_part = cairo_region_copy(part);
            const POINT offset{child->rect.left + child->client.left,
                               child->rect.top + child->client.top};
            // What the parent repaints over the child's frame (its border, its scroll bars)
            // repaints the frame too: without it a border stays broken where the parent drew.
            if ((flags & RDW_INVALIDATE) != 0) {
                cairo_region_t* frame = cairo_region_copy(part);
                const cairo_rectangle_int_t whole = to_cairo(child->rect);
                cairo_region_intersect_rectangle(frame, &whole);
                const cairo_rectangle_int_t inner{offset.x, offset.y, child->client.right - child->client.left,
                                                  child->client.bottom - child->client.top};
                cairo_region_subtract_rectangle(frame, &inner);
                if (!cairo_region_is_empty(frame)) child->nonclient_dirty = true;
                cairo_region_destroy(frame);
            }
            cairo_region_translate(child_part, -offset.x, -offset.y);
            if (!cairo_region_is_empty(child_part) || (flags & RDW_FRAME) != 0)
                invalidate(child, child_part, flags);
            cairo_region_destroy(child_part);
        }
    }
    cairo_region_destroy(part);
}

void update_now(const WindowPtr& window, bool children)
{
    if (window->update != nullptr || window->nonclient_dirty) UpdateWindow(window->handle);
    if (!children) return;
    const std::vector<HWND> list = window->children;
    for (auto child = list.rbegin(); child != list.rend(); ++child)
        if (const WindowPtr found = window_of(*child)) update_now(found, true);
}

HWND find_needing_paint(const WindowPtr& window, const std::function<bool(HWND)>& filter)
{
    if ((window->style & WS_VISIBLE) == 0) return nullptr;
    if (window->thread == std::this_thread::get_id() &&
        (window->update != nullptr || window->nonclient_dirty) && filter(window->handle))
        return window->handle;
    // Back to front, so that what lies on top paints last.
    const std::vector<HWND> list = window->children;
    for (auto child = list.rbegin(); child != list.rend(); ++child)
        if (const WindowPtr found = window_of(*child))
            if (const HWND needing = find_needing_paint(found, filter)) return needing;
    return nullptr;
}

}  // namespace

HWND window_needing_paint(const std::function<bool(HWND)>& filter)
{
    const std::vector<HWND> top_level = desktop()->children;
    for (auto window = top_level.rbegin(); window != top_level.rend(); ++window)
        if (const WindowPtr found = window_of(*window))
            if (const HWND needing = find_needing_paint(found, filter)) return needing;
    return nullptr;
}

}  // namespace win32_detail

using namespace win32_detail;

BOOL RedrawWindow(HWND handle, const RECT* rect, HRGN region, UINT flags)
{
    if (handle == nullptr) {
        for (HWND top : desktop()->children) RedrawWindow(top, rect, region, flags);
        return TRUE;
    }
    const WindowPtr window = window_of(handle);
    if (window == nullptr) return FALSE;
    cairo_region_t* area = nullptr;
    if (region != nullptr) {
        if (const Region* given = region_of(region)) area = cairo_region_copy(given->region);
    } else if (rect != nullptr) {
        const cairo_rectangle_int_t r = to_cairo(*rect);
        area = cairo_region_create_rectangle(&r);
    }
    invalidate(window, area, flags);
    if (area != nullptr) cairo_region_destroy(area);
    if ((flags & RDW_UPDATENOW) != 0)
        update_now(window, (flags & RDW_ALLCHILDREN) != 0);
    else if ((flags & RDW_ERASENOW) != 0 && window->nonclient_dirty) {
        window->nonclient_dirty = false;
        send(handle, WM_NCPAINT, 1, 0);
    }
    return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase)
{
    return RedrawWindow(window, rect, nullptr, RDW_INVALIDATE | (erase != FALSE ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase)
{
    return RedrawWindow(window, nullptr, region, RDW_INVALIDATE | (erase != FALSE ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND window, const RECT* rect)
{
    return RedrawWindow(window, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL ValidateRgn(HWND window, HRGN region)
{
    return RedrawWindow(window, nullptr, region, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL GetUpdateRect(HWND handle, RECT* rect, BOOL erase)
{
    const WindowPtr window = window_of(handle);
    if (window == nullptr) return FALSE;
    RECT box{0, 0, 0, 0};
    if (window->update != nullptr) {
        cairo_rectangle_int_t extents;
        cairo_region_get_extents(window->update, &extents);
        box = {extents.x, extents.y, extents.x + extents.width, extents.y + extents.height};
    }
    if (rect != nullptr) *rect = box;
    if (erase != FALSE && window->erase && window->update != nullptr) {
        const HDC dc = GetDC(handle);
        window->erase = send(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
        ReleaseDC(handle, dc);
    }
    return IsRectEmpty(&box) == FALSE ? TRUE : FALSE;
}

int GetUpdateRgn(HWND handle, HRGN region_handle, BOOL erase)
{
    const WindowPtr window = window_of(handle);
    Region* region = region_of(region_handle);
    if (window == nullptr || region == nullptr) return ERROR;
    cairo_region_destroy(region->region);
    region->region =
        window->update != nullptr ? cairo_region_copy(window->update) : cairo_region_create();
    RECT ignored;
    GetUpdateRect(handle, &ignored, erase);
    const int count = cairo_region_num_rectangles(region->region);
    return count == 0 ? NULLREGION : count == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL UpdateWindow(HWND handle)
{
    const WindowPtr window = window_of(handle);
    if (window == nullptr) return FALSE;
    if ((window->style & WS_VISIBLE) != 0 &&
        (window->update != nullptr || window->nonclient_dirty)) {
        send(handle, WM_PAINT, 0, 0);
        // A procedure that neither painted nor passed the message on leaves the window valid,
        // as the default would have.
        if (window->update != nullptr || window->nonclient_dirty) {
            PAINTSTRUCT paint;
            BeginPaint(handle, &paint);
            EndPaint(handle, &paint);
        }
    }
    return TRUE;
}

HDC BeginPaint(HWND handle, PAINTSTRUCT* paint)
{
    const WindowPtr window = window_of(handle);
    if (window == nullptr || paint == nullptr) return nullptr;
    if (window->nonclient_dirty) {
        window->nonclient_dirty = false;
        send(handle, WM_NCPAINT, 1, 0);
    }
    cairo_region_t* area = window->update != nullptr ? window->update : cairo_region_create();
    window->update = nullptr;
    const bool erase = std::exchange(window->erase, false);
    const HDC dc = window_dc(window, false, area);
    cairo_rectangle_int_t box;
    cairo_region_get_extents(area, &box);
    cairo_region_destroy(area);
    *paint = {};
    paint->hdc = dc;
    paint->rcPaint = {box.x, box.y, box.x + box.width, box.y + box.height};
    paint->fErase =
        erase && send(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0 ? TRUE : FALSE;
    return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint)
{
    if (paint == nullptr) return FALSE;
    ReleaseDC(window, paint->hdc);
    return TRUE;
}

HDC GetDC(HWND handle)
{
    if (handle == nullptr || handle == GetDesktopWindow()) {
        static cairo_surface_t* const screen = cairo_image_surface_create(
            CAIRO_FORMAT_RGB24, standin::screen_width, standin::screen_height);
        auto dc = std::make_unique<DeviceContext>();
        dc->kind = DcKind::screen;
        dc->surface = cairo_surface_reference(screen);
        dc->device_size = {standin::screen_width, standin::screen_height};
        dc->dpi = static_cast<int>(standin::monitor_dpi());
        DeviceContext& made = *dc;
        const HDC dc_handle = add_dc(std::move(dc));
        select_defaults(made);
        return dc_handle;
    }
    const WindowPtr window = window_of(handle);
    return window != nullptr ? window_dc(window, false, nullptr) : nullptr;
}

HDC GetWindowDC(HWND handle)
{
    if (handle == nullptr) return GetDC(nullptr);
    const WindowPtr window = window_of(handle);
    return window != nullptr ? window_dc(window, true, nullptr) : nullptr;
}

int ReleaseDC(HWND, HDC handle)
{
    const DeviceContext* dc = dc_of(handle);
    if (dc == nullptr || (dc->kind != DcKind::window && dc->kind != DcKind::screen)) return 0;
    remove_dc(handle);
    return 1;
}

int ScrollWindowEx(HWND handle, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                   RECT* updateRect, UINT flags)
{
    const WindowPtr window = window_of(handle);
    if (window == nullptr) return ERROR;
    const RECT client = client_rect(*window);
    RECT area = scroll != nullptr ? *scroll : client;
    IntersectRect(&area, &area, &client);
    if (clip != nullptr) IntersectRect(&area, &area, clip);
    RECT moved = area;
    OffsetRect(&moved, dx, dy);
    RECT landed;
    IntersectRect(&landed, &moved, &area);
    if (IsRectEmpty(&landed) == FALSE) {
        const HDC dc = GetDC(handle);
        BitBlt(dc, landed.left, landed.top, landed.right - landed.left, landed.bottom - landed.top,
               dc, landed.left - dx, landed.top - dy, SRCCOPY);
        ReleaseDC(handle, dc);
    }
    const cairo_rectangle_int_t area_rect = to_cairo(area);
    const cairo_rectangle_int_t landed_rect = to_cairo(landed);
    cairo_region_t* uncovered = cairo_region_create_rectangle(&area_rect);
    cairo_region_subtract_rectangle(uncovered, &landed_rect);
    // What waited to be painted moves with the pixels.
    if (window->update != nullptr) {
        cairo_region_t* inside = cairo_region_copy(window->update);
        cairo_region_intersect_rectangle(inside, &area_rect);
        cairo_region_subtract_rectangle(window->update, &area_rect);
        cairo_region_translate(inside, dx, dy);
        cairo_region_intersect_rectangle(inside, &area_rect);
        cairo_region_union(window->update, inside);
        cairo_region_destroy(inside);
    }
    if ((flags & SW_SCROLLCHILDREN) != 0) {
        for (HWND child : window->children) {
            const WindowPtr found = window_of(child);
            if (found == nullptr) continue;
            SetWindowPos(child, nullptr, found->rect.left + dx, found->rect.top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
    }
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(uncovered, &extents);
    if (updateRect != nullptr)
        *updateRect = {extents.x, extents.y, extents.x + extents.width, extents.y + extents.height};
    if (Region* out = region_of(update); update != nullptr && out != nullptr) {
        cairo_region_destroy(out->region);
        out->region = cairo_region_copy(uncovered);
    }
    if ((flags & SW_INVALIDATE) != 0) {
        invalidate(window, uncovered,
                   RDW_INVALIDATE | ((flags & SW_ERASE) != 0 ? RDW_ERASE : 0) |
                       ((flags & SW_SCROLLCHILDREN) != 0 ? RDW_ALLCHILDREN : 0));
    }
    const int count = cairo_region_num_rectangles(uncovered);
    cairo_region_destroy(uncovered);
    return count == 0 ? NULLREGION : count == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL ScrollWindow(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip)
{
    const UINT flags = SW_INVALIDATE | SW_ERASE | (scroll == nullptr ? SW_SCROLLCHILDREN : 0);
    return ScrollWindowEx(window, dx, dy, scroll, clip, nullptr, nullptr, flags) != ERROR ? TRUE
                                                                                          : FALSE;
}

BOOL PrintWindow(HWND handle, HDC dc, UINT flags)
{
    if (window_of(handle) == nullptr || dc_of(dc) == nullptr) return FALSE;
    const LPARAM parts = (flags & PW_CLIENTONLY) != 0
                             ? PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN
                             : PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN;
    send(handle, WM_PRINT, reinterpret_cast<WPARAM>(dc), parts);
    return TRUE;
}
