#include <cairo.h>

#include "platform/win32/gdi_internal.h"

namespace win32_detail {

cairo_surface_t* map_pixels(cairo_surface_t* source, cairo_format_t format,
                            const std::function<uint32_t(uint32_t)>& map)
{
    const int width = cairo_image_surface_get_width(source);
    const int height = cairo_image_surface_get_height(source);
    cairo_surface_t* result = cairo_image_surface_create(format, width, height);
    cairo_surface_flush(source);
    const unsigned char* in = cairo_image_surface_get_data(source);
    unsigned char* out = cairo_image_surface_get_data(result);
    const int in_stride = cairo_image_surface_get_stride(source);
    const int out_stride = cairo_image_surface_get_stride(result);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(in + y * in_stride);
        auto* target = reinterpret_cast<uint32_t*>(out + y * out_stride);
        for (int x = 0; x < width; ++x) target[x] = map(row[x]);
    }
    cairo_surface_mark_dirty(result);
    return result;
}

}  // namespace win32_detail
