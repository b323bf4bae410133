#pragma once

// The pages of the vazor-drawing library that the settings preview draws with: the time scale
// in three layouts, a child pane's layers and how they are composed, and the pre-trigger
// hatch. Where they put what their tests pin, at 96 DPI (each scaled by DPI / 96).

#include <vector>

#include "examples/gallery/pages.h"
#include "settings/vazordraw/time_tick_layout.h"

namespace gallery::vazor {

constexpr int StripWidth = 600;

// One time scale of the page: its record starts at its left edge.
struct TimeScaleStrip {
    const wchar_t* caption;
    ULONG timeFormat;        // VSK::HMSTime's format word
    double secondsPerPixel;  // at 96 DPI
    double recordStart;      // the record's start, seconds (of the day in the time-of-day layout)
};
const std::vector<TimeScaleStrip>& TimeScaleStrips();

struct TimeScalePicture {
    standin::Image image;
    std::vector<RECT> strips;  // on the page
    std::vector<VazorDraw::TimeLabelLayout> layouts;  // the ticks of each strip
    std::vector<double> secondsPerPixel;              // at the page's DPI
};
TimeScalePicture DrawTimeScales(const PageOptions& options);

// The pane of the layers page: a grid line every GridSpacing pixels, a sine trace of
// TracePeriod pixels through the middle row, and events as an overlay at OverlayAlpha.
constexpr int PaneWidth = 360;
constexpr int PaneHeight = 120;
constexpr int GridSpacing = 25;
constexpr int TracePeriod = 120;
constexpr BYTE OverlayAlpha = 128;
constexpr COLORREF GridBackground = RGB(250, 250, 246);
constexpr COLORREF GridLine = RGB(190, 190, 190);
constexpr COLORREF TraceColour = RGB(0, 0, 200);
constexpr COLORREF OverlayColour = RGB(255, 236, 160);

struct LayersPicture {
    standin::Image image;
    RECT composed{};    // the pane as the target shows it
    RECT grid{};        // layer 0's bitmap, composed opaque
    RECT trace{};       // layer 2's bitmap, white transparent
    RECT overlay{};     // layer 4's bitmap, blended
};
LayersPicture DrawLayers(const PageOptions& options);

// The hatch: two areas hatched from record position 0, and a record area hatched from
// position RecordFrom up to its trigger point.
constexpr int RecordFrom = -150;
struct HatchPicture {
    standin::Image image;
    std::vector<RECT> areas;           // on the page
    std::vector<int> tileWidths;
    std::vector<long long> positions;  // the record position at each area's left edge
    std::vector<int> hatchedWidths;    // how many columns from the left are hatched
};
HatchPicture DrawHatch(const PageOptions& options);

}  // namespace gallery::vazor
