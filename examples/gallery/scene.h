#pragma once

// Windows' pictures put together as the windows lie on the screen, for a control page.

#include <memory>
#include <vector>

#include "examples/gallery/sheet.h"

namespace gallery {

class Scene {
public:
    // The window's picture as it is now, once everything waiting has been painted.
    void Add(HWND window);
    // The rectangle on the screen that holds every window added.
    SIZE Size() const;
    // The pictures on the sheet, the scene's top-left corner at (x, y), in the order added.
    void Paste(Sheet& sheet, int x, int y) const;
    // A page of its own with the scene below a caption, its top-left corner at CaptionedOrigin.
    std::unique_ptr<Sheet> Captioned(const wchar_t* caption) const;
    static POINT CaptionedOrigin() { return {PageMargin, PageMargin + CaptionRoom()}; }
    // Where a window (added or not) lies on the sheet when the scene is pasted at (x, y).
    RECT Place(HWND window, int x, int y) const;

private:
    struct Shot {
        standin::Image image;
        RECT rect;  // on the screen
    };
    std::vector<Shot> m_shots;
    RECT m_bounds{};
};

}  // namespace gallery
