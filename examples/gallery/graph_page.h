#pragma once

// The graph page: a graph window with its axes, ticks, labels, grid and frame, drawn through
// the host's graph services, with where its plot rectangle lies for the test that pins it.
// Series given are drawn through XYC plotters; further elements are added by a caller's hook.

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/standin_image.h"
#include "platform/win32/windows_types.h"

namespace MGraph1 {
class Graph2DDrawer;
}

namespace gallery::graph {

// A series' colour unless it names its own: dark blue.
constexpr COLORREF SeriesColour = RGB(0, 0, 160);

struct Series {
    std::vector<float> x;
    std::vector<float> y;
    ULONG flags = 0;  // the XYC plotters' style flags (graph/xyc_plotter.h)
    COLORREF colour = SeriesColour;
    std::wstring name;    // in its legend entry
    LONG legendRow = -1;  // its legend's first line lies legendRow + 1 rows down
    // The point the highlight square is drawn around, in data units; none by default.
    double highlightX = 2147483647.0;
    double highlightY = 2147483647.0;
};

struct Arguments {
    int width = 600;   // the window, at 96 DPI
    int height = 400;
    double domainMin = 0.0;
    double domainMax = 50.0;
    double rangeMin = 0.0;
    double rangeMax = 120.0;
    std::wstring xTitle = L"Volume";
    std::wstring xUnits = L"\u00B5L";
    std::wstring yTitle = L"Pressure";
    std::wstring yUnits = L"mmHg";
    std::vector<Series> series;
    // Adds further elements (owned by the graph) before it is drawn.
    std::function<void(MGraph1::Graph2DDrawer&)> decorate;
};

struct Picture {
    standin::Image image;
    RECT plot;  // in the picture
};

// The graph at the monitor's DPI: its sizes scaled by DPI / 96.
Picture DrawGraph(const Arguments& arguments, unsigned dpi);

// The graph-series page's graph for a monitor of `dpi`: two series with their legend entries,
// and a regression segment and an exponential curve labelled right of them.
Arguments SeriesPageArguments(unsigned dpi);

}  // namespace gallery::graph
