#pragma once

// The graph library's plotter of x, y and colour series read in blocks: only its defaults here,
// with the process-wide instance built at load; its drawing comes with the plotters.

#include <vector>

#include "platform/win32/gdi.h"

namespace MGraph1 {

class XYCPlotter2 {
public:
    XYCPlotter2() = default;

    // The plotter's settings at construction.
    LONG key = 0;
    COLORREF colour = RGB(255, 0, 0);
    LONG mask = 65535;
    float penWidth = 1.0f;
    int penStyle = PS_SOLID;
    bool firstDraw = true;
    double glyphWidthPt = 2.0;
    double glyphHeightPt = 2.0;
    // The blocks of a series being drawn.
    std::vector<float> xValues;
    std::vector<float> yValues;
    std::vector<COLORREF> colours;

    // The one built at load.
    static const XYCPlotter2& Instance();
};

}  // namespace MGraph1
