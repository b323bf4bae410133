/*
 * Sets up and takes down the bitmap that the drawing tests paint on, and finds which columns of a
 * picture hold ink.
 */
#include "platform/win32/tests/gdi_test_support.h"

#include "platform/win32/painting.h"

namespace test_support {

Canvas::Canvas(int width, int height)
{
    const HDC screen = GetDC(nullptr);
    m_dc = CreateCompatibleDC(screen);
    // Made for the screen, not for m_dc: a new memory DC holds a 1 × 1 monochrome bitmap, and one
    // compatible with it would be monochrome too.
    m_bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    m_previous = SelectObject(m_dc, m_bitmap);
    PatBlt(m_dc, 0, 0, width, height, WHITENESS);
}

Canvas::~Canvas()
{
    // The bitmap has to be out of the DC before it can be deleted.
    SelectObject(m_dc, m_previous);
    DeleteDC(m_dc);
    DeleteObject(m_bitmap);
}

std::vector<std::pair<int, int>> InkRuns(const standin::Image& image, const RECT& area,
                                         COLORREF background)
{
    std::vector<std::pair<int, int>> runs;
    bool in_run = false;
    for (int x = area.left; x < area.right; ++x) {
        bool ink = false;
        for (int y = area.top; y < area.bottom && !ink; ++y) ink = image.color(x, y) != background;
        // Both ends are inclusive: ink in columns 3, 4 and 7 gives (3, 4) and (7, 7).
        if (ink && !in_run) runs.emplace_back(x, x);
        if (ink) runs.back().second = x;
        in_run = ink;
    }
    return runs;
}

}  // namespace test_support
