#pragma once

// The gallery's pages: each draws one sheet of what the libraries show into a picture.

#include <string>
#include <vector>

#include "platform/win32/standin_image.h"

namespace gallery {

struct PageOptions {
    unsigned dpi = 96;  // the monitor's DPI while the page is drawn
};

struct Page {
    std::string name;   // the file name, DIR/name.png
    std::string title;  // a line for the index
    standin::Image (*draw)(const PageOptions& options);
};

const std::vector<Page>& Pages();

// Drawing: a test card in a window, GDI's lines, fills, clipping and text, a static text
// control, a frame rectangle and an image-list icon.
standin::Image DrawingPage(const PageOptions& options);
// Dialog: a dialog of many controls from the gallery's dialog resource.
standin::Image DialogPage(const PageOptions& options);
// Comment: event comments on a vazor (markers, a text, a selected one) and the locating zooms,
// at 96 and at 192 DPI.
standin::Image CommentPage(const PageOptions& options);
// Graph: a graph window with its axes, ticks, labels, grid and frame.
standin::Image GraphPage(const PageOptions& options);

}  // namespace gallery
