#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "platform/win32/file_errors.h"
#include "platform/win32/gdi_internal.h"
#include "platform/win32/icon_internal.h"
#include "platform/win32/last_error.h"
#include "platform/win32/system_metrics.h"

namespace {

struct Icons {
    std::mutex mutex;
    std::set<HICON> live;
    std::map<std::pair<WORD, int>, HICON> shared;  // by id and size
};

Icons& icons()
{
    static Icons* const instance = new Icons;
    return *instance;
}

bool system_icon(WORD id) { return id >= 32512 && id <= 32516; }

void circle(cairo_t* cr, double size, double r, double g, double b)
{
    cairo_arc(cr, size / 2, size / 2, size * 0.44, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_set_line_width(cr, size / 32);
    cairo_stroke(cr);
}

void glyph(cairo_t* cr, double size, const char* text, double r, double g, double b)
{
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size * 0.62);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    cairo_move_to(cr, size / 2 - extents.width / 2 - extents.x_bearing,
                  size / 2 - extents.height / 2 - extents.y_bearing);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_show_text(cr, text);
}

// Our drawings of the system icons.
cairo_surface_t* draw_icon(WORD id, int size)
{
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(image);
    const double s = size;
    switch (id) {
    case 32513:  // error: a red disc with a white cross
        circle(cr, s, 0.85, 0.1, 0.1);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, s / 9);
        cairo_move_to(cr, s * 0.33, s * 0.33);
        cairo_line_to(cr, s * 0.67, s * 0.67);
        cairo_move_to(cr, s * 0.67, s * 0.33);
        cairo_line_to(cr, s * 0.33, s * 0.67);
        cairo_stroke(cr);
        break;
    case 32514:  // question: a blue disc with a question mark
        circle(cr, s, 0.15, 0.35, 0.8);
        glyph(cr, s, "?", 1, 1, 1);
        break;
    case 32515:  // warning: a yellow triangle with an exclamation mark
        cairo_move_to(cr, s / 2, s * 0.06);
        cairo_line_to(cr, s * 0.96, s * 0.92);
        cairo_line_to(cr, s * 0.04, s * 0.92);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 1.0, 0.8, 0.1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
        cairo_set_line_width(cr, s / 32);
        cairo_stroke(cr);
        glyph(cr, s * 0.9, "!", 0, 0, 0);
        break;
    case 32516:  // information: a blue disc with an i
        circle(cr, s, 0.15, 0.35, 0.8);
        glyph(cr, s, "i", 1, 1, 1);
        break;
    default:  // application: a window with a blue caption
        cairo_rectangle(cr, s * 0.1, s * 0.15, s * 0.8, s * 0.7);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        cairo_set_line_width(cr, s / 32);
        cairo_stroke(cr);
        cairo_rectangle(cr, s * 0.1, s * 0.15, s * 0.8, s * 0.15);
        cairo_set_source_rgb(cr, 0.04, 0.14, 0.42);
        cairo_fill(cr);
        break;
    }
    cairo_destroy(cr);
    return image;
}

HICON make_icon(cairo_surface_t* image, bool shared)
{
    auto* icon = new HICON__{image, shared};
    Icons& all = icons();
    const std::lock_guard lock(all.mutex);
    all.live.insert(icon);
    return icon;
}

HICON system(WORD id, int size, bool shared)
{
    if (!shared) return make_icon(draw_icon(id, size), false);
    Icons& all = icons();
    {
        const std::lock_guard lock(all.mutex);
        const auto found = all.shared.find({id, size});
        if (found != all.shared.end()) return found->second;
    }
    const HICON icon = make_icon(draw_icon(id, size), true);
    const std::lock_guard lock(all.mutex);
    all.shared[{id, size}] = icon;
    return icon;
}

// An RT_BITMAP resource (an info header, a colour table for 8 bits and fewer, the rows) as a
// 32-bit bitmap; null when it cannot be read.
HBITMAP bitmap_from_resource(HINSTANCE instance, LPCWSTR name)
{
    const HRSRC resource = FindResourceW(instance, name, RT_BITMAP);
    if (resource == nullptr) return nullptr;
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(instance, resource)));
    const DWORD size = SizeofResource(instance, resource);
    BITMAPINFOHEADER header{};
    if (size < sizeof header) return nullptr;
    std::memcpy(&header, data, sizeof header);
    const int bits = header.biBitCount;
    const int width = header.biWidth;
    const int height = std::abs(header.biHeight);
    if (header.biSize < sizeof header || header.biCompression != BI_RGB || width <= 0 ||
        height == 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    const DWORD colors = bits <= 8 ? (header.biClrUsed != 0 ? header.biClrUsed : 1u << bits) : 0;
    const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    const std::size_t pixels_at = header.biSize + colors * 4;
    if (pixels_at + stride * height > size) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    const auto* table = reinterpret_cast<const RGBQUAD*>(data + header.biSize);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* out_bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &out_bits, nullptr, 0);
    if (bitmap == nullptr) return nullptr;
    auto* out = static_cast<uint32_t*>(out_bits);
    for (int y = 0; y < height; ++y) {
        const int row = header.biHeight > 0 ? height - 1 - y : y;
        const BYTE* in = data + pixels_at + stride * row;
        for (int x = 0; x < width; ++x) {
            RGBQUAD c{};
            if (bits == 32)
                c = {in[x * 4], in[x * 4 + 1], in[x * 4 + 2], 0};
            else if (bits == 24)
                c = {in[x * 3], in[x * 3 + 1], in[x * 3 + 2], 0};
            else {
                const int per_byte = 8 / bits;
                const int index = (in[x / per_byte] >> ((per_byte - 1 - x % per_byte) * bits)) &
                                  ((1 << bits) - 1);
                if (static_cast<DWORD>(index) < colors) c = table[index];
            }
            out[static_cast<std::size_t>(y) * width + x] =
                0xFF000000u | (c.rgbRed << 16) | (c.rgbGreen << 8) | c.rgbBlue;
        }
    }
    return bitmap;
}

}  // namespace

namespace win32_detail {

HICON__* icon_of(HICON icon)
{
    Icons& all = icons();
    const std::lock_guard lock(all.mutex);
    if (all.live.count(icon) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return icon;
}

}  // namespace win32_detail

HICON LoadIconW(HINSTANCE instance, LPCWSTR name)
{
    return static_cast<HICON>(
        LoadImageW(instance, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags)
{
    if ((flags & LR_LOADFROMFILE) != 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    if (type == IMAGE_BITMAP) return bitmap_from_resource(instance, name);
    if (type != IMAGE_ICON) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const auto id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    if (instance != nullptr || !IS_INTRESOURCE(name) || !system_icon(id)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    int size = width != 0 ? width : height;
    if (size == 0) size = GetSystemMetrics((flags & LR_DEFAULTSIZE) != 0 ? SM_CXICON : SM_CXICON);
    return system(id, size, (flags & LR_SHARED) != 0);
}

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name)
{
    return bitmap_from_resource(instance, name);
}

BOOL DrawIconEx(HDC handle, int x, int y, HICON icon_handle, int width, int height, UINT,
                HBRUSH flicker, UINT flags)
{
    using namespace win32_detail;
    DeviceContext* dc = dc_of(handle);
    const HICON__* icon = icon_of(icon_handle);
    if (dc == nullptr || icon == nullptr) return FALSE;
    const int own = cairo_image_surface_get_width(icon->image);
    if (width == 0) width = (flags & DI_DEFAULTSIZE) != 0 ? GetSystemMetrics(SM_CXICON) : own;
    if (height == 0)
        height = (flags & DI_DEFAULTSIZE) != 0 ? GetSystemMetrics(SM_CYICON)
                                               : cairo_image_surface_get_height(icon->image);
    const RECT target = rect_to_device(*dc, {x, y, x + width, y + height});
    Painter painter(*dc);
    if (painter.empty()) return TRUE;
    cairo_t* cr = painter.cr();
    if (flicker != nullptr && set_brush_source(painter, *dc, flicker)) fill_rect(cr, target);
    cairo_rectangle(cr, target.left, target.top, target.right - target.left,
                    target.bottom - target.top);
    cairo_clip(cr);
    cairo_translate(cr, target.left, target.top);
    cairo_scale(cr, static_cast<double>(target.right - target.left) / own,
                static_cast<double>(target.bottom - target.top) /
                    cairo_image_surface_get_height(icon->image));
    cairo_set_source_surface(cr, icon->image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

BOOL DestroyIcon(HICON icon_handle)
{
    HICON__* icon = win32_detail::icon_of(icon_handle);
    if (icon == nullptr) return FALSE;
    if (icon->shared) return TRUE;
    {
        Icons& all = icons();
        const std::lock_guard lock(all.mutex);
        all.live.erase(icon_handle);
    }
    cairo_surface_destroy(icon->image);
    delete icon;
    return TRUE;
}
