#pragma once

// A calibration line typed as two points, as `kymora calibrate` and `kymora analyze
// --pressure-cal` take it, and why no channel's units can hold one.

#include <optional>
#include <string>

namespace app {

// The two points between the units the module holds their values in.
struct TwoPointLine {
    std::string option;  // as the user named it: "--pressure", "--pressure-cal"
    double raw1;
    double calibrated1;
    double raw2;
    double calibrated2;
    std::wstring raw_unit;
    std::wstring calibrated_unit;
};

// Why no channel's units can hold the line, starting with its option: a scale that is not a
// normal double, or an offset that is not finite (the limits of kymora::is_usable_conversion);
// none when they can, and for equal points, which the module refuses itself.
std::optional<std::string> unusable_line(const TwoPointLine& line);

}  // namespace app
