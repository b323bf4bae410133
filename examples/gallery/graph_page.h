#pragma once

// The graph page: a graph window with its axes, ticks, labels, grid and frame, drawn through
// the host's graph services, with where its plot rectangle lies for the test that pins it.

#include <string>

#include "platform/win32/standin_image.h"

namespace gallery::graph {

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
};

struct Picture {
    standin::Image image;
    RECT plot;  // in the picture
};

// The graph at the monitor's DPI: its sizes scaled by DPI / 96.
Picture DrawGraph(const Arguments& arguments, unsigned dpi);

}  // namespace gallery::graph
