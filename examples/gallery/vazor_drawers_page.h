#pragma once

// The page of the preview vazor's record drawers: a lane over two records of a simulated
// mouse's pressure with the grid (the host's time grid, the value axis's ticks, shading
// beyond its limits, two guide lines), the trace and a mark at each beat the preview's
// end-diastole detector finds, the second record highlighted; at 5 and at 1 tick a column,
// and the first recorded into a metafile and replayed at 600 dpi. What each panel shows is
// given with it, for the page's test.

#include <vector>

#include "examples/gallery/pages.h"

namespace gallery::vazor {

// Each pane at 96 DPI; the metafile is replayed at 600 dpi over the same size.
constexpr int DrawersPaneWidth = 600;
constexpr int DrawersPaneHeight = 220;
constexpr int ReplayDpi = 600;
constexpr COLORREF DrawersGridColour = RGB(160, 160, 160);
constexpr COLORREF DrawersTraceColour = RGB(0, 0, 200);
// The fill the host gives the detector's events.
constexpr COLORREF BeatColour = RGB(255, 170, 0);
constexpr double SampleSeconds = 0.001;
// The ticks a column of the first pane and of the metafile at 96 DPI (fewer at a higher DPI, so
// that the two records fill the pane).
constexpr LONGLONG DenseTicks = 5;

struct DrawersPanel {
    RECT area{};  // the pane on the page
    standin::Image image;  // the pane as it drew itself, before it was put on the page
    RECT lane{};           // in the pane's pixels
    // Ticks a column: numerator / denominator.
    LONGLONG numerator = 1;
    LONGLONG denominator = 1;
    std::vector<LONG> recordColumns;       // each record's column 0, in the pane's pixels
    std::vector<std::vector<LONG>> beats;  // the detector's ticks of each record
    bool replayed = false;                 // the metafile, at ReplayDpi
};

struct DrawersPicture {
    standin::Image image;
    std::vector<DrawersPanel> panels;
};

DrawersPicture DrawDrawers(const PageOptions& options);

}  // namespace gallery::vazor

namespace gallery {

standin::Image VazorDrawersPage(const PageOptions& options);

}  // namespace gallery
