#pragma once

// A memory DC with a white 32-bit bitmap selected, whose pixels tests read; where ink lies in a
// picture.

#include <utility>
#include <vector>

#include "platform/win32/gdi.h"
#include "platform/win32/standin_image.h"

// The colours the drawing tests paint and read back.
inline constexpr COLORREF white = RGB(255, 255, 255);
inline constexpr COLORREF black = RGB(0, 0, 0);
inline constexpr COLORREF red = RGB(255, 0, 0);
inline constexpr COLORREF blue = RGB(0, 0, 255);

namespace test_support {

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }
    standin::Image image() const { return standin::bitmap_image(m_bitmap); }
    COLORREF at(int x, int y) const { return image().color(x, y); }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_previous;
};

// The runs of columns of `area` that hold a pixel other than `background`, from the left: each
// its first and last column.
std::vector<std::pair<int, int>> InkRuns(const standin::Image& image, const RECT& area,
                                         COLORREF background);

}  // namespace test_support
