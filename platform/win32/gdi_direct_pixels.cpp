/*
 * Gives drawing code raw access to a DC's image surface for the lifetime of one object. The
 * constructor checks that the surface and matrix are simple enough, brings the pixels up to date
 * and works out where device (0, 0) lies; on any mismatch it leaves m_data null, and callers fall
 * back to a Painter. Callers test usable(), then visible() for a pixel, then write() it. The
 * destructor tells cairo and the bitmap about the change.
 */
#include "platform/win32/gdi_direct_pixels.h"

#include <atomic>

namespace win32_detail {
namespace {

std::atomic<bool> direct_pixels_enabled{true};
std::atomic<long> direct_pixel_drawings{0};

bool whole_pixel_offset(double value) { return value == static_cast<long long>(value); }

}  // namespace

DirectPixels::DirectPixels(DeviceContext& dc) : m_dc(dc)
{
    if (!direct_pixels_enabled.load(std::memory_order_relaxed) || dc.surface == nullptr ||
        cairo_surface_get_type(dc.surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
    const cairo_format_t format = cairo_image_surface_get_format(dc.surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return;
    const cairo_matrix_t& m = dc.device_matrix;
    if (m.xx != 1 || m.yx != 0 || m.xy != 0 || (m.yy != 1 && m.yy != -1) ||
        !whole_pixel_offset(m.x0) || !whole_pixel_offset(m.y0))
        return;
    // Pixels changed through the bitmap's bits, and drawing cairo still holds back, must reach the
    // surface before it is read or written directly.
    if (Bitmap* bitmap = bitmap_of(dc.state.bitmap); dc.kind == DcKind::memory && bitmap)
        bitmap->bring_in_bits();
    cairo_surface_flush(dc.surface);
    m_data = cairo_image_surface_get_data(dc.surface);
    m_stride = cairo_image_surface_get_stride(dc.surface);
    m_width = cairo_image_surface_get_width(dc.surface);
    m_height = cairo_image_surface_get_height(dc.surface);
    m_column = dc.origin.x + static_cast<long long>(m.x0);
    // A flipped surface's device row y covers surface rows y0 - y - 1 up to y0 - y.
    m_row_step = m.yy > 0 ? 1 : -1;
    // With y0 = 10 and no origin, device row 0 is surface row 9 and device row 3 is row 6.
    m_row = m.yy > 0 ? dc.origin.y + static_cast<long long>(m.y0)
                     : static_cast<long long>(m.y0) - dc.origin.y - 1;
}

DirectPixels::~DirectPixels()
{
    if (!usable()) return;
    if (m_written) {
        // cairo may keep its own view of the surface and has to be told that the memory changed.
        cairo_surface_mark_dirty(m_dc.surface);
        ++direct_pixel_drawings;
    }
    if (Bitmap* bitmap = bitmap_of(m_dc.state.bitmap); m_dc.kind == DcKind::memory && bitmap)
        bitmap->write_back_bits();
}

bool DirectPixels::visible(POINT device) const
{
    // The sums are 64-bit, so device coordinates near the integer limits cannot wrap around into
    // the surface.
    const long long column = column_of(device);
    const long long row = row_of(device);
    if (column < 0 || row < 0 || column >= m_width || row >= m_height) return false;
    if (m_dc.visible != nullptr && !cairo_region_contains_point(m_dc.visible, device.x, device.y))
        return false;
    return m_dc.state.clip == nullptr ||
           cairo_region_contains_point(m_dc.state.clip, device.x, device.y);
}

uint32_t DirectPixels::pixel_of(COLORREF color) const
{
    // cairo stores an opaque colour with a full alpha byte in both formats.
    const COLORREF shown = device_color(m_dc, color);
    return 0xFF000000u | (static_cast<uint32_t>(GetRValue(shown)) << 16) |
           (static_cast<uint32_t>(GetGValue(shown)) << 8) | GetBValue(shown);
}

// Does no bounds check of its own; the point must have passed visible().
void DirectPixels::write(POINT device, uint32_t pixel)
{
    auto* row = reinterpret_cast<uint32_t*>(m_data + row_of(device) * m_stride);
    row[column_of(device)] = pixel;
    m_written = true;
}

}  // namespace win32_detail

void standin::set_direct_pixels(bool enabled) { win32_detail::direct_pixels_enabled = enabled; }

long standin::direct_pixel_drawings() { return win32_detail::direct_pixel_drawings; }
