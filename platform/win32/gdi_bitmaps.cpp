#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/win32/file_errors.h"
#include "platform/win32/gdi_internal.h"
#include "platform/win32/last_error.h"

namespace win32_detail {

Bitmap::~Bitmap()
{
    if (surface != nullptr) cairo_surface_destroy(surface);
}

namespace {

int mono_dib_stride(int width) { return ((width + 31) / 32) * 4; }

uint32_t rgb_of(const RGBQUAD& color)
{
    return (static_cast<uint32_t>(color.rgbRed) << 16) | (color.rgbGreen << 8) | color.rgbBlue;
}

}  // namespace

void Bitmap::bring_in_bits()
{
    if (!dib || !monochrome()) return;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int bits_stride = mono_dib_stride(width);
    for (int y = 0; y < height; ++y) {
        const BYTE* row = owned_bits.data() + (flipped_bits_row(y)) * bits_stride;
        auto* out = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) out[x] = rgb_of(colors[(row[x / 8] >> (7 - x % 8)) & 1]);
    }
    cairo_surface_mark_dirty(surface);
}

void Bitmap::write_back_bits()
{
    if (!dib || !monochrome()) return;
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int bits_stride = mono_dib_stride(width);
    const uint32_t one = rgb_of(colors[1]);
    for (int y = 0; y < height; ++y) {
        BYTE* row = owned_bits.data() + (flipped_bits_row(y)) * bits_stride;
        const auto* in = reinterpret_cast<const uint32_t*>(data + y * stride);
        std::fill(row, row + bits_stride, 0);
        for (int x = 0; x < width; ++x)
            if ((in[x] & 0xFFFFFF) == one) row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    }
}

}  // namespace win32_detail

using namespace win32_detail;

namespace {

constexpr int largest_side = 32767;

// A bitmap of the size, or null with the last error: a size below 0 is refused, one cairo
// cannot make (beyond 32767 or out of memory) is not enough memory.
std::unique_ptr<Bitmap> new_bitmap(int width, int height, int bits_per_pixel)
{
    if (width < 0 || height < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (width > largest_side || height > largest_side) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bits_per_pixel = bits_per_pixel;
    bitmap->surface =
        cairo_image_surface_create(bits_per_pixel == 1 ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32,
                                   std::max(width, 1), std::max(height, 1));
    if (cairo_surface_status(bitmap->surface) != CAIRO_STATUS_SUCCESS) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (bits_per_pixel == 1) {
        // A new monochrome bitmap is black.
        cairo_t* cr = cairo_create(bitmap->surface);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    return bitmap;
}

// The bits of a 1-bit DDB (rows padded to 16 bits, 1 white) into the surface.
void set_mono_bits(Bitmap& bitmap, const BYTE* bits, int stride)
{
    cairo_surface_flush(bitmap.surface);
    unsigned char* data = cairo_image_surface_get_data(bitmap.surface);
    const int surface_stride = cairo_image_surface_get_stride(bitmap.surface);
    for (int y = 0; y < bitmap.height; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(data + y * surface_stride);
        for (int x = 0; x < bitmap.width; ++x)
            out[x] = ((bits[y * stride + x / 8] >> (7 - x % 8)) & 1) != 0 ? 0xFFFFFF : 0;
    }
    cairo_surface_mark_dirty(bitmap.surface);
}

// The colour surface of a source as it lands on a destination: a monochrome DDB becomes the
// destination's text and background colours, a colour source on a monochrome destination
// white where it has the source's background colour. Answers a new reference.
cairo_surface_t* converted_source(const DeviceContext& source, const DeviceContext& destination)
{
    const Bitmap* bitmap = source.kind == DcKind::memory ? bitmap_of(source.state.bitmap) : nullptr;
    const bool mono_ddb = bitmap != nullptr && bitmap->monochrome() && !bitmap->dib;
    if (mono_ddb && !destination.monochrome)
        return monochrome_in_colors(source.surface, destination.state.text_color,
                                    destination.state.bk_color);
    if (!source.monochrome && destination.monochrome && bitmap != nullptr) {
        const COLORREF bk = solid_color(source.state.bk_color);
        const uint32_t key = (GetRValue(bk) << 16) | (GetGValue(bk) << 8) | GetBValue(bk);
        return map_pixels(source.surface, CAIRO_FORMAT_RGB24,
                          [key](uint32_t p) { return (p & 0xFFFFFF) == key ? 0xFFFFFFu : 0u; });
    }
    return cairo_surface_reference(source.surface);
}

// A copy when source and destination share a surface, so that overlapping blits read the
// pixels as they were.
cairo_surface_t* detached(cairo_surface_t* surface, const DeviceContext& destination)
{
    if (surface != destination.surface ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return surface;
    cairo_surface_t* copy = cairo_image_surface_create(cairo_image_surface_get_format(surface),
                                                       cairo_image_surface_get_width(surface),
                                                       cairo_image_surface_get_height(surface));
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return copy;
}

// A luminance mask: opaque where the surface is black.
cairo_surface_t* black_mask(cairo_surface_t* surface)
{
    return map_pixels(surface, CAIRO_FORMAT_ARGB32, [](uint32_t p) {
        const uint32_t light = std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF});
        return (255 - light) << 24;
    });
}

}  // namespace

namespace win32_detail {

cairo_pattern_t* make_source_pattern(DeviceContext& source, const RECT& from,
                                     const DeviceContext& destination, const RECT& to,
                                     cairo_surface_t*& surface)
{
    surface = detached(converted_source(source, destination), destination);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_matrix_t matrix;
    cairo_matrix_init_translate(&matrix, -to.left, -to.top);
    cairo_matrix_t scale;
    const double sx = to.right != to.left
                          ? static_cast<double>(from.right - from.left) / (to.right - to.left)
                          : 1.0;
    const double sy = to.bottom != to.top
                          ? static_cast<double>(from.bottom - from.top) / (to.bottom - to.top)
                          : 1.0;
    cairo_matrix_init_scale(&scale, sx, sy);
    cairo_matrix_multiply(&matrix, &matrix, &scale);
    cairo_matrix_t offset;
    cairo_matrix_init_translate(&offset, from.left + source.origin.x, from.top + source.origin.y);
    cairo_matrix_multiply(&matrix, &matrix, &offset);
    cairo_matrix_multiply(&matrix, &matrix, &source.device_matrix);
    cairo_pattern_set_matrix(pattern, &matrix);
    const bool stretched = std::abs(sx) != 1.0 || std::abs(sy) != 1.0;
    cairo_pattern_set_filter(pattern, stretched && destination.state.stretch_mode == HALFTONE
                                          ? CAIRO_FILTER_GOOD
                                          : CAIRO_FILTER_NEAREST);
    return pattern;
}

}  // namespace win32_detail

namespace {

bool uses_source(DWORD rop) { return ((rop >> 2) ^ rop) & 0x330000; }

// Blits a source rectangle (source device pixels) into a destination rectangle (destination
// device pixels) under a ROP. The source may be null for ROPs without one.
BOOL blit(DeviceContext& destination, const RECT& to, DeviceContext* source, const RECT& from,
          DWORD rop)
{
    if (uses_source(rop) && source == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (source != nullptr && uses_source(rop) &&
        (source->surface == nullptr || source->kind == DcKind::printer)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    switch (rop) {
    case SRCCOPY:
    case NOTSRCCOPY:
    case SRCAND:
    case SRCPAINT:
    case SRCINVERT:
    case MERGECOPY:
    case PATCOPY:
    case PATINVERT:
    case DSTINVERT:
    case BLACKNESS:
    case WHITENESS:
    case ROP_PSDPXAX:
    case 0x00AA0029: break;
    default: SetLastError(ERROR_NOT_SUPPORTED); return FALSE;
    }
    Painter painter(destination);
    if (painter.empty() || rop == 0x00AA0029) return TRUE;
    cairo_t* cr = painter.cr();
    const RECT area{std::min(to.left, to.right), std::min(to.top, to.bottom),
                    std::max(to.left, to.right), std::max(to.top, to.bottom)};
    cairo_rectangle(cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
    cairo_clip(cr);
    cairo_surface_t* source_surface = nullptr;
    cairo_pattern_t* source_pattern = nullptr;
    if (source != nullptr && uses_source(rop))
        source_pattern = make_source_pattern(*source, from, destination, to, source_surface);
    auto paint_source = [&](cairo_operator_t op) {
        cairo_set_source(cr, source_pattern);
        cairo_set_operator(cr, op);
        cairo_paint(cr);
    };
    auto paint_color = [&](COLORREF color, cairo_operator_t op) {
        painter.set_color(color);
        cairo_set_operator(cr, op);
        cairo_paint(cr);
    };
    auto paint_brush = [&](cairo_operator_t op) {
        if (!set_brush_source(painter, destination, destination.state.brush)) return false;
        cairo_set_operator(cr, op);
        cairo_paint(cr);
        return true;
    };
    switch (rop) {
    case SRCCOPY: paint_source(CAIRO_OPERATOR_SOURCE); break;
    case NOTSRCCOPY:
        paint_source(CAIRO_OPERATOR_SOURCE);
        paint_color(RGB(255, 255, 255), CAIRO_OPERATOR_DIFFERENCE);
        break;
    case SRCAND: paint_source(CAIRO_OPERATOR_MULTIPLY); break;
    case SRCPAINT: paint_source(CAIRO_OPERATOR_SCREEN); break;
    case SRCINVERT: paint_source(CAIRO_OPERATOR_DIFFERENCE); break;
    case MERGECOPY:
        paint_source(CAIRO_OPERATOR_SOURCE);
        paint_brush(CAIRO_OPERATOR_MULTIPLY);
        break;
    case PATCOPY: paint_brush(CAIRO_OPERATOR_SOURCE); break;
    case PATINVERT: paint_brush(CAIRO_OPERATOR_DIFFERENCE); break;
    case DSTINVERT: paint_color(RGB(255, 255, 255), CAIRO_OPERATOR_DIFFERENCE); break;
    case BLACKNESS: paint_color(RGB(0, 0, 0), CAIRO_OPERATOR_SOURCE); break;
    case WHITENESS: paint_color(RGB(255, 255, 255), CAIRO_OPERATOR_SOURCE); break;
    case ROP_PSDPXAX: {
        // The brush through the source's black pixels.
        cairo_surface_t* mask = black_mask(source_surface);
        cairo_pattern_t* mask_pattern = cairo_pattern_create_for_surface(mask);
        cairo_matrix_t matrix;
        cairo_pattern_get_matrix(source_pattern, &matrix);
        cairo_pattern_set_matrix(mask_pattern, &matrix);
        cairo_pattern_set_filter(mask_pattern, CAIRO_FILTER_NEAREST);
        if (set_brush_source(painter, destination, destination.state.brush))
            cairo_mask(cr, mask_pattern);
        cairo_pattern_destroy(mask_pattern);
        cairo_surface_destroy(mask);
        break;
    }
    default: break;
    }
    if (source_pattern != nullptr) cairo_pattern_destroy(source_pattern);
    if (source_surface != nullptr) cairo_surface_destroy(source_surface);
    return TRUE;
}

RECT device_rect(const DeviceContext& dc, int x, int y, int width, int height)
{
    const POINT a = to_device(dc, {x, y});
    const POINT b = to_device(dc, {x + width, y + height});
    return {a.x, a.y, b.x, b.y};
}

}  // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto bitmap = new_bitmap(width, height, static_cast<int>(bitsPerPixel));
    if (bitmap == nullptr) return nullptr;
    if (bits != nullptr) {
        if (bitsPerPixel == 1) {
            set_mono_bits(*bitmap, static_cast<const BYTE*>(bits), ((width + 15) / 16) * 2);
        } else {
            cairo_surface_flush(bitmap->surface);
            unsigned char* data = cairo_image_surface_get_data(bitmap->surface);
            for (int y = 0; y < height; ++y)
                std::memcpy(data + y * cairo_image_surface_get_stride(bitmap->surface),
                            static_cast<const BYTE*>(bits) + y * width * 4,
                            static_cast<std::size_t>(width) * 4);
            cairo_surface_mark_dirty(bitmap->surface);
        }
    }
    return add<HBITMAP>(std::move(bitmap));
}

HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height)
{
    const DeviceContext* dc = dc_of(handle);
    if (dc == nullptr) return nullptr;
    // A zero size gives a 1 × 1 monochrome bitmap, as on Windows.
    if (width == 0 || height == 0) return CreateBitmap(1, 1, 1, 1, nullptr);
    auto bitmap = new_bitmap(width, height, dc->monochrome ? 1 : 32);
    if (bitmap == nullptr) return nullptr;
    if (!dc->monochrome) {
        // A screen bitmap has no alpha: it starts opaque black.
        cairo_t* cr = cairo_create(bitmap->surface);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    return add<HBITMAP>(std::move(bitmap));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD)
{
    if (bits != nullptr) *bits = nullptr;
    if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr ||
        info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) ||
        info->bmiHeader.biCompression != BI_RGB || info->bmiHeader.biPlanes != 1 ||
        (info->bmiHeader.biBitCount != 1 && info->bmiHeader.biBitCount != 32) ||
        info->bmiHeader.biWidth <= 0 || info->bmiHeader.biHeight == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const int width = info->bmiHeader.biWidth;
    const int height = std::abs(info->bmiHeader.biHeight);
    const bool bottom_up = info->bmiHeader.biHeight > 0;
    auto bitmap = new_bitmap(width, height, info->bmiHeader.biBitCount);
    if (bitmap == nullptr) return nullptr;
    bitmap->dib = true;
    if (info->bmiHeader.biBitCount == 32) {
        bitmap->owned_bits.assign(static_cast<std::size_t>(width) * height * 4, 0);
        cairo_surface_destroy(bitmap->surface);
        bitmap->surface = cairo_image_surface_create_for_data(
            bitmap->owned_bits.data(), CAIRO_FORMAT_ARGB32, width, height, width * 4);
        bitmap->flipped = bottom_up;
    } else {
        bitmap->owned_bits.assign(static_cast<std::size_t>(((width + 31) / 32) * 4) * height, 0);
        bitmap->colors[0] = info->bmiColors[0];
        bitmap->colors[1] = reinterpret_cast<const RGBQUAD*>(info->bmiColors)[1];
        bitmap->bits_bottom_up = bottom_up;
        bitmap->bring_in_bits();
    }
    if (bits != nullptr) *bits = bitmap->owned_bits.data();
    return add<HBITMAP>(std::move(bitmap));
}

int GetDIBits(HDC, HBITMAP handle, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info,
              UINT usage)
{
    Bitmap* bitmap = bitmap_of(handle);
    if (bitmap == nullptr || info == nullptr || usage != DIB_RGB_COLORS) return 0;
    BITMAPINFOHEADER& header = info->bmiHeader;
    if (bits == nullptr) {
        header.biWidth = bitmap->width;
        header.biHeight = bitmap->height;
        header.biPlanes = 1;
        header.biBitCount = static_cast<WORD>(bitmap->bits_per_pixel);
        header.biCompression = BI_RGB;
        header.biSizeImage = static_cast<DWORD>(
            (bitmap->monochrome() ? ((bitmap->width + 31) / 32) * 4 : bitmap->width * 4) *
            bitmap->height);
        return bitmap->height;
    }
    if (header.biBitCount != 32 || header.biWidth != bitmap->width ||
        start >= static_cast<UINT>(bitmap->height)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    bitmap->bring_in_bits();
    cairo_surface_flush(bitmap->surface);
    const bool bottom_up = header.biHeight > 0;
    const unsigned char* data = cairo_image_surface_get_data(bitmap->surface);
    const int stride = cairo_image_surface_get_stride(bitmap->surface);
    const UINT count = std::min(lines, static_cast<UINT>(bitmap->height) - start);
    for (UINT i = 0; i < count; ++i) {
        // Line i of the request counts from the bottom for a bottom-up request.
        const int image_row = bottom_up ? bitmap->height - 1 - static_cast<int>(start + i)
                                        : static_cast<int>(start + i);
        const int surface_row = bitmap->flipped ? bitmap->height - 1 - image_row : image_row;
        std::memcpy(static_cast<BYTE*>(bits) + static_cast<std::size_t>(i) * bitmap->width * 4,
                    data + surface_row * stride, static_cast<std::size_t>(bitmap->width) * 4);
    }
    return static_cast<int>(count);
}

int StretchDIBits(HDC handle, int x, int y, int width, int height, int sourceX, int sourceY,
                  int sourceWidth, int sourceHeight, const void* bits, const BITMAPINFO* info,
                  UINT usage, DWORD rop)
{
    void* section_bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(nullptr, info, usage, &section_bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) return 0;
    std::memcpy(section_bits, bits, bitmap_of(bitmap)->owned_bits.size());
    const HDC memory = CreateCompatibleDC(handle);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    const BOOL done = StretchBlt(handle, x, y, width, height, memory, sourceX, sourceY, sourceWidth,
                                 sourceHeight, rop);
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return done != FALSE ? height : 0;
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD rop)
{
    return StretchBlt(destination, x, y, width, height, source, sourceX, sourceY, width, height,
                      rop);
}

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, DWORD rop)
{
    DeviceContext* to = dc_of(destination);
    if (to == nullptr) return FALSE;
    DeviceContext* from = nullptr;
    RECT from_rect{};
    if (uses_source(rop)) {
        from = dc_of(source);
        if (from == nullptr) return FALSE;
        from_rect = device_rect(*from, sourceX, sourceY, sourceWidth, sourceHeight);
    }
    return blit(*to, device_rect(*to, x, y, width, height), from, from_rect, rop);
}

BOOL PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop)
{
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr) return FALSE;
    if (uses_source(rop)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return blit(*dc, device_rect(*dc, x, y, width, height), nullptr, {}, rop);
}
