#include "platform/win32/standin_image.h"

#include <cairo.h>

#include "platform/win32/gdi_internal.h"
#include "platform/win32/window_tree.h"

namespace {

// Unpremultiplied ARGB pixels of a cairo image (RGB24 surfaces are opaque).
standin::Image image_of(cairo_surface_t* surface, int x0, int y0, int width, int height,
                        bool flipped)
{
    standin::Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    cairo_surface_flush(surface);
    const bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int surface_width = cairo_image_surface_get_width(surface);
    const int surface_height = cairo_image_surface_get_height(surface);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int sx = x0 + x;
            const int sy = flipped ? surface_height - 1 - (y0 + y) : y0 + y;
            if (sx < 0 || sy < 0 || sx >= surface_width || sy >= surface_height) continue;
            std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + sy * stride)[sx];
            if (opaque) {
                p |= 0xFF000000;
            } else {
                const std::uint32_t a = p >> 24;
                if (a != 0 && a != 255) {
                    auto channel = [&](int shift) {
                        return ((((p >> shift) & 0xFF) * 255 + a / 2) / a) << shift;
                    };
                    p = (a << 24) | channel(16) | channel(8) | channel(0);
                }
            }
            image.pixels[static_cast<std::size_t>(y) * width + x] = p;
        }
    }
    return image;
}

}  // namespace

namespace standin {

Image window_image(HWND handle)
{
    using namespace win32_detail;
    const WindowPtr window = window_of(handle);
    if (window == nullptr) return {};
    const WindowPtr top = top_level_of(window);
    resize_surface(*top);
    const RECT rect = window_rect_on_surface(window);
    Image image = image_of(top->surface, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, false);
    // A window region leaves the rest transparent.
    if (const Region* shape = region_of(window->shape);
        window->shape != nullptr && shape != nullptr) {
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (!cairo_region_contains_point(shape->region, x, y))
                    image.pixels[static_cast<std::size_t>(y) * image.width + x] = 0;
    }
    return image;
}

Image bitmap_image(HBITMAP handle)
{
    using namespace win32_detail;
    Bitmap* bitmap = bitmap_of(handle);
    if (bitmap == nullptr) return {};
    bitmap->bring_in_bits();
    return image_of(bitmap->surface, 0, 0, bitmap->width, bitmap->height, bitmap->flipped);
}

namespace {

// The image on a cairo surface (premultiplied), null for an empty image.
cairo_surface_t* surface_of(const Image& image)
{
    if (image.width <= 0 || image.height <= 0) return nullptr;
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = image.at(x, y);
            const std::uint32_t a = p >> 24;
            auto channel = [&](int shift) {
                return ((((p >> shift) & 0xFF) * a + 127) / 255) << shift;
            };
            reinterpret_cast<std::uint32_t*>(data + y * stride)[x] =
                (a << 24) | channel(16) | channel(8) | channel(0);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

}  // namespace

bool save_png(const Image& image, const std::string& path)
{
    cairo_surface_t* surface = surface_of(image);
    if (surface == nullptr) return false;
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

std::string png_bytes(const Image& image)
{
    std::string bytes;
    cairo_surface_t* surface = surface_of(image);
    if (surface == nullptr) return bytes;
    const cairo_write_func_t append = [](void* target, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(target)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    if (cairo_surface_write_to_png_stream(surface, append, &bytes) != CAIRO_STATUS_SUCCESS) bytes.clear();
    cairo_surface_destroy(surface);
    return bytes;
}

bool load_png(const std::string& path, Image& image)
{
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    image = image_of(surface, 0, 0, cairo_image_surface_get_width(surface),
                     cairo_image_surface_get_height(surface), false);
    cairo_surface_destroy(surface);
    return true;
}

}  // namespace standin
