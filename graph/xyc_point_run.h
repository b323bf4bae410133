#pragma once

// One pass of an XYC plotter over its points, in order: each point's pixel-map cell, its line
// from the point before and its pixel or glyph; then the legend entry and the highlight
// square. The run holds the plotter's pen on the DC while it lives.

#include "graph/plotter_pen.h"
#include "graph/transform.h"
#include "graph/xyc_plotter.h"

namespace MGraph1 {

class XYCPointRun {
public:
    XYCPointRun(const XYCPlotterBase& plotter, HDC dc, const XYCDrawSettings& settings,
                ULONG generation);
    // Reselects the DC's pen and deletes the plotter's.
    ~XYCPointRun();
    XYCPointRun(const XYCPointRun&) = delete;
    XYCPointRun& operator=(const XYCPointRun&) = delete;

    void Add(float x, float y, COLORREF colour);
    // After the last point: the legend entry in the series' first colour, the highlight.
    void Finish(COLORREF seriesColour);

private:
    // Where a point's pixel lies.
    enum class Place { inside, nanY, outside };
    struct Mapped {
        double x = 0.0;
        double y = 0.0;
        Place place = Place::outside;
    };

    Mapped Map(double x, double y) const;
    void DrawLegend(COLORREF seriesColour);
    void DrawHighlight();

    const XYCPlotterBase& m_plotter;
    HDC m_dc;
    const XYCDrawSettings& m_settings;
    ULONG m_generation;
    Transform m_x;
    Transform m_y;
    PlotterPen m_pen;
    LONG m_index = 0;
    Mapped m_previous;
};

}  // namespace MGraph1
