#pragma once

// What the glyph and function plotters draw: marks (arrows, reference lines, segments) and
// fitted curves, which the views hand over for the visible x range. The plotters write the
// graph's x and y limits into the data's ranges and mark the data modified when they change.

#include <string>
#include <vector>

#include "graph/plot_data.h"

namespace MGraph1 {

// One mark: where it lies (data units), what it is, its colour and its label.
struct GlyphRecord {
    enum Kind : LONG {
        Arrow = 0,            // at x, pointing down onto the plot from its top edge
        HorizontalLine = 1,   // at y, across the plot
        VerticalLine = 2,     // at x, across the plot
        HorizontalSegment = 4,  // at y, from x to x2
        Segment = 5,          // from (x, y) to (x2, y2)
    };

    double X = 0.0;
    double Y = 0.0;
    double X2 = 0.0;
    double Y2 = 0.0;
    LONG Kind = Segment;
    COLORREF Colour = 0;
    std::wstring Label;
    // A segment's label starts with a short line of its colour.
    bool ShowSample = false;
};

class GlyphPlotData {
public:
    virtual ~GlyphPlotData() = default;
    // The marks to draw for the visible x range [xMin, xMax] and the plotter's key, in drawing
    // order; false when there are none.
    virtual bool GetRegressionLine(double xMin, double xMax, LONG key,
                                   std::vector<GlyphRecord>& marks) = 0;
    virtual bool IsModified() const { return m_modified; }
    virtual bool SetModified(bool modified) { return m_modified = modified; }

    XYCPlotDataBase::Range XRange;
    XYCPlotDataBase::Range YRange;

private:
    bool m_modified = false;
};

// A curve's label; the curve refers to it, its owner keeps it.
struct FunctionLabel {
    std::wstring Text;
    bool ShowSample = false;
};

// One fitted function. The polynomial family reads Coefficients and XFactor, the exponential
// family A and B; values are in the axes' shown units.
struct FunctionCurve {
    // Flags: the curve starts at LowerX, ends at UpperX.
    static constexpr ULONG LowerLimit = 0x80000000;
    static constexpr ULONG UpperLimit = 0x40000000;

    COLORREF Colour = 0;
    const FunctionLabel* Label = nullptr;  // null: no label
    ULONG Flags = 0;
    double LowerX = 0.0;
    double UpperX = 0.0;
    // c0 + c1 x + c2 x (k x) + ... with k = XFactor.
    std::vector<double> Coefficients;
    double XFactor = 1.0;
    // A exp(B x).
    double A = 0.0;
    double B = 0.0;
};

// Marks and curves; its hit test finds nothing: fitted curves are never hit.
class FunctionGlyphPlotData : public GlyphPlotData, public PlotDataBase {
public:
    // The curves to draw for the visible x range and the plotter's key; false when there are
    // none.
    virtual bool GetRegressionCurve(double xMin, double xMax, LONG key,
                                    std::vector<FunctionCurve>& curves) = 0;
};

}  // namespace MGraph1
