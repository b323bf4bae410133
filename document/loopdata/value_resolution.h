#pragma once

// What a fit across loops can tell apart. Every loop value is measured from single-precision
// samples and the linear fits take it in single precision, so two values that differ by only a
// few single-precision steps are one value as far as the recording goes: a fit through them fits
// their rounding, and its slope and r² are noise. Values count as distinct when they lie more
// than ResolvedSpread times their largest magnitude apart: four times FLT_EPSILON, i.e. four to
// eight steps of single precision at that magnitude (a step is between FLT_EPSILON / 2 and
// FLT_EPSILON of it), room for the half step of the conversion and the roundings of the few
// operations that compute a loop value from its samples.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <vector>

namespace Tavrin {

inline constexpr double ResolvedSpread = 4.0 * FLT_EPSILON;

// How far apart two values must lie to count as distinct among values of this magnitude.
inline double ResolvedDistance(double magnitude) { return ResolvedSpread * std::fabs(magnitude); }

// Whether the values take at least `count` distinct values, walking them in order and counting a
// value as new when it lies beyond the resolved distance from the last one counted. Non-finite
// values are not expected (the fits leave them out).
template <class Value>
bool TakesResolvedValues(const std::vector<Value>& values, std::size_t count)
{
    if (values.empty()) return count == 0;
    double largest = 0.0;
    for (const Value value : values) largest = std::max(largest, std::fabs(static_cast<double>(value)));
    const double apart = ResolvedDistance(largest);
    if (count <= 2) {
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        return count <= 1 || static_cast<double>(*high) - static_cast<double>(*low) > apart;
    }
    std::vector<double> sorted(values.begin(), values.end());
    std::sort(sorted.begin(), sorted.end());
    std::size_t distinct = 1;
    double last = sorted.front();
    for (const double value : sorted)
        if (value - last > apart) {
            ++distinct;
            last = value;
        }
    return distinct >= count;
}

}  // namespace Tavrin
