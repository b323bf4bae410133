#include "examples/gallery/pages.h"

namespace gallery {

const std::vector<Page>& Pages()
{
    static const std::vector<Page> pages{
        {"drawing",
         "Drawing: lines, fills, clipping, text, a static text, a frame and an image-list icon",
         &DrawingPage},
    };
    return pages;
}

}  // namespace gallery
