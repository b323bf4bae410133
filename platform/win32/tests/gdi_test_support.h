#pragma once

// A memory DC with a white 32-bit bitmap selected, whose pixels tests read.

#include "platform/win32/gdi.h"
#include "platform/win32/standin_image.h"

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

}  // namespace test_support
