#include "platform/win32/image_list.h"

#include <cairo.h>

#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "platform/win32/gdi_internal.h"
#include "platform/win32/icon_internal.h"
#include "platform/win32/last_error.h"

struct HIMAGELIST__ {
    int width = 0;
    int height = 0;
    UINT flags = 0;
    COLORREF background = CLR_NONE;
    std::vector<cairo_surface_t*> images;  // ARGB32, transparent where masked

    ~HIMAGELIST__()
    {
        for (cairo_surface_t* image : images) cairo_surface_destroy(image);
    }
};

namespace {

std::mutex list_mutex;
std::set<HIMAGELIST>& lists()
{
    static auto* const all = new std::set<HIMAGELIST>;
    return *all;
}

HIMAGELIST__* list_of(HIMAGELIST list)
{
    const std::lock_guard lock(list_mutex);
    if (lists().count(list) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return list;
}

// The pixels of a bitmap, top row first, as unpremultiplied ARGB words.
std::vector<uint32_t> pixels_of(win32_detail::Bitmap& bitmap)
{
    bitmap.bring_in_bits();
    cairo_surface_flush(bitmap.surface);
    std::vector<uint32_t> pixels(static_cast<std::size_t>(bitmap.width) * bitmap.height);
    const unsigned char* data = cairo_image_surface_get_data(bitmap.surface);
    const int stride = cairo_image_surface_get_stride(bitmap.surface);
    const bool alpha = cairo_image_surface_get_format(bitmap.surface) == CAIRO_FORMAT_ARGB32;
    for (int y = 0; y < bitmap.height; ++y) {
        const int row = bitmap.flipped ? bitmap.height - 1 - y : y;
        for (int x = 0; x < bitmap.width; ++x) {
            uint32_t p = reinterpret_cast<const uint32_t*>(data + row * stride)[x];
            if (!alpha) p |= 0xFF000000u;
            pixels[static_cast<std::size_t>(y) * bitmap.width + x] = p;
        }
    }
    return pixels;
}

// Adds the images of a strip; `transparent` tells which pixels (x, y of the strip) are.
template <class Transparent>
int add_images(HIMAGELIST__& list, const std::vector<uint32_t>& pixels, int strip_width,
               int strip_height, Transparent transparent)
{
    const int first = static_cast<int>(list.images.size());
    const bool keep_alpha = (list.flags & 0xFE) == ILC_COLOR32;
    for (int left = 0; left + list.width <= strip_width; left += list.width) {
        cairo_surface_t* image =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, list.width, list.height);
        unsigned char* data = cairo_image_surface_get_data(image);
        const int stride = cairo_image_surface_get_stride(image);
        for (int y = 0; y < list.height && y < strip_height; ++y) {
            for (int x = 0; x < list.width; ++x) {
                uint32_t p = pixels[static_cast<std::size_t>(y) * strip_width + left + x];
                if (!keep_alpha) p |= 0xFF000000u;
                if ((list.flags & ILC_MASK) != 0 && transparent(left + x, y)) p = 0;
                reinterpret_cast<uint32_t*>(data + y * stride)[x] = p;
            }
        }
        cairo_surface_mark_dirty(image);
        list.images.push_back(image);
    }
    return static_cast<int>(list.images.size()) > first ? first : -1;
}

}  // namespace

HIMAGELIST ImageList_Create(int width, int height, UINT flags, int, int)
{
    if (width <= 0 || height <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* list = new HIMAGELIST__;
    list->width = width;
    list->height = height;
    list->flags = flags;
    const std::lock_guard lock(list_mutex);
    lists().insert(list);
    return list;
}

BOOL ImageList_Destroy(HIMAGELIST handle)
{
    HIMAGELIST__* list = list_of(handle);
    if (list == nullptr) return FALSE;
    {
        const std::lock_guard lock(list_mutex);
        lists().erase(handle);
    }
    delete list;
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST handle)
{
    const HIMAGELIST__* list = list_of(handle);
    return list != nullptr ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* width, int* height)
{
    const HIMAGELIST__* list = list_of(handle);
    if (list == nullptr || width == nullptr || height == nullptr) return FALSE;
    *width = list->width;
    *height = list->height;
    return TRUE;
}

int ImageList_Add(HIMAGELIST handle, HBITMAP image_handle, HBITMAP mask_handle)
{
    HIMAGELIST__* list = list_of(handle);
    win32_detail::Bitmap* image = win32_detail::bitmap_of(image_handle);
    if (list == nullptr || image == nullptr) return -1;
    const std::vector<uint32_t> pixels = pixels_of(*image);
    std::vector<uint32_t> mask;
    win32_detail::Bitmap* mask_bitmap =
        mask_handle != nullptr ? win32_detail::bitmap_of(mask_handle) : nullptr;
    if (mask_bitmap != nullptr) mask = pixels_of(*mask_bitmap);
    const int mask_width = mask_bitmap != nullptr ? mask_bitmap->width : 0;
    return add_images(*list, pixels, image->width, image->height, [&](int x, int y) {
        return !mask.empty() && x < mask_width &&
               (mask[static_cast<std::size_t>(y) * mask_width + x] & 0xFFFFFF) != 0;
    });
}

int ImageList_AddMasked(HIMAGELIST handle, HBITMAP image_handle, COLORREF mask)
{
    HIMAGELIST__* list = list_of(handle);
    win32_detail::Bitmap* image = win32_detail::bitmap_of(image_handle);
    if (list == nullptr || image == nullptr) return -1;
    const std::vector<uint32_t> pixels = pixels_of(*image);
    const uint32_t key = (GetRValue(mask) << 16) | (GetGValue(mask) << 8) | GetBValue(mask);
    return add_images(*list, pixels, image->width, image->height, [&](int x, int y) {
        return (pixels[static_cast<std::size_t>(y) * image->width + x] & 0xFFFFFF) == key;
    });
}

int ImageList_ReplaceIcon(HIMAGELIST handle, int index, HICON icon_handle)
{
    HIMAGELIST__* list = list_of(handle);
    const HICON__* icon = win32_detail::icon_of(icon_handle);
    if (list == nullptr || icon == nullptr || index < -1 ||
        index >= static_cast<int>(list->images.size()))
        return -1;
    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, list->width, list->height);
    cairo_t* cr = cairo_create(image);
    cairo_scale(cr, static_cast<double>(list->width) / cairo_image_surface_get_width(icon->image),
                static_cast<double>(list->height) / cairo_image_surface_get_height(icon->image));
    cairo_set_source_surface(cr, icon->image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    if (index == -1) {
        list->images.push_back(image);
        return static_cast<int>(list->images.size()) - 1;
    }
    cairo_surface_destroy(list->images[static_cast<std::size_t>(index)]);
    list->images[static_cast<std::size_t>(index)] = image;
    return index;
}

COLORREF ImageList_SetBkColor(HIMAGELIST handle, COLORREF color)
{
    HIMAGELIST__* list = list_of(handle);
    if (list == nullptr) return CLR_NONE;
    return std::exchange(list->background, color);
}

BOOL ImageList_Draw(HIMAGELIST handle, int index, HDC dc_handle, int x, int y, UINT style)
{
    using namespace win32_detail;
    const HIMAGELIST__* list = list_of(handle);
    DeviceContext* dc = dc_of(dc_handle);
    if (list == nullptr || dc == nullptr || index < 0 ||
        index >= static_cast<int>(list->images.size()))
        return FALSE;
    const POINT at = to_device(*dc, {x, y});
    Painter painter(*dc);
    if (painter.empty()) return TRUE;
    cairo_t* cr = painter.cr();
    if (list->background != CLR_NONE && (style & ILD_TRANSPARENT) == 0) {
        painter.set_color(list->background);
        fill_rect(cr, {at.x, at.y, at.x + list->width, at.y + list->height});
    }
    cairo_set_source_surface(cr, list->images[static_cast<std::size_t>(index)], at.x, at.y);
    cairo_paint(cr);
    return TRUE;
}
