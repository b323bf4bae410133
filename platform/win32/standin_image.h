#pragma once

// Pictures that tests and the gallery take of what was drawn.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform_api.h"
#include "platform/win32/gdi.h"

namespace standin {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, not premultiplied, rows from the top

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // The pixel's colour as a COLORREF (alpha dropped).
    COLORREF color(int x, int y) const
    {
        const std::uint32_t p = at(x, y);
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
};

// What a window shows: its whole rectangle as painted, transparent outside its region and
// black beyond the surface of a window that was never painted. Empty for a handle that is not
// a window.
STANDIN_API Image window_image(HWND window);
// The pixels of a bitmap (top row first).
STANDIN_API Image bitmap_image(HBITMAP bitmap);
// False when the file cannot be written.
STANDIN_API bool save_png(const Image& image, const std::string& path);
// The image as the bytes of a PNG file; empty for an empty image.
STANDIN_API std::string png_bytes(const Image& image);
// Null when the file cannot be read as a PNG.
STANDIN_API bool load_png(const std::string& path, Image& image);

}  // namespace standin
