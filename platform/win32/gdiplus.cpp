#include "platform/win32/gdiplus.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "platform/win32/gdi_internal.h"
#include "platform/win32/icons.h"

using namespace Gdiplus;

struct Gdiplus::GpImage {
    cairo_surface_t* surface = nullptr;  // ARGB32, premultiplied
    PixelFormat format = PixelFormat32bppARGB;
};

struct Gdiplus::GpGraphics {
    HDC dc = nullptr;          // drawing on a DC, or
    GpImage* image = nullptr;  // on a bitmap
};

struct Gdiplus::GpBrush {
    ARGB color = 0;
};

struct Gdiplus::GpImageAttributes {
    bool has_matrix = false;
    ColorMatrix matrix{};
    std::vector<ColorMap> remap;
};

namespace {

std::atomic<int> started{0};

struct Images {
    std::mutex mutex;
    std::set<const void*> live;
};

Images& images()
{
    static Images* const instance = new Images;
    return *instance;
}

template <class T>
T* track(T* object)
{
    Images& all = images();
    const std::lock_guard lock(all.mutex);
    all.live.insert(object);
    return object;
}

bool live(const void* object)
{
    Images& all = images();
    const std::lock_guard lock(all.mutex);
    return object != nullptr && all.live.count(object) != 0;
}

void forget(const void* object)
{
    Images& all = images();
    const std::lock_guard lock(all.mutex);
    all.live.erase(object);
}

GpImage* make_image(cairo_surface_t* surface, PixelFormat format)
{
    return track(new GpImage{surface, format});
}

// The unpremultiplied colour of a premultiplied pixel, and back.
ARGB unpremultiplied(uint32_t p)
{
    const uint32_t a = p >> 24;
    if (a == 0) return 0;
    if (a == 255) return p;
    auto channel = [&](int shift) {
        return std::min<uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a) << shift;
    };
    return (a << 24) | channel(16) | channel(8) | channel(0);
}

uint32_t premultiplied(ARGB c)
{
    const uint32_t a = c >> 24;
    auto channel = [&](int shift) { return ((((c >> shift) & 0xFF) * a + 127) / 255) << shift; };
    return (a << 24) | channel(16) | channel(8) | channel(0);
}

// The source rectangle of an image with the attributes applied: the remap table first, then
// the colour matrix, on unpremultiplied colours.
cairo_surface_t* adjusted(const GpImage& image, const GpImageAttributes* attributes, int x, int y,
                          int width, int height)
{
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(image.surface);
    const unsigned char* in = cairo_image_surface_get_data(image.surface);
    const int in_stride = cairo_image_surface_get_stride(image.surface);
    const int image_width = cairo_image_surface_get_width(image.surface);
    const int image_height = cairo_image_surface_get_height(image.surface);
    unsigned char* out = cairo_image_surface_get_data(copy);
    const int out_stride = cairo_image_surface_get_stride(copy);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const int sx = x + column;
            const int sy = y + row;
            uint32_t p = 0;
            if (sx >= 0 && sy >= 0 && sx < image_width && sy < image_height)
                p = reinterpret_cast<const uint32_t*>(in + sy * in_stride)[sx];
            if (attributes != nullptr) {
                ARGB color = unpremultiplied(p);
                for (const ColorMap& entry : attributes->remap)
                    if (entry.oldColor.GetValue() == color) {
                        color = entry.newColor.GetValue();
                        break;
                    }
                if (attributes->has_matrix) {
                    const double v[5] = {((color >> 16) & 0xFF) / 255.0,
                                         ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0,
                                         (color >> 24) / 255.0, 1.0};
                    double o[4] = {};
                    for (int j = 0; j < 4; ++j)
                        for (int i = 0; i < 5; ++i) o[j] += v[i] * attributes->matrix.m[i][j];
                    auto byte = [](double value) {
                        return static_cast<uint32_t>(
                            std::lround(std::clamp(value, 0.0, 1.0) * 255));
                    };
                    color =
                        (byte(o[3]) << 24) | (byte(o[0]) << 16) | (byte(o[1]) << 8) | byte(o[2]);
                }
                p = premultiplied(color);
            }
            reinterpret_cast<uint32_t*>(out + row * out_stride)[column] = p;
        }
    }
    cairo_surface_mark_dirty(copy);
    return copy;
}

// Draws a surface into a rectangle of what the graphics draws on.
Status draw(GpGraphics& graphics, cairo_surface_t* source, int x, int y, int width, int height)
{
    const int source_width = cairo_image_surface_get_width(source);
    const int source_height = cairo_image_surface_get_height(source);
    auto paint = [&](cairo_t* cr, RECT target) {
        cairo_rectangle(cr, target.left, target.top, target.right - target.left,
                        target.bottom - target.top);
        cairo_clip(cr);
        cairo_translate(cr, target.left, target.top);
        const double sx = static_cast<double>(target.right - target.left) / source_width;
        const double sy = static_cast<double>(target.bottom - target.top) / source_height;
        cairo_scale(cr, sx, sy);
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr),
                                 sx == 1.0 && sy == 1.0 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_paint(cr);
    };
    if (graphics.image != nullptr) {
        cairo_t* cr = cairo_create(graphics.image->surface);
        paint(cr, {x, y, x + width, y + height});
        cairo_destroy(cr);
        return Ok;
    }
    win32_detail::DeviceContext* dc = win32_detail::dc_of(graphics.dc);
    if (dc == nullptr) return InvalidParameter;
    win32_detail::Painter painter(*dc);
    if (!painter.empty())
        paint(painter.cr(), win32_detail::rect_to_device(*dc, {x, y, x + width, y + height}));
    return Ok;
}

#define GDIPLUS_STARTED()                                      \
    do {                                                       \
        if (started.load() == 0) return GdiplusNotInitialized; \
    } while (false)

}  // namespace

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void*)
{
    if (token == nullptr || input == nullptr) return InvalidParameter;
    if (input->GdiplusVersion != 1) return InvalidParameter;
    *token = static_cast<ULONG_PTR>(++started);
    return Ok;
}

void GdiplusShutdown(ULONG_PTR token)
{
    if (token != 0 && started.load() > 0) --started;
}

Status GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap)
{
    GDIPLUS_STARTED();
    if (stream == nullptr || bitmap == nullptr) return InvalidParameter;
    *bitmap = nullptr;
    std::vector<unsigned char> bytes;
    unsigned char chunk[16384];
    for (;;) {
        ULONG read = 0;
        if (FAILED(stream->Read(chunk, sizeof chunk, &read))) return Win32Error;
        bytes.insert(bytes.end(), chunk, chunk + read);
        if (read < sizeof chunk) break;
    }
    struct Reader {
        const std::vector<unsigned char>& bytes;
        std::size_t position = 0;
    } reader{bytes};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned int length) {
            auto* r = static_cast<Reader*>(closure);
            if (r->position + length > r->bytes.size()) return CAIRO_STATUS_READ_ERROR;
            std::memcpy(data, r->bytes.data() + r->position, length);
            r->position += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reader);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return UnknownImageFormat;
    }
    const bool alpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
    if (!alpha) {
        // Kept as ARGB32 like every image here.
        cairo_surface_t* copy =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
                                       cairo_image_surface_get_height(surface));
        cairo_t* cr = cairo_create(copy);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        surface = copy;
    }
    *bitmap = make_image(surface, alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB);
    return Ok;
}

Status GdipCreateBitmapFromResource(HINSTANCE instance, LPCWSTR name, GpBitmap** bitmap)
{
    GDIPLUS_STARTED();
    if (bitmap == nullptr) return InvalidParameter;
    *bitmap = nullptr;
    const HBITMAP loaded = LoadBitmapW(instance, name);
    win32_detail::Bitmap* source = win32_detail::bitmap_of(loaded);
    if (source == nullptr) return InvalidParameter;
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, source->width, source->height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_surface(cr, source->surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    DeleteObject(loaded);
    *bitmap = make_image(surface, PixelFormat32bppRGB);
    return Ok;
}

Status GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0,
                                 GpBitmap** bitmap)
{
    GDIPLUS_STARTED();
    if (bitmap == nullptr || width <= 0 || height <= 0 || width > 32767 || height > 32767 ||
        (format != PixelFormat32bppARGB && format != PixelFormat32bppPARGB &&
         format != PixelFormat32bppRGB) ||
        (scan0 != nullptr && stride < width * 4))
        return InvalidParameter;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return OutOfMemory;
    }
    if (scan0 != nullptr) {
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int surface_stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height; ++y) {
            const auto* in =
                reinterpret_cast<const uint32_t*>(scan0 + static_cast<std::ptrdiff_t>(y) * stride);
            auto* out = reinterpret_cast<uint32_t*>(data + y * surface_stride);
            for (int x = 0; x < width; ++x)
                out[x] = format == PixelFormat32bppPARGB ? in[x]
                         : format == PixelFormat32bppRGB ? in[x] | 0xFF000000u
                                                         : premultiplied(in[x]);
        }
        cairo_surface_mark_dirty(surface);
    }
    *bitmap = make_image(surface, format);
    return Ok;
}

Status GdipDisposeImage(GpImage* image)
{
    GDIPLUS_STARTED();
    if (!live(image)) return InvalidParameter;
    forget(image);
    cairo_surface_destroy(image->surface);
    delete image;
    return Ok;
}

Status GdipGetImageWidth(GpImage* image, UINT* width)
{
    GDIPLUS_STARTED();
    if (!live(image) || width == nullptr) return InvalidParameter;
    *width = static_cast<UINT>(cairo_image_surface_get_width(image->surface));
    return Ok;
}

Status GdipGetImageHeight(GpImage* image, UINT* height)
{
    GDIPLUS_STARTED();
    if (!live(image) || height == nullptr) return InvalidParameter;
    *height = static_cast<UINT>(cairo_image_surface_get_height(image->surface));
    return Ok;
}

Status GdipGetImagePixelFormat(GpImage* image, PixelFormat* format)
{
    GDIPLUS_STARTED();
    if (!live(image) || format == nullptr) return InvalidParameter;
    *format = image->format;
    return Ok;
}

Status GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color)
{
    GDIPLUS_STARTED();
    if (!live(bitmap) || color == nullptr || x < 0 || y < 0 ||
        x >= cairo_image_surface_get_width(bitmap->surface) ||
        y >= cairo_image_surface_get_height(bitmap->surface))
        return InvalidParameter;
    cairo_surface_flush(bitmap->surface);
    const auto* row =
        reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(bitmap->surface) +
                                          y * cairo_image_surface_get_stride(bitmap->surface));
    *color = unpremultiplied(row[x]);
    return Ok;
}

Status GdipCreateFromHDC(HDC dc, GpGraphics** graphics)
{
    GDIPLUS_STARTED();
    if (graphics == nullptr || win32_detail::dc_of(dc) == nullptr) return InvalidParameter;
    *graphics = track(new GpGraphics{dc, nullptr});
    return Ok;
}

Status GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics)
{
    GDIPLUS_STARTED();
    if (graphics == nullptr || !live(image)) return InvalidParameter;
    *graphics = track(new GpGraphics{nullptr, image});
    return Ok;
}

Status GdipDeleteGraphics(GpGraphics* graphics)
{
    GDIPLUS_STARTED();
    if (!live(graphics)) return InvalidParameter;
    forget(graphics);
    delete graphics;
    return Ok;
}

Status GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width, INT height)
{
    GDIPLUS_STARTED();
    if (!live(graphics) || !live(image)) return InvalidParameter;
    return draw(*graphics, image->surface, x, y, width, height);
}

Status GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width,
                              INT height, INT sourceX, INT sourceY, INT sourceWidth,
                              INT sourceHeight, Unit unit, const GpImageAttributes* attributes,
                              void* abort, void*)
{
    GDIPLUS_STARTED();
    if (!live(graphics) || !live(image) || sourceWidth <= 0 || sourceHeight <= 0)
        return InvalidParameter;
    if (attributes != nullptr && !live(attributes)) return InvalidParameter;
    if (unit != UnitPixel || abort != nullptr) return NotImplemented;
    cairo_surface_t* source =
        adjusted(*image, attributes, sourceX, sourceY, sourceWidth, sourceHeight);
    const Status status = draw(*graphics, source, x, y, width, height);
    cairo_surface_destroy(source);
    return status;
}

Status GdipCreateImageAttributes(GpImageAttributes** attributes)
{
    GDIPLUS_STARTED();
    if (attributes == nullptr) return InvalidParameter;
    *attributes = track(new GpImageAttributes);
    return Ok;
}

Status GdipDisposeImageAttributes(GpImageAttributes* attributes)
{
    GDIPLUS_STARTED();
    if (!live(attributes)) return InvalidParameter;
    forget(attributes);
    delete attributes;
    return Ok;
}

Status GdipSetImageAttributesColorMatrix(GpImageAttributes* attributes, ColorAdjustType,
                                         BOOL enable, const ColorMatrix* matrix, const ColorMatrix*,
                                         ColorMatrixFlags)
{
    GDIPLUS_STARTED();
    if (!live(attributes) || (enable != FALSE && matrix == nullptr)) return InvalidParameter;
    attributes->has_matrix = enable != FALSE;
    if (matrix != nullptr) attributes->matrix = *matrix;
    return Ok;
}

Status GdipSetImageAttributesRemapTable(GpImageAttributes* attributes, ColorAdjustType, BOOL enable,
                                        UINT count, const ColorMap* map)
{
    GDIPLUS_STARTED();
    if (!live(attributes) || (enable != FALSE && map == nullptr)) return InvalidParameter;
    attributes->remap.assign(map, enable != FALSE ? map + count : map);
    return Ok;
}

Status GdipCreateSolidFill(ARGB color, GpSolidFill** brush)
{
    GDIPLUS_STARTED();
    if (brush == nullptr) return InvalidParameter;
    *brush = track(new GpBrush{color});
    return Ok;
}

Status GdipDeleteBrush(GpBrush* brush)
{
    GDIPLUS_STARTED();
    if (!live(brush)) return InvalidParameter;
    forget(brush);
    delete brush;
    return Ok;
}

Status GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width,
                          INT height)
{
    GDIPLUS_STARTED();
    if (!live(graphics) || !live(brush)) return InvalidParameter;
    if (width <= 0 || height <= 0) return Ok;
    const ARGB c = brush->color;
    auto fill = [&](cairo_t* cr, const RECT& target) {
        cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                              (c & 0xFF) / 255.0, (c >> 24) / 255.0);
        cairo_rectangle(cr, target.left, target.top, target.right - target.left,
                        target.bottom - target.top);
        cairo_fill(cr);
    };
    const RECT rect{x, y, x + width, y + height};
    if (graphics->image != nullptr) {
        cairo_t* cr = cairo_create(graphics->image->surface);
        fill(cr, rect);
        cairo_destroy(cr);
        return Ok;
    }
    win32_detail::DeviceContext* dc = win32_detail::dc_of(graphics->dc);
    if (dc == nullptr) return InvalidParameter;
    win32_detail::Painter painter(*dc);
    if (!painter.empty()) fill(painter.cr(), win32_detail::rect_to_device(*dc, rect));
    return Ok;
}

Status GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* result, ARGB background)
{
    GDIPLUS_STARTED();
    if (!live(bitmap) || result == nullptr) return InvalidParameter;
    const int width = cairo_image_surface_get_width(bitmap->surface);
    const int height = cairo_image_surface_get_height(bitmap->surface);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    *result = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (*result == nullptr) return OutOfMemory;
    cairo_surface_t* target = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(bits), CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_t* cr = cairo_create(target);
    cairo_set_source_rgba(cr, ((background >> 16) & 0xFF) / 255.0,
                          ((background >> 8) & 0xFF) / 255.0, (background & 0xFF) / 255.0,
                          (background >> 24) / 255.0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, bitmap->surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(target);
    return Ok;
}
