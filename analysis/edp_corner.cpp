#include "analysis/edp_corner.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace Tavrin {

namespace {

// Reduces slope(i) over [from, to) with pick(kept, candidate), in interleaved lanes so that the
// divisions of neighbouring samples overlap instead of each waiting on one running extreme;
// the lanes are then combined by the same pick, in lane order.
template <class Slope, class Pick>
double InLanes(LONG from, LONG to, double start, Slope slope, Pick pick)
{
    constexpr LONG lanes = 4;
    std::array<double, lanes> kept;
    kept.fill(start);
    LONG i = from;
    for (; to - i >= lanes; i += lanes)
        for (LONG lane = 0; lane < lanes; ++lane)
            kept[lane] = pick(kept[lane], slope(i + lane));
    for (; i < to; ++i)
        kept[0] = pick(kept[0], slope(i));
    double result = kept[0];
    for (LONG lane = 1; lane < lanes; ++lane)
        result = pick(result, kept[lane]);
    return result;
}

}  // namespace

double LargestSecantSlope(std::span<const double> y, LONG tmin, LONG from, LONG to, LONG j,
                          double yA)
{
    // The largest of numbers that are not NaN, never below +0, is one and the same double
    // whatever order it is taken in: the lanes give what one pass in tick order gives.
    return InLanes(
        from, to, 0.0,
        [&](LONG i) { return (y[static_cast<std::size_t>(i - tmin)] - yA) / (i - j); },
        [](double kept, double candidate) { return std::max(kept, candidate); });
}

double SmallestSecantSlope(std::span<const double> y, LONG tmin, LONG from, LONG to)
{
    const auto slope = [&](LONG i) {
        return (y[static_cast<std::size_t>(i - tmin)] - y[0]) / (i - tmin);
    };
    const LONG first = std::max(from, tmin);
    const double least = InLanes(first, to, DBL_MAX, slope, [](double kept, double candidate) {
        return std::min(kept, candidate);
    });
    // Apart from zero the smallest is one double whatever the order; zeros come in both signs
    // (a sample of -0 after a trough of +0), and of those the first in tick order counts.
    if (least == 0.0)
        for (LONG i = first; i < to; ++i)
            if (slope(i) == 0.0)
                return slope(i);
    return least;
}

EdpCorner FindEdpCorner(std::span<const double> y, LONG tmin, double vpk)
{
    const auto at = [&](LONG tick) { return y[static_cast<std::size_t>(tick - tmin)]; };
    const LONG n = static_cast<LONG>(y.size());
    const LONG tpk = tmin + n;
    const double vmin = y[0];
    const double mid = (vpk + vmin) * 0.5;

    // The upstroke's anchor: the last sample before the peak that lies below half its height
    // ends the walk one sample further up.
    LONG j = tpk - 1;
    double yA = y[0];
    for (; j >= tmin; --j) {
        if (at(j) > mid) {
            yA = at(j);
            break;
        }
    }
    const double s1 = LargestSecantSlope(y, tmin, tmin, j, j, yA);
    const double b1 = yA - j * s1;

    const auto q = static_cast<LONG>(static_cast<double>((3 * std::int64_t{tmin} + j) / 4));
    // Slopes compared as angles on a beat scaled to a unit square.
    const double k = n / (vpk - vmin);
    const double theta1 = std::atan(k * s1);

    // The baseline: the flattest secant from the trough, first over its later part, then over
    // all of it, else horizontal, taken once it is at least 30 degrees below the upstroke.
    constexpr double threshold = std::numbers::pi / 6;
    double s2 = 0.0;
    double theta2 = 0.0;
    double delta = 0.0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        s2 = attempt == 0   ? SmallestSecantSlope(y, tmin, q, j)
             : attempt == 1 ? SmallestSecantSlope(y, tmin, tmin, j)
                            : 0.0;
        theta2 = std::atan(k * s2);
        delta = theta1 - theta2;
        if (delta >= threshold)
            break;
    }
    const double b2 = vmin - tmin * s2;

    // A line through the two lines' crossing, dividing their angle.
    const double s3 = -std::tan((std::numbers::pi - delta) * 0.4 - theta2) / k;
    const double b3 = b2 + (b1 - b2) * (s2 - s3) / (s2 - s1);

    LONG i = tpk - 1;
    if (i <= tmin)
        return {i, vmin};
    while (i > tmin && !(s3 * i + b3 >= at(i)))
        --i;

    // Down to the foot: where the rise below is no steeper than the baseline's.
    const double s4 = (9 * s2 + s1) / 5;
    while (i > tmin) {
        const bool foot = i == tpk - 1 ? at(i - 1) + s4 * 0.5 >= at(i) : at(i - 1) + s4 >= at(i + 1);
        if (foot)
            break;
        --i;
    }
    return {i, at(i)};
}

}  // namespace Tavrin
