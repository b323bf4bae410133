#pragma once

// What the graph knows of a point under the mouse: filled by the drawer for its annotations and
// by a plot data's hit test.

#include <string>

#include "platform/win32/geometry.h"

namespace MGraph1 {

struct GraphHint {
    // The mouse in the window's pixels, and from the plot rectangle's top-left corner.
    LONG MouseX = 0;
    LONG MouseY = 0;
    LONG PlotX = 0;
    LONG PlotY = 0;
    RECT PlotRect{};
    RECT FrameRect{};
    // The data point a hit test found, and the data value under the mouse.
    double FoundX = 0.0;
    double FoundY = 0.0;
    double ValueX = 0.0;
    double ValueY = 0.0;
    std::wstring Text;
    LONG PointIndex = 0;
    bool Valid = false;
};

}  // namespace MGraph1
