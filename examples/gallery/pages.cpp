#include "examples/gallery/pages.h"

namespace gallery {

const std::vector<Page>& Pages()
{
    static const std::vector<Page> pages{
        {"drawing",
         "Drawing: lines, fills, clipping, text, a static text, a frame and an image-list icon",
         &DrawingPage},
        {"dialog", "Dialog: a dialog of many controls, made from a resource", &DialogPage},
        {"comment",
         "Comment: event comment markers, a text and the locating zooms at 96 and 192 DPI",
         &CommentPage},
        {"graph", "Graph: a graph window with its axes, ticks, labels, grid and frame",
         &GraphPage},
    };
    return pages;
}

}  // namespace gallery
