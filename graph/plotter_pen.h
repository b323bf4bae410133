#pragma once

// A plotter's pen on a DC, made anew whenever the colour changes and the one it replaces
// deleted. Its owner reselects the DC's own pen (Previous) before the last pen is deleted with
// this object.

#include "graph/plotter.h"

namespace MGraph1 {

class PlotterPen {
public:
    // Selects a pen of `colour`.
    PlotterPen(const Plotter& plotter, HDC dc, COLORREF colour);
    ~PlotterPen() { DeleteObject(m_pen); }
    PlotterPen(const PlotterPen&) = delete;
    PlotterPen& operator=(const PlotterPen&) = delete;

    void Use(COLORREF colour);
    // What the DC held before the first pen.
    HGDIOBJ Previous() const { return m_previous; }

private:
    const Plotter& m_plotter;
    HDC m_dc;
    COLORREF m_colour;
    HPEN m_pen;
    HGDIOBJ m_previous;
};

}  // namespace MGraph1
