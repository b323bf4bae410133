#include "document/loopdata/tangent_espvr.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>

#include "analysis/tangent_fitter.h"
#include "analysis/tavrin_event.h"
#include "document/loopdata/line_fit.h"

namespace Tavrin {

std::optional<TangentRange> TangentSampleRange(const TavrinEvent& loop)
{
    const std::int64_t start = loop.beatStartTick;
    const std::int64_t length = std::int64_t{loop.endTick} - start;
    const std::int64_t first = start + loop.pmaxIndex;
    std::int64_t last = start + loop.pminIndex;
    if (last < first)
        last = first + length / 4;
    if (length <= 0 || first < start || last > start + length || last - first < 2)
        return std::nullopt;
    return TangentRange{static_cast<LONG>(first), static_cast<LONG>(last - first)};
}

LONG TangentSmoothingWindow(LONG n)
{
    const auto window = static_cast<LONG>(n * 0.25);
    return window % 2 == 0 ? window + 1 : window;
}

std::optional<TangentCandidate> CutTangentCandidate(const TavrinEvent& loop, std::vector<float> pressure,
                                                    std::vector<float> volume)
{
    const std::size_t count = std::min(pressure.size(), volume.size());
    if (count < 2)
        return std::nullopt;
    const double scale = std::fabs((loop.pmax - loop.pmin) / (loop.vmax - loop.vmin));
    std::size_t corner = 0;
    double farthest = -std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < count; ++k) {
        const double dv = scale * volume[k] - scale * loop.ved;
        const double dp = pressure[k] - loop.ped;
        const double distance = dv * dv + dp * dp;
        if (distance > farthest) {
            farthest = distance;
            corner = k;
        }
    }
    if (corner == 0)
        corner = 1;
    TangentCandidate candidate;
    candidate.cornerVolume = volume[corner];
    candidate.cornerPressure = pressure[corner];
    candidate.directionVolume = volume[corner - 1] - candidate.cornerVolume;
    candidate.directionPressure = pressure[corner - 1] - candidate.cornerPressure;
    std::size_t end = count - 1;
    for (std::size_t k = corner; k < count; ++k)
        if (pressure[k] < 0.6 * candidate.cornerPressure) {
            end = k;
            break;
        }
    // Every loop's cut is kept until the fit: only the cut.
    candidate.pressure.assign(pressure.begin(), pressure.begin() + static_cast<std::ptrdiff_t>(end + 1));
    candidate.volume.assign(volume.begin(), volume.begin() + static_cast<std::ptrdiff_t>(end + 1));
    return candidate;
}

std::optional<TangentEspvr> FitTangentEspvr(std::vector<TangentCandidate> candidates)
{
    if (candidates.size() < 2)
        return std::nullopt;
    try {
        const TangentCandidate& first = candidates.front();
        const double slope = 1000.0 * (first.directionPressure / first.directionVolume);
        std::array<double, 2> line = {slope, first.cornerPressure - slope * first.cornerVolume};
        std::vector<TangentCurve> curves;
        curves.reserve(candidates.size());
        for (TangentCandidate& candidate : candidates)
            curves.push_back({std::move(candidate.pressure), std::move(candidate.volume)});
        std::array<MpFitParam, 2> unconstrained;
        std::memset(unconstrained.data(), 0, sizeof unconstrained);
        TangentTouches touches;
        if (!FitTangentLine(line, curves, unconstrained, &touches))
            return std::nullopt;
        TangentEspvr fit{line[0], line[1], 0.0, {}};
        LineSums sums;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (touches.index[i] < 0)
                return std::nullopt;
            const TangentPoint point{static_cast<float>(touches.x[i]), static_cast<float>(touches.y[i]),
                                     touches.index[i]};
            fit.points.push_back(point);
            sums.Add(point.volume, point.pressure);
        }
        // Loops that touch the line at one point leave it free to turn about that point.
        const auto regression = sums.Fit();
        if (!regression)
            return std::nullopt;
        fit.rSquared = regression->rSquared;
        return fit;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace Tavrin
