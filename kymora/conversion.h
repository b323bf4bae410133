#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace kymora {

// From a channel's base unit to its calibrated unit: calibrated = base * scale + offset.
struct Conversion {
    double scale = 1.0;
    double offset = 0.0;
    // The host prefix index of the calibrated unit (1: none); its letter leads the calibrated
    // unit's text.
    std::int32_t prefix_index = 1;
    // The texts of the two points a calibration made it from: raw 1, raw 2, calibrated 1,
    // calibrated 2; empty for any other conversion.
    std::vector<std::wstring> points = {};

    double to_calibrated(double base) const noexcept { return base * scale + offset; }
    friend bool operator==(const Conversion&, const Conversion&) = default;
};

// A conversion that keeps the samples apart and finite: a normal scale (finite, not 0 and not
// subnormal) and a finite offset. Any other maps every sample to one value or to no number at
// all: a subnormal scale turns the largest float sample into less than the least float.
inline bool is_usable_conversion(double scale, double offset) noexcept
{
    return std::isnormal(scale) && std::isfinite(offset);
}

}  // namespace kymora
