#pragma once

// How a graph's grid looks; shared by the graph drawer, its graticule and the module's trace
// settings.

#include "platform/win32/gdi.h"

namespace MGraph1 {

class GraphDisplayInfo {
public:
    virtual ~GraphDisplayInfo() = default;

    // Carried and copied with the record; the graph library reads neither.
    LONG First = 1;
    LONG Second = 175;
    COLORREF Colour = RGB(0xAF, 0xAF, 0xFF);
    // 0 dotted lines, any other value single pixels at the crossings.
    LONG GridStyle = 0;
    bool Visible = true;
};

}  // namespace MGraph1
