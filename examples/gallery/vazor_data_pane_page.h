#pragma once

// The page of the vazor's data pane: two lanes (pressure and volume of a simulated mouse) and
// the time scale over a recording of three records, the third sampled while the pane followed
// the newest data; then scrolled back, at another compression, and drawn for a printer at
// 600 dpi with a black background. What each panel shows is given with it, for the page's test.

#include <vector>

#include "examples/gallery/pages.h"
#include "settings/vazordraw/time_tick_layout.h"

namespace gallery::vazor {

// The pane on the screen at 96 DPI; on the printer it is drawn at 600 dpi over the same size.
constexpr int DataPaneWidth = 600;
constexpr int DataPaneHeight = 200;
constexpr int PrinterDpi = 600;
constexpr COLORREF RecordMarkColour = RGB(220, 0, 0);

struct DataPanePanel {
    RECT area{};  // the pane on the page
    standin::Image image;  // the pane as it drew itself, before it was put on the page
    LONGLONG rightEdge = 0;
    LONG width = 0;                  // the pane's client width, in its own pixels
    std::vector<LONGLONG> starts;    // each record's start column
    std::vector<RECT> lanes;         // in the pane's pixels
    RECT scale{};                    // the time scale, in the pane's pixels
    VazorDraw::TimeLabelLayout ticks;  // the time axis of the first record starting in view
    LONG ticksRecord = -1;
    bool printed = false;
};

struct DataPanePicture {
    standin::Image image;
    std::vector<DataPanePanel> panels;
};

DataPanePicture DrawDataPanes(const PageOptions& options);

}  // namespace gallery::vazor

namespace gallery {

standin::Image VazorDataPanePage(const PageOptions& options);

}  // namespace gallery
