#pragma once

// The plotter of fitted functions (a regression polynomial, an exponential) as curves across
// the plot, sampled once per pixel column and drawn in chunks of at most 512 columns, each
// curve in its colour with an optional label, clipped to the plot rectangle. The policy fixes
// the function family.

#include "graph/glyph_plotter.h"

namespace MGraph1 {

class FunctionGlyphPlotterBase : public GlyphPlotter {
public:
    static constexpr LONG ChunkColumns = 512;

    // The curves the data give for the drawer's x range; no marks.
    void Draw(HDC dc, HDC attributeDc, const RECT& plot, const RECT& clip) override;
    // One curve over [xMin, xMax] (shown units) with the transforms from shown units to pixels.
    virtual void DrawCurve(HDC dc, const RECT& plot, double xMin, double xMax,
                           const FunctionCurve& curve, const Transform& x,
                           const Transform& y) = 0;

    FunctionGlyphPlotData* GetFunctionData() const;

protected:
    using Function = double (*)(const FunctionCurve& curve, double x);
    // Samples f across the columns of the plot, from the curve's lower limit to its upper one
    // where the flags ask for them.
    void DrawSampled(HDC dc, const RECT& plot, double xMin, double xMax,
                     const FunctionCurve& curve, const Transform& x, const Transform& y,
                     Function f) const;

private:
    // Columns [first, end) and x values [xFirst, xLast], one sample per column, drawn with one
    // PolyPolyline of the chords between kept samples.
    void DrawChunk(HDC dc, const RECT& plot, LONG first, LONG end, double xFirst, double xLast,
                   const FunctionCurve& curve, const Transform& x, const Transform& y,
                   Function f) const;
};

// y = c0 + c1 x + c2 x (k x) + ...; a curve without coefficients is not drawn.
struct PolynomialFunctionPolicy {
    static bool Draws(const FunctionCurve& curve) { return !curve.Coefficients.empty(); }
    static double Value(const FunctionCurve& curve, double x);
};

// y = A exp(B x).
struct ExponentialFunctionPolicy {
    static bool Draws(const FunctionCurve&) { return true; }
    static double Value(const FunctionCurve& curve, double x);
};

template <class Policy>
class FunctionGlyphPlotter : public FunctionGlyphPlotterBase {
public:
    void DrawCurve(HDC dc, const RECT& plot, double xMin, double xMax, const FunctionCurve& curve,
                   const Transform& x, const Transform& y) override
    {
        if (m_policy.Draws(curve)) DrawSampled(dc, plot, xMin, xMax, curve, x, y, &Policy::Value);
    }

private:
    Policy m_policy;
};

}  // namespace MGraph1
