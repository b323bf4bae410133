#pragma once

// A white page onto which the control pages put captions and the pictures of windows.

#include <vector>

#include "platform/win32/standin_image.h"

namespace gallery {

// A page's margin round what it shows, and the room a caption takes above a picture at 96 DPI.
constexpr int PageMargin = 16;
constexpr int CaptionHeight = 20;

// The room a caption takes at the screen's resolution, where a page is drawn: its font grows
// with the resolution.
int CaptionRoom();

class Sheet {
public:
    // A page for the screen, or for the device of `like` (its resolution and technology).
    Sheet(int width, int height, HDC like = nullptr);
    ~Sheet();
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    // A line of text in the default GUI font, its top-left corner at (x, y).
    void Caption(int x, int y, const wchar_t* text);
    // Where the captions' texts lie on the page.
    const std::vector<RECT>& Captions() const { return m_captions; }
    // How wide a caption of `text` is.
    static int CaptionWidth(const wchar_t* text);
    // The picture over the page at (x, y); its transparent pixels leave the page showing.
    void Paste(const standin::Image& image, int x, int y);
    // The picture over `area`, shrunk (halftone) when it is larger.
    void PasteScaled(const standin::Image& image, const RECT& area);
    // A one-pixel frame just outside `rect`, to show where a window lies.
    void Outline(const RECT& rect, COLORREF colour);
    standin::Image Picture() const;
    // The page's memory DC, for a drawing straight onto the page.
    HDC Context() const { return m_dc; }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_previous;
    std::vector<RECT> m_captions;
};

}  // namespace gallery
