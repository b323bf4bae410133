#pragma once

// The table-view page: a table view made by its manager over a client of 120 loops, with the
// statistics rows below, the follow-latest strip and a selected loop, and the first page the
// view prints of its loops, with their labels.

#include "examples/gallery/pages.h"
#include "platform/win32/standin_image.h"

namespace gallery::table_view {

struct Picture {
    standin::Image image;
    RECT view{};         // where the view lies on the page
    RECT mainGrid{};     // and its grids
    RECT storedGrid{};
    POINT selected{};    // a point in the selected loop's row, right of its label
    RECT printed{};      // the printed page
};

Picture DrawTableView(const PageOptions& options);

}  // namespace gallery::table_view
