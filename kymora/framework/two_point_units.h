#pragma once

#include <optional>
#include <string>

#include "kymora/calc/units_object.h"

namespace kymora::framework {

// What CreateTwoPointUnits is given, texts as they came.
struct TwoPointTexts {
    std::wstring raw_unit;
    LONG raw_prefix = 1;
    std::wstring raw[2];
    std::wstring converted[2];
    std::wstring converted_unit;
    LONG converted_prefix = 1;
};

// The units of the line through the two points: the raw texts are numbers followed by the raw
// prefixed unit, the converted texts numbers, all in the user's notation (the global locale).
// None for a text that is not such a number, a value that is not finite, equal raw points, or
// equal converted ones (the line would map every sample to one value).
std::optional<calc::UnitsDescription> two_point_units(const TwoPointTexts& texts);

}  // namespace kymora::framework
