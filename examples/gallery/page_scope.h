#pragma once

// What a page sets while it draws: the monitor's DPI (the button gadgets forgetting the one they
// kept) and the test theme or none, put back as they were (96 DPI, no theme) when the page is
// done; the mouse parked in a corner.

#include "examples/gallery/pages.h"

namespace gallery {

class PageScope {
public:
    explicit PageScope(const PageOptions& options);
    ~PageScope();
    PageScope(const PageScope&) = delete;
    PageScope& operator=(const PageScope&) = delete;
};

// A size in pixels at 96 DPI, in proportion at `dpi` (rounded).
int ScaledToPage(int pixels, unsigned dpi);
// A window's picture once everything waiting has been painted.
standin::Image WindowPicture(HWND window);
// The first visible balloon window of the process; null when none is up.
HWND ShownBalloon();
// A window's rectangle on the screen moved to where its picture lies on a page.
RECT Placed(HWND window, int x, int y);

}  // namespace gallery
