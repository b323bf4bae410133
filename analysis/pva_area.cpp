#include "analysis/pva_area.h"

#include "analysis/tavrin_event.h"

#include <algorithm>
#include <cmath>

namespace Tavrin {
namespace {

// The area under the straight chord between two points; its rectangle counts only where both
// pressures lie above 0.
double ChordArea(double va, double pa, double vb, double pb)
{
    const double width = std::fabs(va - vb);
    const double base = pa > 0.0 && pb > 0.0 ? std::min(pa, pb) : 0.0;
    return 0.5 * std::fabs(pa - pb) * width + base * width;
}

// The integral of the quadratic ESPVR, a0·x + a1·x²/2 + a2·x³/3.
double QuadraticIntegral(const std::vector<double>& a, double x)
{
    return a[2] * x * x * x / 3.0 + a[1] * x * x * 0.5 + a[0] * x;
}

// The integral of the exponential EDPVR, A·exp(B·x)/B; A·x where the curve is flat.
double ExponentialIntegral(const std::vector<double>& terms, double x)
{
    const double amplitude = terms[0], exponent = terms[1];
    return exponent == 0.0 ? amplitude * x : std::exp(exponent * x) * amplitude / exponent;
}

}  // namespace

bool PVAResult::ComputeForLoop(const TavrinEvent& loop, std::span<const float> pressure,
                               std::span<const float> volume, const EndSystolicPoint& endSystole,
                               const PvaRelations& relations)
{
    sw = loop.sw;
    pe = pva = UnsetValue;
    const auto n = static_cast<std::int64_t>(volume.size());
    const std::int64_t i0 = loop.edIndex;
    if (loop.state == LoopTerminal || n == 0 || pressure.size() < volume.size() || endSystole.tick < 0 ||
        i0 < 0 || i0 >= n)
        return false;
    std::int64_t last = i0 + (std::int64_t{endSystole.tick} - loop.beatStartTick);
    if (last < i0)
        last += n;

    const double v0 = volume[static_cast<std::size_t>(i0)];
    const double p0 = pressure[static_cast<std::size_t>(i0)];
    double s = 0.0, dvPrevious = 0.0, dpPrevious = 0.0;
    for (std::int64_t j = i0 + 1; j <= last; ++j) {
        const auto k = static_cast<std::size_t>(j % n);
        const double dv = volume[k] - v0;
        const double dp = pressure[k] - p0;
        s += dp * dvPrevious - dv * dpPrevious;
        dvPrevious = dv;
        dpPrevious = dp;
    }
    const double ves = endSystole.volume, pes = endSystole.pressure;
    const double vi = relations.volumeAtIntersect, pi = relations.pressureAtIntersect;
    s += (pes - p0) * dvPrevious - (ves - v0) * dpPrevious + (pi - p0) * (ves - v0) - (vi - v0) * (pes - p0);
    double area = 0.5 * s;

    // Curved relations replace their chords by the area between chord and curve.
    if (relations.espvrType == 1 && relations.espvrTerms.size() == 3)
        area += QuadraticIntegral(relations.espvrTerms, ves) - QuadraticIntegral(relations.espvrTerms, vi) -
                ChordArea(ves, pes, vi, pi);
    if (relations.edpvrType == 1 && relations.edpvrTerms.size() == 2)
        area += ChordArea(loop.ved, loop.ped, vi, pi) -
                (ExponentialIntegral(relations.edpvrTerms, loop.ved) - ExponentialIntegral(relations.edpvrTerms, vi));
    // No heart's loop encloses less than its own stroke work: a smaller area (or a loop run the
    // wrong way round, with no positive work) was closed where the relations do not describe the
    // beat, and its PVA, PE and CE would be impossible values.
    if (!(sw > 0.0) || !(area >= sw)) return false;
    pva = area;
    pe = area - sw;
    return true;
}

}  // namespace Tavrin
