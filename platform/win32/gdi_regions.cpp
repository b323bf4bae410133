#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/win32/gdi_internal.h"
#include "platform/win32/last_error.h"

namespace win32_detail {

cairo_region_t* region_from_path(const std::function<void(cairo_t*)>& path, const RECT& bounds,
                                 int fill_mode)
{
    cairo_region_t* result = cairo_region_create();
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    if (width <= 0 || height <= 0) return result;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* cr = cairo_create(mask);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr,
                        fill_mode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_translate(cr, -bounds.left, -bounds.top);
    path(cr);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(mask);
    const unsigned char* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < width) {
            while (x < width && data[y * stride + x] == 0) ++x;
            const int start = x;
            while (x < width && data[y * stride + x] != 0) ++x;
            if (x > start) {
                const cairo_rectangle_int_t run{bounds.left + start, bounds.top + y, x - start, 1};
                cairo_region_union_rectangle(result, &run);
            }
        }
    }
    cairo_surface_destroy(mask);
    return result;
}

void rounded_rectangle_path(cairo_t* cr, double left, double top, double right, double bottom,
                            double rx, double ry)
{
    rx = std::min(rx, (right - left) / 2);
    ry = std::min(ry, (bottom - top) / 2);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, left, top, right - left, bottom - top);
        return;
    }
    auto corner = [&](double cx, double cy, double from, double to) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, from, to);
        cairo_restore(cr);
    };
    cairo_new_sub_path(cr);
    corner(right - rx, top + ry, -M_PI / 2, 0);
    corner(right - rx, bottom - ry, 0, M_PI / 2);
    corner(left + rx, bottom - ry, M_PI / 2, M_PI);
    corner(left + rx, top + ry, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

}  // namespace win32_detail

using namespace win32_detail;

namespace {

int region_kind(const cairo_region_t* region)
{
    const int count = cairo_region_num_rectangles(region);
    return count == 0 ? NULLREGION : count == 1 ? SIMPLEREGION : COMPLEXREGION;
}

HRGN make_region(cairo_region_t* region)
{
    auto made = std::make_unique<Region>();
    cairo_region_destroy(made->region);
    made->region = region;
    return add<HRGN>(std::move(made));
}

RECT ordered(int left, int top, int right, int bottom)
{
    return {std::min(left, right), std::min(top, bottom), std::max(left, right),
            std::max(top, bottom)};
}

cairo_rectangle_int_t to_cairo(const RECT& rect)
{
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    const cairo_rectangle_int_t rect = to_cairo(ordered(left, top, right, bottom));
    return make_region(cairo_region_create_rectangle(&rect));
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
    const RECT bounds = ordered(left, top, right, bottom);
    return make_region(region_from_path(
        [&](cairo_t* cr) {
            cairo_save(cr);
            cairo_translate(cr, (bounds.left + bounds.right) / 2.0,
                            (bounds.top + bounds.bottom) / 2.0);
            cairo_scale(cr, (bounds.right - bounds.left) / 2.0, (bounds.bottom - bounds.top) / 2.0);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(cr);
        },
        bounds, ALTERNATE));
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height)
{
    const RECT bounds = ordered(left, top, right, bottom);
    return make_region(region_from_path(
        [&](cairo_t* cr) {
            rounded_rectangle_path(cr, bounds.left, bounds.top, bounds.right, bounds.bottom,
                                   width / 2.0, height / 2.0);
        },
        bounds, ALTERNATE));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    if (points == nullptr || count < 2 || (fillMode != ALTERNATE && fillMode != WINDING)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    RECT bounds{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 1; i < count; ++i) {
        bounds.left = std::min(bounds.left, points[i].x);
        bounds.top = std::min(bounds.top, points[i].y);
        bounds.right = std::max(bounds.right, points[i].x);
        bounds.bottom = std::max(bounds.bottom, points[i].y);
    }
    return make_region(region_from_path(
        [&](cairo_t* cr) {
            cairo_move_to(cr, points[0].x, points[0].y);
            for (int i = 1; i < count; ++i) cairo_line_to(cr, points[i].x, points[i].y);
            cairo_close_path(cr);
        },
        bounds, fillMode));
}

BOOL SetRectRgn(HRGN handle, int left, int top, int right, int bottom)
{
    Region* region = region_of(handle);
    if (region == nullptr) return FALSE;
    cairo_region_destroy(region->region);
    const cairo_rectangle_int_t rect = to_cairo(ordered(left, top, right, bottom));
    region->region = cairo_region_create_rectangle(&rect);
    return TRUE;
}

int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode)
{
    Region* target = region_of(destination);
    const Region* a = region_of(first);
    const Region* b = mode == RGN_COPY ? a : region_of(second);
    if (target == nullptr || a == nullptr || b == nullptr || mode < RGN_AND || mode > RGN_COPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    cairo_region_t* result = cairo_region_copy(a->region);
    switch (mode) {
    case RGN_AND: cairo_region_intersect(result, b->region); break;
    case RGN_OR: cairo_region_union(result, b->region); break;
    case RGN_XOR: cairo_region_xor(result, b->region); break;
    case RGN_DIFF: cairo_region_subtract(result, b->region); break;
    default: break;
    }
    cairo_region_destroy(target->region);
    target->region = result;
    return region_kind(result);
}

int OffsetRgn(HRGN handle, int dx, int dy)
{
    Region* region = region_of(handle);
    if (region == nullptr) return ERROR;
    cairo_region_translate(region->region, dx, dy);
    return region_kind(region->region);
}

BOOL PtInRegion(HRGN handle, int x, int y)
{
    const Region* region = region_of(handle);
    return region != nullptr && cairo_region_contains_point(region->region, x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN handle, const RECT* rect)
{
    const Region* region = region_of(handle);
    if (region == nullptr || rect == nullptr) return FALSE;
    const cairo_rectangle_int_t r =
        to_cairo(ordered(rect->left, rect->top, rect->right, rect->bottom));
    return cairo_region_contains_rectangle(region->region, &r) != CAIRO_REGION_OVERLAP_OUT ? TRUE
                                                                                           : FALSE;
}

BOOL EqualRgn(HRGN first, HRGN second)
{
    const Region* a = region_of(first);
    const Region* b = region_of(second);
    return a != nullptr && b != nullptr && cairo_region_equal(a->region, b->region) ? TRUE : FALSE;
}

int GetRgnBox(HRGN handle, RECT* rect)
{
    const Region* region = region_of(handle);
    if (region == nullptr || rect == nullptr) return ERROR;
    cairo_rectangle_int_t box;
    cairo_region_get_extents(region->region, &box);
    *rect = {box.x, box.y, box.x + box.width, box.y + box.height};
    return region_kind(region->region);
}

// Clipping.

int ExtSelectClipRgn(HDC handle, HRGN region_handle, int mode)
{
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr) return ERROR;
    cairo_region_t*& clip = dc->state.clip;
    if (region_handle == nullptr) {
        if (mode != RGN_COPY) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return ERROR;
        }
        if (clip != nullptr) cairo_region_destroy(clip);
        clip = nullptr;
        return SIMPLEREGION;
    }
    const Region* region = region_of(region_handle);
    if (region == nullptr || mode < RGN_AND || mode > RGN_COPY) return ERROR;
    if (mode == RGN_COPY || clip == nullptr) {
        // With no clip region yet the DC's whole area is the other operand.
        cairo_region_t* base = nullptr;
        if (clip == nullptr && mode != RGN_COPY && mode != RGN_AND) {
            const cairo_rectangle_int_t all{0, 0, std::max<int>(dc->device_size.cx, 0x7FFF),
                                            std::max<int>(dc->device_size.cy, 0x7FFF)};
            base = cairo_region_create_rectangle(&all);
        }
        if (clip != nullptr) cairo_region_destroy(clip);
        clip = cairo_region_copy(region->region);
        if (base != nullptr) {
            cairo_region_t* combined = base;
            if (mode == RGN_OR) cairo_region_union(combined, region->region);
            if (mode == RGN_XOR) cairo_region_xor(combined, region->region);
            if (mode == RGN_DIFF) cairo_region_subtract(combined, region->region);
            cairo_region_destroy(clip);
            clip = combined;
        }
    } else {
        switch (mode) {
        case RGN_AND: cairo_region_intersect(clip, region->region); break;
        case RGN_OR: cairo_region_union(clip, region->region); break;
        case RGN_XOR: cairo_region_xor(clip, region->region); break;
        case RGN_DIFF: cairo_region_subtract(clip, region->region); break;
        default: break;
        }
    }
    cairo_region_t* effective = effective_clip(*dc);
    const int kind = effective != nullptr ? region_kind(effective) : SIMPLEREGION;
    if (effective != nullptr) cairo_region_destroy(effective);
    return kind;
}

int SelectClipRgn(HDC dc, HRGN region) { return ExtSelectClipRgn(dc, region, RGN_COPY); }

namespace {

int clip_with_rect(HDC handle, int left, int top, int right, int bottom, int mode)
{
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr) return ERROR;
    const RECT device = rect_to_device(*dc, ordered(left, top, right, bottom));
    const HRGN region = CreateRectRgnIndirect(&device);
    const int kind = ExtSelectClipRgn(handle, region, mode);
    DeleteObject(region);
    return kind;
}

}  // namespace

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    return clip_with_rect(dc, left, top, right, bottom, RGN_AND);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom)
{
    return clip_with_rect(dc, left, top, right, bottom, RGN_DIFF);
}

int OffsetClipRgn(HDC handle, int dx, int dy)
{
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr) return ERROR;
    if (dc->state.clip == nullptr) return SIMPLEREGION;
    cairo_region_translate(dc->state.clip, static_cast<int>(std::lround(dx * device_scale_x(*dc))),
                           static_cast<int>(std::lround(dy * device_scale_y(*dc))));
    return region_kind(dc->state.clip);
}

int GetClipBox(HDC handle, RECT* rect)
{
    const DeviceContext* dc = dc_of(handle);
    if (dc == nullptr || rect == nullptr) return ERROR;
    cairo_region_t* clip = effective_clip(*dc);
    RECT device{0, 0, dc->device_size.cx, dc->device_size.cy};
    int kind = SIMPLEREGION;
    if (clip != nullptr) {
        cairo_rectangle_int_t box;
        cairo_region_get_extents(clip, &box);
        device = {box.x, box.y, box.x + box.width, box.y + box.height};
        kind = region_kind(clip);
        cairo_region_destroy(clip);
    }
    const POINT a = to_logical(*dc, {device.left, device.top});
    const POINT b = to_logical(*dc, {device.right, device.bottom});
    *rect = ordered(a.x, a.y, b.x, b.y);
    return kind;
}

int GetClipRgn(HDC handle, HRGN region_handle)
{
    const DeviceContext* dc = dc_of(handle);
    Region* region = region_of(region_handle);
    if (dc == nullptr || region == nullptr) return -1;
    if (dc->state.clip == nullptr) return 0;
    cairo_region_destroy(region->region);
    region->region = cairo_region_copy(dc->state.clip);
    return 1;
}

BOOL PtVisible(HDC handle, int x, int y)
{
    const DeviceContext* dc = dc_of(handle);
    if (dc == nullptr) return FALSE;
    const POINT device = to_device(*dc, {x, y});
    cairo_region_t* clip = effective_clip(*dc);
    const bool inside = clip == nullptr || cairo_region_contains_point(clip, device.x, device.y);
    if (clip != nullptr) cairo_region_destroy(clip);
    return inside ? TRUE : FALSE;
}

BOOL RectVisible(HDC handle, const RECT* rect)
{
    const DeviceContext* dc = dc_of(handle);
    if (dc == nullptr || rect == nullptr) return FALSE;
    const cairo_rectangle_int_t device = to_cairo(rect_to_device(*dc, *rect));
    cairo_region_t* clip = effective_clip(*dc);
    const bool inside = clip == nullptr ||
                        cairo_region_contains_rectangle(clip, &device) != CAIRO_REGION_OVERLAP_OUT;
    if (clip != nullptr) cairo_region_destroy(clip);
    return inside ? TRUE : FALSE;
}

// Painting regions.

namespace {

// A logical region in the DC's device coordinates. The caller destroys it.
cairo_region_t* region_to_device(const DeviceContext& dc, const cairo_region_t* logical)
{
    cairo_region_t* device = cairo_region_create();
    const int count = cairo_region_num_rectangles(logical);
    for (int i = 0; i < count; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(logical, i, &r);
        const cairo_rectangle_int_t mapped =
            to_cairo(rect_to_device(dc, {r.x, r.y, r.x + r.width, r.y + r.height}));
        cairo_region_union_rectangle(device, &mapped);
    }
    return device;
}

// Paints a logical region with the source `source` sets; false from it paints nothing.
BOOL paint_region(HDC handle, HRGN region_handle,
                  const std::function<bool(Painter&, const DeviceContext&)>& source)
{
    DeviceContext* dc = dc_of(handle);
    const Region* region = region_of(region_handle);
    if (dc == nullptr || region == nullptr) return FALSE;
    cairo_region_t* device = region_to_device(*dc, region->region);
    Painter painter(*dc, device);
    cairo_region_destroy(device);
    if (!painter.empty() && source(painter, *dc)) cairo_paint(painter.cr());
    return TRUE;
}

}  // namespace

BOOL FillRgn(HDC handle, HRGN region, HBRUSH brush)
{
    if (brush_of(brush) == nullptr) return FALSE;
    return paint_region(handle, region, [brush](Painter& painter, const DeviceContext& dc) {
        return set_brush_source(painter, dc, brush);
    });
}

BOOL PaintRgn(HDC handle, HRGN region)
{
    const DeviceContext* dc = dc_of(handle);
    return dc != nullptr ? FillRgn(handle, region, dc->state.brush) : FALSE;
}

BOOL FrameRgn(HDC handle, HRGN region_handle, HBRUSH brush, int width, int height)
{
    const Region* region = region_of(region_handle);
    if (region == nullptr) return FALSE;
    // The frame: the region less itself shrunk by the frame's width and height.
    cairo_region_t* inner = cairo_region_copy(region->region);
    for (int dx : {-width, width}) {
        cairo_region_t* moved = cairo_region_copy(region->region);
        cairo_region_translate(moved, dx, 0);
        cairo_region_intersect(inner, moved);
        cairo_region_destroy(moved);
    }
    for (int dy : {-height, height}) {
        cairo_region_t* moved = cairo_region_copy(region->region);
        cairo_region_translate(moved, 0, dy);
        cairo_region_intersect(inner, moved);
        cairo_region_destroy(moved);
    }
    cairo_region_t* frame = cairo_region_copy(region->region);
    cairo_region_subtract(frame, inner);
    cairo_region_destroy(inner);
    const HRGN frame_handle = make_region(frame);
    const BOOL done = FillRgn(handle, frame_handle, brush);
    DeleteObject(frame_handle);
    return done;
}

BOOL InvertRgn(HDC handle, HRGN region)
{
    return paint_region(handle, region, [](Painter& painter, const DeviceContext&) {
        return set_rop2_source(painter, R2_NOT, 0);
    });
}
