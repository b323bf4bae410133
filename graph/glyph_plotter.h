#pragma once

// The plotter of marks that are not a point series (glyph_plot_data.h): arrows at the top edge,
// reference lines across the plot, horizontal segments and free segments, each in its colour
// and with an optional label. Whatever the data give, the DC's pen, brush, raster operation
// and fill mode are as they were when it returns.

#include <string>

#include "graph/glyph_plot_data.h"
#include "graph/plotter.h"
#include "graph/plotter_pen.h"

namespace MGraph1 {

class GlyphPlotter : public Plotter {
public:
    void Draw(HDC dc, HDC attributeDc, const RECT& plot, const RECT& clip) override;
    // Proper new limits (max > min) that differ go to the data's ranges, which are then marked
    // modified.
    void OnXLimitsChanged() override;
    void OnYLimitsChanged() override;

    void SetRasterOperation(int operation) { m_rasterOperation = operation; }
    // Line labels are written with this alignment instead of 0.
    void SetLabelAlignment(UINT alignment);
    // How far below the top edge line labels are written, in points.
    void SetLabelDrop(LONG points) { m_labelDrop = points; }
    // How far right of the sample's start line labels begin, in pixels.
    void SetLabelIndent(LONG pixels) { m_labelIndent = pixels; }

    GlyphPlotData* GetGlyphData() const;

protected:
    // The DC's pen and brush (stock black while drawing), raster operation and fill mode
    // (winding), kept while the object lives, and a pen of the plotter that follows the marks'
    // colours.
    class DrawState {
    public:
        DrawState(const GlyphPlotter& plotter, HDC dc);
        ~DrawState();
        DrawState(const DrawState&) = delete;
        DrawState& operator=(const DrawState&) = delete;
        void UsePen(COLORREF colour) { m_pen.Use(colour); }

    private:
        HDC m_dc;
        HGDIOBJ m_previousPen;
        HGDIOBJ m_previousBrush;
        int m_previousRaster;
        int m_previousFillMode;
        PlotterPen m_pen;
    };

    // A label written at the plot's top left, below the label drop, after a short sample line
    // of the current pen when `showSample`; nothing for an empty text.
    void DrawLineLabel(HDC dc, HDC attributeDc, const RECT& plot, const std::wstring& text,
                       bool showSample) const;

private:
    void DrawMark(HDC dc, HDC attributeDc, const RECT& plot, const GlyphRecord& mark) const;

    int m_rasterOperation = R2_COPYPEN;
    UINT m_labelAlignment = 0;
    bool m_useAlignment = false;
    LONG m_labelDrop = 0;
    LONG m_labelIndent = 0;
};

}  // namespace MGraph1
