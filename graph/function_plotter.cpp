/*
 * Turns fitted functions into pixel chords. Draw asks the data for the curves, composes the axis
 * transforms so that curve values go straight to pixels, and calls the virtual DrawCurve for each
 * one. The template subclass passes its policy's Value to DrawSampled, which splits the plot's
 * width into chunks, and DrawChunk evaluates, rounds and joins the samples. Pen, clip and label
 * are handled per curve in Draw, so the sampling code works from its arguments alone.
 */
#include "graph/function_plotter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graph/dc_clip_guard.h"

namespace MGraph1 {
namespace {

// How far beyond the plot's top or bottom a sample's pixel is kept: far enough that a chord to
// it leaves the plot where the true curve does, near enough for any integer.
constexpr double FarPixels = 1 << 20;

// The x transform composed with the axis's unit factor f: shown values v map as data v / f.
Transform ForShownValues(const Transform* pixel, const Transform* unit)
{
    // A pixel is (data + offset) * scale, so with data = v / f it becomes (v + offset * f) *
    // (scale / f). With scale 2, offset 3 and f 10, a shown 50 is data 5 and pixel 16; the
    // composed scale 0.2 and offset 30 give (50 + 30) * 0.2 = 16 too.
    Transform composed = TransformOr(pixel);
    if (unit != nullptr) {
        composed.scale /= unit->scale;
        composed.offset *= unit->scale;
    }
    return composed;
}

}  // namespace

double PolynomialFunctionPolicy::Value(const FunctionCurve& curve, double x)
{
    const std::vector<double>& c = curve.Coefficients;
    if (c.empty()) return 0.0;
    double value = c[0];
    double power = x;
    for (std::size_t i = 1; i < c.size(); ++i) {
        value += c[i] * power;
        // For term i the power is x^i * k^(i-1). With coefficients 1, 2, 3, k = 0.5 and x = 4 it
        // runs 4, then 4 * 2 = 8, and the sum is 1 + 8 + 24 = 33.
        power *= curve.XFactor * x;
    }
    return value;
}

double ExponentialFunctionPolicy::Value(const FunctionCurve& curve, double x)
{
    return curve.A * std::exp(curve.B * x);
}

FunctionGlyphPlotData* FunctionGlyphPlotterBase::GetFunctionData() const
{
    return dynamic_cast<FunctionGlyphPlotData*>(GetPlotData());
}

void FunctionGlyphPlotterBase::Draw(HDC dc, HDC attributeDc, const RECT& plot, const RECT&)
{
    DrawState state(*this, dc);
    FunctionGlyphPlotData* data = GetFunctionData();
    if (data == nullptr) return;
    double xMin, xMax;
    GetXLimits(xMin, xMax);
    std::vector<FunctionCurve> curves;
    if (!data->GetRegressionCurve(xMin, xMax, GetKey(), curves)) return;
    const Transform x = ForShownValues(XTransform(), XAxisScale());
    const Transform y = ForShownValues(YTransform(), YAxisScale());
    for (const FunctionCurve& curve : curves) {
        state.UsePen(curve.Colour);
        DCClipGuard clip(dc, false);
        clip.Intersect(plot);
        DrawCurve(dc, plot, xMin, xMax, curve, x, y);
        if (curve.Label != nullptr)
            DrawLineLabel(dc, attributeDc, plot, curve.Label->Text, curve.Label->ShowSample);
    }
}

void FunctionGlyphPlotterBase::DrawSampled(HDC dc, const RECT& plot, double xMin, double xMax,
                                           const FunctionCurve& curve, const Transform& x,
                                           const Transform& y, Function f) const
{
    if (curve.Flags & FunctionCurve::LowerLimit) xMin = std::max(xMin, curve.LowerX);
    if (curve.Flags & FunctionCurve::UpperLimit) xMax = std::min(xMax, curve.UpperX);
    const LONG columns = plot.right - plot.left;
    const double step = (xMax - xMin) / columns;
    LONG first = 0;
    LONG remaining = columns;
    double xFirst = xMin;
    do {
        const LONG n = std::min(remaining, ChunkColumns);
        // A chunk's last sample lies at the next chunk's first x, so their chords can meet: 1200
        // columns give chunks of 512, 512 and 176.
        DrawChunk(dc, plot, first, first + n, xFirst, xFirst + n * step, curve, x, y, f);
        first += n;
        xFirst += n * step;
        remaining -= n;
    } while (remaining > 0);
}

void FunctionGlyphPlotterBase::DrawChunk(HDC dc, const RECT& plot, LONG first, LONG end,
                                         double xFirst, double xLast,
                                         const FunctionCurve& curve, const Transform& x,
                                         const Transform& y, Function f) const
{
    const LONG samples = end - first;
    // 512 samples make at most 511 chords, which is what the two arrays hold. A plot without
    // columns arrives here with no samples and draws nothing.
    if (samples < 1 || samples > ChunkColumns) return;
    const double spacing = samples > 1 ? (xLast - xFirst) / (samples - 1) : 0.0;
    POINT points[2 * (ChunkColumns - 1)];
    DWORD counts[ChunkColumns - 1];
    DWORD segments = 0;
    POINT start{};
    bool started = false;
    for (LONG i = 0; i < samples; ++i) {
        const double value = xFirst + i * spacing;
        const double px = std::floor((value + x.offset) * x.scale + 0.5) + plot.left;
        double py = std::floor((f(curve, value) + y.offset) * y.scale + 0.5) + plot.top;
        // NaN has to go before the clamps, which would let it through to the casts, where
        // converting it is undefined. Infinities stay and end at the clamps' bounds.
        if (std::isnan(px) || std::isnan(py)) continue;
        py = std::clamp(py, plot.top - FarPixels, plot.bottom + FarPixels);
        const POINT sample{static_cast<LONG>(std::clamp(px, plot.left - FarPixels,
                                                        plot.right + FarPixels)),
                           static_cast<LONG>(py)};
        if (!started) {
            start = sample;
            started = true;
            continue;
        }
        // At or above the top edge a sample is passed over: the chord runs on to the next.
        if (sample.y <= plot.top && sample.y < plot.bottom) continue;
        points[2 * segments] = start;
        points[2 * segments + 1] = sample;
        counts[segments++] = 2;
        start = sample;
    }
    if (segments > 0) PolyPolyline(dc, points, counts, segments);
}

}  // namespace MGraph1
