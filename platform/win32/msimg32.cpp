#include "platform/win32/msimg32.h"

#include <algorithm>
#include <cmath>

#include "platform/win32/file_errors.h"
#include "platform/win32/gdi_internal.h"
#include "platform/win32/last_error.h"

using namespace win32_detail;

namespace {

RECT device_rect(const DeviceContext& dc, int x, int y, int width, int height)
{
    const POINT a = to_device(dc, {x, y});
    const POINT b = to_device(dc, {x + width, y + height});
    return {a.x, a.y, b.x, b.y};
}

// A copy of a surface without its alpha (opaque), or without the pixels of one colour.
cairo_surface_t* filtered(cairo_surface_t* surface, bool keep_alpha, const uint32_t* transparent)
{
    const bool alpha = keep_alpha && cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
    return map_pixels(surface, CAIRO_FORMAT_ARGB32, [&](uint32_t p) {
        if (transparent != nullptr && (p & 0xFFFFFF) == *transparent) return 0u;
        return alpha ? p : p | 0xFF000000u;
    });
}

BOOL blend(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
           int sourceY, int sourceWidth, int sourceHeight, bool keep_alpha,
           const uint32_t* transparent, double opacity)
{
    DeviceContext* to = dc_of(destination);
    DeviceContext* from = dc_of(source);
    if (to == nullptr || from == nullptr) return FALSE;
    if (width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0 ||
        from->surface == nullptr ||
        cairo_surface_get_type(from->surface) != CAIRO_SURFACE_TYPE_IMAGE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const RECT target = device_rect(*to, x, y, width, height);
    const RECT origin = device_rect(*from, sourceX, sourceY, sourceWidth, sourceHeight);
    Painter painter(*to);
    if (painter.empty()) return TRUE;
    cairo_t* cr = painter.cr();
    cairo_rectangle(cr, target.left, target.top, target.right - target.left,
                    target.bottom - target.top);
    cairo_clip(cr);
    cairo_surface_t* holder = nullptr;
    cairo_pattern_t* pattern = make_source_pattern(*from, origin, *to, target, holder);
    cairo_surface_t* pixels = filtered(holder, keep_alpha, transparent);
    cairo_pattern_t* filtered_pattern = cairo_pattern_create_for_surface(pixels);
    cairo_matrix_t matrix;
    cairo_pattern_get_matrix(pattern, &matrix);
    cairo_pattern_set_matrix(filtered_pattern, &matrix);
    cairo_pattern_set_filter(filtered_pattern, cairo_pattern_get_filter(pattern));
    cairo_set_source(cr, filtered_pattern);
    cairo_paint_with_alpha(cr, opacity);
    cairo_pattern_destroy(filtered_pattern);
    cairo_surface_destroy(pixels);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(holder);
    return TRUE;
}

double channel(COLOR16 value) { return (value >> 8) / 255.0; }

}  // namespace

BOOL AlphaBlend(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, BLENDFUNCTION function)
{
    if (function.BlendOp != AC_SRC_OVER) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return blend(destination, x, y, width, height, source, sourceX, sourceY, sourceWidth,
                 sourceHeight, (function.AlphaFormat & AC_SRC_ALPHA) != 0, nullptr,
                 function.SourceConstantAlpha / 255.0);
}

BOOL TransparentBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                    int sourceY, int sourceWidth, int sourceHeight, UINT transparent)
{
    const uint32_t key =
        (GetRValue(transparent) << 16) | (GetGValue(transparent) << 8) | GetBValue(transparent);
    return blend(destination, x, y, width, height, source, sourceX, sourceY, sourceWidth,
                 sourceHeight, false, &key, 1.0);
}

BOOL GradientFill(HDC handle, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount,
                  ULONG mode)
{
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr || vertices == nullptr || mesh == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (mode == GRADIENT_FILL_TRIANGLE) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    Painter painter(*dc);
    if (painter.empty()) return TRUE;
    cairo_t* cr = painter.cr();
    for (ULONG i = 0; i < meshCount; ++i) {
        if (rects[i].UpperLeft >= vertexCount || rects[i].LowerRight >= vertexCount) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        const TRIVERTEX& a = vertices[rects[i].UpperLeft];
        const TRIVERTEX& b = vertices[rects[i].LowerRight];
        const RECT r = rect_to_device(
            *dc, {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
        // One colour a pixel column (row), taken at its first edge, as GDI shades.
        const bool horizontal = mode == GRADIENT_FILL_RECT_H;
        const int steps = horizontal ? r.right - r.left : r.bottom - r.top;
        for (int k = 0; k < steps; ++k) {
            const double t = steps > 1 ? static_cast<double>(k) / steps : 0.0;
            cairo_set_source_rgb(cr, channel(a.Red) + (channel(b.Red) - channel(a.Red)) * t,
                                 channel(a.Green) + (channel(b.Green) - channel(a.Green)) * t,
                                 channel(a.Blue) + (channel(b.Blue) - channel(a.Blue)) * t);
            if (horizontal)
                cairo_rectangle(cr, r.left + k, r.top, 1, r.bottom - r.top);
            else
                cairo_rectangle(cr, r.left, r.top + k, r.right - r.left, 1);
            cairo_fill(cr);
        }
    }
    return TRUE;
}
