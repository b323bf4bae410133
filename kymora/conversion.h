#pragma once

namespace kymora {

// From a channel's base unit to its calibrated unit: calibrated = base * scale + offset.
struct Conversion {
    double scale = 1.0;
    double offset = 0.0;

    double to_calibrated(double base) const noexcept { return base * scale + offset; }
    friend bool operator==(const Conversion&, const Conversion&) = default;
};

}  // namespace kymora
